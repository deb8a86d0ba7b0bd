#pragma once
// The hint button of the in-game screen. When first activated (its fields are set by then) it binds its
// Button's taps and decides how the stage starts: in hint mode when the hint was bought earlier in this
// stage (MakerData::IsHintMode, which survives the retries' scene reloads) or when the stage's master
// record always shows its hint; otherwise flashing when SVC::Stage().CanShowHintAnim is set.
//
// Hint mode (PerformHintMode, only with a Hints container): the hint drawings under Hints appear,
// MakerData::IsHintMode is set, the button stops taking taps and stops flashing, and it shows that the hint
// is in use: its face (a group) fades to InUseAlpha and the InUseMark (a check badge) appears.
// Flashing (PlayAnim): the button's clip AnimeName ("HintFlash", looping) from time 0 at speed 1;
// StopAnim stops the clip player and hides HintBtnEffect.
// A tap plays "se_tap" and opens the hint popup; once the hint is paid for (gems or a video) the stage
// goes into hint mode, the "ShowHint" event is sent with the stage number and the popup closes.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
namespace ui {
class CanvasGroup;
}
}  // namespace lf
class PopupHint;

class BtnHint : public lf::Component {
  public:
    lf::Handle<lf::SceneObject> Hints;          // the hint drawings' container (inactive until hint mode)
    lf::Handle<lf::SceneObject> HintBtnEffect;  // the glow behind the button (may be absent)
    std::string AnimeName = "HintFlash";
    lf::Handle<lf::ui::CanvasGroup> Face;   // the plate and its mark, dimmed in hint mode (may be absent)
    lf::Handle<lf::SceneObject> InUseMark;  // shown in hint mode (may be absent)
    float InUseAlpha = 0.45f;

    void OnFirstActivate() override;
    void OnClick();
    void PerformHintMode();
    void PlayAnim();
    void StopAnim();

    // Whether the stage is in hint mode on this screen.
    bool IsInHintMode() const { return hintMode_; }
    // The popup opened by the last tap, while it lives.
    PopupHint* OpenPopup() const;

  private:
    bool hintMode_ = false;
    lf::Handle<lf::Component> popup_;
};
