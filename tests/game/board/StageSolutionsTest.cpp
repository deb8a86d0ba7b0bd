// Every stage of the starter content with a recorded solution (content/solutions/<json_id>.json, scripted
// touches timed from the stage's first frame, as `linefuse --headless --stage L:S --input FILE` times them)
// is cleared by it, played through the headless driver. A stage without one is reported as skipped.
#include <gtest/gtest.h>

#include "game/board/BoardTestSupport.h"

namespace lf::testing::board {
namespace {

constexpr int kMaxFrames = 60 * 40;

class StageSolutionsTest : public BoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(StageSolutionsTest, RecordedSolutionClearsTheStage) {
    const StarterStage& stage = StarterStages()[GetParam()];
    if (!std::filesystem::exists(SolutionPath(stage.JsonId)))
        GTEST_SKIP() << "stage " << stage.StageId << " (document " << stage.JsonId
                     << ") has no recorded solution yet";
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Load(SolutionPath(stage.JsonId).string(), script, error)) << error;
    const int frames = RunStage(stage, script, kMaxFrames);
    EXPECT_GT(frames, 0) << "stage " << stage.StageId << " (document " << stage.JsonId << ") not cleared; "
                         << ContainerAny("Colors")->ChildCount() << " pieces left";
}

INSTANTIATE_TEST_SUITE_P(Starter, StageSolutionsTest,
                         ::testing::Range(0, static_cast<int>(StarterStages().size())));

}  // namespace
}  // namespace lf::testing::board
