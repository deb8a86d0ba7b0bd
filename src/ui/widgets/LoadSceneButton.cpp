/*
 * Plays the tap sound, if there is an audio manager, and then loads the scene.
 */
#include "ui/widgets/LoadSceneButton.h"

#include "audio/TQAudioManager.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

void LoadSceneButton::OnClick() {
    if (TQAudioManager* Audio = TQAudioManager::Instance()) Audio->PlaySE("se_tap");
    lf::SceneManager::LoadScene(SceneName);
}

void LoadSceneButton::OnFirstActivate() {
    if (lf::ui::Button* Button = Object().GetComponent<lf::ui::Button>()) {
        // A click that arrives after this component has gone finds an empty handle and does
        // nothing.
        lf::Handle<LoadSceneButton> Self(this);
        Button->OnClick.AddListener([Self] {
            if (LoadSceneButton* B = Self.Get()) B->OnClick();
        });
    }
}
