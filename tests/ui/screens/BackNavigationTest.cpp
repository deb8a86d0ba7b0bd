// The way back by the Escape key (a phone's back key arrives as Escape) in the running game, through the
// headless driver's key presses: the top popup closes first, then play leads to its stage list, the list
// to the level select, and there the game asks whether to quit; a full-screen advertisement closes only
// once it may.
#include "ui/screens/BackNavigation.h"

#include <gtest/gtest.h>

#include "core/TQGameManager.h"
#include "data/entities/StageEntity.h"
#include "game/GimmickManager.h"
#include "platform/app/App.h"
#include "platform/sdk/MediationAds.h"
#include "scenes/SettingScene.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupHint.h"
#include "ui/popup/PopupResult.h"
#include "ui/screens/BtnHint.h"
#include "ui/screens/LevelSelectFixture.h"

namespace {

class BackNavigationTest : public level_select_test::LevelSelectFixture {
  protected:
    void SetUp() override {
        LevelSelectFixture::SetUp();
        SettingScene::Register();
        Player().IsInitializedLanguage = true;
        SetLanguage(1);
    }
    void Escape() {
        Driver().PressKey(lf::Key::Escape);
        Step();
        Driver().ReleaseKey(lf::Key::Escape);
        Step();
    }
    bool WaitScene(const std::string& name, int frames = 120) {
        return Driver().StepUntil([&] { return SceneName() == name; }, frames);
    }
    BackNavigation* Back() { return GM::I()->Object().GetComponent<BackNavigation>(); }
    void Play(int level, int stageId) {
        SVC::Stage().CurrentLevel = level;
        SVC::Stage().CurrentStageId = stageId;
        GimmickManager::I().LoadStageEntity(*SVC::Entity().GetStageEntity(level, stageId));
        lf::SceneManager::LoadScene(GlobalSceneName::InGame);
        Step(5);
    }
};

TEST_F(BackNavigationTest, EscapeClosesThePopupThenLeadsBackScreenByScreenAndAsksBeforeQuitting) {
    ASSERT_NE(Back(), nullptr) << "the application manager carries the way back";
    Play(1, 2);
    lf::SceneObject* hint = lf::SceneObject::Find("BtnHint");
    ASSERT_NE(hint, nullptr);
    hint->GetComponent<BtnHint>()->OnClick();
    Step(30);
    ASSERT_EQ(Popups<PopupHint>().size(), 1u);

    Escape();  // the hint offer closes; play goes on
    Step(30);
    EXPECT_TRUE(Popups<PopupHint>().empty());
    EXPECT_EQ(SceneName(), GlobalSceneName::InGame);

    Escape();  // play -> the stage list of its level
    ASSERT_TRUE(WaitScene(GlobalSceneName::StageSelect));
    EXPECT_EQ(SVC::Stage().CurrentLevel, 1);
    Step(30);

    Escape();  // the stage list -> the level select, as its back button
    ASSERT_TRUE(WaitScene(GlobalSceneName::Title));
    Step(30);

    Escape();  // the level select asks whether to quit
    ASSERT_NE(Back()->QuitPopup(), nullptr);
    EXPECT_EQ(Back()->QuitPopup()->Title()->GetText(), "Quit the game?");
    EXPECT_EQ(Back()->QuitPopup()->OkText()->GetText(), "Quit");
    Step(30);
    Escape();  // and Escape on the question closes it
    Step(30);
    EXPECT_EQ(Back()->QuitPopup(), nullptr);
    EXPECT_FALSE(lf::app::App::Current()->QuitRequested());

    Escape();
    ASSERT_NE(Back()->QuitPopup(), nullptr);
    Step(30);
    TapOn(Back()->QuitPopup()->OkButton());
    EXPECT_TRUE(lf::app::App::Current()->QuitRequested());
}

TEST_F(BackNavigationTest, EscapeOnTheResultGoesToTheStageListAndTheSettingsGoBackToTheTitle) {
    Play(1, 3);
    auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Result));
    auto* result = o->GetComponent<PopupResult>();
    result->Init(1, 3);
    result->ShowClear();
    Step(10);
    Escape();  // as the result's close button
    ASSERT_TRUE(WaitScene(GlobalSceneName::StageSelect));

    lf::SceneManager::LoadScene(SettingScene::Name);
    Step(5);
    Escape();
    ASSERT_TRUE(WaitScene(GlobalSceneName::Title));
}

TEST_F(BackNavigationTest, AnAdvertisementClosesOnlyOnceItMay) {
    lf::sdk::AdsSettings slow;
    slow.Mode = lf::sdk::AdsMode::Ready;
    slow.CountdownSeconds = 1.0f;
    slow.AutoClose = false;
    lf::sdk::MediationAds::Instance().SetSettings(slow);
    Play(1, 2);
    auto& ads = lf::sdk::MediationAds::Instance();
    ads.ShowInterstitial();
    Step(3);
    ASSERT_TRUE(ads.IsShowingInterstitial());
    Escape();  // the countdown runs: it stays, and play stays behind it
    Step();
    EXPECT_TRUE(ads.IsShowingInterstitial());
    EXPECT_EQ(SceneName(), GlobalSceneName::InGame);
    Step(70);
    Escape();
    Step(3);
    EXPECT_FALSE(ads.IsShowingInterstitial());
    EXPECT_EQ(SceneName(), GlobalSceneName::InGame) << "one press closed the ad and did nothing else";
}

}  // namespace
