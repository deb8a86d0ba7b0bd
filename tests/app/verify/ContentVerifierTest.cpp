// `linefuse --headless --verify-content DIR` end to end: the program over a small content folder, its
// table, its verdicts and exit codes, the stage filter, the time limit per play, and a frame count that
// agrees with the single-stage run of the same stage against the real content server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/verify/ContentVerifier.h"
#include "app/verify/VerifyFixture.h"
#include "support/ContentServerFixture.h"
#include "support/RunProgram.h"
#include "support/ScopedAffinity.h"

namespace {

using verify_test::fs::path;

// Runs the built program to its end with SDL's dummy video and audio drivers, so no display or
// sound device is needed. The tests judge a run only by what this returns: ExitCode, Out and Err.
lf::testing::ProgramResult Linefuse(const std::vector<std::string>& args) {
    return lf::testing::RunProgram(std::string(LINEFUSE_BINARY_DIR) + "/linefuse", args,
                                   "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
}

// The table row of `stage` split into its columns: stage, level, lines, points, frames, perturbed, no
// touches, dots, late, slow, verdict. Empty when the output has no such row.
std::vector<std::string> Row(const std::string& out, int stage) {
    // Rows are read word by word, so the padding between the columns does not matter. Two columns
    // can hold blanks, "no touches" and the verdict, and each is put together separately below.
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        // The whole first word is compared, so stage 1 does not match a row of stage 10. The first
        // match wins, which matters for stage 1: the closing line can also begin with the word 1,
        // as in "1 of 6 stages pass", and it comes after the table.
        if (first != std::to_string(stage)) continue;
        std::vector<std::string> cols{first};
        std::string w;
        // Takes level, lines, points, frames and perturbed, which makes six columns with the stage
        // number. The count is tested before the read, so the loop ends without swallowing the
        // first word of "no touches".
        for (int i = 0; i < 5 && words >> w;) cols.push_back(w), ++i;
        // "no touches" is "not cleared", "cleared N" or "-".
        words >> w;
        std::string noTouch = w;
        // A dash stands alone; otherwise the second word is joined on with one blank. That keeps
        // the column count the same for every kind of row and gives "cleared 31" a fixed prefix of
        // eight characters, which the stage 3 checks cut off.
        if (w != "-") {
            std::string second;
            words >> second;
            noTouch += " " + second;
        }
        cols.push_back(noTouch);
        for (int i = 0; i < 3 && words >> w;) cols.push_back(w), ++i;
        std::string rest;
        std::getline(words, rest);
        // The verdict is everything left on the line, blanks included, with the padding in front
        // of it removed. Several problems of one stage therefore stay together in the last column.
        cols.push_back(rest.substr(rest.find_first_not_of(' ')));
        return cols;
    }
    return {};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits would count as well:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// gtest builds a new fixture object for each test, so each one works on its own freshly written
// content folder. Of its six stages, 1 is sound, 2 has a solution that does not clear it, 3 has no
// solution and clears untouched, 4 has no document, 5 is cleared by any line, and 6 clears only
// just in time.
class ContentVerifierTest : public ::testing::Test {
  protected:
    void SetUp() override { verify_test::WriteFixture(dir_.Path()); }
    lf::testing::ScratchDir dir_;
};

TEST_F(ContentVerifierTest, EveryStageGetsAVerdictAndOneFailureFailsTheRun) {
    const auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--jobs", "4"});
    // One failing stage is enough for exit code 1. The other tests pin the rest: 0 when the chosen
    // stages all pass, 2 for a usage error.
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    // Indexes into the result of Row, in the order of the table. Columns comes last and so equals
    // their number, 11; a new table column needs its name here and a matching read in Row.
    enum { Stage, Level, Lines, Points, Frames, Perturbed, NoTouch, Dots, Late, Slow, Verdict, Columns };

    const auto sound = Row(r.Out, 1);
    ASSERT_EQ(sound.size(), std::size_t{Columns}) << r.Out;
    EXPECT_EQ(sound[Level], "1");
    EXPECT_EQ(sound[Lines], "1");
    EXPECT_EQ(sound[Points], "8");  // its touch points
    EXPECT_GT(std::stoi(sound[Frames]), 27) << "cleared after the line ends";
    EXPECT_LE(std::stoi(sound[Frames]), 2400);
    EXPECT_EQ(sound[Perturbed], "10/10");
    EXPECT_EQ(sound[NoTouch], "not cleared");
    // The first number counts the dots that leave the stage uncleared, so a full count is the good
    // result. Stage 5, where each dot clears, shows 0/12.
    EXPECT_EQ(sound[Dots], "12/12") << "no dot clears it";
    EXPECT_EQ(sound[Late], "3/3");
    EXPECT_GT(std::stoi(sound[Slow]), std::stoi(sound[Frames])) << "a slower line lands later";
    EXPECT_EQ(sound[Verdict], "PASS");

    // Stage 2's recorded line never clears it, so its moved, late and slow variants fail as well.
    // The verdict has to list each of these problems, not stop at the first.
    const auto useless = Row(r.Out, 2);
    ASSERT_EQ(useless.size(), std::size_t{Columns}) << r.Out;
    EXPECT_EQ(useless[Frames], "-");
    EXPECT_EQ(useless[Perturbed], "0/10");
    EXPECT_EQ(useless[Late], "0/3");
    EXPECT_EQ(useless[Slow], "-");
    EXPECT_NE(useless[Verdict].find("FAIL: the solution does not clear it within 2400 frames"), std::string::npos)
        << useless[Verdict];
    // Not all ten moved trials have to clear: seven are enough, so a stage passes with up to three
    // misses here.
    EXPECT_NE(useless[Verdict].find("0 of 10 trials (7 needed)"), std::string::npos) << useless[Verdict];
    EXPECT_NE(useless[Verdict].find("drawn 0.25, 0.5 or 1 s late it does not clear within 2400 frames"),
              std::string::npos)
        << useless[Verdict];
    EXPECT_NE(useless[Verdict].find("drawn 3 times slower it does not clear within 2400 frames"), std::string::npos)
        << useless[Verdict];

    // Without a recorded solution there is nothing to vary, yet the play without touches still
    // runs, and its result joins the same verdict.
    const auto empty = Row(r.Out, 3);
    ASSERT_EQ(empty.size(), std::size_t{Columns}) << r.Out;
    EXPECT_EQ(empty[Lines], "-");
    EXPECT_EQ(empty[NoTouch].rfind("cleared ", 0), 0u) << empty[NoTouch];
    EXPECT_NE(empty[Verdict].find("no recorded solution (solutions/0003.json)"), std::string::npos)
        << empty[Verdict];
    // substr(8) drops "cleared ", so a column of "cleared 31" must reappear in the verdict as "(on
    // frame 31)".
    EXPECT_NE(empty[Verdict].find("; it clears without touches (on frame " + empty[NoTouch].substr(8) + ")"),
              std::string::npos)
        << empty[Verdict];

    // The stage table names stage 4 but there is no document to build a board from. Its row still
    // appears, with a dash where a play would have given a result.
    const auto missing = Row(r.Out, 4);
    ASSERT_EQ(missing.size(), std::size_t{Columns}) << r.Out;
    EXPECT_EQ(missing[NoTouch], "-");
    EXPECT_EQ(missing[Dots], "-");
    EXPECT_NE(missing[Verdict].find("no stage document 0004.json"), std::string::npos) << missing[Verdict];

    // Any line releases stage 5's pieces: its "solution" clears it, and so does every dot.
    const auto released = Row(r.Out, 5);
    ASSERT_EQ(released.size(), std::size_t{Columns}) << r.Out;
    EXPECT_NE(released[Frames], "-");
    EXPECT_EQ(released[NoTouch], "not cleared");
    EXPECT_EQ(released[Dots], "0/12");
    EXPECT_NE(released[Verdict].find("FAIL: dots clear it: ("), std::string::npos) << released[Verdict];
    EXPECT_NE(released[Verdict].find(", and 8 more"), std::string::npos) << "four listed" << released[Verdict];

    // Stage 6's line comes at the last moment: on time it clears; later or slower it does not.
    const auto lastMoment = Row(r.Out, 6);
    ASSERT_EQ(lastMoment.size(), std::size_t{Columns}) << r.Out;
    EXPECT_LE(std::stoi(lastMoment[Frames]), 2400);
    // 15 frames are the shortest delay tried, 0.25 s at 60 frames a second. A clear after frame
    // 2385 therefore leaves no room for it: 2386 + 15 = 2401 is already past the limit of 2400.
    EXPECT_GT(std::stoi(lastMoment[Frames]), 2400 - 15);
    EXPECT_EQ(lastMoment[Dots], "12/12");
    EXPECT_EQ(lastMoment[Late], "0/3");
    EXPECT_EQ(lastMoment[Slow], "-");
    EXPECT_LT(std::stoi(lastMoment[Perturbed]), 10) << "some moved trials start too late";
    EXPECT_NE(lastMoment[Verdict].find("drawn 0.25, 0.5 or 1 s late"), std::string::npos) << lastMoment[Verdict];
    EXPECT_NE(lastMoment[Verdict].find("drawn 3 times slower"), std::string::npos) << lastMoment[Verdict];
    // On time the line does clear, so the verdict may blame only the delayed and slowed plays.
    EXPECT_EQ(lastMoment[Verdict].find("solution does not clear"), std::string::npos) << lastMoment[Verdict];

    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the header line.
    EXPECT_EQ(r.Out.rfind("stage level lines points frames perturbed no touches      dots late  slow verdict\n", 0),
              0u)
        << r.Out;
    EXPECT_NE(r.Out.find("\n1 of 6 stages pass; failing: 2, 3, 4, 5, 6 (seed 1, 4 jobs, "), std::string::npos)
        << r.Out;
}

TEST_F(ContentVerifierTest, TheReportNamesEveryFailingCaseForTools) {
    const std::string report = dir_.Path() + "/report.json";
    const auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1,5,6",
                             "--verify-report", report, "--seed", "3"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // fails the is_object check and gets the report printed, where a throw would hide it.
    const auto json = nlohmann::json::parse(verify_test::ReadText(report), nullptr, false);
    ASSERT_TRUE(json.is_object()) << verify_test::ReadText(report);
    EXPECT_EQ(json["seed"], 3);
    // Entries follow the order 1, 5, 6, and the indexes 0 to 2 below rely on that.
    ASSERT_EQ(json["stages"].size(), 3u);
    const auto& sound = json["stages"][0];
    EXPECT_EQ(sound["stage"], 1);
    EXPECT_TRUE(sound["passed"].get<bool>());
    EXPECT_TRUE(sound["problems"].empty());
    EXPECT_GT(sound["frames"].get<int>(), 27);
    EXPECT_EQ(sound["dotsPlayed"], 12);

    const auto& released = json["stages"][1];
    EXPECT_FALSE(released["passed"].get<bool>());
    // The report holds all twelve clearing dots, while the table's verdict names four and sums up
    // the rest.
    ASSERT_EQ(released["dotClears"].size(), 12u);
    for (const auto& d : released["dotClears"]) {
        EXPECT_GT(d["frame"].get<int>(), 24);
        EXPECT_LE(std::abs(d["x"].get<double>()), 3.2);
    }
    EXPECT_TRUE(released["lateFailed"].empty());
    EXPECT_FALSE(released["slowFailed"].get<bool>());

    const auto& lastMoment = json["stages"][2];
    // Delays are given in frames: 0.25, 0.5 and 1 s at 60 frames a second are 15, 30 and 60.
    EXPECT_EQ(lastMoment["lateFailed"], nlohmann::json::array({15, 30, 60}));
    EXPECT_TRUE(lastMoment["slowFailed"].get<bool>());
    EXPECT_FALSE(lastMoment["perturbedFailed"].empty());
    // Trials are numbered from 1, so the ten of them run from 1 to 10.
    for (const auto& t : lastMoment["perturbedFailed"]) EXPECT_TRUE(t.get<int>() >= 1 && t.get<int>() <= 10);
    EXPECT_TRUE(lastMoment["dotClears"].empty());
    EXPECT_FALSE(lastMoment["noTouchClears"].get<bool>());
}

TEST_F(ContentVerifierTest, TheDotGridCanBeTakenWholeOrFiner) {
    auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "5", "--verify-dots", "3",
                       "--verify-dot-spacing", "1.1"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    ASSERT_FALSE(Row(r.Out, 5).empty()) << r.Out;
    EXPECT_EQ(Row(r.Out, 5)[7], "0/3");
    EXPECT_NE(Row(r.Out, 5).back().find("dots clear it: ("), std::string::npos);
    // The verdict lists up to four places by name. With three dots nothing is left over, so the
    // word "more" must not appear.
    EXPECT_EQ(Row(r.Out, 5).back().find("more"), std::string::npos) << "three places only";

    // Every place of a coarse grid: fewer than 12 of them are too few to prove anything.
    r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1", "--verify-dots", "0",
                  "--verify-dot-spacing", "2.5"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    const auto coarse = Row(r.Out, 1);
    ASSERT_FALSE(coarse.empty()) << r.Out;
    // Stage 1 passes with the default grid, so the failure here comes from the grid alone: too few
    // places count as a problem even when no dot clears the stage.
    EXPECT_NE(coarse.back().find("empty places for dots (12 needed)"), std::string::npos) << coarse.back();
}

// Without --jobs it starts a worker per processor it may run on: two under `taskset -c 0,1`, where
// std::thread::hardware_concurrency() would count the whole machine.
TEST_F(ContentVerifierTest, WithoutJobsItStartsAWorkerPerProcessorItMayRunOn) {
    // The limit must be in place before the program starts, because a child process inherits the
    // processors its parent may use. The object lives until the end of the test and so covers the
    // whole run.
    lf::testing::ScopedAffinity two(2);
    if (!two.Ok()) GTEST_SKIP() << "this machine lets the test use fewer than two processors";
    const auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1"});
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_NE(r.Out.find("\nall 1 stages pass (seed 1, 2 jobs, "), std::string::npos) << r.Out;
}

TEST_F(ContentVerifierTest, TheStageListLimitsTheRunAndUnknownStagesAreUsageErrors) {
    // Mixes a single number with a range whose ends are equal, which must select just that one
    // stage.
    auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1,3-3"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    EXPECT_EQ(Row(r.Out, 1).size(), 11u);
    EXPECT_EQ(Row(r.Out, 3).size(), 11u);
    EXPECT_TRUE(Row(r.Out, 2).empty()) << r.Out;
    EXPECT_TRUE(Row(r.Out, 4).empty()) << r.Out;

    r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1"});
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_NE(r.Out.find("\nall 1 stages pass (seed 1, "), std::string::npos) << r.Out;

    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{"--verify-stages", "2-9"}, "no stage 7, 8, 9 in tables/stage.json"},
        {{"--verify-stages", "3,,4"}, "--verify-stages: expected stage numbers"},
        {{"--verify-stages", "5-2"}, "--verify-stages: expected stage numbers"},
        {{"--jobs", "0"}, "--jobs: expected a whole number from 1 to 256"},
        {{"--verify-dots", "-1"}, "--verify-dots: expected a whole number from 0 to 10000"},
        {{"--verify-dot-spacing", "0.01"}, "--verify-dot-spacing: expected world units from 0.05 to 10"},
    };
    // Each case adds its bad option to an otherwise valid command line, so the exit code and
    // message can only come from that option. Args[1], the bad value, tells the cases apart when
    // one fails.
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
    // The limit holds for each play on its own. It is set so low that no play can finish, yet the
    // run must still end by itself and print a full row.
    const auto r = Linefuse({"--headless", "--verify-content", dir_.Path(), "--verify-stages", "1",
                             "--verify-time-limit", "0.01"});
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    const auto row = Row(r.Out, 1);
    ASSERT_EQ(row.size(), 11u) << r.Out;
    EXPECT_EQ(row[5], "0/10");
    // The look for empty places is stopped too, so there are no dot plays: the play without touches,
    // the solution, ten moved trials, three late plays and the slow one.
    EXPECT_EQ(Count(row[10], "took longer than 0.01 s and was stopped"), 17) << row[10];
    EXPECT_EQ(row[7], "-");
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
    ASSERT_EQ(row.size(), 11u) << verified.Out << verified.Err;

    // Both runs read the same document and the same solution from the content folder, so a
    // difference in frames can only come from how the two play them. The value 1:1 is level, then
    // stage.
    const auto single =
        Linefuse({"--headless", "--content-url", "http://127.0.0.1:" + std::to_string(port_), "--data-dir",
                  data_.string(), "--frames", "100000", "--stage", "1:1", "--stage-file",
                  content.Path() + "/stages/0001.json", "--input", content.Path() + "/solutions/0001.json"});
    EXPECT_EQ(single.ExitCode, 0) << single.Out << single.Err;
    // The line breaks and words around the number make it match whole: 31 is not found in 310.
    // Were the verifier's column a dash, the search would fail too.
    EXPECT_NE(single.Out.find("\ncleared after " + row[4] + " frames\n"), std::string::npos)
        << "verifier: " << row[4] << "\n"
        << single.Out;
}

}  // namespace
