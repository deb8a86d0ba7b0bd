/*
 * Simulates an advertising SDK on a private clock and an event queue. Requests change flags at
 * once but queue their events through Post; Advance, driven by a frame hook, moves the clock and
 * runs what is due, so subscribers are called from the frame loop and not from inside the request.
 * A load sets a loaded flag, Show uses it up and starts a countdown, and FinishShowing clears the
 * screen state and queues the closed event. The settings' mode decides whether loads and shows
 * succeed and how long loads take. EndRun starts a new run, and events queued by the old one are
 * dropped.
 */
#include "platform/sdk/MediationAds.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/app/FrameSystem.h"
#include "platform/app/Options.h"
#include "platform/app/Time.h"
#include "platform/scene/EngineLog.h"
#include "platform/sdk/AdOverlay.h"

namespace lf::sdk {

void AdsLog(const std::string& Line) {
    if (AdsLogSink) AdsLogSink("ads: " + Line);
}

namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so the character goes through
    // unsigned char first.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text the game passes for an identifier missing from its master data; the SDK knows no such
// placement and shows nothing for it.
bool IsUnknownPlacement(const std::string& Placement) {
    static const std::string Prefix = "key :";
    static const std::string Suffix = " is none!";
    // The length test (5 + 9 = 14 characters) stops the prefix and suffix from overlapping and
    // keeps the subtraction below from wrapping round on short text.
    return Placement.size() >= Prefix.size() + Suffix.size() &&
           Placement.compare(0, Prefix.size(), Prefix) == 0 &&
           Placement.compare(Placement.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

const AdError NoFill{509, "No ads to show"};
const AdError ShowFailure{520, "Simulated show failure"};
const AdError UnknownPlacement{524, "Placement not found"};

// Drives the stand-in from the main loop: real time, once per frame. Destroyed when the engine resets,
// which drops the run's pending events and the advertisement on screen.
class AdsFrameHook : public lf::app::FrameSystem {
  public:
    int Order() const override { return -50; }
    void OnBeginFrame() override {
        // Events run first, so the overlay is synchronised with the state they leave behind in
        // this frame.
        MediationAds::Instance().Advance(lf::Time::UnscaledDeltaTime());
        AdOverlay::Sync();
    }
    ~AdsFrameHook() override {
        AdOverlay::EngineReset();
        MediationAds::Instance().EndRun();
    }
};

}  // namespace

// Out is written only on success, so a caller's default survives unknown text.
bool ParseAdsMode(const std::string& Text, AdsMode& Out) {
    const std::string t = Lower(Text);
    if (t == "ready")
        Out = AdsMode::Ready;
    else if (t == "unready")
        Out = AdsMode::Unready;
    else if (t == "fail")
        Out = AdsMode::Fail;
    else if (t == "slow")
        Out = AdsMode::Slow;
    else
        return false;
    return true;
}

const char* AdsModeName(AdsMode Mode) {
    switch (Mode) {
        case AdsMode::Ready:
            return "ready";
        case AdsMode::Unready:
            return "unready";
        case AdsMode::Fail:
            return "fail";
        case AdsMode::Slow:
            return "slow";
    }
    return "ready";
}

AdsSettings AdsSettings::FromEnvironment() {
    AdsSettings s;
    // The command-line option wins; the environment is read only when the option is empty.
    std::string mode = lf::app::CurrentOptions().Ads;
    if (mode.empty()) {
        if (const char* env = std::getenv("LINEFUSE_ADS")) mode = env;
    }
    if (!mode.empty() && !ParseAdsMode(mode, s.Mode)) {
        lf::detail::EngineWarning("ads: unknown mode \"" + mode +
                                  "\" (ready, unready, fail, slow); using ready");
        s.Mode = AdsMode::Ready;
    }
    if (const char* env = std::getenv("LINEFUSE_ADS_COUNTDOWN")) {
        char* end = nullptr;
        const double v = std::strtod(env, &end);
        // Text that does not start with a number, or a value outside 0 to 600, leaves the default
        // countdown. "2.5" gives 2.5 seconds; "601" and "abc" are ignored.
        if (end != env && v >= 0.0 && v <= 600.0) s.CountdownSeconds = static_cast<float>(v);
    }
    // A scripted headless run has nobody to press the close button.
    s.AutoClose = lf::app::CurrentOptions().Headless;
    // When the variable is set it overrides the headless default both ways: "1" turns closing on,
    // other text turns it off.
    if (const char* env = std::getenv("LINEFUSE_ADS_AUTOCLOSE")) s.AutoClose = std::string(env) == "1";
    return s;
}

struct MediationAds::State {
    struct Pending {
        // A moment on the Now clock below, not a delay.
        double Due = 0;
        // Order of queueing: breaks ties between equal due times and tells Advance which events
        // are new.
        std::uint64_t Seq = 0;
        std::function<void()> Fn;
    };
    // Seconds accumulated by Advance since the run began; nothing else moves it forward.
    double Now = 0;
    std::uint64_t NextSeq = 0;
    std::vector<Pending> Queue;

    bool InterstitialLoaded = false;
    bool InterstitialLoading = false;
    bool RewardedLoaded = false;
    bool RewardedLoading = false;

    // Shared by both kinds of advertisement, so only one can be on screen at a time.
    bool Showing = false;
    bool ShowingRewarded = false;
    // Set when a rewarded countdown completes; FinishShowing reads it to tell an early close from
    // a full view.
    bool RewardGranted = false;
    std::string Placement;
    double CountdownEnd = 0;
    // Numbers each successful show, so a countdown event left over from an advertisement closed
    // early does not act on the next one.
    std::uint64_t ShowId = 0;
    // Bumped when the run is dropped, so loads started before do not land afterwards.
    std::uint64_t RunId = 0;
};

MediationAds& MediationAds::Instance() {
    // Never destroyed: the frame hook may still reach it while the process ends.
    static MediationAds* instance = new MediationAds();
    return *instance;
}

// Settings are read on the first Instance() call. Options or variables changed later take effect
// only through Reset or SetSettings.
MediationAds::MediationAds() : settings_(AdsSettings::FromEnvironment()), state_(std::make_unique<State>()) {}

void MediationAds::SetSettings(const AdsSettings& Settings) {
    settings_ = Settings;
}

void MediationAds::EndRun() {
    // The run number is carried across the wipe, since a fresh State would set it back to 0 and
    // could match closures of an earlier run. Run 3 becomes run 4, and a closure that captured 3
    // then does nothing.
    const std::uint64_t run = state_->RunId + 1;
    *state_ = State{};
    state_->RunId = run;
    bannerLoaded_ = false;
    bannerShown_ = false;
    bannerPlacement_.clear();
}

void MediationAds::Reset() {
    // The queue goes first, then the start-up flags. With initialized_ false, rewarded loads stay
    // off until Init is called again.
    EndRun();
    settings_ = AdsSettings::FromEnvironment();
    initialized_ = appStarted_ = clientRewardCallbacks_ = paused_ = false;
    appKey_.clear();
    bannerLoaded_ = false;
    bannerShown_ = false;
    bannerPlacement_.clear();
}

void MediationAds::EnsureFrameHook() {
    if (!lf::app::FrameSystems::Find<AdsFrameHook>())
        lf::app::FrameSystems::Add(std::make_shared<AdsFrameHook>());
}

// Makes sure a frame hook exists, because without one nothing would call Advance. A negative delay
// counts as 0, and the wrapper compares run numbers so that Fn is skipped once its run has ended.
void MediationAds::Post(double DelaySeconds, std::function<void()> Fn) {
    EnsureFrameHook();
    const std::uint64_t run = state_->RunId;
    state_->Queue.push_back(State::Pending{state_->Now + std::max(0.0, DelaySeconds), state_->NextSeq++,
                                           [this, run, fn = std::move(Fn)] {
                                               if (state_->RunId == run) fn();
                                           }});
}

// Delivers due events by due time, then by queueing order. With the clock at 10, event 4 due at 10
// and event 5 due at 9.5, event 5 runs first. An event queued by either gets a number at or above
// the limit and waits for the next call, so a callback that keeps posting cannot hold the loop
// forever.
void MediationAds::Advance(double RealSeconds) {
    if (RealSeconds > 0) state_->Now += RealSeconds;
    // Only what was queued before this pass and is due: events queued by these events wait a frame.
    const std::uint64_t limit = state_->NextSeq;
    while (true) {
        auto& q = state_->Queue;
        // The search starts afresh after each event, because a callback may add to the queue or
        // empty it, which invalidates iterators.
        auto best = q.end();
        for (auto it = q.begin(); it != q.end(); ++it) {
            if (it->Seq >= limit || it->Due > state_->Now) continue;
            if (best == q.end() || it->Due < best->Due || (it->Due == best->Due && it->Seq < best->Seq))
                best = it;
        }
        if (best == q.end()) break;
        // Moved out and erased before the call, so the running function does not live in a vector
        // that its own Post may reallocate.
        auto fn = std::move(best->Fn);
        q.erase(best);
        if (fn) fn();
    }
}

// ---- start-up ----

void MediationAds::ReportAppStarted() {
    appStarted_ = true;
}

void MediationAds::SetClientSideRewardCallbacks(bool Enabled) {
    clientRewardCallbacks_ = Enabled;
}

std::string MediationAds::GetAdvertiserId() const {
    // A constant, so it varies neither with the run nor with the data folder.
    return "00000000-0000-4000-8000-00000000ad00";
}

void MediationAds::ValidateIntegration() {
    AdsLog("integration check: desktop stand-in, mode " + std::string(AdsModeName(settings_.Mode)) +
           ", countdown " + std::to_string(settings_.CountdownSeconds) + " s - VERIFIED");
}

void MediationAds::Init(const std::string& AppKey) {
    EnsureFrameHook();
    // A repeated call still replaces the key but starts no second load.
    appKey_ = AppKey;
    if (initialized_) return;
    // Must be set before the load starts, since StartRewardedLoad returns at once while this is
    // false.
    initialized_ = true;
    StartRewardedLoad();
}

void MediationAds::OnApplicationPause(bool IsPaused) {
    // Only recorded here; Advance does not look at it, so countdowns do not stop because of this
    // flag.
    paused_ = IsPaused;
}

// ---- footer banner ----

void MediationAds::LoadBanner(BannerSize Size, BannerPosition Position, const std::string& Placement) {
    bannerSize_ = Size;
    bannerPosition_ = Position;
    bannerPlacement_ = Placement;
    bannerLoaded_ = false;
    bannerShown_ = true;  // a loaded banner shows unless hidden
    // The outcome is fixed at the time of the request: a later SetSettings does not change a load
    // already queued.
    const bool fails = settings_.Mode == AdsMode::Unready || settings_.Mode == AdsMode::Fail ||
                       IsUnknownPlacement(Placement);
    const double delay = settings_.Mode == AdsMode::Slow ? settings_.LoadSeconds : 0.0;
    Post(delay, [this, fails, Placement] {
        if (bannerPlacement_ != Placement) return;  // replaced by a later load
        if (fails) {
            bannerLoadFailed_.OnNext(IsUnknownPlacement(Placement) ? UnknownPlacement : NoFill);
            return;
        }
        bannerLoaded_ = true;
        bannerLoadedEvent_.OnNext(lf::rx::Unit{});
    });
}

void MediationAds::DisplayBanner() {
    EnsureFrameHook();
    // Sets the wish only. The banner counts as visible once it has loaded as well, so this may
    // come before the load completes.
    bannerShown_ = true;
}

void MediationAds::HideBanner() {
    bannerShown_ = false;
}

void MediationAds::DestroyBanner() {
    bannerLoaded_ = false;
    bannerShown_ = false;
    // Clearing the name also drops a load still queued for a named placement: its callback finds a
    // different name and returns without an event.
    bannerPlacement_.clear();
}

// ---- interstitial ----

void MediationAds::StartInterstitialLoad() {
    // One load at a time and one advertisement in stock: a call made while loading or loaded is
    // ignored and brings no further event.
    if (state_->InterstitialLoaded || state_->InterstitialLoading) return;
    state_->InterstitialLoading = true;
    // Only Unready fails here. In Fail mode the load succeeds and the failure comes from Show.
    const bool fails = settings_.Mode == AdsMode::Unready;
    Post(settings_.Mode == AdsMode::Slow ? settings_.LoadSeconds : 0.0, [this, fails] {
        // Cleared before the events go out, so a handler of the failure can ask for a new load
        // straight away.
        state_->InterstitialLoading = false;
        if (fails) {
            interstitialLoadFailed_.OnNext(NoFill);
            return;
        }
        state_->InterstitialLoaded = true;
        interstitialReady_.OnNext(lf::rx::Unit{});
    });
}

void MediationAds::LoadInterstitial() {
    StartInterstitialLoad();
}

bool MediationAds::IsInterstitialReady() const {
    return state_->InterstitialLoaded;
}

void MediationAds::ShowInterstitial() {
    ShowInterstitial(DefaultPlacement);
}

void MediationAds::ShowInterstitial(const std::string& Placement) {
    Show(false, Placement);
}

// ---- rewarded video ----

void MediationAds::StartRewardedLoad() {
    if (!initialized_ || state_->RewardedLoaded || state_->RewardedLoading) return;
    // Unlike an interstitial load, this one ends silently, without a failure event.
    if (settings_.Mode == AdsMode::Unready) return;  // never becomes available
    state_->RewardedLoading = true;
    Post(settings_.Mode == AdsMode::Slow ? settings_.LoadSeconds : 0.0, [this] {
        state_->RewardedLoading = false;
        // Set before the event, so a handler that calls IsRewardedVideoAvailable or shows the
        // video at once sees it as loaded.
        state_->RewardedLoaded = true;
        rewardedVideoAvailability_.OnNext(true);
    });
}

bool MediationAds::IsRewardedVideoAvailable() const {
    return state_->RewardedLoaded;
}

void MediationAds::ShowRewardedVideo() {
    ShowRewardedVideo(DefaultRewardedPlacement);
}

void MediationAds::ShowRewardedVideo(const std::string& Placement) {
    Show(true, Placement);
}

// ---- showing ----

void MediationAds::Show(bool Rewarded, const std::string& Placement) {
    EnsureFrameHook();
    auto& s = *state_;
    auto& failed = Rewarded ? rewardedVideoShowFailed_ : interstitialShowFailed_;
    bool& loaded = Rewarded ? s.RewardedLoaded : s.InterstitialLoaded;
    AdError error;
    bool fails = false;
    if (s.Showing) {
        error = AdError{526, "Another advertisement is showing"};
        fails = true;
    } else if (!loaded) {
        error = NoFill;
        fails = true;
    } else if (IsUnknownPlacement(Placement)) {
        error = UnknownPlacement;
        fails = true;
    } else if (settings_.Mode == AdsMode::Fail) {
        // The loaded advertisement is used up by the failed attempt.
        loaded = false;
        // Queued before the failure event below, so with equal due times subscribers hear of the
        // lost availability first.
        if (Rewarded) Post(0.0, [this] { rewardedVideoAvailability_.OnNext(false); });
        error = ShowFailure;
        fails = true;
    }
    if (fails) {
        AdsLog("" + std::string(Rewarded ? "rewarded video" : "interstitial") + " \"" + Placement +
               "\" failed to show: " + error.Description);
        // The subject is a member of the process-lifetime instance, so a reference to it stays
        // valid until the event runs; the error is a local and has to be copied.
        Post(0.0, [&failed, error] { failed.OnNext(error); });
        // Replaces a video used up by the failed attempt. If one is still loaded, as after an
        // unknown placement, StartRewardedLoad returns without doing anything.
        if (Rewarded && !s.Showing) Post(0.0, [this] { StartRewardedLoad(); });
        return;
    }

    loaded = false;
    // Takes effect inside the call, before the opened event, so a second Show in the same frame is
    // refused with error 526.
    s.Showing = true;
    s.ShowingRewarded = Rewarded;
    s.RewardGranted = false;
    s.Placement = Placement;
    // The end moment and the countdown event posted below use the same clock and length: shown at
    // 12 with 5 seconds, both fall at 17.
    s.CountdownEnd = s.Now + settings_.CountdownSeconds;
    const std::uint64_t id = ++s.ShowId;
    if (Rewarded) {
        Post(0.0, [this] {
            // Three events from one closure keep their order and arrive in the same frame.
            rewardedVideoAvailability_.OnNext(false);
            rewardedVideoOpened_.OnNext(lf::rx::Unit{});
            rewardedVideoStarted_.OnNext(lf::rx::Unit{});
        });
    } else {
        Post(0.0, [this] {
            interstitialOpened_.OnNext(lf::rx::Unit{});
            interstitialShowSucceeded_.OnNext(lf::rx::Unit{});
        });
    }
    // Queued after the opened events, so even a countdown of 0 delivers those first.
    Post(settings_.CountdownSeconds, [this, id, Rewarded] {
        auto& st = *state_;
        // If show 1 was closed early and show 2 is on screen, the identifier 1 no longer matches
        // and nothing happens.
        if (!st.Showing || st.ShowId != id) return;
        if (Rewarded) {
            // Set before the events, so a handler that closes the video from one of them is not
            // logged as an early close.
            st.RewardGranted = true;
            rewardedVideoEnded_.OnNext(lf::rx::Unit{});
            rewardedVideoRewarded_.OnNext(AdPlacementInfo{st.Placement});
        }
        // Tested again because a handler of the events above may have closed this advertisement or
        // started another.
        if (settings_.AutoClose && st.Showing && st.ShowId == id) FinishShowing(false);
    });
}

bool MediationAds::IsShowingInterstitial() const {
    return state_->Showing && !state_->ShowingRewarded;
}

bool MediationAds::IsShowingRewardedVideo() const {
    return state_->Showing && state_->ShowingRewarded;
}

std::string MediationAds::ShowingPlacement() const {
    return state_->Showing ? state_->Placement : std::string();
}

float MediationAds::CountdownLeft() const {
    if (!state_->Showing) return 0.0f;
    // The clock moves in frame-sized steps and can pass the end, so the difference is held at 0.
    return static_cast<float>(std::max(0.0, state_->CountdownEnd - state_->Now));
}

bool MediationAds::CloseShowing() {
    auto& s = *state_;
    if (!s.Showing) return false;
    // Only interstitials make the player wait: with the end at 17, closing at 16.9 is refused and
    // at 17 accepted. A rewarded video may be closed early, at the cost of the reward.
    if (!s.ShowingRewarded && s.Now < s.CountdownEnd) return false;
    FinishShowing(true);
    return true;
}

void MediationAds::FinishShowing(bool ByPlayer) {
    auto& s = *state_;
    // Copied before the state is cleared, since the choice of closing event below still needs it.
    const bool rewarded = s.ShowingRewarded;
    if (rewarded && !s.RewardGranted)
        AdsLog("rewarded video \"" + s.Placement + "\" closed before the end: no reward");
    (void)ByPlayer;
    // The screen is free from here on, although the closed event comes in a later pass; another
    // loaded advertisement can be shown in between.
    s.Showing = false;
    s.ShowingRewarded = false;
    s.Placement.clear();
    if (rewarded) {
        Post(0.0, [this] {
            rewardedVideoClosed_.OnNext(lf::rx::Unit{});
            // Runs after the closed handlers and queues its own completion, so the new video
            // becomes available in a later pass than the one that reports the close.
            StartRewardedLoad();
        });
    } else {
        Post(0.0, [this] { interstitialClosed_.OnNext(lf::rx::Unit{}); });
    }
}

}  // namespace lf::sdk
