// The result popup over the bundled content (2 levels of 10 stages; 3 stages open at a time, 7 clears open
// the next level; stage 20 is not available yet): what Init resets and records, the level's picture and
// celebration, the unlock announcement, and where each button leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/entities/StageEntity.h"
#include "game/GimmickManager.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "scenes/InGameScene.h"
#include "scenes/StageSelectScene.h"
#include "scenes/TitleScene.h"
#include "services/CommonService.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupResult.h"
#include "ui/popup/PopupTelop.h"
#include "ui/widgets/TouchEventPanel.h"
#include "util/GlobalSceneName.h"
#include "util/TQResourceCommon.h"

namespace {

class GamePopupResultTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        // The scenes the buttons lead to; loads are recorded.
        InGameScene::Register();
        TitleScene::Register();
        StageSelectScene::Register();
        listener_ =
            lf::SceneManager::AddSceneLoadedListener([this](const std::string& s) { Loaded.push_back(s); });
    }
    void TearDown() override {
        lf::SceneManager::RemoveSceneLoadedListener(listener_);
        GamePopupFixture::TearDown();
    }

    // As the clear sequence opens it: Init then ShowClear, no Show.
    PopupResult* Open(int level, int stageId) {
        auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Result));
        EXPECT_NE(o, nullptr);
        auto* p = o ? o->GetComponent<PopupResult>() : nullptr;
        if (!p) return nullptr;
        p->Init(level, stageId);
        p->ShowClear();
        Step();
        return p;
    }
    lf::SceneObject* Telop(PopupResult* p) { return p->newCanvas->FindChild("Telop"); }

    std::vector<std::string> Loaded;
    int listener_ = 0;
};

TEST_F(GamePopupResultTest, InitResetsTheHintStateAndRecordsTheClear) {
    StageService& stage = SVC::Stage();
    GM::I()->MakerData->IsHintMode = true;
    stage.CanShowHintAnim = true;
    stage.CurrentRetryCount = 5;
    SVC::Common().StageSelectScrollPosY = 0.25f;
    const int bgm = SVC::Common().BgmId;
    stage.CurrentLevel = 1;
    stage.CurrentStageId = 3;
    SetLanguage(1);

    PopupResult* p = Open(1, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(GM::I()->MakerData->IsHintMode);
    EXPECT_FALSE(stage.CanShowHintAnim);
    EXPECT_EQ(stage.CurrentRetryCount, 0);
    EXPECT_EQ(p->Level, 1);
    EXPECT_FLOAT_EQ(p->StageSelectScrollPosY, 0.25f);
    EXPECT_EQ(SVC::Common().BgmId, bgm + 1);
    EXPECT_EQ(p->OkText()->GetText(), "Next stage");
    EXPECT_EQ(Events("StageClear"), std::vector<std::string>{"3"});
    EXPECT_TRUE(SVC::Ad().IsShowRectangleBanner);
    // The next stage is opened and becomes the current one.
    ASSERT_NE(p->NextStage(), nullptr);
    EXPECT_EQ(p->NextStage()->StageId, 4);
    EXPECT_EQ(stage.CurrentStageId, 4);
    auto row = SVC::Entity().GetPlayerStage(1, 4);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->State, StageState::Lock);
    // No show clip: the popup is on screen at once.
    EXPECT_FALSE(p->Clips()->IsPlaying());
}

// The result says what was cleared, in the player's language: the title over the picture and the stage's
// number, drawn inside their rectangles.
TEST_F(GamePopupResultTest, TheResultNamesTheClearedStageInThePlayersLanguage) {
    const struct {
        int Language;
        const char* Title;
        const char* Stage;
    } cases[] = {{0, "クリア！", "ステージ 007"},
                 {1, "Clear!", "Stage 007"},
                 {2, "過關！", "第 007 關"},
                 {3, "过关！", "第 007 关"},
                 {4, "클리어!", "스테이지 007"}};
    auto device = lf::render::RenderDevice::CreateOffscreen(640, 1136);
    for (const auto& c : cases) {
        SetLanguage(c.Language);
        PopupResult* p = Open(1, 7);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->ClearTitleText && p->StageNumText);
        EXPECT_EQ(p->ClearTitleText->GetText(), c.Title);
        const std::string number = p->StageNumText->GetText();
        EXPECT_NE(number.find(c.Stage), std::string::npos) << number;
        EXPECT_NE(number.find("<sprite=\"icon_star\""), std::string::npos) << "the level's star before it";
        Step(3);
        lf::render::RenderSystem::RenderFrame(*device);
        for (lf::ui::Label* l : {p->ClearTitleText.Get(), p->StageNumText.Get()}) {
            EXPECT_GT(l->DrawnExtent().Draws, 0u);
            EXPECT_TRUE(l->DrawnExtent().Fits()) << l->GetText();
            EXPECT_GT(l->DrawnExtent().InkRight - l->DrawnExtent().InkLeft, 60.0f) << l->GetText();
        }
        lf::SceneObject::Destroy(p->newCanvas.Get());
        Step();
    }
}

