// Stage progression over the real player tables (an encrypted database in a temporary folder): opening
// stages and levels, the next stage after a result, counting, the level cells, hint flashing, palette.
#include "services/StageService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/cache/EntityService.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "services/CommonService.h"
#include "services/SVC.h"
#include "support/GameHarness.h"

namespace {

using lf::testing::GameHarness;

// Drives the stage service over small made-up level tables and, in some tests, over the bundled
// content. A test usually calls UseLevels, opens level 1 with UnLockNextLevelIfNeeded(0, true),
// marks stages as cleared and then asks for the next stage or an unlock check. Results are read
// from three places: the service's own cursor fields, the player entities and the rows stored in
// the database. Marking a stage and checking for unlocks are separate steps, so their order
// decides what opens.
class StageServiceTest : public ::testing::Test {
  protected:
    // The three thresholds fix the numbers used below: three stages opened ahead, 20 clears for
    // the next level and a hint at every third retry. Tests that need another value change it
    // later with SetParam.
    explicit StageServiceTest(std::map<std::string, float> Params = {{"count_of_unlock_stage", 3},
                                                                     {"count_of_unlock_level", 20},
                                                                     {"retry_count_for_hint_anim", 3}})
        : Game(GameHarness::Options{.Params = std::move(Params)}) {}

    // Replaces the master levels and stages: one entry per level with its number of stages, numbered
    // across the game from 1, every row visible. Progress starts over as on a first launch.
    void UseLevels(const std::vector<int>& StageCounts) {
        auto& model = Game.Model();
        model.LevelList.clear();
        model.StageList.clear();
        // Runs on across levels: {30, 10} gives level 1 the stages 1 to 30 and level 2 the stages
        // 31 to 40. A count of 0 makes a level without stages.
        int stageId = 0;
        for (int level = 1; level <= static_cast<int>(StageCounts.size()); ++level) {
            LevelEntity row;
            row.Id = level;
            row.Level = level;
            Open(row);
            model.LevelList.push_back(row);
            for (int i = 0; i < StageCounts[level - 1]; ++i) {
                StageEntity stage;
                stage.Id = ++stageId;
                stage.Level = level;
                stage.StageId = stageId;
                stage.JsonId = 1;
                Open(stage);
                model.StageList.push_back(stage);
            }
        }
        // Comes after the new lists are in place, so that progress starts over against them and
        // not against the old rows.
        Game.ClearProgress();
        // Assigns a new value to the registered object and does not replace the object itself, so
        // references from SVC::Stage() stay valid while its counters and cursors return to their
        // defaults. Level 1 still has to be opened afterwards.
        SVC::Stage() = StageService();
    }
    // Takes the base type, so level and stage rows share it. The limits hold the text "null",
    // which leaves the row without a date or version bound.
    static void Open(CommonUnlockEntity& Row) {
        Row.StartDate = Row.EndDate = "null";
        Row.VersionIOS = Row.VersionAndroid = "null";
    }

    // The result is dereferenced unchecked, as in LevelStateOf, so ask only for rows that the
    // current master lists contain.
    StageState State(int Level, int StageId) { return SVC::Entity().GetPlayerStage(Level, StageId)->State; }
    LevelState LevelStateOf(int Level) { return SVC::Entity().GetPlayerLevelEntity(Level)->State; }
    // Both ends are included. It only marks the stages; the test has to trigger the unlock check
    // itself.
    void Clear(int Level, int First, int Last) {
        for (int s = First; s <= Last; ++s) SVC::Stage().UpdateStageState(Level, s, StageState::Clear);
    }

    // What the database holds: stage number -> stored state name.
    std::map<std::int64_t, std::string> StoredStages() {
        // Reads the table through its DAO and not through the entity service, so a state found
        // here has really been written.
        std::map<std::int64_t, std::string> stored;
        for (const auto& row :
             Game.DataManager()->GetBaseDAO(PlayerStageEntity::TableName).GetAllData().Rows) {
            const auto* id = row.Find("stage_id");
            const auto* state = row.Find("state");
            // Both columns are checked for presence and type first, because std::get throws on the
            // wrong alternative. Rows that do not fit are left out, and a test that looks one up
            // gets an empty string, which fails its comparison.
            if (id && state && std::holds_alternative<std::int64_t>(*id) &&
                std::holds_alternative<std::string>(*state))
                stored[std::get<std::int64_t>(*id)] = std::get<std::string>(*state);
        }
        return stored;
    }

