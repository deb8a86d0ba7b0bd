#pragma once
// Scene component that hands the mediation SDK's interstitial events to the advertising service: when
// first activated it subscribes (for its own lifetime) to the SDK's events; shown successfully runs
// FullScreenAdSuccessCB, failed to show FullScreenAdFailedCB, closed FullScreenAdClosedCB, each then
// emptied (taken out before it runs, so a callback may store a new one). The other interstitial events
// are subscribed and do nothing. Put one on an object that survives scene loads (the application
// manager's); without it the interstitial callbacks never run.
#include "platform/scene/Component.h"

class AdService;

class ShowInterstitialScript : public lf::Component {
  public:
    // The service whose callbacks run; null: SVC::Ad() at the time of the event.
    AdService* Target = nullptr;

    void OnFirstActivate() override;
    void OnDestroy() override;
    // Subscribes now instead of at first activation (once; the activation then does nothing more).
    void SubscribeEvents();
    // Live components of this kind that have subscribed.
    static int SubscribedCount() { return subscribedCount_; }

  private:
    bool subscribed_ = false;
    static inline int subscribedCount_ = 0;
    AdService* Service() const;
};
