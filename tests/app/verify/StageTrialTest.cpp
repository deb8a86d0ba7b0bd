// One play of a stage in this process, as the verifier's workers play it: a recorded solution clears it
// on a repeatable frame, no touches leave it standing, an empty board clears on its first frame, and
// moved touch points play their own game; the places of the dot check are found once the board is built,
// a dot there releases the pieces, and a play ends early only on a board that has settled for good.
#include "app/verify/StageTrial.h"

#include <gtest/gtest.h>

#include "app/verify/DotPlaces.h"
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
        ASSERT_EQ(folder_.Stages.size(), 6u);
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

TrialResult DotPlay(const ContentFolder& folder, int stage, std::optional<glm::vec2> dot, bool findPlaces,
                    bool endWhenQuiet = true) {
    TrialSetup setup;
    setup.Content = &folder;
    setup.Stage = &folder.Stages[static_cast<std::size_t>(stage - 1)];
    setup.MaxFrames = dots::Frames;
    setup.FindPlaces = findPlaces;
    setup.Dot = dot;
    setup.EndWhenQuiet = endWhenQuiet;
    return PlayTrial(setup);
}

TEST_F(StageTrialTest, TheLookForPlacesPlaysNothingAndADotReleasesThePieces) {
    const TrialResult look = DotPlay(folder_, 5, std::nullopt, true);
    EXPECT_TRUE(look.Error.empty()) << look.Error;
    EXPECT_FALSE(look.Cleared);
    ASSERT_EQ(look.Places.size(), static_cast<std::size_t>(dots::DefaultCount));
    EXPECT_GT(look.EmptyPlaces, dots::DefaultCount);
    EXPECT_EQ(DotPlay(folder_, 5, std::nullopt, true).Places, look.Places) << "the same board, the same places";

    // Stage 5 is solved by any line: each place's dot clears it; the ramp's pieces only fall apart.
    for (std::size_t i : {std::size_t{0}, look.Places.size() - 1}) {
        const TrialResult released = DotPlay(folder_, 5, look.Places[i], false);
        EXPECT_TRUE(released.Cleared) << "place " << look.Places[i].x << ", " << look.Places[i].y;
        EXPECT_GT(released.ClearFrame, dots::DotFrame + 4) << "not before the dot is finished";
    }
    const TrialResult ramp = DotPlay(folder_, 1, look.Places[0], false);
    EXPECT_FALSE(ramp.Cleared);
    EXPECT_TRUE(ramp.Error.empty()) << ramp.Error;
}

TEST_F(StageTrialTest, AQuietBoardEndsThePlayEarlyAndAMovingBlockOfUnknownRhythmDoesNot) {
    const glm::vec2 corner(-2.4f, -4.0f);  // empty on the ramp board
    const TrialResult quiet = DotPlay(folder_, 1, corner, false);
    EXPECT_FALSE(quiet.Cleared);
    EXPECT_GT(quiet.SettledFrame, dots::DotFrame + 4);
    EXPECT_LT(quiet.SettledFrame, dots::Frames / 2) << "the pieces come to rest in a few seconds";
    const TrialResult full = DotPlay(folder_, 1, corner, false, false);
    EXPECT_EQ(full.SettledFrame, 0) << "without EndWhenQuiet it plays to the end";
    EXPECT_FALSE(full.Cleared);

    // A moving block whose speed is 0 slides on for ever: the play cannot know it repeats.
    verify_test::Json doc = verify_test::RampDocument();
    verify_test::Json block = verify_test::Entry(2.0, 4.0, 0.6, 0.3, "Wall", "5B6B7A");
    block["id"] = "2";
    block["parameter"] = {{"0", "0"}, {"1", "0.05"}, {"2", "0"}, {"3", "0"}};
    doc["gimmicks"].push_back(block);
    verify_test::WriteText(verify_test::fs::path(content_.Path()) / "stages" / "0001.json", doc.dump());
    ContentFolder moving;
    std::string error;
    ASSERT_TRUE(ContentFolder::Load(content_.Path(), moving, error)) << error;
    const TrialResult restless = DotPlay(moving, 1, corner, false);
    EXPECT_EQ(restless.SettledFrame, 0);
    EXPECT_FALSE(restless.Cleared);

    // One that swings to and fro every 2 s: the board must stay quiet for a whole swing and more.
    doc["gimmicks"].back()["parameter"] = {{"0", "2"}, {"1", "0.3"}, {"2", "0"}, {"3", "0"}};
    verify_test::WriteText(verify_test::fs::path(content_.Path()) / "stages" / "0001.json", doc.dump());
    ContentFolder swung;
    ASSERT_TRUE(ContentFolder::Load(content_.Path(), swung, error)) << error;
    const TrialResult swinging = DotPlay(swung, 1, corner, false);
    EXPECT_FALSE(swinging.Cleared);
    EXPECT_GE(swinging.SettledFrame, quiet.SettledFrame + 150);
}

}  // namespace
}  // namespace verify
