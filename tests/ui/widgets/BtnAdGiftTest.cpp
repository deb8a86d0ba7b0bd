// The ad-gift button over the game's managers and the bundled content: when it shows, the gift flow
// through the simulated rewarded video, and the rectangle banner it hides and gives back.
#include "ui/widgets/BtnAdGift.h"

#include <gtest/gtest.h>

#include "data/entities/PlayerEntity.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "scenes/rig/RigLibrary.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "services/AdService.h"
#include "services/SVC.h"
#include "services/ShowInterstitialScript.h"
#include "services/ShowRewardedVideoScript.h"
#include "support/GameHarness.h"
#include "ui/popup/PopupAdGift.h"
#include "ui/popup/PopupCommon.h"
#include "util/TQResourceCommon.h"

namespace {

using lf::sdk::AdsMode;
using lf::sdk::MediationAds;

// Drives the ad-gift button frame by frame through a game built on simulated advertisements, and
// checks what it leaves behind in the player's record, its popups and the rectangle banner. Each
// test starts with 3 gems, a gift on offer and a rewarded video already loaded. The button, the ad
// service and the mediation layer share the banner and the loaded video, so a test settles the ad
// mode and the banner before it makes the button and clicks it. Steps between actions give popups,
// countdowns and closings the frames they need.
class BtnAdGiftTest : public ::testing::Test {
  protected:
    // The fractional 10.9 lets the gift test tell truncation from rounding: 3 gems become 13,
    // where rounding would make 14.
    BtnAdGiftTest()
        : Game({.Params = {
                    {"gem_of_ad_gift", 10.9f}, {"interval_of_ad_gift", 3600}, {"rate_of_ad_gift", 0}}}) {}
    // Templates and rigs are registered before a test makes a button, which loads its skeleton
    // from the rig path. The ad mode is set before the frames run, so the first video loads under
    // Ready.
    void SetUp() override {
        GamePopupTemplates::Register();
        RigLibrary::RegisterAll();
        Use(AdsMode::Ready);
        Player().Gem = 3;
        Player().LanguageType = 1;  // En
        Player().CanShowVideoAd = true;
        Game.Step(2);  // the first rewarded video loads
    }
    // Replaces the whole settings object, so fields other than the mode and the countdown go back
    // to their defaults.
    void Use(AdsMode Mode) {
        lf::sdk::AdsSettings s;
        s.Mode = Mode;
        s.CountdownSeconds = 0.1f;
        MediationAds::Instance().SetSettings(s);
    }
    PlayerEntity& Player() { return Game.Model().PlayerEntity.Value(); }
    // Builds the button by hand, with its neighbours in place before BtnAdGift is added. Anim is
    // assigned only after AddComponent returns, so a test that looks at the animation steps a
    // frame first.
    BtnAdGift* MakeButton() {
        auto* o = lf::SceneObject::Create("BtnAdGift");
        auto* anim = o->AddComponent<lf::SkeletonAnimation>();
        anim->SetSkeletonData(TQResourceCommon::Load<lf::SkeletonData>(RigLibrary::AdGiftPath, false));
        o->AddComponent<lf::ui::Button>();
        auto* b = o->AddComponent<BtnAdGift>();
        b->Anim = anim;
        return b;
    }
    // The banner the result shows, on screen as when the gift opens over the result.
    void ShowBanner() {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        SVC::Ad().LoadRectangleBanner();
        SVC::Ad().ShowRectangleBanner();
        Game.Step(1);
        // Drawn when it got an advertisement ("unready" gives none).
        ASSERT_EQ(SVC::Ad().RectangleBanner->IsVisible(),
                  MediationAds::Instance().Settings().Mode != AdsMode::Unready);
    }
    lf::testing::GameHarness Game;
};

TEST_F(BtnAdGiftTest, HiddenForTheSceneWhenTheGiftIsNotOnOffer) {
    Player().CanShowVideoAd = false;
    // Despite its name the field can lie ahead of the clock: after a gift it holds the time of the
    // reward plus the interval, so an hour from now means the wait is still running.
    Player().LastDisplayedVideoAdAt = TQTimeUtil::GetNow() + 3600;
    auto* b = MakeButton();
    // No frame is stepped before this, so the button must already have hidden itself while it was
    // being made.
    EXPECT_FALSE(b->Object().ActiveSelf());
}

TEST_F(BtnAdGiftTest, ShownWithTheLanguageAnimationWhenOnOffer) {
    auto* b = MakeButton();
    Game.Step(1);
    ASSERT_TRUE(b->Object().ActiveSelf());
    auto entry = b->Anim->AnimationState().GetCurrent(0);
    ASSERT_TRUE(entry);
    // Language value 1, set in SetUp, goes with the animation "lang2".
    EXPECT_EQ(entry->Animation().Name, "lang2");
    EXPECT_TRUE(entry->Loop());
}

TEST_F(BtnAdGiftTest, WatchedGiftGrantsTruncatedGemsAndTheConfirmationGivesTheBannerBack) {
    ShowBanner();
    auto* b = MakeButton();
    // No gem total is -1, so the value shows whether the event fired at all.
    int emitted = -1;
    b->OnGemChanged().Subscribe([&](const std::int32_t& g) { emitted = g; });
    Game.Step(1);
    b->OnClick();
    EXPECT_FALSE(SVC::Ad().IsShowRectangleBanner);
    EXPECT_FALSE(SVC::Ad().RectangleBanner->IsVisible());
    // The button remembers that it took the banner down; this is what later entitles the flow to
    // give it back.
    EXPECT_TRUE(b->CanHideRectangleBanner);
    ASSERT_TRUE(b->OfferPopup);
    Game.Step(2);
    b->OfferPopup->OkButton()->OnClick.Invoke();  // watch
    Game.Step(2);
    ASSERT_TRUE(MediationAds::Instance().IsShowingRewardedVideo());
    // Read before the countdown ends; the tolerance of one second below covers the clock moving on
    // until the reward.
    const std::int64_t now = TQTimeUtil::GetNow();
    Game.Step(8);  // the countdown completes: the reward
    EXPECT_TRUE(b->IsSuccessVideoAd);
    EXPECT_EQ(Player().Gem.Get(), 13) << "10.9 gives 10";
    EXPECT_EQ(emitted, 13);
    EXPECT_NEAR(static_cast<double>(Player().LastDisplayedVideoAdAt), static_cast<double>(now + 3600), 1.0);
    EXPECT_FALSE(Player().CanShowVideoAd);
    EXPECT_FALSE(b->Object().ActiveSelf());
    ASSERT_TRUE(b->ConfirmPopup);
    EXPECT_NE(b->ConfirmPopup->Description()->GetText().find("10"), std::string::npos);

    // The reward came when the countdown completed, with the video still open; closing it is a
    // separate step that must not bring the banner back by itself.
    MediationAds::Instance().CloseShowing();
    Game.Step(2);
    EXPECT_FALSE(SVC::Ad().IsShowRectangleBanner) << "after a gift the confirmation gives the banner back";
    b->ConfirmPopup->OkEvent();
    // Gives the confirmation enough frames to finish closing, after which the banner is back.
    Game.Step(60);
    EXPECT_TRUE(SVC::Ad().IsShowRectangleBanner);
    EXPECT_TRUE(SVC::Ad().RectangleBanner->IsVisible());
}

TEST_F(BtnAdGiftTest, ClosingTheOfferGivesTheBannerBackOnlyIfTheButtonHidIt) {
    struct Case {
        bool BannerShown;
    };
    // Both cases run in one game, so each sets the banner state explicitly instead of relying on
    // what the previous one left.
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.BannerShown);
        if (c.BannerShown)
            ShowBanner();
        else
            SVC::Ad().HideRectangleBanner();
        auto* b = MakeButton();
        Game.Step(1);
        b->OnClick();
        Game.Step(2);
        ASSERT_TRUE(b->OfferPopup);
        b->OfferPopup->CloseEvent();
        Game.Step(60);
        EXPECT_EQ(SVC::Ad().IsShowRectangleBanner, c.BannerShown);
        EXPECT_EQ(Player().Gem.Get(), 3);
        EXPECT_TRUE(b->Object().ActiveSelf());
        // Removes this case's button before the next one is made; the step lets the destruction
        // finish.
        lf::SceneObject::Destroy(&b->Object());
        Game.Step(1);
    }
}