    GameHarness Game;
};

TEST_F(StageServiceTest, FirstLaunchOpensTheFirstLevelAndItsFirstStagesWithoutTheUnlockFlag) {
    // The harness ran Init on an empty database, as a first launch does.
    auto& stage = SVC::Stage();
    EXPECT_EQ(LevelStateOf(1), LevelState::New);
    EXPECT_EQ(State(1, 1), StageState::New);
    EXPECT_EQ(State(1, 3), StageState::New);
    // With count_of_unlock_stage at 3, stage 4 is the first one past the opened range.
    EXPECT_EQ(State(1, 4), StageState::Lock);
    EXPECT_FALSE(stage.IsUnlockedLevel);
    EXPECT_EQ(LevelStateOf(2), LevelState::Lock);
    EXPECT_EQ(StoredStages()[3], "New");
}

TEST_F(StageServiceTest, ResultOfStageFiveOpensTheNextThreeLockedStagesAndMovesToStageSix) {
    UseLevels({30, 10});
    auto& stage = SVC::Stage();
    // Level 0 stands before the first level, so this opens level 1 as a first launch would.
    ASSERT_TRUE(stage.UnLockNextLevelIfNeeded(0, true));
    stage.UpdateStageState(1, 7, StageState::Clear);  // already cleared: must stay so
    stage.UpdateStageState(1, 5, StageState::Clear);
    stage.CurrentLevel = 1;
    stage.CurrentStageId = 5;

    // The three places after stage 5 are 6, 7 and 8. Stage 7 is already cleared and keeps its
    // state but still uses up a place, so 9 stays locked. The call also moves the service's cursor
    // to the stage it returns.
    const StageEntity* next = stage.GetNextStageEntity(1, 5);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->StageId, 6);
    EXPECT_EQ(stage.CurrentStageId, 6);
    EXPECT_EQ(stage.CurrentLevel, 1);
    EXPECT_EQ(State(1, 6), StageState::New);
    EXPECT_EQ(State(1, 7), StageState::Clear);
    EXPECT_EQ(State(1, 8), StageState::New);
    EXPECT_EQ(State(1, 9), StageState::Lock);

    // Saved at once.
    auto stored = StoredStages();
    EXPECT_EQ(stored[5], "Clear");
    EXPECT_EQ(stored[6], "New");
    EXPECT_EQ(stored[8], "New");
}

TEST_F(StageServiceTest, TheNextLevelOpensAtTheTwentiethClearAndAnUnlockCheck) {
    UseLevels({30, 30, 5});
    auto& stage = SVC::Stage();
    stage.UnLockNextLevelIfNeeded(0, true);
    // A value other than 1, so that the reset on opening a level can be seen.
    SVC::Common().StageSelectScrollPosY = 0.25f;
    Clear(1, 1, 19);
    // One clear short of the 20 needed, so the check must leave level 2 and the page alone.
    stage.UnLockNextStage(1, 0);  // the stage select's check
    EXPECT_EQ(LevelStateOf(2), LevelState::Lock);
    EXPECT_FALSE(stage.IsUnlockedLevel);
    EXPECT_EQ(stage.CurrentPageIndex, 0);

    stage.UpdateStageState(1, 20, StageState::Clear);
    EXPECT_EQ(LevelStateOf(2), LevelState::Lock);  // marking alone checks nothing
    stage.CurrentStageId = 20;
    // This one call opens stage 21 within level 1 and, now that 20 clears are reached, level 2 as
    // well.
    const StageEntity* next = stage.GetNextStageEntity(1, 20);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->StageId, 21);
    EXPECT_EQ(LevelStateOf(2), LevelState::New);
    // Level 1 has 30 stages, so level 2 begins at 31 and its first three are 31 to 33.
    EXPECT_EQ(State(2, 31), StageState::New);
    EXPECT_EQ(State(2, 33), StageState::New);
    EXPECT_EQ(State(2, 34), StageState::Lock);
    // Pages count from 0, so level 2 is page 1.
    EXPECT_EQ(stage.CurrentPageIndex, 1);
    EXPECT_TRUE(stage.IsUnlockedLevel);
    EXPECT_FLOAT_EQ(SVC::Common().StageSelectScrollPosY, 1.0f);
    EXPECT_EQ(LevelStateOf(3), LevelState::Lock);  // level 2 has no clears yet
    EXPECT_EQ(StoredStages()[31], "New");
}

