// One game per data folder: the lock of a folder is held by one process at a time (other processes are
// told it is taken), it goes with the process however it ends, and taking it changes nothing in the
// folder but an empty lock file.
#include "platform/io/InstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/io/IoTestSupport.h"

namespace {

using lf::io::InstanceLock;
using Result = InstanceLock::Result;

// What Acquire answers in a child process (another copy of the program), as its exit code. The child
// first drops its copy of this process's lock descriptor (the parent's copy keeps the lock), so it asks
// as a freshly started program would.
Result AcquireInChild(const std::filesystem::path& Folder) {
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        InstanceLock::Release();
        ::_exit(static_cast<int>(InstanceLock::Acquire(Folder)));
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    return static_cast<Result>(WIFEXITED(Status) ? WEXITSTATUS(Status) : 99);
}

class InstanceLockTest : public ::testing::Test {
  protected:
    void TearDown() override { InstanceLock::Release(); }
    lf::io::test::TempFolder Dir;
};

TEST_F(InstanceLockTest, OneProcessHoldsAFolderAndOthersAreTold) {
    ASSERT_EQ(InstanceLock::Acquire(Dir.Path()), Result::Acquired);
    EXPECT_EQ(InstanceLock::Acquire(Dir.Path()), Result::Acquired) << "this process holds it already";
    EXPECT_EQ(AcquireInChild(Dir.Path()), Result::HeldElsewhere);
    // Another folder is free for the other process.
    lf::io::test::TempFolder Other;
    EXPECT_EQ(AcquireInChild(Other.Path()), Result::Acquired);

    InstanceLock::Release();
    EXPECT_TRUE(InstanceLock::Held().empty());
    EXPECT_EQ(AcquireInChild(Dir.Path()), Result::Acquired);
}

TEST_F(InstanceLockTest, TheLockGoesWithTheProcessEvenWhenItIsKilled) {
    int Ready[2];
    ASSERT_EQ(::pipe(Ready), 0);
    const pid_t Holder = ::fork();
    if (Holder == 0) {
        const char Byte = InstanceLock::Acquire(Dir.Path()) == Result::Acquired ? 'y' : 'n';
        (void)!::write(Ready[1], &Byte, 1);
        ::pause();
        ::_exit(0);
    }
    char Byte = 0;
    ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
    ASSERT_EQ(Byte, 'y');
    EXPECT_EQ(InstanceLock::Acquire(Dir.Path()), Result::HeldElsewhere);
    ::kill(Holder, SIGKILL);
    ::waitpid(Holder, nullptr, 0);
    EXPECT_EQ(InstanceLock::Acquire(Dir.Path()), Result::Acquired);
    ::close(Ready[0]);
    ::close(Ready[1]);
}

TEST_F(InstanceLockTest, TakingTheLockLeavesTheFolderAsItWasButForAnEmptyLockFile) {
    std::ofstream(Dir / "tmp.png") << "the player's data";
    ASSERT_EQ(InstanceLock::Acquire(Dir.Path()), Result::Acquired);
    EXPECT_EQ(Dir.EntryCount(), 2u);
    EXPECT_EQ(std::filesystem::file_size(Dir / InstanceLock::FILE_NAME), 0u);
    // A second copy only opens the existing file.
    const auto Before = std::filesystem::last_write_time(Dir / InstanceLock::FILE_NAME);
    EXPECT_EQ(AcquireInChild(Dir.Path()), Result::HeldElsewhere);
    EXPECT_EQ(std::filesystem::last_write_time(Dir / InstanceLock::FILE_NAME), Before);
    EXPECT_EQ(Dir.EntryCount(), 2u);
}

TEST_F(InstanceLockTest, AFolderThatCannotHoldALockFileIsReported) {
    std::string Why;
    EXPECT_EQ(InstanceLock::Acquire(Dir / "missing" / "deeper", &Why), Result::Unavailable);
    EXPECT_NE(Why.find(InstanceLock::FILE_NAME), std::string::npos) << Why;
}

}  // namespace
