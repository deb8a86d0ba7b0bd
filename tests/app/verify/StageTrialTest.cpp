// One play of a stage in this process, as the verifier's workers play it: a recorded solution clears it
// on a repeatable frame, no touches leave it standing, an empty board clears on its first frame, and
// moved touch points play their own game.
#include "app/verify/StageTrial.h"

#include <gtest/gtest.h>

#include "app/verify/Perturbation.h"
#include "app/verify/VerifyFixture.h"
#include "platform/io/Paths.h"
#include "support/RunProgram.h"

namespace verify {
namespace {

class StageTrialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        verify_test::WriteFixture(content_.Path());
        std::string error;
        ASSERT_TRUE(ContentFolder::Load(content_.Path(), folder_, error)) << error;
        ASSERT_EQ(folder_.Stages.size(), 4u);
        ASSERT_TRUE(lf::ScriptedInput::Parse(verify_test::RampSolution().dump(), solution_, error)) << error;
        lf::io::Paths::SetDataDir(data_.Path());
    }
    TrialResult Play(int stage, const lf::ScriptedInput* script, int frames,
                     std::optional<std::uint64_t> seed = std::nullopt) {
        TrialSetup setup;
        setup.Content = &folder_;
        setup.Stage = &folder_.Stages[static_cast<std::size_t>(stage - 1)];
        setup.Script = script;
        setup.MaxFrames = frames;
        setup.PerturbSeed = seed;
        return PlayTrial(setup);
    }
    lf::testing::ScratchDir content_, data_;
    ContentFolder folder_;
    lf::ScriptedInput solution_;
};

TEST_F(StageTrialTest, TheSolutionClearsOnTheSameFrameEveryTimeAndNotBeforeTheLineIsDrawn) {
    const TrialResult first = Play(1, &solution_, 2400);
    ASSERT_TRUE(first.Cleared) << first.Error;
    EXPECT_GT(first.ClearFrame, 27);
    const TrialResult again = Play(1, &solution_, 2400);
    EXPECT_TRUE(again.Cleared);
    EXPECT_EQ(again.ClearFrame, first.ClearFrame);
    // A budget one frame short of the clear ends the play uncleared.
    const TrialResult shorter = Play(1, &solution_, first.ClearFrame - 1);
    EXPECT_FALSE(shorter.Cleared);
    EXPECT_TRUE(shorter.Error.empty()) << shorter.Error;
}

TEST_F(StageTrialTest, NoTouchesLeaveTheBoardAndAnEmptyBoardClearsAtOnce) {
    const TrialResult idle = Play(1, nullptr, 600);
    EXPECT_FALSE(idle.Cleared);
    EXPECT_TRUE(idle.Error.empty()) << idle.Error;
    const TrialResult empty = Play(3, nullptr, 600);
    EXPECT_TRUE(empty.Cleared) << empty.Error;
    EXPECT_LE(empty.ClearFrame, 2);
}

TEST_F(StageTrialTest, MovedTouchPointsAreReproducibleForTheirSeed) {
    const std::uint64_t seed = perturbation::TrialSeed(1, 1, 1);
    const TrialResult a = Play(1, &solution_, 2400, seed);
    const TrialResult b = Play(1, &solution_, 2400, seed);
    EXPECT_TRUE(a.Error.empty()) << a.Error;
    EXPECT_EQ(a.Cleared, b.Cleared);
    EXPECT_EQ(a.ClearFrame, b.ClearFrame);
    // The useless stroke of stage 2 stays useless when moved.
    lf::ScriptedInput useless;
    std::string error;
    ASSERT_TRUE(lf::ScriptedInput::Parse(verify_test::UselessSolution().dump(), useless, error)) << error;
    EXPECT_FALSE(Play(2, &useless, 2400, seed).Cleared);
}

}  // namespace
}  // namespace verify
