#pragma once
// Scene component that hands the mediation SDK's rewarded-video events to the advertising service:
// reward granted runs VideoAdSuccessCB, closed VideoAdClosedCB, failed to show VideoAdFailedCB (see
// AdEventScript). The other rewarded-video events (opened, started, ended, clicked, availability changed)
// are subscribed and do nothing. Put one beside ShowInterstitialScript on an object that survives scene
// loads.
#include "services/AdEventScript.h"

class ShowRewardedVideoScript : public AdEventScript<ShowRewardedVideoScript> {
  public:
    // Called once by SubscribeEvents.
    void Subscribe(lf::sdk::MediationAds& sdk);
};
