// The ad placement rules with a fixed draw and a settable game clock, and the show flows through the
// desktop stand-in and the two event components.
#include "services/AdService.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "data/entities/PlayerEntity.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "services/ShowInterstitialScript.h"
#include "services/ShowRewardedVideoScript.h"
#include "support/EngineTest.h"

namespace {

using lf::sdk::AdsMode;
using lf::sdk::MediationAds;

// An AdService over a player record, parameters, a clock and counts of its own, with draws taken from a
// queue (an empty queue fails the test).
struct RuleRig {
    // The hooks hand out the address of this member, so a test can edit the record between calls
    // and read back what the service wrote to it.
    PlayerEntity Player;
    std::map<std::string, float> Params;
    std::int64_t Now = 1'000'000;
    std::int32_t Cleared = 0;
    std::int32_t Retries = 0;
    std::deque<int> Draws;
    int DrawCount = 0;
    // One log for all three sound hooks, so a test can compare the order of the calls as well as
    // their number.
    std::vector<std::string> Audio;
    AdService Ads;

    // The hooks capture the address of this rig, so a rig must not be copied or moved: the hooks
    // of a copy would still read and write the first one.
    RuleRig() {
        AdService::Host h;
        h.Now = [this] { return Now; };
        // A key that is not set reads as 0. That is neutral for the interval and the clear
        // threshold, but as a full screen rate it refuses, so a test that expects permission has
        // to set the rate itself.
        h.GetParam = [this](const std::string& k) {
            auto it = Params.find(k);
            return it == Params.end() ? 0.0f : it->second;
        };
        // The prefix shows that an ad unit id went through this hook: the key "x" comes back as
        // "id:x".
        h.GetSdkId = [](const std::string& k) { return "id:" + k; };
        h.Player = [this] { return &Player; };
        h.ClearStageCount = [this] { return Cleared; };
        h.RetryCount = [this] { return Retries; };
        h.StopAllSE = [this] { Audio.push_back("stopSE"); };
        h.MuteMusic = [this] { Audio.push_back("mute"); };
        // std::to_string writes six decimals, so 0.4 becomes "0.400000" and the first four
        // characters give "music 0.40".
        h.SetMusicVolume = [this](float v) { Audio.push_back("music " + std::to_string(v).substr(0, 4)); };
        Ads.Hooks = h;
        // The count goes up before the queue is checked, so an unexpected draw is counted too. The
        // 99 returned then is still a valid draw, which lets the test run on to its other checks.
        Ads.DrawOverride = [this] {
            ++DrawCount;
            if (Draws.empty()) {
                ADD_FAILURE() << "unexpected draw";
                return 99;
            }
            int r = Draws.front();
            Draws.pop_front();
            return r;
        };
    }
};

// Every row is put to both full screen rules, since the interval and the stamp of the last ad are
// shared by the result and the retry.
TEST(AdServiceRules, IntervalTestRefusesWithinTheInterval) {
    struct Case {
        std::int64_t Last;
        float Interval;
        std::int64_t Now;
        bool Allowed;
    };
    const Case cases[] = {
        {0, 600, 10, true},          // never shown: no refusal
        {-5, 600, 10, true},         // 0 or below never refuses
        {1000, 600, 1599, false},    // inside
        {1000, 600, 1600, true},     // exactly at the end
        {1000, 600.9f, 1600, true},  // truncated to 600
        {1000, 0, 1000, true},       // 0: neutral
        {1000, 600, 900, false},     // clock moved back: still inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Last << " + " << c.Interval << " at " << c.Now);
        RuleRig rig;
        rig.Player.LastDisplayedInstAdAt = c.Last;
        rig.Params["interval_of_fullscreen_ad"] = c.Interval;
        // From here on the other conditions are set to pass, so the interval alone decides: rate 1
        // accepts any draw, and a retry step of 1 accepts the retry counter of 0.
        rig.Params["rate_of_fullscreen_ad_in_result"] = 1.0f;
        rig.Params["rate_of_fullscreen_ad_in_retry"] = 1.0f;
        rig.Params["retry_count_for_fullscreen_ad"] = 1.0f;
        rig.Now = c.Now;
        // One draw for each of the two rules. They are left unused when the interval refuses,
        // which the count below confirms.
        rig.Draws = {50, 50};
        EXPECT_EQ(rig.Ads.CanShowFullScreenAdInResult(), c.Allowed);
        // The same answer is expected a second time with the clock unchanged, so merely asking
        // must not restart the interval.
        EXPECT_EQ(rig.Ads.CanShowFullScreenAdInRetry(), c.Allowed);
        EXPECT_EQ(rig.DrawCount, c.Allowed ? 2 : 0) << "a refused interval draws nothing";
    }
}

// No interval is set here, so it reads as 0 and refuses nothing. What remains is the number of
// cleared stages first, then the draw.
TEST(AdServiceRules, ResultNeedsTheClearThresholdAndTheDraw) {
    struct Case {
        std::int32_t Cleared;
        float Threshold;
        float Rate;
        // 0 is free to mean "none" because real draws run from 1 to 99.
        int R;  // 0: no draw expected
        bool Allowed;
    };
    // With rate 0.3 a draw of 30 gives 0.30 and passes, while 31 gives 0.31 and fails. The lowest
    // draw gives 0.01, so rate 0 has no passing draw, and the highest gives 0.99, so a rate of
    // 0.99 already passes every time.
    const Case cases[] = {
        {0, 0, 1.0f, 99, true},     // first launch, no threshold
        {2, 3, 1.0f, 0, false},     // below the threshold: no draw
        {3, 3, 1.0f, 99, true},     // at the threshold
        {3, 3.5f, 1.0f, 0, false},  // compared as floats
        {5, 0, 0.3f, 30, true},     // rate >= r / 100
        {5, 0, 0.3f, 31, false},   {5, 0, 0.3f, 1, true}, {5, 0, 0.0f, 1, false},  // rate 0 never allows
        {5, 0, 0.99f, 99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.Cleared << "/" << c.Threshold << " rate " << c.Rate << " r " << c.R);
        RuleRig rig;
        rig.Cleared = c.Cleared;
        rig.Params["stage_clear_count_for_fullscreen_ad"] = c.Threshold;
        rig.Params["rate_of_fullscreen_ad_in_result"] = c.Rate;
        // For a row without a draw the queue stays empty, so drawing too early also fails inside
        // the rig.
        if (c.R) rig.Draws = {c.R};
        EXPECT_EQ(rig.Ads.CanShowFullScreenAdInResult(), c.Allowed);
        EXPECT_EQ(rig.DrawCount, c.R ? 1 : 0);
    }
}

TEST(AdServiceRules, RetryComesOnlyEveryNthRetry) {
    struct Case {
        float Every;
        std::vector<bool> ByRetry;  // retries 1, 2, 3, ...
    };
    // With a step of 3 the retry counter passes when it divides evenly: 3, 6 and 9 are allowed, 1,
    // 2, 4, 5, 7 and 8 are not.
    const Case cases[] = {
        {3, {false, false, true, false, false, true, false, false, true}},
        {3.9f, {false, false, true, false, false, true}},  // truncated to 3
        {1, {true, true, true}},
        {0, {true, true, true}},  // missing: every retry instead of a division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Every);
        RuleRig rig;
        rig.Params["retry_count_for_fullscreen_ad"] = c.Every;
        rig.Params["rate_of_fullscreen_ad_in_retry"] = 1.0f;
        rig.Cleared = 0;
        rig.Params["stage_clear_count_for_fullscreen_ad"] = 100;  // not applied on a retry
        for (std::size_t i = 0; i < c.ByRetry.size(); ++i) {
            rig.Retries = static_cast<std::int32_t>(i + 1);
            // The queue is replaced, not extended, so a draw left over from a refused retry cannot
            // pile up. At rate 1 even 99 passes, which leaves the counter to decide.
            rig.Draws = {99};
            EXPECT_EQ(rig.Ads.CanShowFullScreenAdInRetry(), c.ByRetry[i]) << "retry " << i + 1;
        }
    }
}

TEST(AdServiceRules, RetryDrawUsesItsOwnRate) {
    RuleRig rig;
    rig.Params["retry_count_for_fullscreen_ad"] = 1;
    rig.Params["rate_of_fullscreen_ad_in_retry"] = 0.5f;
    // If the retry rule read this rate by mistake, the first expectation below would fail.
    rig.Params["rate_of_fullscreen_ad_in_result"] = 0.0f;
    rig.Retries = 1;
    // At rate 0.5 the draw 50 gives exactly 0.50 and passes, and 51 gives 0.51 and fails. The
    // retry counter stays at 1, so the draw is the only difference between the two calls.
    rig.Draws = {50, 51};
    EXPECT_TRUE(rig.Ads.CanShowFullScreenAdInRetry());
    EXPECT_FALSE(rig.Ads.CanShowFullScreenAdInRetry());
    rig.Params["rate_of_fullscreen_ad_in_retry"] = 0.0f;
    rig.Draws = {1};
    EXPECT_FALSE(rig.Ads.CanShowFullScreenAdInRetry()) << "rate 0 never allows";
}

// The gift compares in the opposite direction to the full screen ads: it is offered when r / 100
// reaches the rate, so a higher rate offers it less often. At 0.3 the draws 30 to 99 succeed,
// which makes 70 of the 99 values.
TEST(AdServiceRules, GiftDrawWithRate03SucceedsFor30To99) {
    int offered = 0;
    for (int r = 1; r <= 99; ++r) {
        // A fresh rig for each draw, because a success switches the flag on in the player record
        // and later calls would then succeed whatever the draw.
        RuleRig rig;
        rig.Player.CanShowVideoAd = false;
        rig.Player.LastDisplayedVideoAdAt = rig.Now;  // due exactly now
        rig.Params["rate_of_ad_gift"] = 0.3f;
        rig.Draws = {r};
        const bool on = rig.Ads.CanShowVideoAd();
        EXPECT_EQ(on, r >= 30) << "r = " << r;
        EXPECT_EQ(rig.Player.CanShowVideoAd, on) << "kept in the player record";
        offered += on;
    }
    EXPECT_EQ(offered, 70);
}

TEST(AdServiceRules, GiftFlagOnceOnStaysOnAndTheDrawIsAlwaysTaken) {
    RuleRig rig;
    rig.Params["rate_of_ad_gift"] = 1.0f;  // a draw could never succeed
    rig.Player.CanShowVideoAd = true;
    rig.Player.LastDisplayedVideoAdAt = rig.Now + 3600;  // not due either
    // Three values for three calls: each call takes its draw even though the flag has already
    // settled the answer, and an empty queue would fail the test.
    rig.Draws = {1, 50, 99};
    EXPECT_TRUE(rig.Ads.CanShowVideoAd());
    EXPECT_TRUE(rig.Ads.CanShowVideoAd());
    EXPECT_TRUE(rig.Ads.CanShowVideoAd());
    EXPECT_EQ(rig.DrawCount, 3);
}

TEST(AdServiceRules, GiftWaitsForItsTimeAndRate0AlwaysOffers) {
    struct Case {
        // No interval is set, so the stamp itself is the moment from which the gift may be
        // offered: one second ahead of the clock is refused, the same second is accepted.
        std::int64_t Due;  // relative to now
        float Rate;
        int R;
        bool Offered;
    };
    const Case cases[] = {
        {1, 0.0f, 1, false},  // not yet due, whatever the draw
        {0, 0.0f, 1, true},   // rate 0: always
        {-100, 0.0f, 99, true},
        {-100, 1.0f, 99, false},  // rate 1: never (99 / 100 < 1)
    };
    for (const auto& c : cases) {
        RuleRig rig;
        rig.Player.CanShowVideoAd = false;
        rig.Player.LastDisplayedVideoAdAt = rig.Now + c.Due;
        rig.Params["rate_of_ad_gift"] = c.Rate;
        rig.Draws = {c.R};
        EXPECT_EQ(rig.Ads.CanShowVideoAd(), c.Offered) << c.Due << " " << c.Rate << " " << c.R;
    }
}

// No override is installed here, so these are the service's own draws. Two services with the same
// seed have to stay in step for the whole run.
TEST(AdServiceRules, DrawsAreFrom1To99AndFollowTheSeed) {
    AdService a;
    AdService b;
    a.SetSeed(42);
    b.SetSeed(42);
    bool saw1 = false, saw99 = false;
    // Spread evenly over 99 values, 5000 draws give about fifty of each, enough to expect both
    // ends to turn up.
    for (int i = 0; i < 5000; ++i) {
        const int r = a.Draw();
        ASSERT_EQ(r, b.Draw());
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 99);
        saw1 |= r == 1;
        saw99 |= r == 99;
    }
    EXPECT_TRUE(saw1);
    EXPECT_TRUE(saw99);
}

