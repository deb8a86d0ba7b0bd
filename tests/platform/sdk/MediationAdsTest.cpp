// The desktop stand-ins of the two advertising SDKs: loading, showing and events in each mode, reward
// only when the countdown completes, events never inside the call, the overlay that draws them.
#include "platform/sdk/MediationAds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/app/Options.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "support/EngineTest.h"

namespace {

using lf::sdk::AdsMode;
using lf::sdk::AdsSettings;
using lf::sdk::MediationAds;

// 1/60 s frames; a countdown of 0.1 s is six frames.
constexpr float Countdown = 0.1f;

class MediationAdsTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Ads().Reset();
        lf::sdk::RectangleAds::Reset();
        Use(AdsMode::Ready);
    }
    void TearDown() override {
        // The handlers write to this fixture's log, so they are dropped before the resets and the
        // engine's teardown can raise anything more.
        subs_.Dispose();
        Ads().Reset();
        lf::sdk::RectangleAds::Reset();
        EngineTest::TearDown();
    }
    static MediationAds& Ads() { return MediationAds::Instance(); }
    // Changes the settings alone and leaves loaded or showing advertisements as they are; a test
    // that wants a clean start in another mode calls Reset first. The load time of 0.25 s is 15
    // frames and counts in Slow mode.
    void Use(AdsMode Mode, bool AutoClose = false) {
        AdsSettings s;
        s.Mode = Mode;
        s.CountdownSeconds = Countdown;
        s.LoadSeconds = 0.25f;
        s.AutoClose = AutoClose;
        Ads().SetSettings(s);
    }
    // Records every event of the SDK by name.
    void Record() {
        auto& a = Ads();
        // The inner lambda takes const auto&, so one recorder fits events whose payloads have
        // different types. It keeps only the pointer to the name, which is enough for string
        // literals.
        auto add = [this](const char* n) { return [this, n](const auto&) { Log.Add(n); }; };
        subs_.Add(a.InterstitialReady().Subscribe(add("i.ready")));
        subs_.Add(a.InterstitialLoadFailed().Subscribe(add("i.loadFailed")));
        subs_.Add(a.InterstitialOpened().Subscribe(add("i.opened")));
        subs_.Add(a.InterstitialShowSucceeded().Subscribe(add("i.shown")));
        subs_.Add(a.InterstitialShowFailed().Subscribe(add("i.showFailed")));
        subs_.Add(a.InterstitialClicked().Subscribe(add("i.clicked")));
        subs_.Add(a.InterstitialClosed().Subscribe(add("i.closed")));
        subs_.Add(a.RewardedVideoOpened().Subscribe(add("v.opened")));
        subs_.Add(a.RewardedVideoStarted().Subscribe(add("v.started")));
        subs_.Add(a.RewardedVideoEnded().Subscribe(add("v.ended")));
        subs_.Add(a.RewardedVideoRewarded().Subscribe(add("v.rewarded")));
        subs_.Add(a.RewardedVideoShowFailed().Subscribe(add("v.showFailed")));
        subs_.Add(a.RewardedVideoClosed().Subscribe(add("v.closed")));
        // This event carries a flag, so it is logged under two names to let the tests see which
        // way it went.
        subs_.Add(a.RewardedVideoAvailabilityChanged().Subscribe(
            [this](const bool& v) { Log.Add(v ? "v.available" : "v.unavailable"); }));
        subs_.Add(a.BannerLoaded().Subscribe(add("b.loaded")));
        subs_.Add(a.BannerLoadFailed().Subscribe(add("b.loadFailed")));
    }
    // Hands over the events since the last Take and clears the log, so each expectation covers
    // only the frames in between. Calling it without using the result throws away events a test
    // does not care about.
    std::vector<std::string> Take() {
        auto e = Log.Events;
        Log.Clear();
        return e;
    }
    lf::rx::CompositeSubscription subs_;
};

using Events = std::vector<std::string>;

