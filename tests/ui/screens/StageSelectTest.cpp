// The stage select screen in the running game: cells by state, number formats, the animated entry from a
// level card and the immediate one from a stage with the scroll position put back, taps, the back button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../popup/GamePopupFixture.h"
#include "core/TQGameManager.h"
#include "data/entities/PlayerStageEntity.h"
#include "game/GimmickManager.h"
#include "platform/app/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ClipPlayer.h"
#include "scenes/InGameScene.h"
#include "scenes/StageSelectScene.h"
#include "scenes/TitleScene.h"
#include "services/CommonService.h"
#include "ui/screens/CellStage.h"
#include "ui/screens/StageSelectPresenter.h"
#include "ui/screens/StageSelectScrollRect.h"
#include "util/GlobalSceneName.h"
#include "util/ResourcesData.h"

namespace {

// Runs the stage select screen inside the game fixture and checks its cells, header, scroll
// position and taps. A test first writes stage states or parameters, then calls Enter(), which
// sets the level and the kind of entry and loads the scene; after that List(), Presenter() and
// Cell() look up the live objects. With the animated entry the cells arrive over many frames, so
// WaitGenerated() or a stepping loop has to come before checks on the full list. The services keep
// the state that connects the screens, such as the current stage and the stored scroll position.
class StageSelectTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        StageSelectScene::Register();
        InGameScene::Register();
        // Registers the title scene only if it is not there yet; the back button leads to it.
        if (!lf::SceneManager::HasScene(GlobalSceneName::Title)) TitleScene::Register();
    }

    // Both values must be in place before the load. With `fromLevelCard` true the cells appear one
    // by one; with false they are built at once and the stored scroll position is put back.
    void Enter(bool fromLevelCard, int level = 1) {
        SVC::Stage().CurrentLevel = level;
        SVC::Common().CanShowStageSelectAnim = fromLevelCard;
        lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
        Step(2);
    }
    StageSelectScrollRect* List() {
        lf::SceneObject* o = lf::SceneObject::Find("StageList");
        return o ? o->GetComponent<StageSelectScrollRect>() : nullptr;
    }
    StageSelectPresenter* Presenter() {
        lf::SceneObject* o = lf::SceneObject::Find("Presenter");
        return o ? o->GetComponent<StageSelectPresenter>() : nullptr;
    }
    // Looks the list up anew on each poll, so it may be called before the list exists. The result
    // is false if the list is not complete within `maxFrames`.
    bool WaitGenerated(int maxFrames = 300) {
        return Driver().StepUntil([&] { return List() && List()->IsGenerated(); }, maxFrames);
    }
    // Null if no cell has been created for this stage yet. The list itself must exist, so call it
    // after the scene has loaded.
    CellStage* Cell(int stageId) {
        for (CellStage* c : List()->Cells())
            if (c->StageId == stageId) return c;
        return nullptr;
    }
    std::string SceneName() { return lf::SceneManager::ActiveScene().Name(); }
};

// Reads the object's own flag and ignores its parents, so a cell's parts can be judged wherever
// the cell sits. An empty handle counts as off.
bool On(const lf::Handle<lf::SceneObject>& h) {
    return h && h->ActiveSelf();
}
// For handles to components. A handle to a SceneObject matches both functions, and the compiler
// then prefers the plain one above.
template <class T>
bool On(const lf::Handle<T>& h) {
    return h && h->Object().ActiveSelf();
}

// The width is a minimum: short numbers are padded with zeros, longer ones such as 1234 or 105 are
// kept whole.
TEST(CellStageFormat, StageNumbersHaveAtLeastThreeDigits) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "001"}, {7, "007"}, {12, "012"}, {123, "123"}, {1234, "1234"}};
    for (const auto& [id, text] : cases) EXPECT_EQ(CellStage::FormatStageNumber(id), text) << id;
    EXPECT_EQ(StageSelectPresenter::TwoDigits(3), "03");
    EXPECT_EQ(StageSelectPresenter::TwoDigits(20), "20");
    EXPECT_EQ(StageSelectPresenter::TwoDigits(105), "105");
}

// Cells are counted from 1, and the cases sit on both sides of each change. The first 11 cells
// take 0.55 s, the next five 0.15 s, so cell 16 is due at 0.70 s and cell 20 at 0.74 s.
TEST(StageSelectScrollRectDelay, ShortensAfterElevenAndSixteenCells) {
    for (int k : {1, 11}) EXPECT_FLOAT_EQ(StageSelectScrollRect::CellDelay(k), 0.05f) << k;
    for (int k : {12, 16}) EXPECT_FLOAT_EQ(StageSelectScrollRect::CellDelay(k), 0.03f) << k;
    for (int k : {17, 20, 400}) EXPECT_FLOAT_EQ(StageSelectScrollRect::CellDelay(k), 0.01f) << k;
}

}  // namespace

