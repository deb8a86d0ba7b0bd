/*
 * Connects the interstitial events of the ad SDK to the callbacks held by the ad service. Success,
 * failure and closing each pass their own callback to RunAndEmpty; the remaining events get empty
 * handlers.
 */
#include "services/ShowInterstitialScript.h"

#include "platform/sdk/MediationAds.h"
#include "services/AdService.h"

void ShowInterstitialScript::Subscribe(lf::sdk::MediationAds& sdk) {
    sdk.InterstitialShowSucceeded()
        .Subscribe([this](const lf::rx::Unit&) {
            // The service is looked up when the event arrives, not when subscribing, and the event
            // is dropped if there is none.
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