TEST_F(MediationAdsTest, InterstitialInEachMode) {
    struct Case {
        AdsMode Mode;
        bool ReadyAfterAFrame;
        Events AfterLoad;
        Events AfterShow;  // the frame after ShowInterstitial
    };
    // Unready fails at the load, so there is nothing to show. Fail loads normally and breaks at
    // the show. Slow is still loading after one frame (1/60 s of 0.25 s), so its show fails for
    // want of an advertisement.
    const Case cases[] = {
        {AdsMode::Ready, true, {"i.ready"}, {"i.opened", "i.shown"}},
        {AdsMode::Unready, false, {"i.loadFailed"}, {"i.showFailed"}},
        {AdsMode::Fail, true, {"i.ready"}, {"i.showFailed"}},
        {AdsMode::Slow, false, {}, {"i.showFailed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(lf::sdk::AdsModeName(c.Mode));
        Ads().Reset();
        Use(c.Mode);
        Record();
        Ads().LoadInterstitial();
        EXPECT_TRUE(Take().empty()) << "no event inside the call";
        Step(1);
        EXPECT_EQ(Ads().IsInterstitialReady(), c.ReadyAfterAFrame);
        EXPECT_EQ(Take(), c.AfterLoad);
        Ads().ShowInterstitial("fullscreen_of_result");
        EXPECT_TRUE(Take().empty()) << "no event inside the call";
        Step(1);
        EXPECT_EQ(Take(), c.AfterShow);
        // Nothing more arrives, even after the countdown, until the player closes a shown one.
        Step(12);
        // Twelve frames go well past the six of the countdown, so Ready shows that an interstitial
        // does not close by itself here. In Slow the load is now 1 + 1 + 12 = 14 frames old, about
        // 0.233 s, still short of 0.25 s, so "i.ready" has not come yet; a few more frames here
        // would break that case.
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(Ads().IsShowingInterstitial(), c.Mode == AdsMode::Ready);
        // Without this the next case's Record would subscribe a second time and each event would
        // be logged twice.
        subs_.Dispose();
    }
}

TEST_F(MediationAdsTest, SlowModeLoadsAfterTheLoadTime) {
    Use(AdsMode::Slow);
    Record();
    Ads().LoadInterstitial();
    Step(6);  // 0.1 s
    // The load time of 0.25 s lies between the two checks, at 0.1 s and 0.3 s.
    EXPECT_FALSE(Ads().IsInterstitialReady());
    Step(12);  // 0.3 s in all
    EXPECT_TRUE(Ads().IsInterstitialReady());
    EXPECT_EQ(Take(), Events{"i.ready"});
}

TEST_F(MediationAdsTest, InterstitialClosesOnlyAfterTheCountdown) {
    Record();
    Ads().LoadInterstitial();
    Step(1);
    Ads().ShowInterstitial();
    // The placement can be read straight after the call, before any frame has delivered the opened
    // event.
    EXPECT_EQ(Ads().ShowingPlacement(), MediationAds::DefaultPlacement);
    Step(2);
    EXPECT_FALSE(Ads().IsInterstitialReady()) << "the shown one is used up";
    // Two of the six countdown frames have passed, so the request is refused and the interstitial
    // stays up.
    EXPECT_FALSE(Ads().CloseShowing()) << "countdown still running";
    Step(6);
    EXPECT_FLOAT_EQ(Ads().CountdownLeft(), 0.0f);
    // Discards the loading and opening events, so that the check below sees only what closing
    // adds.
    Take();
    EXPECT_TRUE(Ads().CloseShowing());
    EXPECT_FALSE(Ads().IsShowingInterstitial());
    // Closing takes effect at once, but its event waits for the next frame like the others.
    EXPECT_TRUE(Take().empty());
    Step(1);
    EXPECT_EQ(Take(), Events{"i.closed"});
}

TEST_F(MediationAdsTest, RewardedVideoRewardsOnlyWhenTheCountdownCompletes) {
    Record();
    Ads().Init("app-key");
    // Init alone starts loading a rewarded video; there is no separate load call as there is for
    // interstitials.
    EXPECT_FALSE(Ads().IsRewardedVideoAvailable()) << "loads asynchronously";
    Step(1);
    ASSERT_TRUE(Ads().IsRewardedVideoAvailable());
    EXPECT_EQ(Take(), Events{"v.available"});

    // Closed early: closed only.
    Ads().ShowRewardedVideo("video_of_hint");
    Step(2);
    // Showing uses up the loaded video, so it turns unavailable before the opened event.
    EXPECT_EQ(Take(), (Events{"v.unavailable", "v.opened", "v.started"}));
    EXPECT_TRUE(Ads().CloseShowing()) << "a rewarded video can always be closed";
    // The video was closed after two of its six frames. Running twelve more proves that the old
    // countdown does not go on in the background and grant the reward late.
    Step(12);
    EXPECT_EQ(Take(), (Events{"v.closed", "v.available"})) << "no reward, then the next video loads";

    // Watched to the end: ended and rewarded when the countdown completes, closed when closed.
    Ads().ShowRewardedVideo("video_of_hint");
    // Three frames are half of the countdown; Take drops the opening events, and the six frames
    // after it carry the video past its end.
    Step(3);
    Take();
    Step(6);
    EXPECT_EQ(Take(), (Events{"v.ended", "v.rewarded"}));
    EXPECT_TRUE(Ads().IsShowingRewardedVideo()) << "stays until closed";
    Ads().CloseShowing();
    Step(1);
    // A single frame brings the closed event alone; the "v.available" of the next video, seen in
    // the early-close part, needs longer.
    EXPECT_EQ(Take(), Events{"v.closed"});
}

TEST_F(MediationAdsTest, RewardCarriesThePlacement) {
    Ads().Init("k");
    Step(1);
    // The handler holds a reference to this local. TearDown disposes subs_ first, so no later
    // event can write to it after the test body has ended.
    std::string placement;
    subs_.Add(Ads().RewardedVideoRewarded().Subscribe(
        [&](const lf::sdk::AdPlacementInfo& p) { placement = p.PlacementName; }));
    Ads().ShowRewardedVideo("video_of_reward_gem");
    Step(10);
    EXPECT_EQ(placement, "video_of_reward_gem");
}

TEST_F(MediationAdsTest, RewardedVideoInTheOtherModes) {
    struct Case {
        AdsMode Mode;
        bool Available;
        Events AfterShow;
    };
    // Unready never gets a video, so the show fails with no change of availability. Fail does have
    // one and loses it in the attempt, hence the extra "v.unavailable".
    const Case cases[] = {
        {AdsMode::Unready, false, {"v.showFailed"}},
        {AdsMode::Fail, true, {"v.unavailable", "v.showFailed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(lf::sdk::AdsModeName(c.Mode));
        Ads().Reset();
        Use(c.Mode);
        Record();
        Ads().Init("k");
        Step(1);
        EXPECT_EQ(Ads().IsRewardedVideoAvailable(), c.Available);
        // What Init raised differs between the modes and is not compared here, so it is thrown
        // away.
        Take();
        Ads().ShowRewardedVideo("video_of_hint");
        Step(1);
        EXPECT_EQ(Take(), c.AfterShow);
        Step(12);
        // A replacement video may load after the failure, so "v.available" is allowed. An opened,
        // ended or rewarded event would mean that the failed show went on after all.
        for (const auto& e : Take()) EXPECT_TRUE(e == "v.available") << e << " after a failed show";
        EXPECT_FALSE(Ads().IsShowingRewardedVideo());
        subs_.Dispose();
    }
}

TEST_F(MediationAdsTest, AutoCloseEndsTheAdvertisementWhenTheCountdownCompletes) {
    Use(AdsMode::Ready, /*AutoClose=*/true);
    Record();
    Ads().Init("k");
    Step(1);
    Ads().ShowRewardedVideo();
    // Ten frames are enough for the six of the countdown and the closing that follows without a
    // call to CloseShowing.
    Step(10);
    auto e = Take();
    // Counted instead of compared as a whole list, since the events around the opening and the
    // next load do not matter here.
    EXPECT_EQ(std::count(e.begin(), e.end(), "v.rewarded"), 1);
    EXPECT_EQ(std::count(e.begin(), e.end(), "v.closed"), 1);
    EXPECT_FALSE(Ads().IsShowingRewardedVideo());
}

TEST_F(MediationAdsTest, AnUnknownPlacementShowsNothing) {
    Record();
    Ads().LoadInterstitial();
    Step(1);
    Ads().ShowInterstitial("key :fullscreen_of_retry is none!");
    Step(1);
    // The refusal is reported as an event one frame later, as with other failed shows, but it does
    // not use up the loaded interstitial.
    EXPECT_EQ(Take(), (Events{"i.ready", "i.showFailed"}));
    EXPECT_TRUE(Ads().IsInterstitialReady()) << "the loaded one is kept";
}

TEST_F(MediationAdsTest, FooterBannerLoadsShowsAndHides) {
    Record();
    Ads().LoadBanner(lf::sdk::BannerSize::Banner, lf::sdk::BannerPosition::Bottom, "banner_of_footer");
    EXPECT_FALSE(Ads().IsBannerVisible());
    Step(1);
    EXPECT_EQ(Take(), Events{"b.loaded"});
    EXPECT_TRUE(Ads().IsBannerVisible());
    // Hiding and displaying act at once, with no frame in between, and keep the loaded banner, so
    // DisplayBanner needs no new load.
    Ads().HideBanner();
    EXPECT_FALSE(Ads().IsBannerVisible());
    Ads().DisplayBanner();
    EXPECT_TRUE(Ads().IsBannerVisible());

    // There is no Reset here on purpose of the check: the first banner is still visible when the
    // second load starts, and the failure must take it down.
    Use(AdsMode::Unready);
    Ads().LoadBanner(lf::sdk::BannerSize::Banner, lf::sdk::BannerPosition::Bottom, "banner_of_footer");
    Step(1);
    EXPECT_EQ(Take(), Events{"b.loadFailed"});
    EXPECT_FALSE(Ads().IsBannerVisible());
}

TEST_F(MediationAdsTest, TheOverlayDrawsTheAdvertisementAndItsCloseButtonCloses) {
    Ads().Init("k");
    Ads().LoadBanner(lf::sdk::BannerSize::Banner, lf::sdk::BannerPosition::Bottom, "banner_of_footer");
    Step(2);
    // The overlay is looked up only after frames have run with a banner loaded; the same pointer
    // then serves for the rest of the test.
    auto* overlay = lf::sdk::AdOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->Object().SurvivesSceneLoads());
    EXPECT_TRUE(overlay->Footer->ActiveSelf());
    EXPECT_FALSE(overlay->FullScreen->ActiveSelf());

    Ads().ShowRewardedVideo("video_of_hint");
    Step(2);
    ASSERT_TRUE(overlay->FullScreen->ActiveSelf());
    // Two frames into the six the text still counts down; after eight more it must say that the
    // reward was granted, while the video stays up until the button is used.
    EXPECT_NE(overlay->StatusText->GetText().find("Reward in"), std::string::npos);
    Step(8);
    EXPECT_NE(overlay->StatusText->GetText().find("Reward granted"), std::string::npos);
    overlay->CloseButton->OnClick.Invoke();
    Step(2);
    EXPECT_FALSE(Ads().IsShowingRewardedVideo());
    EXPECT_FALSE(overlay->FullScreen->ActiveSelf());
}

TEST_F(MediationAdsTest, TheInterstitialCloseButtonIsLockedDuringTheCountdown) {
    Ads().LoadInterstitial();
    Step(1);
    Ads().ShowInterstitial();
    Step(2);
    auto* overlay = lf::sdk::AdOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->CloseButton->Interactable);
    // The click is raised by hand although the button is locked. The interstitial must stay even
    // then, since CloseShowing refuses during the countdown.
    overlay->CloseButton->OnClick.Invoke();
    EXPECT_TRUE(Ads().IsShowingInterstitial());
    Step(6);
    // 2 + 6 = 8 frames have run, which is past the six of the countdown.
    EXPECT_TRUE(overlay->CloseButton->Interactable);
}

TEST_F(MediationAdsTest, RectangleBannerEventsInEachMode) {
    struct Case {
        AdsMode Mode;
        int Frames;
        bool Loaded;
    };
    // Fail gives no advertisement at all here, unlike the full-screen kinds, which load in that
    // mode and fail when shown.
    const Case cases[] = {{AdsMode::Ready, 1, true},
                          {AdsMode::Unready, 1, false},
                          {AdsMode::Fail, 1, false},
                          {AdsMode::Slow, 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(lf::sdk::AdsModeName(c.Mode));
        Use(c.Mode);
        auto banner = lf::sdk::RectangleBanner::Create("unit", lf::sdk::RectangleAdSize::MediumRectangle(),
                                                       lf::sdk::RectangleAds::ResultPosition);
        std::string failure;
        int loaded = 0;
        banner->OnAdLoaded().Subscribe([&](const lf::rx::Unit&) { ++loaded; });
        banner->OnAdFailedToLoad().Subscribe([&](const std::string& m) { failure = m; });
        banner->LoadAd({});
        // Show comes before the load has finished. The request is remembered: the banner becomes
        // visible once it has loaded, and never does if the load fails.
        banner->Show();
        // Slow is checked after 6 frames (0.1 s) and again after 26 (about 0.43 s), on either side
        // of its 0.25 s. The other modes step no frame first, which checks that LoadAd raises
        // nothing inside the call.
        Step(c.Mode == AdsMode::Slow ? 6 : 0);
        EXPECT_EQ(loaded, 0);
        Step(c.Frames);
        EXPECT_EQ(loaded, c.Loaded ? 1 : 0);
        EXPECT_EQ(failure, c.Loaded ? "" : "No fill");
        EXPECT_EQ(banner->IsVisible(), c.Loaded);
    }
}

TEST_F(MediationAdsTest, RectangleBannerClickOpenedLeavingClosedAndDestroyStopsAll) {
    auto banner =
        lf::sdk::RectangleBanner::Create("unit", lf::sdk::RectangleAdSize::MediumRectangle(), {0, -338});
    auto add = [this](const char* n) { return [this, n](const auto&) { Log.Add(n); }; };
    banner->OnAdOpened().Subscribe(add("opened"));
    banner->OnAdLeavingApplication().Subscribe(add("leaving"));
    banner->OnAdClosed().Subscribe(add("closed"));
    banner->LoadAd({});
    Step(1);
    // The banner has loaded, but Show has not been called, so the click must leave no event
    // behind.
    banner->Click();  // hidden: ignored
    Step(2);
    EXPECT_TRUE(Take().empty());
    banner->Show();
    Step(2);
    auto* overlay = lf::sdk::AdOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->RectangleCount(), 1);
    banner->Click();
    Step(3);
    // One click on a visible banner gives the whole round trip, leaving the application and coming
    // back, within three frames.
    EXPECT_EQ(Take(), (Events{"opened", "leaving", "closed"}));

    // The object can still be called after Destroy, but Show and Click no longer do anything, and
    // the overlay lets go of its rectangle.
    banner->Destroy();
    banner->Show();
    banner->Click();
    Step(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_TRUE(lf::sdk::RectangleBanner::VisibleBanners().empty());
    EXPECT_EQ(overlay->RectangleCount(), 0);
}

TEST(AdsSettingsTest, ModeComesFromTheOptionThenTheEnvironment) {
    struct Case {
        const char* Option;
        const char* Env;  // null: unset
        AdsMode Expected;
    };
    // The option wins over the variable: "slow" with "fail" gives Slow. Case does not matter in
    // the variable, and a word that names no mode falls back to Ready.
    const Case cases[] = {
        {"", nullptr, AdsMode::Ready}, {"unready", nullptr, AdsMode::Unready},
        {"", "fail", AdsMode::Fail},   {"slow", "fail", AdsMode::Slow},
        {"", "SLOW", AdsMode::Slow},   {"bogus", nullptr, AdsMode::Ready},
    };
    // The options and the environment belong to the whole process, so both are put back at the end
    // for the tests that follow.
    const auto saved = lf::app::CurrentOptions();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Option) + "/" + (c.Env ? c.Env : "-"));
        auto o = saved;
        o.Ads = c.Option;
        lf::app::SetCurrentOptions(o);
        if (c.Env)
            setenv("LINEFUSE_ADS", c.Env, 1);
        else
            unsetenv("LINEFUSE_ADS");
        EXPECT_EQ(AdsSettings::FromEnvironment().Mode, c.Expected);
    }
    unsetenv("LINEFUSE_ADS");
    lf::app::SetCurrentOptions(saved);
}

