/*
 * Connects the SDK's rewarded-video events to the one-shot callbacks held by the advertising
 * service. The reward, the closing and a failed show each have their own slot, so a granted reward
 * leaves the closed callback waiting for its own event. The component keeps only its subscription
 * state; the callbacks stay with the service.
 */
#include "game/ShowRewardedVideoScript.h"

#include <functional>
#include <utility>

#include "core/SVC.h"
#include "platform/sdk/MediationAds.h"
#include "services/AdService.h"
#include "util/TQUtil.h"

namespace {

// Takes the callback out, then runs it.
void RunAndEmpty(std::function<void()>& Callback) {
    // The slot is emptied before the call, so whatever the callback stores there remains for the
    // next event.
    auto cb = std::move(Callback);
    Callback = nullptr;
    TQUtil::SafeCall(cb);
}

}  // namespace

// Looked up per event, so a Target set after subscribing still takes effect.
AdService* ShowRewardedVideoScript::Service() const {
    if (Target) return Target;
    auto* gm = TQGameManager::Instance();
    return gm ? gm->AdService.get() : nullptr;
}

void ShowRewardedVideoScript::OnFirstActivate() {
    SubscribeEvents();
}

void ShowRewardedVideoScript::OnDestroy() {
    if (subscribed_) --subscribedCount_;
    subscribed_ = false;
}

void ShowRewardedVideoScript::SubscribeEvents() {
    // Guards against double subscription, which would run handlers twice and count this component
    // twice.
    if (subscribed_) return;
    subscribed_ = true;
    ++subscribedCount_;
    auto& sdk = lf::sdk::MediationAds::Instance();
    sdk.RewardedVideoRewarded()
        .Subscribe([this](const lf::sdk::AdPlacementInfo&) {
            if (auto* s = Service()) RunAndEmpty(s->VideoAdSuccessCB);
        })
        .AddTo(this);
    // The handlers capture a raw this, so AddTo must bind each subscription to the component's
    // lifetime.
    sdk.RewardedVideoClosed()
        .Subscribe([this](const lf::rx::Unit&) {
            if (auto* s = Service()) RunAndEmpty(s->VideoAdClosedCB);
        })
        .AddTo(this);
    sdk.RewardedVideoShowFailed()
        .Subscribe([this](const lf::sdk::AdError&) {
            if (auto* s = Service()) RunAndEmpty(s->VideoAdFailedCB);
        })
        .AddTo(this);
    sdk.RewardedVideoOpened().Subscribe([](const lf::rx::Unit&) {}).AddTo(this);
    sdk.RewardedVideoStarted().Subscribe([](const lf::rx::Unit&) {}).AddTo(this);
    sdk.RewardedVideoEnded().Subscribe([](const lf::rx::Unit&) {}).AddTo(this);
    sdk.RewardedVideoClicked().Subscribe([](const lf::sdk::AdPlacementInfo&) {}).AddTo(this);
    sdk.RewardedVideoAvailabilityChanged().Subscribe([](const bool&) {}).AddTo(this);
}
