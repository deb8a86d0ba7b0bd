/*
 * Decides when advertisements may appear and carries them from request to close. The deciding
 * methods read the clock, the parameters and the player record through Hooks and use a random
 * draw. The showing methods mute the sound, ask the SDK for the advertisement and leave closures
 * in the callback members for the event components to run later; those closures restore the music
 * and clear the showing flag. When nothing is ready, the closing step runs inside the request
 * itself, so a caller's close action can run before the request returns.
 */
#include "services/AdService.h"

#include <cmath>
#include <limits>

#include "audio/TQAudioManager.h"
#include "data/entities/PlayerEntity.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/Options.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "services/SVC.h"
#include "services/ShowInterstitialScript.h"
#include "services/ShowRewardedVideoScript.h"
#include "services/StageService.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQUtil.h"

namespace {

// A parameter truncated toward zero into 64 bits; NaN reads as 0 and the range is clamped.
std::int64_t TruncToInt64(float Value) {
    if (!std::isfinite(Value))
        return std::isnan(Value) ? 0
                                 : (Value > 0 ? std::numeric_limits<std::int64_t>::max()
                                              : std::numeric_limits<std::int64_t>::min());
    const double t = std::trunc(static_cast<double>(Value));
    // Casting a double outside the 64-bit range is undefined, so values are clamped a little
    // inside the limit of about 9.22e18: 9.21e18 already reads as the maximum.
    if (t >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// a + b without overflowing (the interval test adds a stored time and a parameter).
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // Addition overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

// The SDK's events reach the callbacks only through the two event components. The game puts them on a
// long-lived object; should none be there when an advertisement is about to show, one object with both is
// made (kept across scene loads), so that a close is never lost and the game never waits for it forever.
void EnsureEventComponents() {
    if (ShowInterstitialScript::SubscribedCount() > 0 && ShowRewardedVideoScript::SubscribedCount() > 0)
        return;
    auto* o = lf::SceneObject::Create("AdEventScripts");
    lf::SceneManager::DontDestroyOnLoad(o);
    // Only the missing kind is added, and SubscribeEvents is called directly so that listening
    // begins now instead of waiting for the component's first activation.
    if (ShowInterstitialScript::SubscribedCount() == 0)
        o->AddComponent<ShowInterstitialScript>()->SubscribeEvents();
    if (ShowRewardedVideoScript::SubscribedCount() == 0)
        o->AddComponent<ShowRewardedVideoScript>()->SubscribeEvents();
    TQAdvancedDebugLog::LogWarning("AdService: no advertising event components in the scene; added them");
}

float RateOf(int r) {
    return static_cast<float>(r) / 100.0f;
}

}  // namespace

// Each hook looks its object up when called, not when the host is built, so the service may be
// constructed before the player data, stage service or audio manager exists. Until then those
// hooks give null or 0, or do nothing.
AdService::Host AdService::DefaultHost() {
    Host h;
    h.Now = [] { return TQTimeUtil::GetNow(); };
    h.GetParam = [](const std::string& Key) { return SVC::GetParam(Key); };
    h.GetSdkId = [](const std::string& Key) { return SVC::GetSdkId(Key); };
    h.Player = []() -> PlayerEntity* {
        auto* dm = TQDataManager::Instance();
        if (!dm || !dm->TQDataManagerModel) return nullptr;
        return &dm->TQDataManagerModel->PlayerEntity.Value();
    };
    h.ClearStageCount = []() -> std::int32_t {
        ::StageService* Stage = SVC::Registered().Stage;
        return Stage ? Stage->GetAllClearStageCount() : 0;
    };
    h.RetryCount = []() -> std::int32_t {
        ::StageService* Stage = SVC::Registered().Stage;
        return Stage ? Stage->CurrentRetryCount : 0;
    };
    h.StopAllSE = [] {
        if (auto* audio = TQAudioManager::Instance()) audio->StopAllSE();
    };
    h.MuteMusic = [] {
        if (auto* audio = TQAudioManager::Instance()) audio->MuteBgmForAd();
    };
    h.SetMusicVolume = [](float Volume) {
        if (auto* audio = TQAudioManager::Instance()) audio->SetBgmVolume(Volume);
    };
    return h;
}

AdService::AdService() : Hooks(DefaultHost()) {
    const long long seed = lf::app::CurrentOptions().Seed;
    if (seed >= 0)
        random_.seed(static_cast<std::uint64_t>(seed));
    else
        random_.seed(std::random_device{}());
    if (!lf::sdk::AdsLogSink)
        lf::sdk::AdsLogSink = [](const std::string& Line) { TQAdvancedDebugLog::Log(Line); };
}

AdService::~AdService() = default;

int AdService::Draw() {
    if (DrawOverride) return DrawOverride();
    // The engine's integer range 1 (inclusive) to 100 (exclusive).
    std::uniform_int_distribution<int> range(1, 99);
    return range(random_);
}

// An unset hook reads as 0, like a missing key. A rate of 0 makes both interstitial draws refuse,
// but makes the gift draw accept.
float AdService::Param(const std::string& Key) const {
    return Hooks.GetParam ? Hooks.GetParam(Key) : 0.0f;
}

PlayerEntity* AdService::Player() const {
    return Hooks.Player ? Hooks.Player() : nullptr;
}

// With a last time of 1000 and an interval of 180, the test refuses up to 1179 and passes from
// 1180. It also passes when there is no player record or no recorded time.
bool AdService::PassesIntervalTest() {
    auto* player = Player();
    if (!player) return true;
    const std::int64_t last = player->LastDisplayedInstAdAt;
    if (last <= 0) return true;
    const std::int64_t now = Hooks.Now ? Hooks.Now() : 0;
    return !(now < SaturatingAdd(last, TruncToInt64(Param("interval_of_fullscreen_ad"))));
}

bool AdService::CanShowFullScreenAdInResult() {
    if (!PassesIntervalTest()) return false;
    const std::int32_t cleared = Hooks.ClearStageCount ? Hooks.ClearStageCount() : 0;
    if (static_cast<float>(cleared) < Param("stage_clear_count_for_fullscreen_ad")) return false;
    // The draw comes last, so an earlier refusal uses no random number. A rate of 0.3 accepts r
    // from 1 to 30, which is 30 of the 99 possible values; 0 accepts none, and 0.99 or more
    // accepts all.
    const int r = Draw();
    return Param("rate_of_fullscreen_ad_in_result") >= RateOf(r);
}

bool AdService::CanShowFullScreenAdInRetry() {
    if (!PassesIntervalTest()) return false;
    const std::int32_t n = Hooks.RetryCount ? Hooks.RetryCount() : 0;
    // The master data must give at least 1; a 0 (a missing key) or less counts as 1, every retry, rather
    // than dividing by zero.
    std::int64_t every = TruncToInt64(Param("retry_count_for_fullscreen_ad"));
    if (every < 1) every = 1;
    // With a parameter of 3, retry counts 0, 3 and 6 go on to the draw, while 1, 2, 4 and 5 stop
    // here.
    if (static_cast<std::int64_t>(n) % every > 0) return false;
    const int r = Draw();
    return Param("rate_of_fullscreen_ad_in_retry") >= RateOf(r);
}

// The volume is not saved here: RestoreMusic reads BgmVolume from the player record again, so a
// value changed in the meantime is the one restored.
void AdService::MuteForAd() {
    TQUtil::SafeCall(Hooks.StopAllSE);
    auto* player = Player();
    if (player && player->BgmVolume > 0.0f) TQUtil::SafeCall(Hooks.MuteMusic);
}

void AdService::RestoreMusic() {
    auto* player = Player();
    if (player && Hooks.SetMusicVolume) Hooks.SetMusicVolume(player->BgmVolume);
}

void AdService::ShowFullScreenAd(const std::string& Placement, Action SuccessAction, Action CloseAction) {
    IsShowFullScreen = true;
    MuteForAd();

    // The caller's close action, then the restore step; once, whichever of close and failure comes.
    auto done = std::make_shared<bool>(false);
    // Copies of this closure share one flag through the shared pointer, so the close and failure
    // callbacks together run its body once. The caller's action runs first, while IsShowFullScreen
    // is still true; the flag, the music and the display time follow.
    Action extendedClose = [this, done, CloseAction] {
        if (*done) return;
        *done = true;
        TQUtil::SafeCall(CloseAction);
        IsShowFullScreen = false;
        RestoreMusic();
        if (auto* player = Player()) player->LastDisplayedInstAdAt = Hooks.Now ? Hooks.Now() : 0;
    };

    auto& sdk = lf::sdk::MediationAds::Instance();
    if (!sdk.IsInterstitialReady()) {
        extendedClose();
        return;
    }
    EnsureEventComponents();
    sdk.ShowInterstitial(Placement);
    FullScreenAdSuccessCB = [SuccessAction] {
        TQUtil::SafeCall(SuccessAction);
        lf::sdk::MediationAds::Instance().LoadInterstitial();
    };
    // The next interstitial is requested only after the closing step, so that one can be ready for
    // a later request.
    Action closeAndLoad = [extendedClose] {
        extendedClose();
        lf::sdk::MediationAds::Instance().LoadInterstitial();
    };
    FullScreenAdFailedCB = closeAndLoad;
    FullScreenAdClosedCB = closeAndLoad;
}

void AdService::ShowRewardVideoAd(const std::string& Placement, Action SuccessAction, Action CloseAction) {
    IsShowVideo = true;
    MuteForAd();
    auto& sdk = lf::sdk::MediationAds::Instance();
    sdk.HideBanner();

    // Runs after the reward and again after the close, so its steps must bear repetition.
    Action restore = [this] {
        IsShowVideo = false;
        RestoreMusic();
        lf::sdk::MediationAds::Instance().DisplayBanner();
    };
    // The reward is granted at most once and the caller's close action runs at most once per request.
    auto closed = std::make_shared<bool>(false);
    auto rewarded = std::make_shared<bool>(false);
    // For a reward followed by a close the order is: success action, restore, close action,
    // restore. Each flag is set before its action runs, so an event arriving during the action
    // cannot start it again.
    Action success = [restore, rewarded, SuccessAction] {
        if (!*rewarded) {
            *rewarded = true;
            TQUtil::SafeCall(SuccessAction);
        }
        restore();
    };
    Action close = [restore, closed, CloseAction] {
        if (!*closed) {
            *closed = true;
            TQUtil::SafeCall(CloseAction);
        }
        restore();
    };

    if (!sdk.IsRewardedVideoAvailable()) {
        close();
        return;
    }
    EnsureEventComponents();
    sdk.ShowRewardedVideo(Placement);
    VideoAdSuccessCB = success;
    VideoAdClosedCB = close;
    // A video that fails to show is treated like one that was not available: without this the music
    // would stay muted, the footer banner hidden and the caller's popup waiting.
    VideoAdFailedCB = close;
}

bool AdService::CanShowVideoAd() {
    // Drawn before anything is tested, so a call uses up one random number even when the flag is
    // already on or there is no player.
    const int r = Draw();
    auto* player = Player();
    if (!player) return false;
    if (!player->CanShowVideoAd) {
        const std::int64_t now = Hooks.Now ? Hooks.Now() : 0;
        // A rate of 0.7 turns the flag on for r from 70 to 99, so a higher rate makes the gift
        // rarer, the reverse of the interstitial rates.
        player->CanShowVideoAd =
            Param("rate_of_ad_gift") <= RateOf(r) && player->LastDisplayedVideoAdAt <= now;
    }
    return player->CanShowVideoAd;
}

void AdService::LoadRectangleBanner() {
    const std::string unit = Hooks.GetSdkId ? Hooks.GetSdkId("quillo_rectangle_of_result") : std::string();
    RectangleBanner = lf::sdk::RectangleBanner::Create(unit, lf::sdk::RectangleAdSize::MediumRectangle(),
                                                       lf::sdk::RectangleAds::ResultPosition);
    // The subscriptions live as long as the banner's own streams.
    RectangleBanner->OnAdLoaded().Subscribe(
        [](const lf::rx::Unit&) { TQAdvancedDebugLog::Log("HandleAdLoaded event received"); });
    RectangleBanner->OnAdFailedToLoad().Subscribe([](const std::string& Message) {
        TQAdvancedDebugLog::Log("HandleFailedToReceiveAd event received with message: " + Message);
    });
    RectangleBanner->OnAdOpened().Subscribe(
        [](const lf::rx::Unit&) { TQAdvancedDebugLog::Log("HandleAdOpened event received"); });
    RectangleBanner->OnAdClosed().Subscribe(
        [](const lf::rx::Unit&) { TQAdvancedDebugLog::Log("HandleAdClosed event received"); });
    RectangleBanner->OnAdLeavingApplication().Subscribe(
        [](const lf::rx::Unit&) { TQAdvancedDebugLog::Log("HandleAdLeavingApplication event received"); });
    RectangleBanner->LoadAd(lf::sdk::RectangleAdRequest{});
    // Loading is followed by Hide so that the banner stays out of sight until ShowRectangleBanner
    // is called.
    RectangleBanner->Hide();
}

void AdService::ShowRectangleBanner() {
    IsShowRectangleBanner = true;
    if (RectangleBanner) RectangleBanner->Show();
}

void AdService::HideRectangleBanner() {
    IsShowRectangleBanner = false;
    if (RectangleBanner) RectangleBanner->Hide();
}
