/*
 * Routes interstitial events from the mediation SDK to callbacks stored on the advertising
 * service. Subscribing happens once per component, and each handler looks the service up when its
 * event arrives. The callback found there is used up by that event, while the slots of the other
 * events keep theirs.
 */
#include "game/ShowInterstitialScript.h"

#include <functional>
#include <utility>

#include "core/SVC.h"
#include "platform/sdk/MediationAds.h"
#include "services/AdService.h"
#include "util/TQUtil.h"

namespace {

// Takes the callback out, then runs it.
void RunAndEmpty(std::function<void()>& Callback) {
    // A moved-from std::function has an unspecified state, hence the explicit null; clearing after
    // the call instead would erase a callback stored during it.
    auto cb = std::move(Callback);
    Callback = nullptr;
    TQUtil::SafeCall(cb);
}

}  // namespace

// Without a Target or a game manager this gives null, and the handlers then ignore the event.
AdService* ShowInterstitialScript::Service() const {
    if (Target) return Target;
    auto* gm = TQGameManager::Instance();
    return gm ? gm->AdService.get() : nullptr;
}

void ShowInterstitialScript::OnFirstActivate() {
    SubscribeEvents();
}

void ShowInterstitialScript::OnDestroy() {
    // Only an instance that counted itself is subtracted.
    if (subscribed_) --subscribedCount_;
    subscribed_ = false;
}

void ShowInterstitialScript::SubscribeEvents() {
    if (subscribed_) return;
    subscribed_ = true;
    ++subscribedCount_;
    auto& sdk = lf::sdk::MediationAds::Instance();
    sdk.InterstitialShowSucceeded()
        .Subscribe([this](const lf::rx::Unit&) {
            if (auto* s = Service()) RunAndEmpty(s->FullScreenAdSuccessCB);
        })
        .AddTo(this);
    sdk.InterstitialShowFailed()
        .Subscribe([this](const lf::sdk::AdError&) {
            if (auto* s = Service()) RunAndEmpty(s->FullScreenAdFailedCB);
        })
        .AddTo(this);
    sdk.InterstitialClosed()
        .Subscribe([this](const lf::rx::Unit&) {
            if (auto* s = Service()) RunAndEmpty(s->FullScreenAdClosedCB);
        })
        .AddTo(this);
    sdk.InterstitialReady().Subscribe([](const lf::rx::Unit&) {}).AddTo(this);
    sdk.InterstitialLoadFailed().Subscribe([](const lf::sdk::AdError&) {}).AddTo(this);
    sdk.InterstitialOpened().Subscribe([](const lf::rx::Unit&) {}).AddTo(this);
    sdk.InterstitialClicked().Subscribe([](const lf::rx::Unit&) {}).AddTo(this);
}
