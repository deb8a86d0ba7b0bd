#pragma once
// Scene component that hands the mediation SDK's rewarded-video events to the advertising service: when
// first activated it subscribes (for its own lifetime); reward granted runs VideoAdSuccessCB, closed
// VideoAdClosedCB, failed to show VideoAdFailedCB, each then emptied (taken out before it runs). The
// other rewarded-video events (opened, started, ended, clicked, availability changed) are subscribed and
// do nothing. Put one beside ShowInterstitialScript on an object that survives scene loads.
#include "platform/scene/Component.h"

class AdService;

class ShowRewardedVideoScript : public lf::Component {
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
