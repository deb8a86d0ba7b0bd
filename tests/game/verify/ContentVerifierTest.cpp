// `linefuse --headless --verify-content DIR` end to end: the program over a small content folder, its
// table, its verdicts and exit codes, the stage filter, the time limit per play, and a frame count that
// agrees with the single-stage run of the same stage against the real content server.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "game/verify/VerifyFixture.h"
#include "support/ContentServerFixture.h"
#include "support/RunProgram.h"
#include "support/ScopedAffinity.h"

namespace {

using verify_test::fs::path;

lf::testing::ProgramResult Linefuse(const std::vector<std::string>& args) {
    return lf::testing::RunProgram(std::string(LINEFUSE_BINARY_DIR) + "/linefuse", args,
                                   "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
}

// The table row of `stage` split into its columns: stage, level, lines, points, frames, perturbed, no
// touches, verdict. Empty when the output has no such row.
std::vector<std::string> Row(const std::string& out, int stage) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != std::to_string(stage)) continue;
        std::vector<std::string> cols{first};
        std::string w;
        for (int i = 0; i < 5 && words >> w;) cols.push_back(w), ++i;
        // "no touches" is "not cleared", "cleared N" or "-".
        words >> w;
        std::string noTouch = w;
        if (w != "-") {
            std::string second;
            words >> second;
            noTouch += " " + second;
        }
        cols.push_back(noTouch);
        std::string rest;
        std::getline(words, rest);
        cols.push_back(rest.substr(rest.find_first_not_of(' ')));
        return cols;
    }
    return {};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ContentVerifierTest : public ::testing::Test {
  protected:
    void SetUp() override { verify_test::WriteFixture(dir_.Path()); }
    lf::testing::ScratchDir dir_;
};

TEST_F(ContentVerifierTest, EveryStageGetsAVerdictAndOneFailureFailsTheRun) {
    const auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--jobs", "8"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;

    const auto sound = Row(r.Out, 1);
    ASSERT_EQ(sound.size(), 8u) << r.Out;
    EXPECT_EQ(sound[1], "1");
    EXPECT_EQ(sound[2], "1");  // one line
    EXPECT_EQ(sound[3], "8");  // its touch points
    EXPECT_GT(std::stoi(sound[4]), 27) << "cleared after the line ends";
    EXPECT_LE(std::stoi(sound[4]), 2400);
    EXPECT_EQ(sound[5], "10/10");
    EXPECT_EQ(sound[6], "not cleared");
    EXPECT_EQ(sound[7], "PASS");

    const auto useless = Row(r.Out, 2);
    ASSERT_EQ(useless.size(), 8u) << r.Out;
    EXPECT_EQ(useless[4], "-");
    EXPECT_EQ(useless[5], "0/10");
    EXPECT_NE(useless[7].find("FAIL: the solution does not clear it within 2400 frames"), std::string::npos)
        << useless[7];
    EXPECT_NE(useless[7].find("0 of 10 trials (7 needed)"), std::string::npos) << useless[7];

    const auto empty = Row(r.Out, 3);
    ASSERT_EQ(empty.size(), 8u) << r.Out;
    EXPECT_EQ(empty[2], "-");
    EXPECT_EQ(empty[6].rfind("cleared ", 0), 0u) << empty[6];
    EXPECT_NE(empty[7].find("no recorded solution (solutions/0003.json)"), std::string::npos) << empty[7];
    EXPECT_NE(empty[7].find("; it clears without touches (on frame " + empty[6].substr(8) + ")"),
              std::string::npos)
        << empty[7];

    const auto missing = Row(r.Out, 4);
    ASSERT_EQ(missing.size(), 8u) << r.Out;
    EXPECT_EQ(missing[6], "-");
    EXPECT_NE(missing[7].find("no stage document 0004.json"), std::string::npos) << missing[7];

    EXPECT_EQ(r.Out.rfind("stage level lines points frames perturbed no touches", 0), 0u) << r.Out;
    EXPECT_NE(r.Out.find("\n1 of 4 stages pass; failing: 2, 3, 4 (seed 1, 8 jobs, "), std::string::npos)
        << r.Out;
}

