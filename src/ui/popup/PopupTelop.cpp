/*
 * Runs a banner's clip once from a routine on the component itself; Init sets the text and hides
 * the banner, and Show has to follow to make it visible.
 */
#include "ui/popup/PopupTelop.h"

#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"

namespace {
lf::Routine TelopRoutine(PopupTelop* self, lf::ui::ClipPlayer* clips, std::string name) {
    // Without a clip player the component is removed at once.
    if (clips) clips->Play(name);
    while (clips && clips->IsPlaying(name)) co_await lf::NextFrame{};
    lf::Component::Destroy(self);
}
}  // namespace

void PopupTelop::Init(const std::string& Title) {
    if (lf::ui::Label* l = TelopText.Get()) l->SetText(Title);
    Object().SetActive(false);
}

void PopupTelop::Show() {
    Object().SetActive(true);
    StartRoutine(TelopRoutine(this, GetComponent<lf::ui::ClipPlayer>(), AnimeName));
}