TEST_F(StageServiceTest, AtTheEndOfALevelTheNextStageWaitsForTheNextLevel) {
    UseLevels({10, 10});
    auto& stage = SVC::Stage();
    stage.UnLockNextLevelIfNeeded(0, true);
    Clear(1, 1, 10);
    stage.CurrentLevel = 1;
    stage.CurrentStageId = 10;

    // With nowhere to go the call returns null and must leave level and stage as they were.
    EXPECT_EQ(stage.GetNextStageEntity(1, 10), nullptr);  // 10 clears of 20 needed
    EXPECT_EQ(stage.CurrentLevel, 1);
    EXPECT_EQ(stage.CurrentStageId, 10);
    EXPECT_EQ(LevelStateOf(2), LevelState::Lock);

    // The threshold is read at the time of the check, so with 10 clears the same call now succeeds
    // and crosses into level 2.
    Game.SetParam("count_of_unlock_level", 10);
    const StageEntity* next = stage.GetNextStageEntity(1, 10);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Level, 2);
    EXPECT_EQ(next->StageId, 11);
    EXPECT_EQ(stage.CurrentLevel, 2);
    EXPECT_EQ(stage.CurrentStageId, 11);
    EXPECT_EQ(State(2, 11), StageState::New);

    // The end of the content.
    stage.CurrentStageId = 20;
    // Stage 20 is the last of both levels, so there is no level left to open and the cursor stays
    // put.
    EXPECT_EQ(stage.GetNextStageEntity(2, 20), nullptr);
    EXPECT_EQ(stage.CurrentLevel, 2);
    EXPECT_EQ(stage.CurrentStageId, 20);
}

TEST_F(StageServiceTest, ClearCountsCountClearedRowsOnly) {
    UseLevels({5, 5});
    auto& stage = SVC::Stage();
    stage.UnLockNextLevelIfNeeded(0, true);
    Clear(1, 1, 3);
    stage.UpdateStageState(1, 3, StageState::Clear);  // clearing again keeps one clear
    stage.UpdateStageState(2, 6, StageState::Clear);
    // Being open is not being cleared: stage 7 adds nothing, and the total is 3 + 1 = 4.
    stage.UpdateStageState(2, 7, StageState::New);
    EXPECT_EQ(stage.GetClearStageCount(1), 3);
    EXPECT_EQ(stage.GetClearStageCount(2), 1);
    // A level that is not in the tables counts as 0.
    EXPECT_EQ(stage.GetClearStageCount(3), 0);
    EXPECT_EQ(stage.GetAllClearStageCount(), 4);
}

TEST_F(StageServiceTest, LevelCellsFromThePublishedContentSkipStagesNotYetAvailable) {
    // content/: levels 1-3 of twenty stages each, level 4 from stage 61 on and level 5 still without
    // stages; here the last stage of level 2 opens only in 2031.
    auto& model = Game.Model();
    for (StageEntity& row : model.StageList)
        if (row.StageId == 40) row.StartDate = "2031-4-1 0:00:00";
    auto& stage = SVC::Stage();
    stage.CacheCellLevelInfoDict();
    // Level 5 has no stages yet but still gets its entry.
    ASSERT_EQ(stage.CellLevelInfoDict.size(), 5u);
    const auto& one = stage.CellLevelInfoDict.at(1);
    EXPECT_EQ(std::tuple(one.FirstStageNum, one.LastStageNum, one.StageCount), std::tuple(1, 20, 20));
    const auto& two = stage.CellLevelInfoDict.at(2);
    EXPECT_EQ(std::tuple(two.FirstStageNum, two.LastStageNum, two.StageCount), std::tuple(21, 39, 19));
    // Hidden stage 40 shortens level 2 to 19 stages but does not shift the numbering, so level 3
    // still begins at 41.
    const auto& three = stage.CellLevelInfoDict.at(3);
    EXPECT_EQ(std::tuple(three.FirstStageNum, three.LastStageNum, three.StageCount), std::tuple(41, 60, 20));
    const auto& four = stage.CellLevelInfoDict.at(4);
    EXPECT_EQ(four.FirstStageNum, 61);
    // The last number is first + count - 1, here 61 + count - 1.
    EXPECT_EQ(four.LastStageNum, 60 + four.StageCount);
}

TEST_F(StageServiceTest, ALevelWithoutVisibleStagesStartsAtZero) {
    UseLevels({4, 0, 2});
    auto& stage = SVC::Stage();
    EXPECT_EQ(stage.GetFirstStageNumber(2), 0);
    // Level 1 takes the numbers 1 to 4 and the empty level 2 takes none, so level 3 starts at 5.
    EXPECT_EQ(stage.GetFirstStageNumber(3), 5);
    EXPECT_EQ(stage.GetFirstStageNumber(9), 0);
    stage.CacheCellLevelInfoDict();
    const auto& empty = stage.CellLevelInfoDict.at(2);
    // The same formula gives 0 + 0 - 1 = -1 for an empty level, so a range from first to last
    // holds nothing.
    EXPECT_EQ(std::tuple(empty.FirstStageNum, empty.LastStageNum, empty.StageCount), std::tuple(0, -1, 0));
    const auto& three = stage.CellLevelInfoDict.at(3);
    EXPECT_EQ(std::tuple(three.FirstStageNum, three.LastStageNum, three.StageCount), std::tuple(5, 6, 2));
}