// ---- the show flows, through the stand-in and the event components ----

class AdServiceShowTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        MediationAds::Instance().Reset();
        lf::sdk::RectangleAds::Reset();
        Use(AdsMode::Ready);
        auto* o = lf::SceneObject::Create("Ads");
        // Both components point into the rig of this fixture. The fixture's members outlive
        // TearDown, so the pointers hold while the engine is taken down.
        o->AddComponent<ShowInterstitialScript>()->Target = &rig.Ads;
        o->AddComponent<ShowRewardedVideoScript>()->Target = &rig.Ads;
        // Not zero, so that the music is muted during an ad, and easy to recognise in the log as
        // "music 0.40".
        rig.Player.BgmVolume = 0.4f;
        MediationAds::Instance().Init("k");
        MediationAds::Instance().LoadBanner(lf::sdk::BannerSize::Banner, lf::sdk::BannerPosition::Bottom,
                                            "f");
        MediationAds::Instance().LoadInterstitial();
        Step(1);
    }
    void TearDown() override {
        MediationAds::Instance().Reset();
        lf::sdk::RectangleAds::Reset();
        EngineTest::TearDown();
    }
    // Replaces the settings as a whole. The short countdown lets a test reach the reward in a few
    // steps, yet leaves room to close a video before it.
    void Use(AdsMode Mode) {
        lf::sdk::AdsSettings s;
        s.Mode = Mode;
        s.CountdownSeconds = 0.1f;
        MediationAds::Instance().SetSettings(s);
    }
    RuleRig rig;
    int success = 0;
    int closed = 0;
    // The callbacks count instead of setting a flag, so running one twice shows up.
    AdService::Action Success() {
        return [this] { ++success; };
    }
    AdService::Action Close() {
        return [this] { ++closed; };
    }
};

