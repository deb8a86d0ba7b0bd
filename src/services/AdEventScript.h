#pragma once
// Common part of the two scene components that hand the mediation SDK's events to the advertising
// service (ShowInterstitialScript, ShowRewardedVideoScript): when first activated (or on
// SubscribeEvents, once) the component subscribes, for its own lifetime, through Derived::Subscribe;
// each event runs one of the service's callbacks, taken out before it runs so that it may store a new
// one. SubscribedCount tells the service whether a component of the kind is listening.
#include <functional>

#include "platform/scene/Component.h"

class AdService;
namespace lf::sdk {
class MediationAds;
}

namespace ad_event_detail {
// Target when set, else the application manager's advertising service (null without one).
AdService* ServiceFor(AdService* Target);
// Takes the callback out, then runs it.
void RunAndEmpty(std::function<void()>& Callback);
lf::sdk::MediationAds& Sdk();
}  // namespace ad_event_detail

template <class Derived>
class AdEventScript : public lf::Component {
  public:
    // The service whose callbacks run; null: SVC::Ad() at the time of the event.
    AdService* Target = nullptr;

    void OnFirstActivate() override { SubscribeEvents(); }
    void OnDestroy() override {
        if (subscribed_) --subscribedCount_;
        subscribed_ = false;
    }
    // Subscribes now instead of at first activation (once; the activation then does nothing more).
    void SubscribeEvents() {
        if (subscribed_) return;
        subscribed_ = true;
        ++subscribedCount_;
        static_cast<Derived*>(this)->Subscribe(ad_event_detail::Sdk());
    }
    // Live components of this kind that have subscribed.
    static int SubscribedCount() { return subscribedCount_; }

  protected:
    AdService* Service() const { return ad_event_detail::ServiceFor(Target); }
    static void RunAndEmpty(std::function<void()>& Callback) { ad_event_detail::RunAndEmpty(Callback); }

  private:
    bool subscribed_ = false;
    static inline int subscribedCount_ = 0;
};
