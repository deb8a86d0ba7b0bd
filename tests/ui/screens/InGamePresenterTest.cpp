// The in-game screen furniture over the real play scene: the stage number, retries counting towards the
// hint flashing and the retry interstitial, hint mode bought or given by the stage record, kept through
// retries.
#include <gtest/gtest.h>

#include <string>

#include "../popup/GamePopupFixture.h"
#include "core/TQGameManager.h"
#include "data/entities/StageEntity.h"
#include "game/GimmickManager.h"
#include "platform/render/Material.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/ClipPlayer.h"
#include "scenes/InGameScene.h"
#include "services/CommonService.h"
#include "ui/popup/PopupHint.h"
#include "ui/screens/BtnHint.h"
#include "ui/screens/BtnRetry.h"
#include "ui/screens/InGamePresenter.h"
#include "util/GlobalSceneName.h"

namespace {

class InGamePresenterTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        InGameScene::Register();  // the play scene builds its screen furniture itself
        SetParam("retry_count_for_hint_anim", 3);
        SetParam("rate_of_fullscreen_ad_in_retry", 0);  // no retry interstitial unless a test asks
        SetParam("interval_of_fullscreen_ad", 0);
        GM::I()->MakerData->IsHintMode = false;
        SVC::Stage().CurrentRetryCount = 0;
        SVC::Stage().CanShowHintAnim = false;
    }

    void Play(int level, int stageId) {
        SVC::Stage().CurrentLevel = level;
        SVC::Stage().CurrentStageId = stageId;
        const StageEntity* s = SVC::Entity().GetStageEntity(level, stageId);
        ASSERT_NE(s, nullptr);
        GimmickManager::I().LoadStageEntity(*s);
        lf::SceneManager::LoadScene(GlobalSceneName::InGame);
        Step(3);
    }
    int InGameLoads() const {
        int n = 0;
        for (const auto& s : lf::SceneManager::LoadedScenes()) n += s == GlobalSceneName::InGame;
        return n;
    }
    template <class T>
    T* Find(const char* name) {
        lf::SceneObject* o = lf::SceneObject::Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    BtnHint* Hint() { return Find<BtnHint>("BtnHint"); }
    BtnRetry* Retry() { return Find<BtnRetry>("BtnRetry"); }
    bool Flashing() {
        auto* clip = Find<lf::ui::ClipPlayer>("BtnHint");
        return clip && clip->IsPlaying("HintFlash");
    }
    bool HintsShown() {
        lf::SceneObject* h = Hint() ? Hint()->Hints.Get() : nullptr;
        EXPECT_NE(h, nullptr) << "the hint button knows the hint container";
        return h && h->ActiveSelf();
    }
    bool HintButtonLive() { return Find<lf::ui::Button>("BtnHint")->Interactable; }
};

TEST(InGamePresenterFormat, StageNumberHasAtLeastThreeDigits) {
    const std::pair<int, const char*> cases[] = {{7, "007"}, {12, "012"}, {100, "100"}, {1234, "1234"}};
    for (const auto& [id, text] : cases) EXPECT_EQ(InGamePresenter::FormatStageNumber(id), text);
}

