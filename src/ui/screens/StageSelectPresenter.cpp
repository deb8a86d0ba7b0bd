/*
 * Prepares the stage select header when the screen first activates and handles the way back to
 * Title. Activation resets the per-visit state and unlocks the level's first stages before the
 * header counts are read. The header clip serves both directions: forwards or at its final pose on
 * entry, backwards on leaving, where a routine waits for it before changing the scene.
 */
#include "ui/screens/StageSelectPresenter.h"

#include <cstdio>

#include "audio/TQAudioManager.h"
#include "data/cache/EntityService.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "services/CommonService.h"
#include "services/MakerData.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/PopupHooks.h"
#include "util/GlobalSceneName.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

std::string StageSelectPresenter::TwoDigits(int Value) {
    // Room for any 32-bit value: the longest, -2147483648, needs 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", Value);
    return text;
}

void StageSelectPresenter::PlayBgm() {
    if (TQAudioManager* audio = TQAudioManager::Instance()) {
        audio->PlayBGM(ResourcesData::BgmCommon);
        audio->StopAllSE();
    }
}

lf::ui::ClipPlayer* StageSelectPresenter::HeaderClip() const {
    lf::SceneObject* plate = LevelLabel.Get();
    return plate ? plate->GetComponent<lf::ui::ClipPlayer>() : nullptr;
}

void StageSelectPresenter::OnFirstActivate() {
    BaseScenePresenter::OnFirstActivate();

    if (MakerData* maker = SVC::Maker()) maker->IsHintMode = false;
    StageService& stage = SVC::Stage();
    stage.CanShowHintAnim = false;
    stage.CurrentRetryCount = 0;

    const std::int32_t level = stage.CurrentLevel;
    // The number passed is the one just before the level's first stage, which makes that first
    // stage the next one. If a level began at stage 21, the call would get 20.
    stage.UnLockNextStage(level, stage.GetFirstStageNumber(level) - 1);

    if (lf::SceneObject* plate = LevelLabel.Get())
        if (auto* image = plate->GetComponent<lf::ui::Image>())
            if (auto texture = TQResourceCommon::LoadTexture(ResourcesData::GetLevelLabelBgPath(level)))
                image->SetSprite(lf::Sprite::FromTexture(texture, 0.0f, 0.0f));
    if (lf::ui::Label* l = LevelLabelText.Get()) l->SetText(TwoDigits(level));
    if (lf::ui::Label* l = StarIconText.Get()) l->SetText(ResourcesData::GetStarIconText(level));
    if (lf::ui::Label* l = StarText.Get()) l->SetText(TwoDigits(stage.GetClearStageCount(level)));
    if (lf::ui::Label* l = StarMaxText.Get())
        l->SetText(TwoDigits(static_cast<int>(SVC::Entity().GetStageList(level).ToList().size())));

    if (lf::ui::ClipPlayer* clip = HeaderClip()) {
        if (SVC::Common().CanShowStageSelectAnim) {
            clip->Play(AnimeName, 0.0f);
        } else if (const lf::ui::AnimationClip* c = clip->GetClip(AnimeName)) {
            // Starting at the clip's full length puts the plate in its end pose without visible
            // motion.
            clip->Play(AnimeName, c->Length());
        }
    }

    if (lf::ui::Button* back = BtnBack.Get()) back->OnClick.AddListener([this] { OnBack(); });

    ShowFooterBanner();
}

void StageSelectPresenter::OnBack() {
    if (!CanTouchBtnBack) return;
    // Cleared before anything else happens, so a second tap starts neither another sound nor
    // another routine.
    CanTouchBtnBack = false;
    PopupHooks::SE(ResourcesData::SeTap);
    lf::ui::ClipPlayer* clip = HeaderClip();
    // The speed of -1 runs the clip backwards. If the plate has no such clip this step is skipped,
    // and Back still goes on to the routine.
    if (clip && clip->GetClip(AnimeName)) clip->Play(AnimeName, std::nullopt, -1.0f);
    StartRoutine(BackRoutine(lf::Handle<lf::ui::ClipPlayer>(clip)));
}

// Player is checked again each frame because the plate can disappear during the wait. An empty
// handle or a stopped clip ends the loop, so Title is loaded in those cases too.
lf::Routine StageSelectPresenter::BackRoutine(lf::Handle<lf::ui::ClipPlayer> Player) {
    while (Player && Player->IsPlaying()) co_await lf::NextFrame{};
    lf::SceneManager::LoadScene(GlobalSceneName::Title);
}
