// The ad-gift popup: its caption names the gift's integer part, its "free" badge speaks the player's
// language, and OK asks for the rewarded video while the popup closes; the caller's success action runs
// on the reward, its close action when the video closes or when none was available.
#include <gtest/gtest.h>

#include <string>

#include "core/TQGameManager.h"
#include "platform/rig/SkeletonAnimation.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupAdGift.h"

namespace {

class GamePopupAdGiftTest : public popups_test::GamePopupFixture {
  protected:
    PopupAdGift* Open() {
        auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Ad));
        EXPECT_NE(o, nullptr);
        auto* p = o ? o->GetComponent<PopupAdGift>() : nullptr;
        if (!p) return nullptr;
        p->Init([this] { Order += "S"; }, [this] { Order += "C"; });
        p->Show(nullptr);
        Step(30);
        return p;
    }
    std::string Order;
};

TEST_F(GamePopupAdGiftTest, CaptionUsesTheGiftsIntegerPartAndTheBadgeThePlayersLanguage) {
    const struct {
        int Language;
        float Gift;
        const char* Caption;
        const char* Badge;
    } cases[] = {
        {1, 10.9f, "Watch a video for 10 gems", "lang2"},
        {0, 10.0f,
         "\xE5\x8B\x95\xE7\x94\xBB\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\xA6"
         "10"
         "\xE3\x82\xB8\xE3\x82\xA7\xE3\x83\xA0GET",
         "lang1"},  // 動画を見て10ジェムGET
        {4, 3.0f, nullptr, "lang3"},
        {2, 3.0f, nullptr, "lang4"},
        {3, 3.0f, nullptr, "lang5"},
    };
    for (const auto& c : cases) {
        SetLanguage(c.Language);
        SetParam("gem_of_ad_gift", c.Gift);
        PopupAdGift* p = Open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Title()->GetText(), Word("ad_gift_popup_title"));
        if (c.Caption) {
            EXPECT_EQ(p->OkText()->GetText(), c.Caption);
        }
        EXPECT_EQ(p->OkText()->GetText().find("{gem}"), std::string::npos);
        auto* track = p->Badge->AnimationState().GetCurrent(0).get();
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->Animation().Name, c.Badge);
        EXPECT_TRUE(track->Loop());
        lf::SceneObject::Destroy(p->newCanvas.Get());
        Step();
    }
    EXPECT_STREQ(PopupAdGift::LangAnimationName(5), "lang");
    EXPECT_STREQ(PopupAdGift::LangAnimationName(-1), "lang");
}

TEST_F(GamePopupAdGiftTest, OkRequestsTheVideoAndClosesTheOfferWhileItPlays) {
    auto& ads = lf::sdk::MediationAds::Instance();
    // Every video request mutes the music once (the player's music volume is above 0).
    int requests = 0;
    auto mute = SVC::Ad().Hooks.MuteMusic;
    SVC::Ad().Hooks.MuteMusic = [&requests, mute] {
        ++requests;
        if (mute) mute();
    };
    Player().BgmVolume = 1.0f;
    PopupAdGift* p = Open();
    ASSERT_NE(p, nullptr);
    TapOn(p->OkButton());
    EXPECT_TRUE(ads.IsShowingRewardedVideo());
    EXPECT_TRUE(p->IsHiding());
    // A second tap while it closes asks for nothing more.
    p->OkButton()->OnClick.Invoke();
    EXPECT_EQ(requests, 1);
    Step(30);
    EXPECT_EQ(GM::I()->PopupCount(), 0);
    CloseAds();
    Step(5);
    EXPECT_EQ(Order, "SC");  // reward, then close
}

TEST_F(GamePopupAdGiftTest, ClosedEarlyOrUnavailableRunsOnlyTheCloseAction) {
    auto& ads = lf::sdk::MediationAds::Instance();
    lf::sdk::AdsSettings s = ads.Settings();
    s.CountdownSeconds = 30.0f;
    ads.SetSettings(s);
    PopupAdGift* p = Open();
    TapOn(p->OkButton());
    ASSERT_TRUE(ads.IsShowingRewardedVideo());
    ASSERT_TRUE(ads.CloseShowing());
    Step(5);
    EXPECT_EQ(Order, "C");

    Order.clear();
    s.Mode = lf::sdk::AdsMode::Unready;
    ads.Reset();
    ads.SetSettings(s);
    p = Open();
    TapOn(p->OkButton());
    EXPECT_FALSE(ads.IsShowingRewardedVideo());
    EXPECT_EQ(Order, "C");  // at once
    Step(30);
    EXPECT_EQ(GM::I()->PopupCount(), 0);
}

}  // namespace