TEST_F(GamePopupResultTest, LevelsLoopThroughSixPicturesAndCelebrations) {
    const struct {
        int Level;
        const char* Picture;
        const char* Animation;
    } cases[] = {{1, "Images/level_gra_01", "Level1"},
                 {2, "Images/level_gra_02", "Level2"},
                 {6, "Images/level_gra_06", "Level6"},
                 {7, "Images/level_gra_01", "Level1"}};
    for (const auto& c : cases) {
        PopupResult* p = Open(c.Level, 10 * c.Level);
        ASSERT_NE(p, nullptr);
        auto expected = TQResourceCommon::LoadTexture(c.Picture);
        ASSERT_NE(expected, nullptr);
        const auto& sprite = p->PopupBgGra->GetSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetTexture(), expected) << c.Level;
        EXPECT_FLOAT_EQ(sprite->Rect().Width, static_cast<float>(expected->Width()));
        EXPECT_FLOAT_EQ(sprite->Rect().Height, static_cast<float>(expected->Height()));
        EXPECT_FLOAT_EQ(sprite->PivotX(), 0.0f);
        EXPECT_FLOAT_EQ(sprite->PivotY(), 0.0f);
        auto track = p->ClearEffect->AnimationState().GetCurrent(0);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->Animation().Name, c.Animation);
        EXPECT_FALSE(track->Loop());
        lf::SceneObject::Destroy(p->newCanvas.Get());
        Step();
    }
}

TEST_F(GamePopupResultTest, ALevelOpenedByTheClearIsAnnouncedWhenTheCelebrationEnds) {
    // "count_of_unlock_level" clears of level 1 open level 2 when the result asks for the next stage.
    const int needed = static_cast<int>(GM::I()->GetParam("count_of_unlock_level"));
    ASSERT_GT(needed, 1);
    Game().ClearProgress();
    SVC::Stage().UnLockNextLevelIfNeeded(0, true);
    ClearStages(1, 1, needed);
    SVC::Stage().CurrentLevel = 1;
    SVC::Stage().CurrentStageId = needed;
    SetLanguage(1);
    PopupResult* p = Open(1, needed);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(SVC::Stage().IsUnlockedLevel);
    EXPECT_EQ(Telop(p), nullptr);  // not before the celebration has played
    Step(60);
    EXPECT_EQ(Telop(p), nullptr);
    Step(60);  // 1.6 s in all
    lf::SceneObject* telop = Telop(p);
    ASSERT_NE(telop, nullptr);
    EXPECT_TRUE(telop->ActiveInHierarchy());
    auto* label = telop->GetComponentInChildren<lf::ui::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Level 2 unlocked!");
    EXPECT_FALSE(SVC::Stage().IsUnlockedLevel);  // taken by this announcement
    lf::SceneObject::Destroy(p->newCanvas.Get());
    Step();

    // Another clear without an unlock announces nothing.
    p = Open(1, needed + 1);
    Step(130);
    EXPECT_EQ(Telop(p), nullptr);
}

TEST_F(GamePopupResultTest, OkPlaysTheNextStage) {
    SVC::Stage().CurrentLevel = 1;
    SVC::Stage().CurrentStageId = 2;
    PopupResult* p = Open(1, 2);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->NextStage(), nullptr);
    const int json = p->NextStage()->JsonId;
    TapOn(p->OkButton());
    Step();
    ASSERT_EQ(Loaded, std::vector<std::string>{GlobalSceneName::InGame});
    EXPECT_EQ(SVC::Stage().CurrentStageId, 3);
    // The stage to play is the next one's document.
    const StageJsonEntity* doc = SVC::Entity().GetStageJsonEntity(json);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(GIMMICK::I().StageJson, nlohmann::ordered_json::parse(doc->File));
    Step(2);
    EXPECT_TRUE(GIMMICK::I().IsPlay());  // the play scene built it
}

TEST_F(GamePopupResultTest, ButtonsLeadToTheListsAndTheBackgroundOnlyClicks) {
    struct Case {
        const char* Button;
        int Level, StageId;
        std::string Scene;
    };
    const Case cases[] = {
        {"No", 2, 12, GlobalSceneName::Title},
        {"Close", 2, 12, GlobalSceneName::StageSelect},
        {"Ok", 2, 19, GlobalSceneName::Title},  // stage 20 is not available: no next stage
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        Loaded.clear();
        SVC::Common().StageSelectScrollPosY = 0.4f;
        SVC::Stage().CurrentLevel = c.Level;
        SVC::Stage().CurrentStageId = c.StageId;
        PopupResult* p = Open(c.Level, c.StageId);
        ASSERT_NE(p, nullptr);
        if (std::string(c.Button) == "Ok") {
            EXPECT_EQ(p->NextStage(), nullptr);
        }
        SVC::Common().StageSelectScrollPosY = 0.9f;  // scrolled meanwhile
        SVC::Stage().CurrentPageIndex = 0;
        SVC::Stage().CurrentLevel = 1;
        // The background only clicks (a tap above the panel).
        Sounds.clear();
        TapAt({-290, 530});
        Step();
        EXPECT_TRUE(Loaded.empty());
        EXPECT_FALSE(p->IsHiding());
        EXPECT_EQ(SoundCount("se_tap"), 1);

        lf::ui::Button* b = std::string(c.Button) == "No"      ? p->NoButton()
                            : std::string(c.Button) == "Close" ? p->CloseButton()
                                                               : p->OkButton();
        TapOn(b);
        Step();
        ASSERT_EQ(Loaded, std::vector<std::string>{c.Scene});
        EXPECT_EQ(SVC::Stage().CurrentPageIndex, c.Level - 1);
        EXPECT_EQ(SVC::Stage().CurrentLevel, c.Level);
        // The stage list gets its scroll position back (it keeps it as its own, within a float's rounding).
        if (c.Scene == GlobalSceneName::StageSelect) {
            EXPECT_NEAR(SVC::Common().StageSelectScrollPosY, 0.4f, 1e-4f);
        }
        Step();
    }
}

}  // namespace
