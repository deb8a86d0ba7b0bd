// GameHooks: one structure for what the layers below the application manager ask of it; the current one
// is the manager's while it lives, else a shared one whose hooks are unset.
#include "util/GameHooks.h"

#include <gtest/gtest.h>

namespace {

class GameHooksTest : public ::testing::Test {
  protected:
    void TearDown() override { GameHooks::ResetForTests(); }
};

TEST_F(GameHooksTest, TheSharedStructureIsCurrentUntilAnotherIsMadeCurrent) {
    GameHooks& Shared = GameHooks::Current();
    EXPECT_EQ(&GameHooks::Current(), &Shared);
    GameHooks Mine;
    GameHooks::SetCurrent(&Mine);
    EXPECT_EQ(&GameHooks::Current(), &Mine);
    GameHooks::Current().ServerTimeHost = "http://127.0.0.1:1";
    EXPECT_TRUE(Shared.ServerTimeHost.empty()) << "setting the current one leaves the shared one alone";
    GameHooks::SetCurrent(nullptr);
    EXPECT_EQ(&GameHooks::Current(), &Shared);
}

TEST_F(GameHooksTest, ResetForTestsEmptiesTheSharedStructureAndMakesItCurrent) {
    GameHooks& Shared = GameHooks::Current();
    Shared.PlaySE = [](const std::string&) {};
    Shared.GetParam = [](const std::string&) { return 1.0f; };
    Shared.ServerTimeHost = "http://127.0.0.1:2";
    GameHooks Mine;
    GameHooks::SetCurrent(&Mine);
    GameHooks::ResetForTests();
    EXPECT_EQ(&GameHooks::Current(), &Shared);
    EXPECT_FALSE(Shared.PlaySE);
    EXPECT_FALSE(Shared.GetParam);
    EXPECT_TRUE(Shared.ServerTimeHost.empty());
}

}  // namespace
