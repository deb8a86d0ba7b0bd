// A player's way through the screens in the running game (the real Title, StageSelect and InGame scenes
// over the bundled content, taps through the pointer input): a locked level explains itself, level 1
// opens its stage list, stage 1 is played and cleared, the result popup's OK goes on to stage 2, its
// close button returns to the stage list (shown at once, at the scroll position it had), and the back
// button returns to the title on level 1's page. The clears here come from the pieces leaving the board
// as fused pieces do; drawing and fusing are the board tests' concern.
#include <gtest/gtest.h>

#include "game/GimmickManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "services/CommonService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupHint.h"
#include "ui/popup/PopupResult.h"
#include "ui/screens/CellStage.h"
#include "ui/screens/LevelSelectFixture.h"
#include "ui/screens/PageControl.h"
#include "ui/screens/StageSelectPresenter.h"
#include "ui/screens/StageSelectScrollRect.h"
#include "util/GlobalSceneName.h"

namespace {

class JourneyTest : public level_select_test::LevelSelectFixture {
  protected:
    static StageSelectScrollRect* List() {
        lf::SceneObject* o = lf::SceneObject::Find("StageList");
        return o ? o->GetComponent<StageSelectScrollRect>() : nullptr;
    }
    static StageSelectPresenter* ListPresenter() {
        lf::SceneObject* o = lf::SceneObject::Find("Presenter");
        return o ? o->GetComponent<StageSelectPresenter>() : nullptr;
    }
    static CellStage* Cell(int stageId) {
        if (!List()) return nullptr;
        for (CellStage* c : List()->Cells())
            if (c->StageId == stageId) return c;
        return nullptr;
    }
    bool WaitScene(const std::string& name, int frames = 240) {
        return Driver().StepUntil([&] { return SceneName() == name; }, frames);
    }
    // Plays the stage until the clear: the pieces leave the board, then the clear sequence runs (any
    // advertisement is closed as a player would) up to the result popup.
    PopupResult* ClearAndWaitForResult(int stageId) {
        EXPECT_TRUE(Driver().StepUntil([] { return GIMMICK::I().IsPlay(); }, 60));
        EXPECT_EQ(SVC::Stage().CurrentStageId, stageId);
        lf::SceneObject* colors = lf::SceneObject::Find("Colors");
        EXPECT_NE(colors, nullptr);
        if (!colors) return nullptr;
        EXPECT_GT(colors->ChildCount(), 0);
        for (lf::SceneObject* piece : colors->Children()) lf::SceneObject::Destroy(piece);
        for (int i = 0; i < 400; ++i) {
            CloseAds();
            if (!Popups<PopupResult>().empty()) break;
            Step();
        }
        EXPECT_TRUE(GIMMICK::I().IsState(GimmickManager::State::Clear));
        auto shown = Popups<PopupResult>();
        EXPECT_EQ(shown.size(), 1u);
        Step(90);  // the celebration
        return shown.empty() ? nullptr : shown.front();
    }
};

TEST_F(JourneyTest, FromTheTitleThroughTwoStagesAndBack) {
    Player().IsInitializedLanguage = true;  // not the first visit: no language popup
    SVC::Stage().CurrentPageIndex = 0;
    OpenTitle();
    Step(10);
    ASSERT_EQ(SceneName(), GlobalSceneName::Title);

    // The last level is locked: its card (at the left edge, the carousel wraps) pages there and explains
    // how to open it.
    Tap({20, 568});
    CellLevel* last = Card(5);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->LockPopup);
    Step(60);
    EXPECT_EQ(Presenter()->PageControl->CurrentPage.Value(), 4);
    TapOn(last->LockPopup->CloseButton());
    Step(60);
    EXPECT_FALSE(last->LockPopup);
    EXPECT_EQ(SceneName(), GlobalSceneName::Title);

    // Level 1 (now at the right edge) opens its stage list with the entry animation.
    Tap({620, 568});
    ASSERT_TRUE(WaitScene(GlobalSceneName::StageSelect));
    EXPECT_EQ(SVC::Stage().CurrentLevel, 1);
    ASSERT_TRUE(Driver().StepUntil([] { return List() && List()->IsGenerated(); }, 300));
    CellStage* first = Cell(1);
    ASSERT_NE(first, nullptr);
    TapOn(first->Object());
    ASSERT_TRUE(WaitScene(GlobalSceneName::InGame));
    const float listPosition = SVC::Common().StageSelectScrollPosY;

    // Stage 1 cleared: the result offers stage 2 and OK plays it.
    PopupResult* result = ClearAndWaitForResult(1);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->NextStage(), nullptr);
    EXPECT_EQ(result->NextStage()->StageId, 2);
    EXPECT_EQ(SVC::Entity().GetPlayerStage(1, 1)->State, StageState::Clear);
    TapOn(result->OkButton());
    ASSERT_TRUE(
        Driver().StepUntil([] { return GIMMICK::I().IsPlay() && SVC::Stage().CurrentStageId == 2; }, 240));
    EXPECT_EQ(SceneName(), GlobalSceneName::InGame);

    // Stage 2 cleared: the close button returns to the stage list, shown at once where it was.
    result = ClearAndWaitForResult(2);
    ASSERT_NE(result, nullptr);
    TapOn(result->CloseButton());
    EXPECT_TRUE(Popups<PopupHint>().empty())
        << "the tap on the result's close button reached the play screen";
    ASSERT_TRUE(WaitScene(GlobalSceneName::StageSelect));
    EXPECT_FALSE(SVC::Common().CanShowStageSelectAnim);
    ASSERT_TRUE(Driver().StepUntil([] { return List() && List()->IsGenerated(); }, 3))
        << "coming back from a stage the list is shown at once";
    EXPECT_NEAR(List()->VerticalNormalizedPosition(), listPosition, 0.02f);
    EXPECT_EQ(SVC::Entity().GetPlayerStage(1, 2)->State, StageState::Clear);
    EXPECT_EQ(SVC::Entity().GetPlayerStage(1, 3)->State, StageState::New);

    // Back to the title, on level 1's page.
    ASSERT_NE(ListPresenter(), nullptr);
    TapOn(ListPresenter()->BtnBack.Get());
    ASSERT_TRUE(WaitScene(GlobalSceneName::Title));
    Step(60);
    EXPECT_EQ(SVC::Stage().CurrentPageIndex, 0);
    ASSERT_NE(Presenter(), nullptr);
    EXPECT_EQ(Presenter()->PageControl->CurrentPage.Value(), 0);
}

}  // namespace
