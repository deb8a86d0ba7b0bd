#pragma once
// The retry button of the in-game screen: bound to its Button's taps when first activated. A retry plays
// "se_tap", counts the retry (SVC::Stage().CurrentRetryCount), reloads the scene "InGame" (the same parsed
// stage is built again: all pieces back, no lines) and then updates the hint flashing
// (SVC::Stage().UpdateCanShowHintAnimIfNeeded()). When SVC::Ad().CanShowFullScreenAdInRetry() allows it,
// the reload waits for an interstitial of the placement GetSdkId("fullscreen_of_retry") to close; with
// none ready it happens at once.
#include "platform/scene/Component.h"

class BtnRetry : public lf::Component {
  public:
    void OnFirstActivate() override;
    void OnClick();
};
