// The game program's single-stage runs end to end: the real start-up against the content server on
// loopback, then one stage played by its recorded solution (or by no touches at all).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

TEST_F(StageRunTest, AnUnknownStageOrABadStageFileIsRefused) {
    auto r = Run({"--stage", "1:99"});
    EXPECT_EQ(r.ExitCode, 2) << r.Out;
    EXPECT_NE(r.Err.find("--stage 1:99"), std::string::npos) << r.Err;
    r = Run({"--stage-file", (data_ / "missing.json").string()});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("--stage-file"), std::string::npos) << r.Err;
}

}  // namespace
