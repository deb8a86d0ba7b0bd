// Single-stage runs: what StageRunner accepts, how it starts the stage after start-up, and what it
// reports.
#include <gtest/gtest.h>

#include "app/StageRunner.h"
#include "data/master/TQDataManager.h"
#include "game/board/BoardTestSupport.h"
#include "platform/app/App.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/Options.h"

namespace lf::testing::board {
namespace {

class StageRunnerTest : public BoardTest {
  protected:
    void TearDown() override {
        StageRunner::Reset();
        app::HeadlessReport::Clear();
        BoardTest::TearDown();
    }
    // Steps until the run ends (the runner quits the application at the clear) or `frames` ran.
    int StepRun(int frames) {
        int n = 0;
        while (n < frames && !Driver().GetApp().QuitRequested()) {
            Step(1);
            ++n;
        }
        return n;
    }
    ScratchDir files;
};

TEST_F(StageRunnerTest, OnlyStageOptionsAskForARun) {
    app::Options options;
    EXPECT_EQ(StageRunner::Install(options), StageRunner::Mode::NotRequested);
    EXPECT_FALSE(StageRunner::IsInstalled());
    EXPECT_FALSE(TQDataManager::OnReadyOverride);
}

TEST_F(StageRunnerTest, BadFilesAreRefusedBeforeTheRun) {
    struct Case {
        std::string StageFile, InputFile;
    } cases[] = {
        {files.Path() + "/missing.json", ""},
        {files.Write("text.json", "this is not JSON"), ""},
        {files.Write("array.json", "[1, 2]"), ""},
        {files.Write("ok.json", "{}"), files.Path() + "/no-input.json"},
        {files.Write("ok2.json", "{}"), files.Write("bad-input.json", R"({"touches": [{"frame": 1}]})")},
    };
    for (const Case& c : cases) {
        app::Options options;
        options.StageFile = c.StageFile;
        options.InputFile = c.InputFile;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(StageRunner::Install(options), StageRunner::Mode::Failed)
            << c.StageFile << " " << c.InputFile;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("linefuse: "), std::string::npos);
        EXPECT_FALSE(StageRunner::IsInstalled());
    }
}

TEST_F(StageRunnerTest, AStageOfTheMasterDataIsPlayedByItsScriptAndReportsTheClear) {
    const StarterStage& stage = StarterStages()[4];
    const std::string input = SolutionPath(stage.JsonId).string();
    // The script played by the test harness first: the runner must time it the same way.
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Load(input, script, error)) << error;
    const int expected = RunStage(stage, script, 60 * 40);
    ASSERT_GT(expected, 0);

    app::Options options;
    options.StageLevel = stage.Level;
    options.StageId = stage.StageId;
    options.InputFile = input;
    ASSERT_EQ(StageRunner::Install(options), StageRunner::Mode::Installed);
    ASSERT_TRUE(TQDataManager::OnReadyOverride);
    SVC::Stage().CurrentStageId = 1;
    TQDataManager::OnReadyOverride();  // what the data manager does once start-up is done
    StepRun(60 * 40);
    ASSERT_TRUE(StageRunner::IsCleared());
    EXPECT_EQ(StageRunner::ClearFrame(), static_cast<std::uint64_t>(expected));
    // The result popup of the clear has already moved the current stage on to the next one.
    EXPECT_EQ(SVC::Stage().CurrentStageId, stage.StageId + 1);
    EXPECT_EQ(app::HeadlessReport::Extras()["stageCleared"], true);
    EXPECT_EQ(app::HeadlessReport::Extras()["clearFrame"], StageRunner::ClearFrame());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(StageRunner::Finish(), StageRunner::ExitCleared);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "cleared after " + std::to_string(expected) + " frames\n");
}

TEST_F(StageRunnerTest, AStageFileWithoutTouchesIsNotCleared) {
    app::Options options;
    options.StageFile = files.Write("stage.json", StarterStages()[0].Document);
    ASSERT_EQ(StageRunner::Install(options), StageRunner::Mode::Installed);
    EXPECT_TRUE(StageRunner::Start());
    EXPECT_FALSE(StageRunner::Start());  // once per run
    StepRun(300);
    EXPECT_FALSE(Driver().GetApp().QuitRequested());
    EXPECT_EQ(ContainerAny("Colors")->ChildCount(), 2);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(StageRunner::Finish(), StageRunner::ExitNotCleared);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "not cleared\n");
    EXPECT_EQ(app::HeadlessReport::Extras()["stageCleared"], false);
}

