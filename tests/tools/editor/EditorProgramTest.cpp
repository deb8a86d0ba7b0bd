// The editor program: the headless picture of a stage and the command-line check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/stage/HintsFromSolution.h"
#include "data/stage/JsonToObjectUtil.h"
#include "app/verify/VerifyFixture.h"
#include "tools/ToolProcess.h"

namespace {

namespace fs = std::filesystem;

// Gives the path of the original stage file. Tests that let the program write to a stage copy it
// into Dir first; the check and the play-test read the original directly.
fs::path Stage(const char* Name) {
    return fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / Name;
}

class EditorProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps runs of the suite from other build trees on this machine out of the folder.
        Dir = fs::temp_directory_path() /
              ("linefuse-editor-program-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    static std::string Editor() {
        return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + tool_test::Program("linefuse-editor");
    }
    fs::path Dir;
};

TEST_F(EditorProgramTest, HeadlessScreenshotDrawsTheStageAndLeavesTheFileAlone) {
    const fs::path Copy = Dir / "0008.json";
    fs::copy_file(Stage("0008.json"), Copy);
    // Taken before the run, because the time of the last write also reveals a save that put the
    // same bytes back.
    const auto Before = fs::last_write_time(Copy);
    const fs::path Png = Dir / "editor.png";
    const tool_test::CommandRun R =
        tool_test::Run(Editor() + " --headless --screenshot " + tool_test::Quote(Png.string()) + " " +
                       tool_test::Quote(Copy.string()));
    ASSERT_EQ(R.Exit, 0) << R.Output;
    ASSERT_TRUE(fs::exists(Png)) << R.Output;
    std::ifstream In(Png, std::ios::binary);
    // A PNG file starts with an eight-byte signature whose second to fourth bytes are the letters
    // PNG. The zeros make a file that is too short fail the comparison instead of leaving the
    // buffer unset.
    char Magic[8] = {};
    In.read(Magic, 8);
    EXPECT_EQ(std::string(Magic + 1, 3), "PNG");
    EXPECT_GT(fs::file_size(Png), 10000u);  // a drawn board, not an empty picture
    EXPECT_EQ(fs::last_write_time(Copy), Before);
}

// The exit code separates three results: 0 for a sound document, 1 for one that can be read but
// breaks a rule of the game, 2 for one that cannot be read.
TEST_F(EditorProgramTest, CheckReportsSoundAndRejectedDocumentsByExitCode) {
    const tool_test::CommandRun Good =
        tool_test::Run(Editor() + " --check " + tool_test::Quote(Stage("0005.json").string()));
    EXPECT_EQ(Good.Exit, 0) << Good.Output;
    EXPECT_NE(Good.Output.find("sound"), std::string::npos) << Good.Output;

    const fs::path Bad = Dir / "odd.json";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the program opens it.
    std::ofstream(Bad)
        << R"({"colors":[{"id":"1","inspector":{"position":{},"rotation":{},"scale":{},"tag":"Ball2"}}]})";
    const tool_test::CommandRun Odd = tool_test::Run(Editor() + " --check " + tool_test::Quote(Bad.string()));
    EXPECT_EQ(Odd.Exit, 1) << Odd.Output;
    EXPECT_NE(Odd.Output.find("group Ball2 has 1 pieces"), std::string::npos) << Odd.Output;

    const fs::path Broken = Dir / "broken.json";
    // The id is a JSON number, where the reader expects a string.
    std::ofstream(Broken) << R"({"hints":[{"id":1}]})";
    const tool_test::CommandRun Unreadable =
        tool_test::Run(Editor() + " --check " + tool_test::Quote(Broken.string()));
    EXPECT_EQ(Unreadable.Exit, 2) << Unreadable.Output;
    EXPECT_NE(Unreadable.Output.find("unreadable"), std::string::npos) << Unreadable.Output;

    // With --headless but neither a screenshot nor a play-test asked for, the exit code is 2,
    // although this document can be read.
    EXPECT_EQ(tool_test::Run(Editor() + " --headless " + tool_test::Quote(Bad.string())).Exit, 2);
}

