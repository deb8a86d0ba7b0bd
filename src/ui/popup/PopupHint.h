#pragma once
// The hint offer: the stage's hint for gems (the OK button, the "gem button") or for watching a rewarded
// video (the No button, the "video button"). HintCB runs when the hint has been paid for, either way, and
// is the caller's to close the popup with. A player who cannot pay sees the gem button dimmed and cannot
// press it; the video button always works, and a video that is closed early or not available only hides
// the popup.
#include <functional>

#include "platform/scene/Handle.h"
#include "ui/popup/BasePopup.h"

namespace lf::ui {
class Image;
class Shadow;
}  // namespace lf::ui

class PopupHint : public BasePopup {
  public:
    lf::Handle<lf::ui::Label> MovieText;   // caption of the video button
    lf::Handle<lf::ui::Label> GemText;     // caption of the gem button
    lf::Handle<lf::ui::Image> GemImage;    // the gem icon on the gem button
    lf::Handle<lf::ui::Image> BtnImage;    // the gem button's plate
    lf::Handle<lf::ui::Shadow> BtnShadow;  // the shadow of the gem button's caption
    float HideOpacity = 0.31111112f;       // alpha of the gem button's images when the player cannot pay

    // Then Show(nullptr).
    void Init(std::function<void()> HintCB);

    // Whether the gem button is live (the player could pay when Init ran).
    bool CanPayWithGems() const { return canPay_; }

  private:
    bool canPay_ = false;
};
