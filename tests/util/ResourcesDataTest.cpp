/*
 * Pins how level and stage numbers turn into names of art and music, along with the fixed path and
 * name constants. Levels wrap through six art sets and stages through three pieces, so any new
 * entry in either cycle changes the expected values here.
 */
#include "util/ResourcesData.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ResourcesData, LevelsCycleThroughSixArtSets) {
    // Numbers below 1 wrap as well: 0 gives 6 and -5 gives 1. For INT_MIN the remainder is -2,
    // which becomes 4, and (4 + 5) % 6 + 1 gives 4. Taking the remainder first avoids the overflow
    // of INT_MIN - 1.
    const std::pair<int, int> cases[] = {{1, 1},      {6, 6},  {7, 1},
                                         {13, 1},     {12, 6}, {2, 2},
                                         {0, 6},      {-5, 1}, {INT_MIN, ((INT_MIN % 6 + 6) % 6 + 5) % 6 + 1},
                                         {INT_MAX, 1}};
    for (auto [level, loop] : cases) EXPECT_EQ(ResourcesData::GetLoopLevel(level), loop) << level;
}

TEST(ResourcesData, LevelArtPathsUseTwoDigits) {
    EXPECT_EQ(ResourcesData::GetLevelBgPath(1), "Images/level_gra_01");
    EXPECT_EQ(ResourcesData::GetLevelBgPath(12), "Images/level_gra_06");
    EXPECT_EQ(ResourcesData::GetLevelLabelBgPath(8), "Images/level_label_02");
    // Level 9 wraps to 3, and here the number is not padded.
    EXPECT_EQ(ResourcesData::GetStarIconText(9), "<sprite=\"icon_star\" index=3>");
}

TEST(ResourcesData, StageMusicCyclesThroughThreePieces) {
    // The cycle starts at the second piece: the expected names follow number % 3 + 1, so 3 and 0
    // both give bgm_pop01.
    const std::pair<int, const char*> cases[] = {
        {1, "bgm_pop02"}, {2, "bgm_pop03"}, {3, "bgm_pop01"}, {4, "bgm_pop02"}, {0, "bgm_pop01"}};
    for (auto [number, name] : cases) EXPECT_EQ(ResourcesData::GetStageBgm(number), name) << number;
}

TEST(ResourcesData, FixedNames) {
    EXPECT_EQ(ResourcesData::ColorPath + "Ball", "Prefabs/Colors/Ball");
    EXPECT_EQ(ResourcesData::GimmickPath, "Prefabs/Gimmicks/");
    EXPECT_EQ(ResourcesData::HintPath, "Prefabs/Hints/");
    EXPECT_EQ(ResourcesData::CellPath, "Prefabs/UI/Cell/");
    EXPECT_EQ(ResourcesData::PopupPath, "Prefabs/Popup/");
    EXPECT_EQ(ResourcesData::SeCameraShere, "se_camera_share");
    EXPECT_EQ(ResourcesData::BgmCommon, "bgm_pop00");
    EXPECT_EQ(ResourcesData::BgmStageIdMax, 3);
    EXPECT_EQ(ResourcesData::ColorIdMax, 4);
}

}  // namespace