namespace {

TEST_F(StageSelectTest, CellsTakeTheLookOfTheirState) {
    // Level 1 opened: stage 1 cleared, stage 2 new, the rest locked (count_of_unlock_stage decides).
    SVC::Stage().UpdateStageState(1, 1, StageState::Clear);
    SVC::Stage().UpdateStageState(1, 2, StageState::New);
    SVC::Stage().UpdateStageState(1, 3, StageState::Normal);
    Enter(false);
    ASSERT_TRUE(WaitGenerated());
    CellStage* clear = Cell(1);
    CellStage* fresh = Cell(2);
    CellStage* normal = Cell(3);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(normal, nullptr);
    // Which stages are locked depends on the content, so one is searched for instead of named by
    // number; the last one found is used.
    CellStage* locked = nullptr;
    for (CellStage* c : List()->Cells())
        if (c->PsEntity && c->PsEntity->State == StageState::Lock) locked = c;
    ASSERT_NE(locked, nullptr) << "the starter content keeps later stages locked";

    // Cleared: the level picture behind StageLabel, the cleared star.
    EXPECT_TRUE(On(clear->StageBg));
    EXPECT_FALSE(On(clear->StageBgUnclear));
    EXPECT_TRUE(On(clear->StageLabel));
    EXPECT_FALSE(On(clear->StageLockLabel));
    EXPECT_TRUE(On(clear->StarClearIconText));
    EXPECT_FALSE(On(clear->StarUnclearIconText));
    EXPECT_FALSE(On(clear->LockIcon));
    EXPECT_EQ(clear->StageLabel->GetText(), "001");
    EXPECT_NE(clear->StageLabelFace(), nullptr);
    auto* picture = clear->StageBg->GetComponent<lf::ui::Image>();
    ASSERT_NE(picture->GetSprite(), nullptr);

    // New and Normal stages share one look: the uncleared background, the plain number and the
    // uncleared star, at full opacity.
    for (CellStage* open : {fresh, normal}) {
        EXPECT_FALSE(On(open->StageBg));
        EXPECT_TRUE(On(open->StageBgUnclear));
        EXPECT_FALSE(On(open->StageLabel));
        EXPECT_TRUE(On(open->StageLockLabel));
        EXPECT_FALSE(On(open->StarClearIconText));
        EXPECT_TRUE(On(open->StarUnclearIconText));
        EXPECT_FALSE(On(open->LockIcon));
        EXPECT_FLOAT_EQ(open->StageLockLabel->Tint.a, 1.0f);
    }
    EXPECT_EQ(fresh->StageLockLabel->GetText(), "002");

    EXPECT_TRUE(On(locked->StageBgUnclear));
    EXPECT_FALSE(On(locked->StageBg));
    EXPECT_TRUE(On(locked->StageLockLabel));
    EXPECT_FALSE(On(locked->StarClearIconText));
    EXPECT_FALSE(On(locked->StarUnclearIconText));
    EXPECT_TRUE(On(locked->LockIcon));
    // A locked cell keeps the uncleared background and number but dims them, and its lock icon, to
    // the cell's own UnLockRate. Its shadow is switched off as well.
    EXPECT_FLOAT_EQ(locked->StageLockLabel->Tint.a, locked->UnLockRate);
    EXPECT_FLOAT_EQ(locked->LockIcon->GetComponent<lf::ui::Image>()->Tint.a, locked->UnLockRate);
    EXPECT_FLOAT_EQ(locked->StageBgUnclear->GetComponent<lf::ui::Image>()->Tint.a, locked->UnLockRate);
    EXPECT_FALSE(locked->StageBgUnclear->GetComponent<lf::ui::Shadow>()->IsEnabled());
    EXPECT_TRUE(fresh->StageBgUnclear->GetComponent<lf::ui::Shadow>()->IsEnabled());
}

TEST_F(StageSelectTest, StartResetsHintStateAndFillsTheHeader) {
    // These three start at values other than the expected ones, so the checks after Enter() prove
    // that the screen reset them.
    GM::I()->MakerData->IsHintMode = true;
    SVC::Stage().CanShowHintAnim = true;
    SVC::Stage().CurrentRetryCount = 4;
    SVC::Stage().UpdateStageState(1, 1, StageState::Clear);
    SVC::Stage().UpdateStageState(1, 2, StageState::Clear);
    Enter(false);
    EXPECT_FALSE(GM::I()->MakerData->IsHintMode);
    EXPECT_FALSE(SVC::Stage().CanShowHintAnim);
    EXPECT_EQ(SVC::Stage().CurrentRetryCount, 0);
    ASSERT_NE(Presenter(), nullptr);
    EXPECT_EQ(Presenter()->LevelLabelText->GetText(), "01");
    // Two stages were marked as cleared, hence "02"; the maximum is computed from the content, so
    // adding stages does not break the test.
    EXPECT_EQ(Presenter()->StarText->GetText(), "02");
    const int count = static_cast<int>(SVC::Entity().GetStageList(1).ToList().size());
    EXPECT_EQ(Presenter()->StarMaxText->GetText(), StageSelectPresenter::TwoDigits(count));
    EXPECT_EQ(Presenter()->StarIconText->GetText(), ResourcesData::GetStarIconText(1));
    // Without the entry animation the header is in its final pose at once.
    auto* clip = Presenter()->LevelLabel->GetComponent<lf::ui::ClipPlayer>();
    // The clip stands at its last moment, which is where the header would be after the animation
    // had played.
    EXPECT_FLOAT_EQ(clip->CurrentTime(), clip->GetClip("StageSelectSt")->Length());
}

TEST_F(StageSelectTest, FirstStagesOpenWhenTheLevelIsEnteredLocked) {
    // Wipes the fixture's progress so that the level is entered with nothing open.
    Game().ClearProgress();
    SetParam("count_of_unlock_stage", 2);
    Enter(false);
    ASSERT_TRUE(WaitGenerated());
    const int first = SVC::Stage().GetFirstStageNumber(1);
    // With a count of 2 and a first stage of 1, stages 1 and 2 open and stage 3 stays locked.
    // Checking the third one catches a count that is off by one.
    EXPECT_NE(SVC::Entity().GetPlayerStage(1, first)->State, StageState::Lock);
    EXPECT_NE(SVC::Entity().GetPlayerStage(1, first + 1)->State, StageState::Lock);
    EXPECT_EQ(SVC::Entity().GetPlayerStage(1, first + 2)->State, StageState::Lock);
}

TEST_F(StageSelectTest, EntryFromALevelCardAddsCellsOneByOneWithShorteningWaits) {
    Enter(true);
    ASSERT_NE(List(), nullptr);
    const int total = static_cast<int>(SVC::Entity().GetStageList(1).ToList().size());
    ASSERT_GE(total, 2);
    auto* clip = Presenter()->LevelLabel->GetComponent<lf::ui::ClipPlayer>();
    EXPECT_TRUE(clip->IsPlaying("StageSelectSt"));
    // Record when each cell appears (scene time).
    std::vector<double> appeared;
    // Taken after the two frames Enter() has already run, so the measured times come out slightly
    // short; the 0.04 s added to the lower limit below allows for that.
    const double start = lf::Time::ScaledTime();
    for (int i = 0; i < 400 && !List()->IsGenerated(); ++i) {
        Step();
        // Several cells may turn up in one frame, as a wait of 0.01 s is shorter than a frame at
        // 60 per second; each of them gets the same time.
        while (static_cast<int>(appeared.size()) < static_cast<int>(List()->Cells().size()))
            appeared.push_back(lf::Time::ScaledTime() - start);
    }
    ASSERT_TRUE(List()->IsGenerated());
    ASSERT_EQ(static_cast<int>(appeared.size()), total);
    double expected = 0;
    for (int k = 1; k <= total; ++k) {
        expected += StageSelectScrollRect::CellDelay(k);
        // Waits end on frame boundaries: each cell is at most a frame (plus the start frames) late.
        EXPECT_GE(appeared[k - 1] + 0.04, expected) << "cell " << k;
        // The allowance grows by two frames per cell, because each wait can end late and the
        // delays add up. Cell 12 is due at 11 x 0.05 + 0.03 = 0.58 s and may appear up to 0.58 +
        // 0.40 + 0.05 = 1.03 s.
        EXPECT_LE(appeared[k - 1], expected + 2.0 / 60.0 * k + 0.05) << "cell " << k;
    }
    EXPECT_TRUE(List()->Cells().front()->AnimeName == "CellStageShow");
    // The stored position is not applied; the list is written back every frame from now on.
    SVC::Common().StageSelectScrollPosY = 0.25f;
    // One frame is enough for the list's real position to replace the 0.25 written by hand.
    Step();
    EXPECT_NEAR(SVC::Common().StageSelectScrollPosY, List()->VerticalNormalizedPosition(), 1e-4);
}

TEST_F(StageSelectTest, ReturnFromAStageRestoresTheScrollPositionWithoutAnimation) {
    // Stored before the load, as leaving for a stage would have left it.
    SVC::Common().StageSelectScrollPosY = 0.3f;
    Enter(false);
    // Every cell in the first frames, no waits.
    ASSERT_TRUE(List()->IsGenerated());
    EXPECT_EQ(static_cast<int>(List()->Cells().size()),
              static_cast<int>(SVC::Entity().GetStageList(1).ToList().size()));
    for (CellStage* c : List()->Cells()) EXPECT_FALSE(c->IsShowing());
    auto* clip = Presenter()->LevelLabel->GetComponent<lf::ui::ClipPlayer>();
    EXPECT_FALSE(clip->IsPlaying());
    // The position is read after a few more frames, so a value that is set once and then lost
    // again would fail.
    Step(3);
    EXPECT_NEAR(List()->VerticalNormalizedPosition(), 0.3f, 0.02f);
    // The list also writes its position back, so this shows that the stored value was not
    // overwritten by the start position of a new list.
    EXPECT_NEAR(SVC::Common().StageSelectScrollPosY, 0.3f, 0.02f);
}

TEST_F(StageSelectTest, TappingAnOpenCellStartsTheStageAndALockedOneOnlyShakes) {
    SVC::Stage().UpdateStageState(1, 1, StageState::Clear);
    Enter(false);
    ASSERT_TRUE(WaitGenerated());
    CellStage* locked = nullptr;
    for (CellStage* c : List()->Cells())
        if (c->PsEntity->State == StageState::Lock) locked = c;
    ASSERT_NE(locked, nullptr);
    // A known value to compare with: stage 1 is cleared, so the locked cell is a different stage,
    // and a tap that wrongly selected it would change this number.
    SVC::Stage().CurrentStageId = 1;
    Sounds.clear();
    lf::ui::PointerEventData e;
    // The handler is called directly, so the locked cell does not have to be in the visible part
    // of the list.
    locked->OnPointerClick(e);
    Step(2);
    EXPECT_EQ(SoundCount("se_tap"), 1);
    EXPECT_EQ(SVC::Stage().CurrentStageId, 1);
    EXPECT_EQ(SceneName(), GlobalSceneName::StageSelect);
    // The tap is answered: the locked cell shakes (its body moves sideways and comes back).
    auto* clips = locked->Object().GetComponent<lf::ui::ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    EXPECT_TRUE(clips->IsPlaying(locked->LockedAnimeName));
    lf::SceneObject* body = locked->Object().FindChild("Body");
    ASSERT_NE(body, nullptr);
    // Keeps the largest sideways distance over 30 frames. The body ends where it began, so looking
    // at the final position alone could not tell a shake from no movement.
    float furthest = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        furthest = std::max(furthest, std::abs(body->GetTransform().LocalPosition().x));
    }
    EXPECT_GT(furthest, 5.0f);
    EXPECT_FALSE(clips->IsPlaying(locked->LockedAnimeName));
    EXPECT_NEAR(body->GetTransform().LocalPosition().x, 0.0f, 0.5f);
    EXPECT_EQ(SceneName(), GlobalSceneName::StageSelect);

