// The hint popup: the gem button pays with gems when the balance reaches the price (compared as a float,
// spent as its integer part) and is dimmed and dead otherwise; the video button grants the hint when the
// rewarded video pays out and only closes the popup when the video is closed early or not available.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/TQGameManager.h"
#include "data/entities/StageEntity.h"
#include "game/GimmickManager.h"
#include "platform/ui/Graphic.h"
#include "scenes/InGameScene.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupHint.h"
#include "ui/screens/BtnHint.h"
#include "ui/screens/InGamePresenter.h"

namespace {

class GamePopupHintTest : public popups_test::GamePopupFixture {
  protected:
    // Opens the popup as the hint button does; the hint action closes it as the in-game screen's does.
    PopupHint* Open() {
        auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Hint));
        EXPECT_NE(o, nullptr);
        auto* p = o ? o->GetComponent<PopupHint>() : nullptr;
        if (!p) return nullptr;
        lf::Handle<lf::Component> self = p->GetHandle();
        p->Init([this, self] {
            ++Hints;
            if (auto* q = dynamic_cast<PopupHint*>(self.Get())) q->Hide(nullptr);
        });
        p->Show(nullptr);
        Step(30);
        return p;
    }
    int Hints = 0;
};

TEST_F(GamePopupHintTest, GemButtonPaysWhenTheBalanceReachesThePrice) {
    const struct {
        float Price;
        int Gems;
        bool CanPay;
        int GemsAfter;
        const char* Caption;
    } cases[] = {
        {10.0f, 10, true, 0, "Use 10 gems"},    // exactly the balance
        {10.0f, 9, false, 9, "Use 10 gems"},    // one short
        {10.9f, 10, false, 10, "Use 10 gems"},  // compared as a float: 10 < 10.9
        {10.9f, 11, true, 1, "Use 10 gems"},    // spent as its integer part
        {0.0f, 0, true, 0, "Use 0 gems"},       // a missing price: free
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Price) + " / " + std::to_string(c.Gems));
        SetLanguage(1);
        SetParam("gem_of_hint", c.Price);
        Player().Gem = c.Gems;
        Hints = 0;
        PopupHint* p = Open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Title()->GetText(), "Need a hint?");
        EXPECT_EQ(p->MovieText->GetText(), "Watch a video");
        EXPECT_EQ(p->GemText->GetText(), c.Caption);
        EXPECT_EQ(p->CanPayWithGems(), c.CanPay);
        EXPECT_EQ(p->OkButton()->Interactable, c.CanPay);
        // Dimmed: both images at HideOpacity (colours kept), the caption's shadow gone.
        const float alpha = c.CanPay ? 1.0f : p->HideOpacity;
        EXPECT_NEAR(p->GemImage->Tint.a, alpha, 1e-6f);
        EXPECT_NEAR(p->BtnImage->Tint.a, alpha, 1e-6f);
        EXPECT_EQ(p->BtnShadow->EffectColor.a == 0.0f, !c.CanPay);
        if (!c.CanPay) {
            EXPECT_GT(p->BtnImage->Tint.g, 0.5f);  // still the green plate, only fainter
        }

        TapOn(p->OkButton());
        Step(30);
        EXPECT_EQ(Hints, c.CanPay ? 1 : 0);
        EXPECT_EQ(Player().Gem.Get(), c.GemsAfter);
        EXPECT_EQ(GM::I()->PopupCount(), c.CanPay ? 0 : 1);
        if (!c.CanPay) {
            lf::SceneObject::Destroy(p->newCanvas.Get());
            Step();
        }
    }
}

TEST_F(GamePopupHintTest, DoubleTapOnTheGemButtonSpendsOnce) {
    SetParam("gem_of_hint", 3);
    Player().Gem = 10;
    PopupHint* p = Open();
    ASSERT_NE(p, nullptr);
    lf::ui::Button* ok = p->OkButton();
    ok->OnClick.Invoke();
    ok->OnClick.Invoke();
    Step(30);
    EXPECT_EQ(Hints, 1);
    EXPECT_EQ(Player().Gem.Get(), 7);
}

