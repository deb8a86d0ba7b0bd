#pragma once
// Scene component that hands the mediation SDK's interstitial events to the advertising service: shown
// successfully runs FullScreenAdSuccessCB, failed to show FullScreenAdFailedCB, closed
// FullScreenAdClosedCB (see AdEventScript). The other interstitial events are subscribed and do nothing.
// Put one on an object that survives scene loads (the application manager's); without it the
// interstitial callbacks never run.
#include "services/AdEventScript.h"

class ShowInterstitialScript : public AdEventScript<ShowInterstitialScript> {
  public:
    // Called once by SubscribeEvents.
    void Subscribe(lf::sdk::MediationAds& sdk);
};