TEST_F(BtnAdGiftTest, NoVideoAvailableGrantsNothingAndGivesTheBannerBack) {
    // SetUp has already loaded a video under Ready, so the ad state is reset before the mode
    // changes.
    MediationAds::Instance().Reset();
    Use(AdsMode::Unready);
    ShowBanner();
    auto* b = MakeButton();
    Game.Step(1);
    b->OnClick();
    Game.Step(2);
    b->OfferPopup->OkButton()->OnClick.Invoke();
    Game.Step(60);
    EXPECT_EQ(Player().Gem.Get(), 3);
    EXPECT_FALSE(b->IsSuccessVideoAd);
    // Only the flag is checked: in this mode the banner has no advertisement and is not drawn even
    // when it is meant to show.
    EXPECT_TRUE(SVC::Ad().IsShowRectangleBanner);
    EXPECT_TRUE(Player().CanShowVideoAd);
}

// Without the two event components in the scene an advertisement still ends: the service adds them.
TEST_F(BtnAdGiftTest, InterstitialClosesEvenWithoutEventComponentsInTheScene) {
    // The precondition of the test: no event component is subscribed yet, so the one counted at
    // the end was added along the way.
    ASSERT_EQ(ShowInterstitialScript::SubscribedCount(), 0);
    MediationAds::Instance().LoadInterstitial();
    Game.Step(1);
    int closed = 0;
    SVC::Ad().ShowFullScreenAd("p", nullptr, [&] { ++closed; });
    Game.Step(8);
    ASSERT_TRUE(MediationAds::Instance().CloseShowing());
    Game.Step(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ShowInterstitialScript::SubscribedCount(), 1);
    // Showing an interstitial adds the rewarded video component as well, one of each.
    EXPECT_EQ(ShowRewardedVideoScript::SubscribedCount(), 1);
}

}  // namespace
