// The game program's single-stage runs end to end: the real start-up against the content server on
// loopback, then one stage played by its recorded solution (or by no touches at all).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/verify/ContentFolder.h"
#include "app/verify/StageTrial.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "support/ContentServerFixture.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Starts the built game binary headless for each test and judges it only from outside, by exit
// code and printed text. SetUp brings up the content server first, because Run puts its port and
// the private data folder on the command line. The tests tell three endings apart: exit code 0 for
// a cleared stage, 3 for a run that ends uncleared, and 2 for a stage argument that is refused.
class StageRunTest : public content_fixture::ContentServerFixture {
  protected:
    void SetUp() override {
        ContentServerFixture::SetUp();
        StartServer();
    }
    lf::testing::ProgramResult Run(std::vector<std::string> args) {
        const std::string program = std::string(LINEFUSE_BINARY_DIR) + "/linefuse";
        std::vector<std::string> all = {
            "--headless", "--content-url", "http://127.0.0.1:" + std::to_string(port_),
            "--data-dir", data_.string(),  "--frames",
            "100000"};
        // The caller's arguments go after the defaults, so "--frames 400" in a test follows the
        // "--frames 100000" already in the list.
        all.insert(all.end(), args.begin(), args.end());
        return lf::testing::RunProgram(program, all, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    }
    static std::string Solution(const char* name) {
        return (fs::path(LINEFUSE_SOURCE_DIR) / "content" / "solutions" / name).string();
    }
};

TEST_F(StageRunTest, AStageOfTheMasterDataIsClearedByItsRecordedSolution) {
    const auto r = Run({"--stage", "1:5", "--input", Solution("0005.json")});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(r.Out.find("\"stageCleared\":true"), std::string::npos) << r.Out;
    // The leading newline ties the match to the start of an output line, so the words inside a
    // longer line do not count.
    EXPECT_NE(r.Out.find("\ncleared after "), std::string::npos) << r.Out;
}

TEST_F(StageRunTest, AStageFileWithoutTouchesIsNotCleared) {
    const fs::path file = data_ / "stage.json";
    // This overload of copy_file throws if the target exists, so the data folder must not already
    // hold a stage.json.
    fs::copy_file(fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / "0001.json", file);
    const auto r = Run({"--stage-file", file.string(), "--frames", "400"});
    EXPECT_EQ(r.ExitCode, 3) << r.Err;
    EXPECT_NE(r.Out.find("\nnot cleared\n"), std::string::npos) << r.Out;
}

// The verifier's clear frame of a stage of the repository's content, played in this process.
int VerifierClearFrame(int stageId) {
    ContentFolder content;
    std::string error;
    EXPECT_TRUE(ContentFolder::Load(fs::path(LINEFUSE_SOURCE_DIR) / "content", content, error)) << error;
    const ContentStage* stage = content.FindStage(stageId);
    EXPECT_NE(stage, nullptr);
    if (!stage) return -1;
    lf::ScriptedInput script;
    EXPECT_TRUE(lf::ScriptedInput::Load(stage->SolutionPath.string(), script, error)) << error;
    const lf::testing::ScratchDir data;
    lf::io::Paths::SetDataDir(data.Path());
    verify::TrialSetup setup;
    setup.Content = &content;
    setup.Stage = stage;
    setup.Script = &script;
    const verify::TrialResult result = verify::PlayTrial(setup);
    EXPECT_TRUE(result.Cleared) << result.Error;
    return result.Cleared ? result.ClearFrame : -1;
}

// A slow start-up (the version file held back for a second: tens of thousands of headless frames) changes
// nothing the stage does: the recorded solutions clear on the verifier's frame.
TEST_F(StageRunTest, ASlowStartUpReplaysTheSolutionToTheVerifiersFrame) {
    StartServer({"--fault", "/prd/version.json.encrypted.zip=delay:1000"});
    for (int stage : {42, 48}) {
        SCOPED_TRACE(stage);
        const int expected = VerifierClearFrame(stage);
        ASSERT_GT(expected, 0);
        char name[16];
        std::snprintf(name, sizeof name, "%04d.json", stage);
        const auto r =
            Run({"--stage-file", (fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / name).string(),
                 "--input", Solution(name)});
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_NE(r.Out.find("\ncleared after " + std::to_string(expected) + " frames\n"), std::string::npos)
            << r.Out;
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
}

// --frames N is N frames of the stage, however many frames start-up took.
TEST_F(StageRunTest, FramesCountFromTheStagesFirstFrame) {
    StartServer({"--fault", "/prd/version.json.encrypted.zip=delay:300"});
    const fs::path file = data_ / "stage.json";
    fs::copy_file(fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / "0001.json", file);
    const auto r = Run({"--stage-file", file.string(), "--frames", "250"});
    EXPECT_EQ(r.ExitCode, 3) << r.Err;
    const auto report = nlohmann::json::parse(r.Out.substr(0, r.Out.find('\n')), nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.Out;
    EXPECT_EQ(report.value("stageFrames", 0), 250);
    EXPECT_GT(report.value("frames", 0), 250 + 10);  // start-up took frames too (the held-back file)
}

// A start-up that stops at the master-data error popup (nothing in the run can tap RETRY) ends the run.
TEST_F(StageRunTest, AStartUpThatStopsEndsTheRunWithoutPlaying) {
    StartServer({"--fault", "/prd/version.json.encrypted.zip=status:500"});
    const fs::path file = data_ / "stage.json";
    fs::copy_file(fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / "0001.json", file);
    const auto r = Run({"--stage-file", file.string(), "--frames", "600"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out;
    EXPECT_NE(r.Out.find("\nnot cleared\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Err.find("the stage was not played: start-up stopped"), std::string::npos) << r.Err;
}

TEST_F(StageRunTest, AnUnknownStageOrABadStageFileIsRefused) {
    auto r = Run({"--stage", "1:99"});
    EXPECT_EQ(r.ExitCode, 2) << r.Out;
    EXPECT_NE(r.Err.find("--stage 1:99"), std::string::npos) << r.Err;
    r = Run({"--stage-file", (data_ / "missing.json").string()});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("--stage-file"), std::string::npos) << r.Err;
}

}  // namespace