TEST_F(GamePopupHintTest, VideoButtonGrantsTheHintOnlyWhenTheVideoPaysOut) {
    auto& ads = lf::sdk::MediationAds::Instance();
    // Watched to the end: the hint; the popup closes through the hint action.
    Player().Gem = 0;
    PopupHint* p = Open();
    ASSERT_NE(p, nullptr);
    TapOn(p->NoButton());
    ASSERT_TRUE(ads.IsShowingRewardedVideo());
    Step(20);  // the countdown runs out
    CloseAds();
    Step(30);
    EXPECT_EQ(Hints, 1);
    EXPECT_EQ(GM::I()->PopupCount(), 0);
    EXPECT_EQ(Player().Gem.Get(), 0);

    // Closed before the countdown ends: no hint, the popup hides.
    Hints = 0;
    lf::sdk::AdsSettings slow = ads.Settings();
    slow.CountdownSeconds = 30.0f;
    ads.SetSettings(slow);
    p = Open();
    TapOn(p->NoButton());
    ASSERT_TRUE(ads.IsShowingRewardedVideo());
    ASSERT_TRUE(ads.CloseShowing());
    Step(30);
    EXPECT_EQ(Hints, 0);
    EXPECT_EQ(GM::I()->PopupCount(), 0);

    // No video available: the popup hides at once, no hint.
    lf::sdk::AdsSettings none = ads.Settings();
    none.Mode = lf::sdk::AdsMode::Unready;
    ads.SetSettings(none);
    ads.Reset();
    ads.SetSettings(none);
    p = Open();
    TapOn(p->NoButton());
    EXPECT_FALSE(ads.IsShowingRewardedVideo());
    Step(30);
    EXPECT_EQ(Hints, 0);
    EXPECT_EQ(GM::I()->PopupCount(), 0);
}

// Through the in-game hint button on a played stage: a hint paid with gems and one earned by a video both
// switch the stage into hint mode and report "ShowHint" with the stage number.
class GamePopupHintPlayTest : public popups_test::GamePopupFixture {
  protected:
    BtnHint* PlayStage(int stageId) {
        InGameScene::Register();
        SVC::Stage().CurrentLevel = 1;
        SVC::Stage().CurrentStageId = stageId;
        const StageEntity* stage = SVC::Entity().GetStageEntity(1, stageId);
        EXPECT_NE(stage, nullptr);
        if (!stage) return nullptr;
        GIMMICK::I().LoadStageEntity(*stage);
        lf::SceneManager::LoadScene(InGameScene::Name);
        Step(3);
        if (!Driver().Find("BtnHint")) InGamePresenter::Build(Driver().Find("Hints", true));
        Step(3);
        lf::SceneObject* b = Driver().Find("BtnHint");
        return b ? b->GetComponent<BtnHint>() : nullptr;
    }
};

TEST_F(GamePopupHintPlayTest, GemsOrAVideoBothGrantTheHint) {
    SetParam("gem_of_hint", 10);
    for (bool withGems : {true, false}) {
        SCOPED_TRACE(withGems ? "gems" : "video");
        GM::I()->MakerData->IsHintMode = false;
        Player().Gem = withGems ? 15 : 4;
        const std::size_t before = Events("ShowHint").size();
        BtnHint* button = PlayStage(withGems ? 2 : 3);
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->IsInHintMode());
        button->OnClick();
        Step(30);
        PopupHint* p = button->OpenPopup();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->CanPayWithGems(), withGems);
        TapOn(withGems ? p->OkButton() : p->NoButton());
        if (!withGems) {
            Step(20);
            CloseAds();
        }
        Step(30);
        EXPECT_TRUE(button->IsInHintMode());
        EXPECT_TRUE(GM::I()->MakerData->IsHintMode);
        auto events = Events("ShowHint");
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back(), withGems ? "2" : "3");
        EXPECT_EQ(Player().Gem.Get(), withGems ? 5 : 4);
        EXPECT_EQ(GM::I()->PopupCount(), 0);
    }
}

}  // namespace