TEST_F(AdServiceShowTest, InterstitialNotReadyClosesAtOnceAndRestartsTheInterval) {
    // Drops the interstitial that SetUp loaded, so that none is ready.
    MediationAds::Instance().Reset();
    Use(AdsMode::Unready);
    rig.Now = 5000;
    rig.Ads.ShowFullScreenAd("id:fullscreen_of_result", Success(), Close());
    EXPECT_EQ(closed, 1) << "at once";
    EXPECT_EQ(success, 0);
    EXPECT_FALSE(rig.Ads.IsShowFullScreen);
    // The interval restarts although no ad was seen.
    EXPECT_EQ(rig.Player.LastDisplayedInstAdAt, 5000);
    EXPECT_EQ(rig.Audio, (std::vector<std::string>{"stopSE", "mute", "music 0.40"}));
    // Leaves time for a late event, which must not close a second time.
    Step(10);
    EXPECT_EQ(closed, 1);
    // The next one is refused for the interval.
    rig.Params["interval_of_fullscreen_ad"] = 60;
    rig.Params["rate_of_fullscreen_ad_in_result"] = 1;
    // With the stamp at 5000 and an interval of 60, 5059 is the last refused second. No draw is
    // queued, so a draw here would fail the test too.
    rig.Now = 5059;
    EXPECT_FALSE(rig.Ads.CanShowFullScreenAdInResult());
}