TEST(AdsSettingsTest, HeadlessRunsCloseByThemselvesAndTheCountdownIsSettable) {
    const auto saved = lf::app::CurrentOptions();
    auto o = saved;
    o.Headless = true;
    lf::app::SetCurrentOptions(o);
    unsetenv("LINEFUSE_ADS_AUTOCLOSE");
    setenv("LINEFUSE_ADS_COUNTDOWN", "0.5", 1);
    auto s = AdsSettings::FromEnvironment();
    // With the variable unset, the headless option alone turns automatic closing on.
    EXPECT_TRUE(s.AutoClose);
    EXPECT_FLOAT_EQ(s.CountdownSeconds, 0.5f);
    // An explicit "0" overrides the headless default.
    setenv("LINEFUSE_ADS_AUTOCLOSE", "0", 1);
    setenv("LINEFUSE_ADS_COUNTDOWN", "-3", 1);  // refused: the default stays
    s = AdsSettings::FromEnvironment();
    EXPECT_FALSE(s.AutoClose);
    EXPECT_FLOAT_EQ(s.CountdownSeconds, AdsSettings{}.CountdownSeconds);
    o.Headless = false;
    lf::app::SetCurrentOptions(o);
    unsetenv("LINEFUSE_ADS_AUTOCLOSE");
    unsetenv("LINEFUSE_ADS_COUNTDOWN");
    // Neither the headless option nor the variable asks for it now, so the player has to close the
    // advertisement.
    EXPECT_FALSE(AdsSettings::FromEnvironment().AutoClose);
    lf::app::SetCurrentOptions(saved);
}

}  // namespace

