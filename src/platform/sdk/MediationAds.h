#pragma once
// The mediation advertising SDK as the game sees it: footer banner, interstitials and rewarded videos,
// their readiness and their events. On the desktop this is a stand-in that really shows something: a
// footer banner strip, and interstitials and rewarded videos drawn full-screen over everything (a clearly
// labelled simulated advertisement with a countdown and a close button; see AdOverlay.h).
//
// How the stand-in behaves is chosen by AdsSettings::Mode (from the command line's --ads, else the
// environment variable LINEFUSE_ADS, else "ready"):
//   Ready    interstitials and rewarded videos load at once and show.
//   Unready  nothing ever loads: IsInterstitialReady / IsRewardedVideoAvailable stay false and every load
//            ends in InterstitialLoadFailed.
//   Fail     everything loads, but every show ends in InterstitialShowFailed / RewardedVideoShowFailed
//            (and nothing else: no opened, no close, no reward).
//   Slow     loads complete only after AdsSettings::LoadSeconds of real time.
// Rewarded videos are loaded automatically after Init and again after each one has closed, as the real
// SDK does; interstitials only when LoadInterstitial is called.
//
// Event contract (the same as the real SDK's): events are never delivered inside the call that caused
// them; they arrive on the main thread at a later frame (at the earliest the next frame's begin), so a
// caller may set its callbacks after asking to show. A shown interstitial delivers InterstitialOpened,
// then InterstitialShowSucceeded, and InterstitialClosed when the player closes it (its close button
// works once the countdown has run out). A shown rewarded video delivers RewardedVideoOpened and
// RewardedVideoStarted; when the countdown completes RewardedVideoEnded and RewardedVideoRewarded (with
// the placement) and its close button reads "Close"; closing it delivers RewardedVideoClosed. Closing a
// rewarded video before the countdown completes delivers RewardedVideoClosed only: no reward.
// Time runs in real (unscaled) seconds, so ads are not frozen by the game's time scale.
//
// Main thread only. The object lives for the whole process (Instance()); state of one engine run
// (pending events, the overlay) is dropped when the engine is reset.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace lf::sdk {

// Where the advertising stand-ins write their diagnostic lines ("ads: ..."); the game points it at its
// log. Empty: the lines are dropped.
inline std::function<void(const std::string&)> AdsLogSink;
void AdsLog(const std::string& Line);

enum class AdsMode { Ready, Unready, Fail, Slow };

// "ready", "unready", "fail", "slow" (case-insensitive); false for anything else.
bool ParseAdsMode(const std::string& Text, AdsMode& Out);
const char* AdsModeName(AdsMode Mode);

struct AdsSettings {
    AdsMode Mode = AdsMode::Ready;
    // Length of the countdown of an interstitial / rewarded video, real seconds (players: a few
    // seconds; tests: short).
    float CountdownSeconds = 5.0f;
    // How long a load takes in Slow mode, real seconds.
    float LoadSeconds = 3.0f;
    // When set, an interstitial or rewarded video closes by itself when its countdown completes (for
    // scripted headless runs). Players close them with the button.
    bool AutoClose = false;

    // Settings of this run: mode from CurrentOptions().Ads, else LINEFUSE_ADS, else Ready (an
    // unknown text is logged and reads as Ready); countdown from LINEFUSE_ADS_COUNTDOWN (seconds) if set;
    // AutoClose on in headless runs (--headless), overridden by LINEFUSE_ADS_AUTOCLOSE ("1" on, else off).
    static AdsSettings FromEnvironment();
};

// The banner sizes the SDK knows; the stand-in draws them in reference pixels (640 × 1136 design).
enum class BannerSize { Banner /* 320 × 50 */, Large /* 320 × 90 */, Rectangle /* 300 × 250 */, Smart };
enum class BannerPosition { Top, Bottom };

// A failure reported by the SDK.
struct AdError {
    int Code = 0;
    std::string Description;
};

