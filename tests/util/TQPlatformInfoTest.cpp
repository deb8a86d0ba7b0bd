/*
 * Checks the version text against the LINEFUSE_VERSION build macro, and the lookup of the writable
 * data folder. The folder tests steer the lookup through XDG_DATA_HOME or Paths::SetDataDir, both
 * shared by the process, so teardown restores the variable and drops the override. A successful
 * lookup gives a canonical path to a folder that exists, and a failed one gives an empty string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/io/Paths.h"
#include "util/TQAndroidPath.h"
#include "util/TQAppVersion.h"

namespace {

namespace fs = std::filesystem;

TEST(TQAppVersion, IsTheBuildVersion) {
    EXPECT_EQ(TQAppVersion::GetAppVersion(), LINEFUSE_VERSION);
}

class TQAndroidPathTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("lf_datadir_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Copied into a string because a later setenv can invalidate the pointer from getenv. If
        // the variable was not set, the optional stays empty and teardown unsets it again.
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
    }
    void TearDown() override {
        lf::io::Paths::SetDataDir({});
        if (savedXdg_)
            ::setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(root_);
    }
    fs::path root_;
    std::optional<std::string> savedXdg_;
};

TEST_F(TQAndroidPathTest, DefaultsUnderXdgDataHomeAndCreatesTheFolder) {
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    const std::string path = TQAndroidPath::GetInternalFilePath();
    // The expected side is made canonical too, as the temporary directory may itself be reached
    // through a link.
    EXPECT_EQ(path, (fs::canonical(root_) / "linefuse").string());
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(TQAndroidPathTest, DataDirOverrideIsReturnedCanonical) {
    fs::create_directories(root_ / "real");
    fs::create_directory_symlink(root_ / "real", root_ / "link");
    // The path runs through a link and a "." to a folder not made yet, so it has to be created and
    // resolved.
    lf::io::Paths::SetDataDir(root_ / "link" / "." / "game");
    const std::string path = TQAndroidPath::GetInternalFilePath();
    EXPECT_EQ(path, (fs::canonical(root_) / "real" / "game").string());
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(TQAndroidPathTest, EmptyWhenTheFolderCannotBeMade) {
    // A regular file blocks both cases: nothing can be created below it, and the file itself is
    // not a folder.
    std::ofstream(root_ / "file") << "x";
    lf::io::Paths::SetDataDir(root_ / "file" / "sub");
    EXPECT_EQ(TQAndroidPath::GetInternalFilePath(), "");
    lf::io::Paths::SetDataDir(root_ / "file");
    EXPECT_EQ(TQAndroidPath::GetInternalFilePath(), "");
}

}  // namespace
