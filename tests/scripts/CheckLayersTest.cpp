// scripts/check-layers.py, the layer check that CTest runs over the tree: it passes the repository as it
// is, and fails once an upward include or an engine library's header is planted in a copy of src/.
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

// Runs the layer check as a separate program on throwaway source trees and judges it by exit code
// and printed report. Two kinds of tree are used: a full copy of the repository's src/ with one
// bad line planted, and a handful of tiny files written by the fixture. In these tests exit code 0
// means the tree passes, 1 means breaches were found and 2 means the tree could not be checked as
// given. A tree must be complete on disk before Check runs, since the script reads it from there.
const fs::path kScript = fs::path(LINEFUSE_SOURCE_DIR) / "scripts" / "check-layers.py";

// Root is the folder that holds src/, not src/ itself.
ProgramResult Check(const fs::path& Root) {
    return RunProgram(LINEFUSE_PYTHON, {kScript.string(), Root.string()});
}

std::string Read(const fs::path& File) {
    std::ifstream In(File);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

// Replaces a file that already exists. The stream is a temporary, closed at the end of its
// statement, so the text is on disk before the script starts.
void Write(const fs::path& File, const std::string& Text) {
    fs::create_directories(File.parent_path());
    std::ofstream(File) << Text;
}

// Puts Line after the first line of File (its own header's include or #pragma once).
void Plant(const fs::path& File, const std::string& Line) {
    const std::string Text = Read(File);
    const std::size_t Eol = Text.find('\n');
    // Read gives an empty string for a file it cannot open, so a wrong path in the table is also
    // caught here.
    ASSERT_NE(Eol, std::string::npos) << File;
    Write(File, Text.substr(0, Eol + 1) + Line + "\n" + Text.substr(Eol + 1));
}

// A copy of the repository's src/ in a fresh folder (the script reads ROOT/src).
class CopiedTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty path, Root() / "src" would be a relative path and the copy would land in
        // the working directory.
        ASSERT_FALSE(dir_.Path().empty());
        fs::copy(fs::path(LINEFUSE_SOURCE_DIR) / "src", Root() / "src", fs::copy_options::recursive);
    }
    fs::path Root() const { return fs::path(dir_.Path()); }

    // GoogleTest builds a new fixture object for each test, so each planted line gets its own
    // folder and cannot show up in another test's report.
    ScratchDir dir_;
};

// The baseline for the planted cases: the copy passes untouched, so a failure there comes from the
// planted line.
TEST_F(CopiedTreeTest, TheTreeAsItIsPasses) {
    const ProgramResult R = Check(Root());
    EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_NE(R.Out.find("every include goes down"), std::string::npos) << R.Out;
}

struct Planted {
    const char* File;  // under src/
    const char* Line;
    const char* Expected;  // in the report, after "FILE:2: "
};

class PlantedInCopyTest : public CopiedTreeTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedInCopyTest, FailsAndNamesTheFileAndLine) {
    const Planted& P = GetParam();
    Plant(Root() / "src" / P.File, P.Line);
    const ProgramResult R = Check(Root());
    EXPECT_EQ(R.ExitCode, 1) << R.Out << R.Err;
    // The 2 is fixed because Plant inserts straight after the first line.
    const std::string Where = std::string("src/") + P.File + ":2: " + P.Expected;
    EXPECT_NE(R.Out.find(Where), std::string::npos) << "expected \"" << Where << "\" in:\n" << R.Out;
}

// The first six rows plant library headers outside platform/, the last four plant upward includes.
// Two rows also vary the spelling: "httplib.h" in quotes is still reported as <httplib.h>, and
// "../app/StageRunner.h" is resolved from util/ to app/StageRunner.h.
INSTANTIATE_TEST_SUITE_P(
    EngineHeadersAndUpwardIncludes, PlantedInCopyTest,
    ::testing::Values(
        Planted{"services/StageService.cpp", "#include <box2d/box2d.h>", "Box2D header <box2d/box2d.h>"},
        Planted{"data/master/TQParseManager.cpp", "#include <zip.h>", "libzip header <zip.h>"},
        Planted{"game/DrawLine.cpp", "#include <openssl/evp.h>", "OpenSSL header <openssl/evp.h>"},
        Planted{"ui/popup/BasePopup.cpp", "#include <SDL.h>", "SDL header <SDL.h>"},
        Planted{"data/dao/BaseDAO.cpp", "#include <sqlcipher/sqlite3.h>",
                "SQLite/SQLCipher header <sqlcipher/sqlite3.h>"},
        Planted{"core/TQGameManager.cpp", "#include \"httplib.h\"", "cpp-httplib header <httplib.h>"},
        Planted{"data/master/TQDataManager.cpp", "#include \"ui/popup/PopupCommon.h\"",
                "upward include of ui/popup/PopupCommon.h (data is below ui)"},
        Planted{"services/SVC.h", "#include \"core/TQGameManager.h\"",
                "upward include of core/TQGameManager.h (services is below core)"},
        Planted{"util/TQUtil.cpp", "#include \"../app/StageRunner.h\"",
                "upward include of app/StageRunner.h (util is below app)"},
        Planted{"platform/scene/Component.cpp", "#include \"util/TQUtil.h\"",
                "upward include of util/TQUtil.h (platform is below util)"}));

