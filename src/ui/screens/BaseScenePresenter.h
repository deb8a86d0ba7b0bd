#pragma once
// Base of the scene presenters (level select, stage select, in-game, settings). When first activated it
// puts away the medium-rectangle banner of the previous screen (IsShowRectangleBanner false, the banner
// hidden), loads a fresh one and plays the scene's music (PlayBgm, nothing in the base). Derived presenters
// that override OnFirstActivate call BaseScenePresenter::OnFirstActivate first.
#include "platform/scene/Component.h"

class BaseScenePresenter : public lf::Component {
  public:
    void OnFirstActivate() override;

    // The scene's music; the base plays none.
    virtual void PlayBgm() {}

    // Shows the mediation SDK's footer banner (the last step of the level select, stage select and
    // in-game presenters' start).
    void ShowFooterBanner();
};