// --frames of a single-stage run are the stage's own frames: the loop of the program steps start-up
// uncounted, then exactly that many frames of the stage.
TEST_F(StageRunnerTest, FramesAreCountedFromTheStagesFirstFrame) {
    app::Options options;
    options.StageFile = files.Write("stage.json", StarterStages()[0].Document);
    ASSERT_EQ(StageRunner::Install(options), StageRunner::Mode::Installed);
    EXPECT_TRUE(StageRunner::WantsFrame(100, 0));  // start-up: not yet started
    EXPECT_FALSE(StageRunner::IsStageStarted());
    Step(37);  // start-up frames
    ASSERT_TRUE(StageRunner::Start());
    std::uint64_t frames = 0;
    while (StageRunner::WantsFrame(100, frames) && frames < 1000) {
        Step(1);
        ++frames;
    }
    EXPECT_TRUE(StageRunner::IsStageStarted());
    EXPECT_EQ(StageRunner::StageFrames(), 100u);
    EXPECT_EQ(frames, 100u);
    EXPECT_EQ(app::HeadlessReport::Extras()["stageFrames"], 100u);
}

TEST_F(StageRunnerTest, AStartUpThatNeverReachesTheStageEndsTheRunWithoutPlaying) {
    app::Options options;
    options.StageFile = files.Write("stage.json", StarterStages()[0].Document);
    ASSERT_EQ(StageRunner::Install(options), StageRunner::Mode::Installed);
    EXPECT_TRUE(StageRunner::WantsFrame(600, StageRunner::MaxStartupFrames - 1));
    EXPECT_FALSE(StageRunner::WantsFrame(600, StageRunner::MaxStartupFrames));
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(StageRunner::Finish(), StageRunner::ExitNotStarted);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "not cleared\n");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("start-up did not finish within 5000000 frames"),
              std::string::npos);
}

// However many frames start-up took (past the point where a float sum of 1/60 s frames no longer falls
// on the 0.02 s physics grid), the recorded solution clears on the frame the harness sees.
class StageRunnerStartTest : public StageRunnerTest, public ::testing::WithParamInterface<int> {};

TEST_P(StageRunnerStartTest, TheSameScriptClearsOnTheSameFrameHoweverLongStartUpTook) {
    const StarterStage& stage = StarterStages()[47];  // stage 48: seesaws, belts, hooks, three lines
    ASSERT_EQ(stage.StageId, 48);
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Load(SolutionPath(stage.JsonId).string(), script, error)) << error;
    const int expected = RunStage(stage, script, 2400);
    ASSERT_GT(expected, 0);

    Step(GetParam());
    app::Options options;
    options.StageLevel = stage.Level;
    options.StageId = stage.StageId;
    options.InputFile = SolutionPath(stage.JsonId).string();
    ASSERT_EQ(StageRunner::Install(options), StageRunner::Mode::Installed);
    TQDataManager::OnReadyOverride();
    StepRun(2500);
    ASSERT_TRUE(StageRunner::IsCleared());
    EXPECT_EQ(StageRunner::ClearFrame(), static_cast<std::uint64_t>(expected));
}

INSTANTIATE_TEST_SUITE_P(StartUpFrames, StageRunnerStartTest, ::testing::Values(1, 4, 1003));

TEST_F(StageRunnerTest, AnUnknownStageEndsTheRun) {
    app::Options options;
    options.StageLevel = 1;
    options.StageId = 99;
    ASSERT_EQ(StageRunner::Install(options), StageRunner::Mode::Installed);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(StageRunner::Start());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("--stage 1:99"), std::string::npos);
    EXPECT_TRUE(Driver().GetApp().QuitRequested());
    EXPECT_EQ(StageRunner::Finish(), StageRunner::ExitNoStage);
}

}  // namespace
}  // namespace lf::testing::board