TEST_F(AdServiceShowTest, InterstitialShownClosesOnceWhenThePlayerClosesIt) {
    ASSERT_TRUE(MediationAds::Instance().IsInterstitialReady());
    rig.Now = 7000;
    rig.Ads.ShowFullScreenAd("id:fullscreen_of_result", Success(), Close());
    EXPECT_TRUE(rig.Ads.IsShowFullScreen);
    Step(2);
    EXPECT_EQ(success, 1) << "shown";
    EXPECT_EQ(closed, 0) << "the result waits for the close";
    // Showing leaves the stamp alone. It is written on closing, so the interval runs from 7010,
    // the time of the close, and not from 7000.
    EXPECT_EQ(rig.Player.LastDisplayedInstAdAt, 0);
    EXPECT_FALSE(rig.Ads.FullScreenAdSuccessCB) << "emptied after running";
    Step(6);
    rig.Now = 7010;
    ASSERT_TRUE(MediationAds::Instance().CloseShowing());
    Step(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rig.Ads.IsShowFullScreen);
    EXPECT_EQ(rig.Player.LastDisplayedInstAdAt, 7010);
    EXPECT_EQ(rig.Audio.back(), "music 0.40");
    EXPECT_TRUE(MediationAds::Instance().IsInterstitialReady()) << "the next one was loaded";
}

TEST_F(AdServiceShowTest, InterstitialThatFailsToShowClosesOnce) {
    // Set after SetUp has loaded the ad, so one is ready but showing it fails.
    Use(AdsMode::Fail);
    rig.Ads.ShowFullScreenAd("id:fullscreen_of_retry", nullptr, Close());
    // Unlike an ad that is not ready, a failed show is reported by a later event, so nothing
    // closes inside the call.
    EXPECT_EQ(closed, 0);
    Step(15);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rig.Ads.IsShowFullScreen);
    EXPECT_FALSE(rig.Ads.FullScreenAdFailedCB);
}

