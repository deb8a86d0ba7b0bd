/*
 * Covers a store of named strings kept in one JSON file, where an entry is reached either by file
 * and name or by a single address joining the two with "?tag=". The tests follow entries from
 * writing through listing and reading to deletion, and then compare the file's exact text. The
 * remaining ones hold the store to one rule: when the file cannot be understood, the value cannot
 * be stored or the write fails, what was on disk stays as it was.
 */
#include "platform/io/SaveStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"

namespace {

using lf::io::SaveStore;

TEST(IoSaveStore, ParsesAddresses) {
    // File and Name are compared only for cases with Ok set; for the others it is enough that
    // parsing fails.
    struct Case {
        std::string Text;
        bool Ok;
        std::string File, Name;
    } Cases[] = {
        {"/data/Data.bytes?tag=DBKey", true, "/data/Data.bytes", "DBKey"},
        {"relative/file?tag=a b", true, "relative/file", "a b"},
        {"/odd?tag=dir/f?tag=Name", true, "/odd?tag=dir/f", "Name"},  // the last separator counts
        {"/data/Data.bytes", false, "", ""},
        {"/data/Data.bytes?tag=", false, "", ""},
        {"?tag=DBKey", false, "", ""},
        {"/data/Data.bytes?tags=DBKey", false, "", ""},
    };
    for (const Case& C : Cases) {
        auto A = SaveStore::ParseAddress(C.Text);
        // This check is fatal because the lines below take the parsed value, which exists only on
        // success.
        ASSERT_EQ(static_cast<bool>(A), C.Ok) << C.Text;
        if (!C.Ok) continue;
        EXPECT_EQ(A.Value().File, C.File) << C.Text;
        EXPECT_EQ(A.Value().Name, C.Name) << C.Text;
    }
    EXPECT_EQ(SaveStore::MakeAddress("/d/Data.bytes", "DBKey"), "/d/Data.bytes?tag=DBKey");
}

TEST(IoSaveStore, RoundTripsEntriesByAddress) {
    lf::io::test::TempFolder Dir;
    const auto File = Dir / "Data.bytes";
    const std::string Key = SaveStore::MakeAddress(File, "DBKey");
    ASSERT_TRUE(SaveStore::Write(Key, "first"));
    // The quote and the newline need JSON escapes, while the non-ASCII letters are stored as plain
    // UTF-8, as the text comparison at the end shows.
    ASSERT_TRUE(SaveStore::Write(SaveStore::MakeAddress(File, "ServerTimeKey"), "quote \" and ünïcode\n"));
    ASSERT_TRUE(SaveStore::Write(Key, "second"));  // replaced in place, order kept

    EXPECT_EQ(SaveStore::Read(Key).Value(), "second");
    EXPECT_EQ(SaveStore::Read(File, "ServerTimeKey").Value(), "quote \" and ünïcode\n");
    EXPECT_EQ(SaveStore::List(File).Value(), (std::vector<std::string>{"DBKey", "ServerTimeKey"}));

    ASSERT_TRUE(SaveStore::Delete(Key));
    EXPECT_FALSE(SaveStore::Read(Key));
    EXPECT_TRUE(SaveStore::Delete(Key));  // deleting what is gone succeeds
    EXPECT_EQ(SaveStore::List(File).Value(), (std::vector<std::string>{"ServerTimeKey"}));

    // The file is plain JSON that an operator can read.
    EXPECT_EQ(lf::io::Files::ReadText(File).Value(),
              "{\n  \"ServerTimeKey\": \"quote \\\" and ünïcode\\n\"\n}\n");
}

TEST(IoSaveStore, AMissingFileIsAnEmptyStore) {
    lf::io::test::TempFolder Dir;
    const auto File = Dir / "none.bytes";
    // List and Find treat absence as a successful empty result; Read is the call that turns it
    // into an error.
    EXPECT_TRUE(SaveStore::List(File).Value().empty());
    EXPECT_FALSE(SaveStore::Find(File, "x").Value().has_value());
    auto Missing = SaveStore::Read(File, "x");
    EXPECT_FALSE(Missing);
    EXPECT_NE(Missing.Error().find("no entry"), std::string::npos);
    EXPECT_FALSE(lf::io::Files::Exists(File));  // reading created nothing
}

TEST(IoSaveStore, ADamagedFileIsReportedAndNeverOverwritten) {
    lf::io::test::TempFolder Dir;
    // In order: an unclosed object, an array at the top, a value that is not a string, bytes that
    // are not UTF-8, and an empty file. The last counts as damaged, unlike a file that does not
    // exist.
    for (std::string Damaged : {"{\"DBKey\": \"abc\"", "[\"DBKey\"]", "{\"DBKey\": 5}", "\xff\xfe", ""}) {
        const auto File = Dir / "damaged.bytes";
        ASSERT_TRUE(lf::io::Files::WriteAtomic(File, Damaged));
        EXPECT_FALSE(SaveStore::Find(File, "DBKey")) << Damaged;
        // The new entry has a different name, yet the write must still fail: replacing the file
        // would lose whatever could be recovered from it.
        EXPECT_FALSE(SaveStore::Write(File, "Other", "v")) << Damaged;
        EXPECT_EQ(lf::io::Files::ReadText(File).Value(), Damaged);
    }
}

TEST(IoSaveStore, RefusesValuesThatAreNotUtf8) {
    lf::io::test::TempFolder Dir;
    const auto File = Dir / "s.bytes";
    ASSERT_TRUE(SaveStore::Write(File, "a", "kept"));
    // 0xc3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte.
    EXPECT_FALSE(SaveStore::Write(File, "b", "\xc3\x28"));
    EXPECT_EQ(SaveStore::List(File).Value(), (std::vector<std::string>{"a"}));
}

TEST(IoSaveStore, AFailedWriteLeavesTheOldEntries) {
    lf::io::test::TempFolder Dir;
    const auto File = Dir / "s.bytes";
    ASSERT_TRUE(SaveStore::Write(File, "DBKey", "old"));
    const std::string Before = lf::io::Files::ReadText(File).Value();

    struct sigaction Ignore {
    }, Previous{};
    // With the signal ignored, passing the size limit becomes a write error the store can report
    // instead of the end of the test process.
    Ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &Ignore, &Previous);
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    // Four bytes above the current size leaves room for the old content but not for another 4096
    // characters, so the write breaks off part-way.
    Small.rlim_cur = static_cast<rlim_t>(Before.size() + 4);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    const lf::io::Status Written = SaveStore::Write(File, "Big", std::string(4096, 'x'));
    // The limit covers the whole process, so it is lifted before anything else is written.
    setrlimit(RLIMIT_FSIZE, &Old);
    sigaction(SIGXFSZ, &Previous, nullptr);

    EXPECT_FALSE(Written);
    EXPECT_EQ(lf::io::Files::ReadText(File).Value(), Before);
    EXPECT_EQ(SaveStore::Read(File, "DBKey").Value(), "old");
    EXPECT_EQ(Dir.EntryCount(), 1u);
}

}  // namespace
