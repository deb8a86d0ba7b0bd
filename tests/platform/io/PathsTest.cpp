/*
 * Checks how the data, cache and resource folders are chosen: an override set in code wins, then
 * an environment variable, then a default. Both sources are process-wide state, so ScopedEnv
 * restores variables at the end of a block and the fixture clears the overrides after each test.
 * The last test creates real folders instead of only comparing paths.
 */
#include "platform/io/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"

namespace {

using lf::io::Paths;

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* Name, const char* Value) : name_(Name) {
        // The old value is copied because a later setenv may invalidate the pointer from getenv. A
        // variable that was unset leaves old_ empty, so the destructor unsets it again instead of
        // setting it to an empty string.
        if (const char* Old = std::getenv(Name)) old_ = Old;
        if (Value)
            setenv(Name, Value, 1);
        else
            unsetenv(Name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class IoPaths : public ::testing::Test {
  protected:
    void TearDown() override {
        // An empty path removes an override, so the next test resolves from the environment again.
        Paths::SetDataDir({});
        Paths::SetResourceDir({});
        Paths::SetCacheDir({});
    }
};

TEST_F(IoPaths, FollowTheXdgFoldersAndTheHomeFolder) {
    ScopedEnv Home("HOME", "/home/player");
    {
        ScopedEnv Data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv Cache("XDG_CACHE_HOME", "/xdg/cache");
        EXPECT_EQ(Paths::DataDir(), "/xdg/data/linefuse");
        EXPECT_EQ(Paths::PersistentDataPath(), "/xdg/data/linefuse");
        EXPECT_EQ(Paths::CacheDir(), "/xdg/cache/linefuse");
    }
    {
        // The XDG rules accept absolute paths only, so a relative value falls back to the folder
        // under HOME just as an unset one does.
        ScopedEnv Data("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnv Cache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(Paths::DataDir(), "/home/player/.local/share/linefuse");
        EXPECT_EQ(Paths::CacheDir(), "/home/player/.cache/linefuse");
    }
}

TEST_F(IoPaths, OverridesWinAndTheCacheFollowsAnOverriddenDataFolder) {
    ScopedEnv Data("XDG_DATA_HOME", "/xdg/data");
    Paths::SetDataDir("/tmp/lf-data");
    EXPECT_EQ(Paths::DataDir(), "/tmp/lf-data");
    EXPECT_EQ(Paths::CacheDir(), "/tmp/lf-data/cache");
    Paths::SetCacheDir("/tmp/lf-cache");
    EXPECT_EQ(Paths::CacheDir(), "/tmp/lf-cache");
    // The variable is still set here, so dropping the override brings the XDG folder back.
    Paths::SetDataDir({});
    EXPECT_EQ(Paths::DataDir(), "/xdg/data/linefuse");
}

TEST_F(IoPaths, ResourceFolderDefaultsToTheBuildAndCanBeMoved) {
    ScopedEnv Env("LINEFUSE_RESOURCE_DIR", nullptr);
    EXPECT_EQ(Paths::ResourceDir(), LINEFUSE_DEFAULT_RESOURCE_DIR);
    {
        ScopedEnv Moved("LINEFUSE_RESOURCE_DIR", "/opt/linefuse/resources");
        EXPECT_EQ(Paths::ResourceDir(), "/opt/linefuse/resources");
    }
    Paths::SetResourceDir("/elsewhere");
    EXPECT_EQ(Paths::ResourceDir(), "/elsewhere");
}

TEST_F(IoPaths, EnsureDirCreatesFoldersAndReportsAFileInTheWay) {
    lf::io::test::TempFolder Dir;
    EXPECT_TRUE(Paths::EnsureDir(Dir / "a" / "b"));
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "a" / "b"));
    EXPECT_TRUE(Paths::EnsureDir(Dir / "a" / "b"));  // already there
    ASSERT_TRUE(lf::io::Files::WriteAtomic(Dir / "file", std::string_view("x")));
    EXPECT_FALSE(Paths::EnsureDir(Dir / "file"));
    // Here the obstacle is a parent: "file" is a regular file, so nothing can be created below it.
    EXPECT_FALSE(Paths::EnsureDir(Dir / "file" / "sub"));
}

}  // namespace
