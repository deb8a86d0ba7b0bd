// The editor program: the headless picture of a stage and the command-line check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/ToolProcess.h"

namespace {

namespace fs = std::filesystem;

fs::path Stage(const char* Name) {
    return fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / Name;
}

class EditorProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() /
              ("linefuse-editor-program-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
    const auto Before = fs::last_write_time(Copy);
    const fs::path Png = Dir / "editor.png";
    const tool_test::CommandRun R =
        tool_test::Run(Editor() + " --headless --screenshot " + tool_test::Quote(Png.string()) + " " +
                       tool_test::Quote(Copy.string()));
    ASSERT_EQ(R.Exit, 0) << R.Output;
    ASSERT_TRUE(fs::exists(Png)) << R.Output;
    std::ifstream In(Png, std::ios::binary);
    char Magic[8] = {};
    In.read(Magic, 8);
    EXPECT_EQ(std::string(Magic + 1, 3), "PNG");
    EXPECT_GT(fs::file_size(Png), 10000u);  // a drawn board, not an empty picture
    EXPECT_EQ(fs::last_write_time(Copy), Before);
}

TEST_F(EditorProgramTest, CheckReportsSoundAndRejectedDocumentsByExitCode) {
    const tool_test::CommandRun Good =
        tool_test::Run(Editor() + " --check " + tool_test::Quote(Stage("0005.json").string()));
    EXPECT_EQ(Good.Exit, 0) << Good.Output;
    EXPECT_NE(Good.Output.find("sound"), std::string::npos) << Good.Output;

    const fs::path Bad = Dir / "odd.json";
    std::ofstream(Bad)
        << R"({"colors":[{"id":"1","inspector":{"position":{},"rotation":{},"scale":{},"tag":"Ball2"}}]})";
    const tool_test::CommandRun Odd = tool_test::Run(Editor() + " --check " + tool_test::Quote(Bad.string()));
    EXPECT_EQ(Odd.Exit, 1) << Odd.Output;
    EXPECT_NE(Odd.Output.find("group Ball2 has 1 pieces"), std::string::npos) << Odd.Output;

    const fs::path Broken = Dir / "broken.json";
    std::ofstream(Broken) << R"({"hints":[{"id":1}]})";
    const tool_test::CommandRun Unreadable =
        tool_test::Run(Editor() + " --check " + tool_test::Quote(Broken.string()));
    EXPECT_EQ(Unreadable.Exit, 2) << Unreadable.Output;
    EXPECT_NE(Unreadable.Output.find("unreadable"), std::string::npos) << Unreadable.Output;

    EXPECT_EQ(tool_test::Run(Editor() + " --headless " + tool_test::Quote(Bad.string())).Exit, 2);
}

}  // namespace