// A rewarded-video placement as reported with the reward.
struct AdPlacementInfo {
    std::string PlacementName;
    std::string RewardName = "Reward";
    int RewardAmount = 1;
};

class MediationAds {
  public:
    // The placement the SDK uses when none is given (the retry button shows its interstitial with it).
    static constexpr const char* DefaultPlacement = "DefaultInterstitial";
    static constexpr const char* DefaultRewardedPlacement = "DefaultRewardedVideo";

    static MediationAds& Instance();

    // Replaces the settings (tests; the debug menu). Does not change ads already loaded or showing.
    void SetSettings(const AdsSettings& Settings);
    const AdsSettings& Settings() const { return settings_; }

    // ---- start-up, in the order the application manager calls them ----
    void ReportAppStarted();
    void SetClientSideRewardCallbacks(bool Enabled);
    // The advertising identifier (the stand-in's is a stable made-up one per data folder run).
    std::string GetAdvertiserId() const;
    // The SDK's integration self-check: logs one line per checked item.
    void ValidateIntegration();
    // Initialises with the application key; starts loading a rewarded video.
    void Init(const std::string& AppKey);
    bool IsInitialized() const { return initialized_; }
    const std::string& AppKey() const { return appKey_; }
    bool IsAppStartedReported() const { return appStarted_; }
    bool IsClientSideRewardCallbacks() const { return clientRewardCallbacks_; }

    // The application was paused (true) or resumed (false).
    void OnApplicationPause(bool IsPaused);
    bool IsPaused() const { return paused_; }

    // ---- footer banner ----
    void LoadBanner(BannerSize Size, BannerPosition Position, const std::string& Placement);
    void DisplayBanner();
    void HideBanner();
    void DestroyBanner();
    bool IsBannerLoaded() const { return bannerLoaded_; }
    bool IsBannerVisible() const { return bannerLoaded_ && bannerShown_; }
    const std::string& BannerPlacement() const { return bannerPlacement_; }

    // ---- interstitial ----
    void LoadInterstitial();
    bool IsInterstitialReady() const;
    void ShowInterstitial();  // DefaultPlacement
    void ShowInterstitial(const std::string& Placement);

    // ---- rewarded video ----
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo();  // DefaultRewardedPlacement
    void ShowRewardedVideo(const std::string& Placement);

    // True while an interstitial or rewarded video covers the screen.
    bool IsShowingInterstitial() const;
    bool IsShowingRewardedVideo() const;
    // The placement of the advertisement on screen (empty when none).
    std::string ShowingPlacement() const;
    // Real seconds left of the countdown of the advertisement on screen (0 when none or run out).
    float CountdownLeft() const;

    // The close button of the advertisement on screen, as the overlay's button calls it. Returns false
    // when nothing is showing or an interstitial's countdown has not run out.
    bool CloseShowing();

    // ---- events ----
    // Interstitial
    lf::rx::Observable<lf::rx::Unit> InterstitialReady() const { return interstitialReady_; }
    lf::rx::Observable<AdError> InterstitialLoadFailed() const { return interstitialLoadFailed_; }
    lf::rx::Observable<lf::rx::Unit> InterstitialOpened() const { return interstitialOpened_; }
    lf::rx::Observable<lf::rx::Unit> InterstitialShowSucceeded() const { return interstitialShowSucceeded_; }
    lf::rx::Observable<AdError> InterstitialShowFailed() const { return interstitialShowFailed_; }
    lf::rx::Observable<lf::rx::Unit> InterstitialClicked() const { return interstitialClicked_; }
    lf::rx::Observable<lf::rx::Unit> InterstitialClosed() const { return interstitialClosed_; }
    // Rewarded video
    lf::rx::Observable<lf::rx::Unit> RewardedVideoOpened() const { return rewardedVideoOpened_; }
    lf::rx::Observable<lf::rx::Unit> RewardedVideoStarted() const { return rewardedVideoStarted_; }
    lf::rx::Observable<lf::rx::Unit> RewardedVideoEnded() const { return rewardedVideoEnded_; }
    lf::rx::Observable<AdPlacementInfo> RewardedVideoRewarded() const { return rewardedVideoRewarded_; }
    lf::rx::Observable<AdError> RewardedVideoShowFailed() const { return rewardedVideoShowFailed_; }
    lf::rx::Observable<AdPlacementInfo> RewardedVideoClicked() const { return rewardedVideoClicked_; }
    lf::rx::Observable<lf::rx::Unit> RewardedVideoClosed() const { return rewardedVideoClosed_; }
    lf::rx::Observable<bool> RewardedVideoAvailabilityChanged() const { return rewardedVideoAvailability_; }
    // Banner
    lf::rx::Observable<lf::rx::Unit> BannerLoaded() const { return bannerLoadedEvent_; }
    lf::rx::Observable<AdError> BannerLoadFailed() const { return bannerLoadFailed_; }