    CellStage* open = Cell(2);
    ASSERT_NE(open, nullptr);
    // Stage 2 was not opened by the test itself, so this precondition is checked before the tap.
    ASSERT_NE(open->PsEntity->State, StageState::Lock);
    TapOn(open->Object());
    Step(2);
    // The count goes on from the locked tap: one sound for each of the two taps.
    EXPECT_EQ(SoundCount("se_tap"), 2);
    EXPECT_EQ(SVC::Stage().CurrentStageId, 2);
    EXPECT_EQ(SceneName(), GlobalSceneName::InGame);
    // The stage's data must have been loaded by the tap as well, since the play screen works from
    // it.
    EXPECT_FALSE(GimmickManager::I().StageJson.is_null());
}

TEST_F(StageSelectTest, BackTwiceQuicklyLoadsTheLevelSelectOnce) {
    Enter(true);
    Step(30);
    int titleLoads = 0;
    Sounds.clear();
    lf::ui::Button* back = Presenter()->BtnBack.Get();
    ASSERT_NE(back, nullptr);
    // Two clicks with no frame between them. The single sound below shows that the second one was
    // ignored, before any scene change could have removed the button.
    back->OnClick.Invoke();
    back->OnClick.Invoke();
    EXPECT_EQ(SoundCount("se_tap"), 1);
    auto* clip = Presenter()->LevelLabel->GetComponent<lf::ui::ClipPlayer>();
    EXPECT_TRUE(clip->IsPlaying("StageSelectSt"));
    // A negative speed means the entry clip runs backwards, so the header leaves the way it came
    // in.
    EXPECT_LT(clip->Speed(), 0.0f);
    std::string last = SceneName();
    // The scene changes some frames after the click, once the exit has played. An arrival is
    // counted when the active scene's name changes to the title, so staying there does not add to
    // the count.
    for (int i = 0; i < 120; ++i) {
        Step();
        if (SceneName() != last) {
            last = SceneName();
            if (last == GlobalSceneName::Title) ++titleLoads;
        }
    }
    EXPECT_EQ(titleLoads, 1);
    EXPECT_EQ(SceneName(), GlobalSceneName::Title);
}

}  // namespace