TEST_F(InGamePresenterTest, StartShowsTheStageNumberFilledWithTheLevelPicture) {
    SVC::Common().CanShowStageSelectAnim = true;
    SVC::Stage().CanDraw = false;
    Play(2, 23);
    auto* text = Find<lf::TextRenderer>("StageNumText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "023");
    EXPECT_NE(text->GetMaterial().GetTexture("_FaceTex"), nullptr);
    EXPECT_TRUE(SVC::Stage().CanDraw);
    EXPECT_FALSE(SVC::Common().CanShowStageSelectAnim);
    EXPECT_FALSE(HintsShown());
    EXPECT_TRUE(HintButtonLive());
}

TEST_F(InGamePresenterTest, EveryThirdRetrySetsTheFlashingThatLastsUntilTheResult) {
    Play(1, 2);
    const int loads = InGameLoads();
    const bool expected[] = {false, false, true, true, true, true, true};
    for (int retry = 1; retry <= 7; ++retry) {
        Sounds.clear();
        Retry()->OnClick();
        Step(3);
        EXPECT_EQ(SoundCount("se_tap"), 1);
        EXPECT_EQ(SVC::Stage().CurrentRetryCount, retry);
        EXPECT_EQ(InGameLoads(), loads + retry) << "no interstitial: the scene reloads at once";
        EXPECT_EQ(SVC::Stage().CanShowHintAnim, expected[retry - 1]) << "retry " << retry;
        EXPECT_EQ(Flashing(), expected[retry - 1]) << "retry " << retry;
    }
    // The glow is the flashing clip's; stopping hides it.
    Hint()->StopAnim();
    EXPECT_FALSE(Flashing());
    ASSERT_TRUE(Hint()->HintBtnEffect);
    EXPECT_FALSE(Hint()->HintBtnEffect->ActiveSelf());
}

TEST_F(InGamePresenterTest, RetryInterstitialDelaysTheReloadUntilItCloses) {
    SetParam("retry_count_for_fullscreen_ad", 2);
    SetParam("rate_of_fullscreen_ad_in_retry", 100);
    Game().SetSdkId("fullscreen_of_retry", "RetryPlacement");
    Play(1, 1);
    auto& ads = lf::sdk::MediationAds::Instance();
    int loads = InGameLoads();
    Retry()->OnClick();  // retry 1: not a multiple of 2
    Step(3);
    EXPECT_FALSE(ads.IsShowingInterstitial());
    EXPECT_EQ(InGameLoads(), ++loads);

    Retry()->OnClick();  // retry 2: the interstitial, then the reload
    Step(3);
    EXPECT_TRUE(ads.IsShowingInterstitial());
    EXPECT_EQ(ads.ShowingPlacement(), "RetryPlacement");
    EXPECT_EQ(InGameLoads(), loads) << "the stage waits under the advertisement";
    CloseAds();
    Step(3);
    EXPECT_FALSE(ads.IsShowingInterstitial());
    EXPECT_EQ(InGameLoads(), loads + 1);
}

TEST_F(InGamePresenterTest, RetryReloadsAtOnceWhenNoInterstitialIsReady) {
    SetParam("retry_count_for_fullscreen_ad", 1);
    SetParam("rate_of_fullscreen_ad_in_retry", 100);
    lf::sdk::AdsSettings unready;
    unready.Mode = lf::sdk::AdsMode::Unready;
    unready.CountdownSeconds = 0.05f;
    auto& ads = lf::sdk::MediationAds::Instance();
    ads.SetSettings(unready);
    // The interstitial loaded at start is used up; none loads again.
    ads.ShowInterstitial();
    Step();
    CloseAds();
    Step(3);
    ASSERT_FALSE(ads.IsShowingInterstitial());
    ASSERT_FALSE(ads.IsInterstitialReady());
    Play(1, 1);
    const int loads = InGameLoads();
    Retry()->OnClick();
    Step(2);
    EXPECT_FALSE(lf::sdk::MediationAds::Instance().IsShowingInterstitial());
    EXPECT_EQ(InGameLoads(), loads + 1);
}

TEST_F(InGamePresenterTest, BoughtHintShowsTheDrawingsAndSurvivesRetries) {
    SetParam("gem_of_hint", 5);
    Player().Gem = 20;
    Play(1, 2);
    Hint()->OnClick();
    Step(30);
    PopupHint* popup = Hint()->OpenPopup();
    ASSERT_NE(popup, nullptr);
    TapOn(popup->OkButton());
    Step(60);
    EXPECT_TRUE(HintsShown());
    EXPECT_FALSE(HintButtonLive());
    EXPECT_TRUE(GM::I()->MakerData->IsHintMode);
    EXPECT_EQ(Events("ShowHint").size(), 1u);
    EXPECT_EQ(static_cast<int>(Player().Gem), 15);
    EXPECT_TRUE(Popups<PopupHint>().empty()) << "the popup closes after payment";

    Retry()->OnClick();
    Step(3);
    EXPECT_TRUE(HintsShown());
    EXPECT_FALSE(HintButtonLive());
    EXPECT_TRUE(Hint()->IsInHintMode());
    EXPECT_EQ(Events("ShowHint").size(), 1u);
}

TEST_F(InGamePresenterTest, StageThatAlwaysShowsItsHintStartsInHintModeWithoutPayment) {
    // Stage 1 of the bundled content always shows its hint.
    const StageEntity* s = SVC::Entity().GetStageEntity(1, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->IsHintMode);
    Player().Gem = 3;
    SVC::Stage().CanShowHintAnim = true;
    Play(1, 1);
    EXPECT_TRUE(HintsShown());
    EXPECT_FALSE(HintButtonLive());
    EXPECT_FALSE(Flashing());
    EXPECT_EQ(static_cast<int>(Player().Gem), 3);
    EXPECT_TRUE(Events("ShowHint").empty());
}

TEST_F(InGamePresenterTest, ATapOnTheHintButtonOpensTheOfferWithItsSoundAndShowClip) {
    Play(1, 2);
    Sounds.clear();
    TapOn(Hint()->Object());
    PopupHint* popup = Hint()->OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(OpenedWithShow(popup));
    EXPECT_EQ(SoundCount("se_tap"), 1);
}

// In hint mode the button takes no taps, so it must not look live: its face is dimmed and a check badge
// appears; a tap opens nothing. Before, the same button is bright and has no badge.
TEST_F(InGamePresenterTest, InHintModeTheButtonShowsTheHintIsInUse) {
    SetParam("gem_of_hint", 5);
    Player().Gem = 20;
    Play(1, 2);
    BtnHint* hint = Hint();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->Face && hint->InUseMark);
    EXPECT_FLOAT_EQ(hint->Face->Alpha, 1.0f);
    EXPECT_FALSE(hint->InUseMark->ActiveInHierarchy());

    TapOn(hint->Object());
    Step(30);
    ASSERT_NE(hint->OpenPopup(), nullptr);
    TapOn(hint->OpenPopup()->OkButton());
    Step(60);
    ASSERT_TRUE(hint->IsInHintMode());
    EXPECT_LT(hint->Face->Alpha, 0.6f);
    EXPECT_TRUE(hint->InUseMark->ActiveInHierarchy());
    Sounds.clear();
    TapOn(hint->Object());
    Step(30);
    EXPECT_TRUE(Popups<PopupHint>().empty());

    // The same look after a retry, and on a stage that always shows its hint.
    Retry()->OnClick();
    Step(3);
    ASSERT_TRUE(Hint()->IsInHintMode());
    EXPECT_LT(Hint()->Face->Alpha, 0.6f);
    EXPECT_TRUE(Hint()->InUseMark->ActiveInHierarchy());
    GM::I()->MakerData->IsHintMode = false;
    Play(1, 1);
    EXPECT_TRUE(Hint()->InUseMark->ActiveInHierarchy());
}

}  // namespace