// The finer rules, on a tree of a few files.
class SmallTreeTest : public ::testing::Test {
  protected:
    // A legal chain from top to bottom: main.cpp includes ui, ui includes data, data includes
    // platform, and the library headers appear in platform alone. The tests below add files to it,
    // so the breaches they expect come from those additions.
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        Write(Src() / "platform/io/Zip.cpp",
              "#include <zip.h>\n#include <openssl/evp.h>\n#include \"platform/io/Zip.h\"\n");
        Write(Src() / "platform/io/Zip.h", "#pragma once\n");
        Write(Src() / "data/dao/Dao.h", "#pragma once\n#include \"platform/io/Zip.h\"\n");
        Write(Src() / "ui/popup/Popup.h", "#pragma once\n#include \"data/dao/Dao.h\"\n");
        Write(Src() / "main.cpp", "#include \"ui/popup/Popup.h\"\n");
    }
    fs::path Src() const { return fs::path(dir_.Path()) / "src"; }

    ScratchDir dir_;
};

TEST_F(SmallTreeTest, DownwardIncludesAndEngineHeadersInsidePlatformPass) {
    const ProgramResult R = Check(dir_.Path());
    EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
}

TEST_F(SmallTreeTest, CommentedOutIncludesAndLibraryNamesInTextAreNotIncludes) {
    Write(Src() / "data/dao/Dao.cpp",
          "#include \"data/dao/Dao.h\"\n"
          "// #include \"ui/popup/Popup.h\"\n"
          "/* #include <box2d/box2d.h>\n"
          "   #include \"ui/popup/Popup.h\" */\n"
          "const char* Name = \"#include <zip.h>\";\n");
    const ProgramResult R = Check(dir_.Path());
    EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
}

TEST_F(SmallTreeTest, AnIncludeAfterABlockCommentKeepsItsLineNumber) {
    Write(Src() / "data/dao/Dao.cpp", "/* one\n   two */\n#include \"ui/popup/Popup.h\"\n");
    const ProgramResult R = Check(dir_.Path());
    EXPECT_EQ(R.ExitCode, 1) << R.Out << R.Err;
    EXPECT_NE(R.Out.find("src/data/dao/Dao.cpp:3: upward include of ui/popup/Popup.h"), std::string::npos)
        << R.Out;
}

TEST_F(SmallTreeTest, EveryBreachIsListed) {
    Write(Src() / "data/dao/Dao.cpp", "#include \"ui/popup/Popup.h\"\n#include <box2d/box2d.h>\n");
    // The extra spaces are deliberate: the preprocessor accepts them, so the check has to as well.
    Write(Src() / "ui/popup/Popup.cpp", "#  include   <openssl/evp.h>\n");
    const ProgramResult R = Check(dir_.Path());
    EXPECT_EQ(R.ExitCode, 1) << R.Out << R.Err;
    // Two breaches in Dao.cpp and one in Popup.cpp make the total of 3, which shows that the check
    // goes on after its first find.
    for (const char* Expected :
         {"src/data/dao/Dao.cpp:1: upward include", "src/data/dao/Dao.cpp:2: Box2D header",
          "src/ui/popup/Popup.cpp:1: OpenSSL header", "3 breach(es)"})
        EXPECT_NE(R.Out.find(Expected), std::string::npos) << Expected << " in:\n" << R.Out;
}

TEST_F(SmallTreeTest, AFolderOutsideTheOrderIsAUsageError) {
    // The file holds just a newline, so the folder's name alone has to cause the error.
    Write(Src() / "extras/Thing.cpp", "\n");
    const ProgramResult R = Check(dir_.Path());
    EXPECT_EQ(R.ExitCode, 2) << R.Out << R.Err;
    EXPECT_NE(R.Err.find("extras"), std::string::npos) << R.Err;
}

// Uses no fixture, because both fixtures create a src/ folder in SetUp.
TEST(CheckLayersTest, ARootWithoutSrcIsAUsageError) {
    ScratchDir Dir;
    const ProgramResult R = Check(Dir.Path());
    EXPECT_EQ(R.ExitCode, 2) << R.Out << R.Err;
}

}  // namespace