    // Drops everything of the current engine run (pending events, loads, the ad on screen, the banner)
    // and re-reads the settings from the environment. Subscriptions stay. Called when the engine resets;
    // tests call it in their set-up.
    void Reset();
    // Drops the run's pending events and loads, the advertisement on screen and the banner, keeping the
    // settings and the start-up state (the engine calls it when it resets).
    void EndRun();

    // Advances timed loads and countdowns by real seconds and delivers due events (the stand-in's frame
    // hook calls it every frame; tests normally just step the engine).
    void Advance(double RealSeconds);
    // Queues Fn on the stand-ins' event queue, DelaySeconds of real time from now (at the earliest the
    // next frame). Dropped by Reset. The second SDK's stand-in delivers its events through it.
    void Schedule(double DelaySeconds, std::function<void()> Fn) { Post(DelaySeconds, std::move(Fn)); }

    struct State;

  private:
    MediationAds();
    void EnsureFrameHook();
    void Post(double DelaySeconds, std::function<void()> Fn);
    void StartInterstitialLoad();
    void StartRewardedLoad();
    void Show(bool Rewarded, const std::string& Placement);
    void FinishShowing(bool ByPlayer);

    AdsSettings settings_;
    bool initialized_ = false;
    bool appStarted_ = false;
    bool clientRewardCallbacks_ = false;
    bool paused_ = false;
    std::string appKey_;
    bool bannerLoaded_ = false;
    bool bannerShown_ = false;
    std::string bannerPlacement_;
    BannerSize bannerSize_ = BannerSize::Banner;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;

    lf::rx::Subject<lf::rx::Unit> interstitialReady_;
    lf::rx::Subject<AdError> interstitialLoadFailed_;
    lf::rx::Subject<lf::rx::Unit> interstitialOpened_;
    lf::rx::Subject<lf::rx::Unit> interstitialShowSucceeded_;
    lf::rx::Subject<AdError> interstitialShowFailed_;
    lf::rx::Subject<lf::rx::Unit> interstitialClicked_;
    lf::rx::Subject<lf::rx::Unit> interstitialClosed_;
    lf::rx::Subject<lf::rx::Unit> rewardedVideoOpened_;
    lf::rx::Subject<lf::rx::Unit> rewardedVideoStarted_;
    lf::rx::Subject<lf::rx::Unit> rewardedVideoEnded_;
    lf::rx::Subject<AdPlacementInfo> rewardedVideoRewarded_;
    lf::rx::Subject<AdError> rewardedVideoShowFailed_;
    lf::rx::Subject<AdPlacementInfo> rewardedVideoClicked_;
    lf::rx::Subject<lf::rx::Unit> rewardedVideoClosed_;
    lf::rx::Subject<bool> rewardedVideoAvailability_;
    lf::rx::Subject<lf::rx::Unit> bannerLoadedEvent_;
    lf::rx::Subject<AdError> bannerLoadFailed_;

    friend class AdOverlay;
    std::unique_ptr<State> state_;
};

}  // namespace lf::sdk