TEST_F(StageServiceTest, TheFirstPageIsTheFirstIncompleteLevel) {
    UseLevels({3, 3, 3});
    auto& stage = SVC::Stage();
    stage.InitFirstCellLevel();
    EXPECT_EQ(stage.CurrentPageIndex, 0);
    Clear(1, 1, 3);
    stage.InitFirstCellLevel();
    EXPECT_EQ(stage.CurrentPageIndex, 1);
    Clear(2, 4, 6);
    Clear(3, 7, 9);
    // Page 1 is neither the first nor the last of the three, so a jump to either end would show.
    stage.CurrentPageIndex = 1;
    stage.InitFirstCellLevel();
    EXPECT_EQ(stage.CurrentPageIndex, 1);  // all complete: unchanged
}

TEST_F(StageServiceTest, TheHintFlashesFromEveryThirdRetryOnAndStaysSet) {
    auto& stage = SVC::Stage();
    // One entry per retry from 1 to 7. Retry 3 sets the flag, and 4 and 5 do not take it back,
    // since the update only ever switches it on.
    const std::vector<bool> expected = {false, false, true, true, true, true, true};
    for (int retry = 1; retry <= 7; ++retry) {
        stage.CurrentRetryCount = retry;
        stage.UpdateCanShowHintAnimIfNeeded();
        EXPECT_EQ(stage.CanShowHintAnim, expected[retry - 1]) << "retry " << retry;
    }
    // With the flag cleared before each check, only multiples of three set it: 6 and 9 do, 4, 5
    // and 7 do not.
    for (int retry : {4, 5, 6, 7, 9}) {
        stage.CanShowHintAnim = false;  // the popups clear it
        stage.CurrentRetryCount = retry;
        stage.UpdateCanShowHintAnimIfNeeded();
        EXPECT_EQ(stage.CanShowHintAnim, retry % 3 == 0) << "retry " << retry;
    }
    // Without the parameter the hint never flashes (no division by zero).
    Game.SetParam("retry_count_for_hint_anim", 0);
    stage.CanShowHintAnim = false;
    stage.CurrentRetryCount = 3;
    stage.UpdateCanShowHintAnimIfNeeded();
    EXPECT_FALSE(stage.CanShowHintAnim);
}

TEST_F(StageServiceTest, PaletteEntriesShiftByOneWithEveryStageNumber) {
    auto& model = Game.Model();
    model.StageColorList.clear();
    StageColorEntity colors;
    colors.Level = 3;
    colors.Color1 = "#111111";
    colors.Color2 = "#222222";
    colors.Color3 = "#333333";
    colors.Color4 = "#444444";
    model.StageColorList.push_back(colors);
    const char* palette[] = {"#111111", "#222222", "#333333", "#444444"};

    auto& stage = SVC::Stage();
    // Each case pairs a stage number with the palette entries, counted from 1, that four calls in
    // a row should give. Stage 31 starts with the cursor at 30, and 30 % 4 = 2 picks the third
    // colour, then the fourth, first and second.
    const std::pair<int, std::vector<int>> cases[] = {
        {1, {1, 2, 3, 4}}, {2, {2, 3, 4, 1}}, {5, {1, 2, 3, 4}}, {31, {3, 4, 1, 2}}};
    for (const auto& [stageNumber, groups] : cases) {
        stage.StageColorId = stageNumber - 1;  // what building does first
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(stage.GetStagePlayerColor(3), palette[groups[k] - 1])
                << "stage " << stageNumber << " Ball" << k + 1;
        // Each call moves the cursor on by one, so four calls take it from stageNumber - 1 to
        // stageNumber + 3.
        EXPECT_EQ(stage.StageColorId, stageNumber + 3);
    }

    // No colour record: white, cursor unchanged. A negative cursor: white, cursor advanced.
    stage.StageColorId = 6;
    // The only colour record is for level 3, so level 4 has none to pick from.
    EXPECT_EQ(stage.GetStagePlayerColor(4), "#ffffff");
    EXPECT_EQ(stage.StageColorId, 6);
    stage.StageColorId = -1;
    EXPECT_EQ(stage.GetStagePlayerColor(3), "#ffffff");
    EXPECT_EQ(stage.StageColorId, 0);
}

}  // namespace
