// scripts/stage-check.py check, the designer's proof of one stage document and its solution, gives the
// verifier's own answer: for a stage that passes, a stage with moving gimmicks and a solution that does not
// clear, its table row, verdict and exit code are those of `linefuse --headless --verify-content` on the
// content folder the files come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using lf::testing::ProgramResult;
using lf::testing::RunProgram;
using lf::testing::ScratchDir;

const fs::path kSource = fs::path(LINEFUSE_SOURCE_DIR);
const std::string kEnvironment = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

// The verifier's table row of `stage` in `out` (the line whose first column is the stage), or "".
std::string RowOf(const std::string& out, int stage) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == std::to_string(stage)) return line;
    }
    return "";
}

ProgramResult Verify(const fs::path& content, const std::string& stages) {
    return RunProgram(std::string(LINEFUSE_BINARY_DIR) + "/linefuse",
                      {"--headless", "--verify-content", content.string(), "--verify-stages", stages, "--jobs", "2"},
                      kEnvironment);
}

ProgramResult StageCheck(const fs::path& stage, const fs::path& solution) {
    return RunProgram(LINEFUSE_PYTHON, {(kSource / "scripts" / "stage-check.py").string(), "--build",
                                        LINEFUSE_BINARY_DIR, "check", stage.string(), solution.string(), "--jobs", "2"},
                      kEnvironment);
}

// The last non-empty line: stage-check's own PASS or FAIL.
std::string LastLine(const std::string& out) {
    std::istringstream lines(out);
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) last = line;
    return last;
}

void ExpectSameAnswer(const ProgramResult& verifier, const ProgramResult& check, int stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const std::string row = RowOf(verifier.Out, stage);
    ASSERT_FALSE(row.empty()) << verifier.Out << verifier.Err;
    EXPECT_EQ(RowOf(check.Out, stage), row) << check.Out << check.Err;
    const bool passed = verifier.ExitCode == 0;
    EXPECT_EQ(check.ExitCode, passed ? 0 : 1) << check.Out << check.Err;
    EXPECT_EQ(LastLine(check.Out), passed ? "PASS" : "FAIL");
}

TEST(StageCheckTest, TheRepositorysStagesGetTheVerifiersRowAndVerdict) {
    const ProgramResult verifier = Verify(kSource / "content", "5,48");
    ASSERT_NE(verifier.ExitCode, 2) << verifier.Out << verifier.Err;
    for (int stage : {5, 48}) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.json", stage);
        ExpectSameAnswer(verifier,
                         StageCheck(kSource / "content" / "stages" / name, kSource / "content" / "solutions" / name),
                         stage);
    }
}

TEST(StageCheckTest, ASolutionThatDoesNotClearFailsInBoth) {
    ScratchDir scratch;
    const fs::path content = fs::path(scratch.Path()) / "content";
    fs::create_directories(content / "stages");
    fs::create_directories(content / "solutions");
    fs::copy(kSource / "content" / "tables", content / "tables", fs::copy_options::recursive);
    fs::copy_file(kSource / "content" / "stages" / "0005.json", content / "stages" / "0005.json");
    // One dot in the top corner, far from the pieces: the stage stays as it is.
    std::ofstream(content / "solutions" / "0005.json")
        << R"({"touches": [{"frame": 10, "phase": "began", "x": 40, "y": 1100},)"
        << R"( {"frame": 11, "phase": "ended", "x": 40, "y": 1100}]})";
    const ProgramResult verifier = Verify(content, "5");
    EXPECT_EQ(verifier.ExitCode, 1) << verifier.Out << verifier.Err;
    EXPECT_NE(RowOf(verifier.Out, 5).find("FAIL"), std::string::npos) << verifier.Out;
    ExpectSameAnswer(verifier, StageCheck(content / "stages" / "0005.json", content / "solutions" / "0005.json"), 5);
}

}  // namespace