TEST_F(AdServiceShowTest, MusicAtZeroIsNotMuted) {
    rig.Player.BgmVolume = 0.0f;
    MediationAds::Instance().Reset();
    Use(AdsMode::Unready);
    // Both callbacks are empty, which the close has to tolerate. The volume is still restored, to
    // 0, although the mute was left out.
    rig.Ads.ShowFullScreenAd("p", nullptr, nullptr);
    EXPECT_EQ(rig.Audio, (std::vector<std::string>{"stopSE", "music 0.00"}));
}

TEST_F(AdServiceShowTest, RewardedVideoWatchedGrantsThenCloses) {
    auto& sdk = MediationAds::Instance();
    ASSERT_TRUE(sdk.IsRewardedVideoAvailable());
    rig.Ads.ShowRewardVideoAd("id:video_of_hint", Success(), Close());
    EXPECT_TRUE(rig.Ads.IsShowVideo);
    EXPECT_FALSE(sdk.IsBannerVisible()) << "footer hidden during the video";
    // Enough steps to pass the countdown. The reward comes while the video is still open, so the
    // grant and the close are checked separately.
    Step(8);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(sdk.IsBannerVisible()) << "restored with the reward";
    // Changed in mid-video: a volume remembered when the video started would restore 0.40 instead.
    rig.Player.BgmVolume = 0.7f;  // the player's stored volume at the time of the restore
    sdk.CloseShowing();
    Step(2);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rig.Ads.IsShowVideo);
    EXPECT_EQ(rig.Audio.back(), "music 0.70");
}

TEST_F(AdServiceShowTest, RewardedVideoClosedEarlyGrantsNothing) {
    rig.Ads.ShowRewardVideoAd("id:video_of_reward_gem", Success(), Close());
    // Two steps stay short of the countdown. The twelve after the close go past it, so a reward
    // that still arrived late would be noticed.
    Step(2);
    MediationAds::Instance().CloseShowing();
    Step(12);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rig.Ads.IsShowVideo);
    EXPECT_TRUE(MediationAds::Instance().IsBannerVisible());
}

TEST_F(AdServiceShowTest, RewardedVideoUnavailableClosesAtOnce) {
    MediationAds::Instance().Reset();
    Use(AdsMode::Unready);
    // Started again after the reset, but in a mode that offers no video.
    MediationAds::Instance().Init("k");
    Step(1);
    rig.Ads.ShowRewardVideoAd("id:video_of_hint", Success(), Close());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(success, 0);
    EXPECT_FALSE(rig.Ads.IsShowVideo);
}

TEST_F(AdServiceShowTest, RewardedVideoThatFailsToShowRestoresAndCloses) {
    Use(AdsMode::Fail);
    rig.Ads.ShowRewardVideoAd("id:video_of_hint", Success(), Close());
    EXPECT_EQ(closed, 0);
    // The footer is hidden before the outcome is known, so the failure has to bring it back.
    EXPECT_FALSE(MediationAds::Instance().IsBannerVisible());
    Step(3);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rig.Ads.IsShowVideo);
    EXPECT_TRUE(MediationAds::Instance().IsBannerVisible());
    EXPECT_EQ(rig.Audio.back(), "music 0.40");
}

TEST_F(AdServiceShowTest, RectangleBannerIsLoadedHiddenAndFollowsTheFlag) {
    rig.Ads.LoadRectangleBanner();
    // Kept to check that a second load puts another banner in its place.
    auto first = rig.Ads.RectangleBanner;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->AdUnitId(), "id:quillo_rectangle_of_result");
    EXPECT_EQ(first->Size().Width, 300);
    EXPECT_EQ(first->Size().Height, 250);
    Step(1);
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_FALSE(first->IsVisible()) << "hidden until the result shows it";
    rig.Ads.ShowRectangleBanner();
    EXPECT_TRUE(rig.Ads.IsShowRectangleBanner);
    EXPECT_TRUE(first->IsVisible());
    rig.Ads.HideRectangleBanner();
    EXPECT_FALSE(rig.Ads.IsShowRectangleBanner);
    EXPECT_FALSE(first->IsVisible());

    rig.Ads.LoadRectangleBanner();
    EXPECT_NE(rig.Ads.RectangleBanner, first) << "replaced";
    // A service without hooks or a banner: both calls may change the flag but must not reach for
    // the missing banner.
    AdService none;
    none.HideRectangleBanner();  // no banner: only the flag
    none.ShowRectangleBanner();
    EXPECT_TRUE(none.IsShowRectangleBanner);
}

}  // namespace