#include <unistd.h>

#include <filesystem>

#include "platform/render/RenderSystem.h"

namespace {

// Draws the stand-ins offscreen: the footer strip with the result's rectangle, then a rewarded video in
// its countdown. LINEFUSE_AD_SCREENSHOTS=DIR keeps the pictures there for a look.
TEST_F(MediationAdsTest, TheStandInsDrawOffscreen) {
    namespace fs = std::filesystem;
    const char* keep = std::getenv("LINEFUSE_AD_SCREENSHOTS");
    // The process number keeps test runs going on at the same time out of each other's folder.
    const fs::path dir =
        keep ? fs::path(keep) : fs::temp_directory_path() / ("lf_ads_" + std::to_string(getpid()));
    fs::create_directories(dir);
    Use(AdsMode::Ready);
    AdsSettings s = Ads().Settings();
    // The fixture's 0.1 s would be over long before the second picture; with 5 s the video is
    // still counting down when it is taken.
    s.CountdownSeconds = 5.0f;
    Ads().SetSettings(s);
    Ads().Init("k");
    Ads().LoadBanner(lf::sdk::BannerSize::Banner, lf::sdk::BannerPosition::Bottom, "banner_of_footer");
    auto banner = lf::sdk::RectangleBanner::Create("ca-app-pub-test/result",
                                                   lf::sdk::RectangleAdSize::MediumRectangle(),
                                                   lf::sdk::RectangleAds::ResultPosition);
    banner->LoadAd({});
    banner->Show();
    Step(2);
    const auto banners = dir / "ads_banners.png";
    // The request names the frame to capture. It asks for the one after the current frame, which
    // the single Step below then draws.
    lf::render::RenderSystem::RequestScreenshot(banners.string(), static_cast<int>(Driver().Frame()) + 1);
    Step(1);
    EXPECT_TRUE(lf::render::RenderSystem::ScreenshotWritten());
    // Only a rough check that a real picture was written; what it shows is left to the eye.
    EXPECT_GT(fs::file_size(banners), 1000u);

    Ads().ShowRewardedVideo("video_of_hint");
    Step(1);
    // Moves the advertisement clock on by hand, so about 3.5 of the 5 seconds are left in the
    // picture.
    Ads().Advance(1.5);  // 1.5 s into the countdown, without drawing the frames between
    const auto video = dir / "ads_rewarded.png";
    lf::render::RenderSystem::RequestScreenshot(video.string(), static_cast<int>(Driver().Frame()) + 1);
    Step(1);
    EXPECT_TRUE(lf::render::RenderSystem::ScreenshotWritten());
    EXPECT_GT(fs::file_size(video), 1000u);
    // A screenshot request stays until replaced; leave none behind for the tests after this one.
    lf::render::RenderSystem::RequestScreenshot("", 0);
    // Only the temporary folder is removed; one named through the variable keeps its pictures.
    if (!keep) fs::remove_all(dir);
}

}  // namespace
