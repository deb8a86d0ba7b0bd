#pragma once
// The share button of the in-game screen. Pressing it (before the click is recognised) captures the
// screen once through ShareService::LoadScreenshot while CanTakeScreenshot is set; the click then plays
// "se_camera_share" and opens the share popup: after the capture has finished when IsShowPopup is set
// (ShareService::Share), at once with whatever picture the service holds otherwise (ShowPopup).
//
// Put it on the button's object; the first Button on the object is bound (press and click) when first
// activated. Call Init(SuccessEvent, CancelEvent) to arm it: SuccessEvent runs when a rewarded share
// happens (the in-game screen adds the share gems there), CancelEvent when the popup is closed without a
// share. While a popup opened by this button is up, further clicks are ignored; the button returns to idle
// (capture allowed, clicks accepted) whenever the popup has gone: closed, or hidden after a share, whether
// that share was rewarded or not (a share made while no reward is due ends like any other).
#include <functional>
#include <memory>

#include "platform/scene/Component.h"

class BtnShare : public lf::Component {
  public:
    using Callback = std::function<void()>;

    bool IsShowPopup = true;        // the click waits for the capture, then opens the popup
    bool CanTakeScreenshot = true;  // the next press captures the screen

    // Arms the button; either event may be empty. Clears the "popup open" flag of any earlier Init.
    void Init(Callback SuccessEvent, Callback CancelEvent);

    // The button's press and click (also callable directly, e.g. from tests).
    void OnPress();
    void OnClick();

    // Whether a popup opened by this button is open (clicks are ignored meanwhile).
    bool IsPopupOpen() const;

    void OnFirstActivate() override;

  private:
    struct Armed {
        bool isShowPopup = false;
        Callback Success;
        Callback Cancel;
    };
    std::shared_ptr<Armed> armed_;
    bool bound_ = false;
};
