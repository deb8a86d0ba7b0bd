/*
 * Wires the SDK's rewarded-video streams to the callback slots of the advertising service. Reward,
 * close and failure arrive as separate events, and each handler looks up the service when it fires
 * and does nothing if there is none.
 */
#include "services/ShowRewardedVideoScript.h"

#include "platform/sdk/MediationAds.h"
#include "services/AdService.h"

void ShowRewardedVideoScript::Subscribe(lf::sdk::MediationAds& sdk) {
    // The handlers capture this, so a subscription must not outlive the component; AddTo ties the
    // two together.
    sdk.RewardedVideoRewarded()
        .Subscribe([this](const lf::sdk::AdPlacementInfo&) {
            if (auto* s = Service()) RunAndEmpty(s->VideoAdSuccessCB);
        })
        .AddTo(this);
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
