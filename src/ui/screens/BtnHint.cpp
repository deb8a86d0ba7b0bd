/*
 * Runs the hint button from its starting state to the paid hint. OnFirstActivate picks hint mode,
 * flashing or neither; a tap reaches OnClick, which gives the popup a callback that ends in
 * PerformHintMode. MakerData's flag carries the mode to the next button instance, whose own
 * hintMode_ starts false again.
 */
#include "ui/screens/BtnHint.h"

#include "data/cache/EntityService.h"
#include "data/entities/StageEntity.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "services/AnalyticsService.h"
#include "services/MakerData.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupHint.h"
#include "ui/popup/PopupHooks.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"

namespace {

// May be null, so callers test the result before use.
MakerData* Maker() {
    return SVC::Maker();
}

}  // namespace

void BtnHint::OnFirstActivate() {
    if (auto* button = Object().GetComponent<lf::ui::Button>())
        button->OnClick.AddListener([this] { OnClick(); });

    StageService& stage = SVC::Stage();
    const StageEntity* entity = SVC::Entity().GetStageEntity(stage.CurrentLevel, stage.CurrentStageId);
    const MakerData* maker = Maker();
    // Hint mode is tested first, so a stage whose hint is already shown does not flash as well.
    if ((maker && maker->IsHintMode) || (entity && entity->IsHintMode))
        PerformHintMode();
    else if (stage.CanShowHintAnim)
        PlayAnim();
}

void BtnHint::PerformHintMode() {
    lf::SceneObject* hints = Hints.Get();
    // Leaves before anything is changed: without a container the flag stays unset and the button
    // keeps taking taps.
    if (!hints) return;
    hints->SetActive(true);
    if (MakerData* maker = Maker()) maker->IsHintMode = true;
    if (auto* button = Object().GetComponent<lf::ui::Button>()) button->Interactable = false;
    hintMode_ = true;
    // Comes before the alpha is written below: StopAnim samples the clip's first pose, which could
    // otherwise overwrite the dimming.
    StopAnim();
    // A button that no longer takes taps must not look as live as before.
    if (lf::ui::CanvasGroup* face = Face.Get()) face->Alpha = InUseAlpha;
    if (lf::SceneObject* mark = InUseMark.Get()) mark->SetActive(true);
}

void BtnHint::PlayAnim() {
    if (auto* player = Object().GetComponent<lf::ui::ClipPlayer>()) player->Play(AnimeName, 0.0f, 1.0f);
}

void BtnHint::StopAnim() {
    if (auto* player = Object().GetComponent<lf::ui::ClipPlayer>()) {
        player->Stop();
        // Back to the resting pose of the button.
        if (player->GetClip(AnimeName)) player->Sample(AnimeName, 0.0f);
    }
    // Outside the player check, so the glow goes out even on a button without a clip player.
    if (lf::SceneObject* effect = HintBtnEffect.Get()) effect->SetActive(false);
}

PopupHint* BtnHint::OpenPopup() const {
    // popup_ is stored as a plain Component, so the cast restores the type; an emptied handle
    // gives null.
    return dynamic_cast<PopupHint*>(popup_.Get());
}

void BtnHint::OnClick() {
    PopupHooks::SE(ResourcesData::SeTap);
    auto shape = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Hint), false);
    lf::SceneObject* o = shape ? shape->Instantiate() : nullptr;
    PopupHint* popup = o ? o->GetComponent<PopupHint>() : nullptr;
    if (!popup) {
        TQAdvancedDebugLog::LogError("BtnHint: no popup template " + PopupExt::ObtainPath(Popup::Hint));
        return;
    }
    popup_ = lf::Handle<lf::Component>(popup);
    // The callback runs later, when the button or the popup may be gone. Handles let each part be
    // skipped on its own, while the event is sent either way.
    lf::Handle<BtnHint> self(this);
    lf::Handle<PopupHint> shown(popup);
    popup->Init([self, shown] {
        if (BtnHint* button = self.Get()) button->PerformHintMode();
        SVC::Analytics().SendShowHintLogEvent(SVC::Stage().CurrentStageId);
        if (PopupHint* p = shown.Get()) p->Hide(nullptr);
    });
    popup->Show(nullptr);
}