// --make-hints over a content folder: the stage with a solution gets one Line hint per straight piece of
// it, the stage without one is left byte for byte; one stage without a solution fails with exit 1.
TEST_F(EditorProgramTest, MakeHintsReplacesHintsOfStagesWithASolutionOnly) {
    const fs::path Source = fs::path(LINEFUSE_SOURCE_DIR) / "content";
    const fs::path Root = Dir / "content";
    fs::create_directories(Root / "stages");
    fs::create_directories(Root / "solutions");
    fs::copy(Source / "tables", Root / "tables", fs::copy_options::recursive);
    fs::copy_file(Stage("0006.json"), Root / "stages" / "0006.json");
    fs::copy_file(Source / "solutions" / "0006.json", Root / "solutions" / "0006.json");
    fs::copy_file(Stage("0009.json"), Root / "stages" / "0009.json");
    const auto ReadAll = [](const fs::path& F) {
        std::ifstream In(F, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    };
    const std::string Lone = ReadAll(Root / "stages" / "0009.json");

    const tool_test::CommandRun All =
        tool_test::Run(Editor() + " --make-hints " + tool_test::Quote(Root.string()));
    ASSERT_EQ(All.Exit, 0) << All.Output;
    EXPECT_NE(All.Output.find("hints made for 1 stage(s) with a solution; 1 stage(s) without a solution"),
              std::string::npos)
        << All.Output;
    std::vector<ObjectVO> Expected;
    std::string Error;
    ASSERT_TRUE(
        HintsFromSolution::FromSolutionText(ReadAll(Root / "solutions" / "0006.json"), Expected, Error));
    const lf::Json Doc =
        JsonToObjectUtil::ParseDocument(ReadAll(Root / "stages" / "0006.json"));
    const auto Hints = JsonToObjectUtil::GetJsonObjects(Doc, "hints");
    ASSERT_EQ(Hints.size(), Expected.size());
    for (std::size_t I = 0; I < Hints.size(); ++I) {
        const auto R = JsonToObjectUtil::JsonToObjectVO(Hints[I]);
        ASSERT_TRUE(R.has_value());
        EXPECT_EQ(R->Position, Expected[I].Position);
        EXPECT_EQ(R->Parameter, Expected[I].Parameter);
    }
    EXPECT_EQ(ReadAll(Root / "stages" / "0009.json"), Lone);

    const tool_test::CommandRun None = tool_test::Run(
        Editor() + " --make-hints " + tool_test::Quote((Root / "stages" / "0009.json").string()));
    EXPECT_EQ(None.Exit, 1) << None.Output;
    EXPECT_NE(None.Output.find("no solution"), std::string::npos) << None.Output;
    EXPECT_EQ(ReadAll(Root / "stages" / "0009.json"), Lone);

    // An explicit solution for a stage outside any content folder; a solution that draws nothing.
    const fs::path Loose = Dir / "loose.json";
    fs::copy_file(Stage("0009.json"), Loose);
    const tool_test::CommandRun Given =
        tool_test::Run(Editor() + " --make-hints " + tool_test::Quote(Loose.string()) + " " +
                       tool_test::Quote((Root / "solutions" / "0006.json").string()));
    EXPECT_EQ(Given.Exit, 0) << Given.Output;
    EXPECT_EQ(
        JsonToObjectUtil::GetJsonObjects(JsonToObjectUtil::ParseDocument(ReadAll(Loose)), "hints").size(),
        Expected.size());
    const fs::path Tap = Dir / "tap.json";
    std::ofstream(Tap) << R"({"touches":[{"frame":3,"phase":"began","x":10,"y":10},)"
                          R"({"frame":4,"phase":"ended","x":10,"y":10}]})";
    const std::string LooseBefore = ReadAll(Loose);
    const tool_test::CommandRun Nothing =
        tool_test::Run(Editor() + " --make-hints " + tool_test::Quote(Loose.string()) + " " +
                       tool_test::Quote(Tap.string()));
    EXPECT_EQ(Nothing.Exit, 1) << Nothing.Output;
    EXPECT_NE(Nothing.Output.find("draws no line"), std::string::npos) << Nothing.Output;
    EXPECT_EQ(ReadAll(Loose), LooseBefore);

    EXPECT_EQ(
        tool_test::Run(Editor() + " --make-hints " + tool_test::Quote((Dir / "missing.json").string())).Exit,
        2);
    EXPECT_EQ(tool_test::Run(Editor() + " --make-hints").Exit, 2);
}

// The bundled stages carry the hints their recorded solutions give (on stages about timing, with the
// moments to draw): a solution recorded again, or a stage redesigned, without its hints made again would
// show the player an old line or a wrong moment.
TEST_F(EditorProgramTest, TheBundledStagesHintsAreTheOnesTheirSolutionsGive) {
    const fs::path Source = fs::path(LINEFUSE_SOURCE_DIR) / "content";
    const fs::path Root = Dir / "content";
    fs::create_directories(Root);
    for (const char* Part : {"tables", "stages", "solutions"})
        fs::copy(Source / Part, Root / Part, fs::copy_options::recursive);
    const tool_test::CommandRun Made = tool_test::Run(Editor() + " --make-hints " + tool_test::Quote(Root.string()));
    ASSERT_EQ(Made.Exit, 0) << Made.Output;
    const auto HintsOf = [](const fs::path& F) {
        std::ifstream In(F, std::ios::binary);
        const lf::Json Doc = lf::Json::parse(
            std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>()), nullptr, false);
        return Doc.is_object() && Doc.contains("hints") ? Doc["hints"] : lf::Json();
    };
    int Stages = 0, Timed = 0;
    for (const fs::directory_entry& E : fs::directory_iterator(Source / "stages")) {
        if (E.path().extension() != ".json" || !fs::exists(Source / "solutions" / E.path().filename())) continue;
        ++Stages;
        const lf::Json Bundled = HintsOf(E.path());
        EXPECT_EQ(Bundled, HintsOf(Root / "stages" / E.path().filename()))
            << E.path().filename().string() << ": run linefuse-editor --make-hints content/";
        for (const lf::Json& H : Bundled) Timed += H.contains("parameter") && H["parameter"].contains("2");
    }
    EXPECT_GE(Stages, 60);
    EXPECT_GT(Timed, 0) << "the stages about timing have hints that say when to draw";
}

