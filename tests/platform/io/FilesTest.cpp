/*
 * Checks whole-file reads, writes, copies and removal on real temporary folders. The common thread
 * is that a target holds either its old content or the complete new one, also when the write or
 * copy fails. Counting the folder's entries afterwards shows whether a temporary file stayed
 * behind.
 */
#include "platform/io/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/io/IoTestSupport.h"

namespace {

using lf::io::Files;

TEST(IoFiles, WritesAndReadsWholeFiles) {
    // Flushed or not (a cache), the write replaces the file whole and leaves nothing behind.
    for (bool Flushed : {true, false}) {
        SCOPED_TRACE(Flushed);
        lf::io::test::TempFolder Dir;
        // Neither folder exists yet, so the write has to create the parents itself.
        const auto File = Dir / "nested" / "folder" / "data.bin";
        const lf::io::Bytes Data{0, 1, 2, 0, 255, 10, 13};
        auto Write = [&](lf::io::ByteView Bytes) {
            return Flushed ? Files::WriteAtomic(File, Bytes) : Files::WriteAtomicUnflushed(File, Bytes);
        };
        ASSERT_TRUE(Write(lf::io::ByteView(Data)));
        EXPECT_EQ(Files::ReadBytes(File).Value(), Data);
        ASSERT_TRUE(Write(lf::io::AsBytes("replaced")));
        EXPECT_EQ(Files::ReadText(File).Value(), "replaced");
        EXPECT_EQ(Dir.EntryCount(), 1u);  // only "nested": no temporary file left behind
    }
}

TEST(IoFiles, MissingFilesAndFoldersFailToRead) {
    lf::io::test::TempFolder Dir;
    EXPECT_FALSE(Files::ReadBytes(Dir / "missing"));
    EXPECT_FALSE(Files::ReadText(Dir.Path()));  // a folder is not a file
    ASSERT_TRUE(Files::WriteAtomic(Dir / "big", std::string_view("0123456789")));
    // Ten bytes against a limit of 5: the read fails and does not return the first five.
    EXPECT_FALSE(Files::ReadBytes(Dir / "big", 5));
}

TEST(IoFiles, AFailedWriteLeavesTheOldContent) {
    lf::io::test::TempFolder Dir;
    const auto File = Dir / "store.json";
    ASSERT_TRUE(Files::WriteAtomic(File, std::string_view("old content")));

    // Make the operating system refuse the write half-way: a file size limit of 16 bytes (EFBIG).
    struct sigaction Ignore {
    }, Previous{};
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
    // code can handle.
    Ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &Ignore, &Previous);
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    Small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    const lf::io::Status Written = Files::WriteAtomic(File, std::string(1000, 'x'));
    // Restored before the checks, because the limit covers every file the process writes,
    // including a test report.
    setrlimit(RLIMIT_FSIZE, &Old);
    sigaction(SIGXFSZ, &Previous, nullptr);

    EXPECT_FALSE(Written);
    EXPECT_NE(Written.Error().find("store.json"), std::string::npos) << Written.Error();
    EXPECT_EQ(Files::ReadText(File).Value(), "old content");
    EXPECT_EQ(Dir.EntryCount(), 1u);  // the temporary file was removed
}

TEST(IoFiles, CopyReplacesTheTargetAndKeepsItWhenTheSourceIsMissing) {
    lf::io::test::TempFolder Dir;
    ASSERT_TRUE(Files::WriteAtomic(Dir / "from", std::string_view("new")));
    ASSERT_TRUE(Files::WriteAtomic(Dir / "to", std::string_view("old")));
    // The failing copy runs first, while "to" still holds "old", so a target emptied too early
    // would show.
    EXPECT_FALSE(Files::CopyAtomic(Dir / "absent", Dir / "to"));
    EXPECT_EQ(Files::ReadText(Dir / "to").Value(), "old");
    ASSERT_TRUE(Files::CopyAtomic(Dir / "from", Dir / "to"));
    EXPECT_EQ(Files::ReadText(Dir / "to").Value(), "new");
    EXPECT_TRUE(Files::Remove(Dir / "to"));
    EXPECT_FALSE(Files::Exists(Dir / "to"));
    EXPECT_TRUE(Files::Remove(Dir / "to"));  // already gone
}

}  // namespace