// Without --jobs it starts a worker per processor it may run on: two under `taskset -c 0,1`, where
// std::thread::hardware_concurrency() would count the whole machine.
TEST_F(ContentVerifierTest, WithoutJobsItStartsAWorkerPerProcessorItMayRunOn) {
    lf::testing::ScopedAffinity two(2);
    if (!two.Ok()) GTEST_SKIP() << "this machine lets the test use fewer than two processors";
    const auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1"});
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_NE(r.Out.find("\nall 1 stages pass (seed 1, 2 jobs, "), std::string::npos) << r.Out;
}

TEST_F(ContentVerifierTest, TheStageListLimitsTheRunAndUnknownStagesAreUsageErrors) {
    auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1,3-3"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    EXPECT_EQ(Row(r.Out, 1).size(), 8u);
    EXPECT_EQ(Row(r.Out, 3).size(), 8u);
    EXPECT_TRUE(Row(r.Out, 2).empty()) << r.Out;
    EXPECT_TRUE(Row(r.Out, 4).empty()) << r.Out;

    r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1"});
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_NE(r.Out.find("\nall 1 stages pass (seed 1, "), std::string::npos) << r.Out;

    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{"--verify-stages", "2-9"}, "no stage 5, 6, 7, 8, 9 in tables/stage.json"},
        {{"--verify-stages", "3,,4"}, "--verify-stages: expected stage numbers"},
        {{"--verify-stages", "5-2"}, "--verify-stages: expected stage numbers"},
        {{"--jobs", "0"}, "--jobs: expected a whole number from 1 to 256"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--verify-content", dir_.Path()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        r = Linefuse(args);
        EXPECT_EQ(r.ExitCode, 2) << c.Args[1];
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
    r = Linefuse({"--headless", "--verify-content", dir_.Path() + "/nothing-here"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("not a content folder"), std::string::npos) << r.Err;
    r = Linefuse({"--headless", "--verify-stages", "1"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("go with --verify-content"), std::string::npos) << r.Err;
}

TEST_F(ContentVerifierTest, APlayPastTheTimeLimitFailsItsStageInsteadOfHangingTheRun) {
    const auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1",
                             "--verify-time-limit", "0.01"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    const auto row = Row(r.Out, 1);
    ASSERT_EQ(row.size(), 8u) << r.Out;
    EXPECT_EQ(row[5], "0/10");
    EXPECT_EQ(Count(row[7], "took longer than 0.01 s and was stopped"), 12) << row[7];
}

// Script frame 1 is the frame in which the board is built in both, so a designer's single-stage run and
// the verifier agree to the frame. (The run ends at the clear; the frame budget is large because
// start-up waits for the downloads, which fast frames do not shorten.)
class VerifierAgreesWithStageRunTest : public content_fixture::ContentServerFixture {};

TEST_F(VerifierAgreesWithStageRunTest, TheSolutionClearsOnTheSameFrameBothWays) {
    StartServer();
    lf::testing::ScratchDir content;
    verify_test::WriteFixture(content.Path());
    const auto verified =
        Linefuse({"--headless", "--verify-content", content.Path(), "--verify-stages", "1"});
    const auto row = Row(verified.Out, 1);
    ASSERT_EQ(row.size(), 8u) << verified.Out << verified.Err;

    const auto single =
        Linefuse({"--headless", "--content-url", "http://127.0.0.1:" + std::to_string(port_), "--data-dir",
                  data_.string(), "--frames", "100000", "--stage", "1:1", "--stage-file",
                  content.Path() + "/stages/0001.json", "--input", content.Path() + "/solutions/0001.json"});
    EXPECT_EQ(single.ExitCode, 0) << single.Out << single.Err;
    EXPECT_NE(single.Out.find("\ncleared after " + row[4] + " frames\n"), std::string::npos)
        << "verifier: " << row[4] << "\n"
        << single.Out;
}

}  // namespace
