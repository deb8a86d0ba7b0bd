// The fixed scene names, built-in texts and global constants other code and stored data rely on.
#include <gtest/gtest.h>

#include "util/GlobalParameter.h"
#include "util/GlobalSceneName.h"
#include "util/GlobalWord.h"

TEST(GlobalConstantsTest, SceneNamesWordsAndParameters) {
    EXPECT_EQ(GlobalSceneName::Loading, "Loading");
    EXPECT_EQ(GlobalSceneName::Title, "Title");
    EXPECT_EQ(GlobalSceneName::StageSelect, "StageSelect");
    EXPECT_EQ(GlobalSceneName::InGame, "InGame");

    EXPECT_EQ(GlobalWord::MasterNull, "null");
    EXPECT_EQ(GlobalWord::ForceUpdateWord, "Please update this app\nin store.");
    EXPECT_EQ(GlobalWord::ForceUpdateBtnWord, "Store");
    EXPECT_EQ(GlobalWord::FailDownloadMasterdataWord, "Network is unstable...");
    EXPECT_EQ(GlobalWord::FailDownloadMasterdataBtnWord, "RETRY");

    EXPECT_EQ(GlobalParameter::TimeOutSeconds, 10);
    EXPECT_FLOAT_EQ(GlobalParameter::ScreenSize.x, 640.0f);
    EXPECT_FLOAT_EQ(GlobalParameter::ScreenSize.y, 1136.0f);
}