// The headless play-test: the stage's recorded solution clears it, no touches do not, and the picture of
// the last frame is written.
TEST_F(EditorProgramTest, HeadlessPlayTestReportsTheClearOrItsAbsence) {
    const fs::path Solution = fs::path(LINEFUSE_SOURCE_DIR) / "content" / "solutions" / "0001.json";
    const fs::path Png = Dir / "play.png";
    // The recorded touches are fed in through --input, and the same run also writes the picture,
    // so the two options must work together.
    const tool_test::CommandRun Clear = tool_test::Run(
        Editor() + " --headless --play --input " + tool_test::Quote(Solution.string()) + " --screenshot " +
        tool_test::Quote(Png.string()) + " " + tool_test::Quote(Stage("0001.json").string()));
    EXPECT_EQ(Clear.Exit, 0) << Clear.Output;
    EXPECT_NE(Clear.Output.find("cleared after "), std::string::npos) << Clear.Output;
    EXPECT_TRUE(fs::exists(Png));
    // No input is given, so --frames sets where the run ends. A stage that is not cleared has its
    // own exit code, 3, so a script can tell it from the 2 of a refused command line.
    const tool_test::CommandRun Idle = tool_test::Run(Editor() + " --headless --play --frames 200 " +
                                                      tool_test::Quote(Stage("0001.json").string()));
    EXPECT_EQ(Idle.Exit, 3) << Idle.Output;
    EXPECT_NE(Idle.Output.find("not cleared"), std::string::npos) << Idle.Output;
    // Together with --headless the same stage plays; --play alone is refused with 2.
    EXPECT_EQ(tool_test::Run(Editor() + " --play " + tool_test::Quote(Stage("0001.json").string())).Exit, 2);
}

// The check of a clearing play-test: the verifier's proof over the stage as it is, with the play-test's
// touches as its solution; a failing case is played again on the board.
TEST_F(EditorProgramTest, TheCheckOfAClearingPlayTestPassesASoundSolutionAndShowsWhatFails) {
    verify_test::WriteFixture(Dir / "content");
    const fs::path Root = Dir / "content";
    auto Play = [&](const char* Id, const fs::path& Png) {
        return tool_test::Run(Editor() + " --headless --play --verify --frames 2500 --input " +
                              tool_test::Quote((Root / "solutions" / Id).string()) + " --screenshot " +
                              tool_test::Quote(Png.string()) + " " + tool_test::Quote((Root / "stages" / Id).string()));
    };
    const tool_test::CommandRun Sound = Play("0001.json", Dir / "sound.png");
    EXPECT_EQ(Sound.Exit, 0) << Sound.Output;
    EXPECT_NE(Sound.Output.find("cleared after "), std::string::npos) << Sound.Output;
    EXPECT_NE(Sound.Output.find("\ncheck passed\n"), std::string::npos) << Sound.Output;
    EXPECT_EQ(Sound.Output.find("showing:"), std::string::npos) << Sound.Output;

    // Any line releases stage 5: its dots clear it, and the first of them is shown on the board.
    const fs::path Png = Dir / "dot.png";
    const tool_test::CommandRun Released = Play("0005.json", Png);
    EXPECT_EQ(Released.Exit, 1) << Released.Output;
    EXPECT_NE(Released.Output.find("\ncheck failed\n  dots clear it: ("), std::string::npos) << Released.Output;
    EXPECT_NE(Released.Output.find("\nshowing: a dot at ("), std::string::npos) << Released.Output;
    EXPECT_TRUE(fs::exists(Png)) << Released.Output;

    // Stage 6's line comes at the last moment: drawn later it fails, and that is what is shown.
    const tool_test::CommandRun Late = Play("0006.json", Dir / "late.png");
    EXPECT_EQ(Late.Exit, 1) << Late.Output;
    EXPECT_NE(Late.Output.find("drawn 0.25, 0.5 or 1 s late it does not clear"), std::string::npos) << Late.Output;
    EXPECT_NE(Late.Output.find("\nshowing: drawn 0.25 s late it does not clear"), std::string::npos) << Late.Output;

    EXPECT_EQ(tool_test::Run(Editor() + " --headless --verify " + tool_test::Quote((Root / "stages" / "0001.json").string()))
                  .Exit,
              2);
}

}  // namespace
