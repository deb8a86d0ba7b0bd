/*
 * Runs the database layer against real files in a temporary folder and checks both what lands on
 * disk and what reads back. OpenKeyed, WriteRows and CountRows go through the layer's own calls,
 * so a test mostly states which key and which key mode meet on one path. The key mode and the key
 * cache live outside any connection, and the fixture resets them before and after each test. The
 * derivation counters are not reset, so tests that need an exact number take a value first and
 * compare the difference. Two tests exchange files with the sqlcipher shell and are skipped where
 * it is not installed.
 */
#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/db/DbTestSupport.h"

namespace {

using namespace lf::db;
using lf::test::TempFolder;

constexpr const char* kKey = "test-key-0123456789";

// Opens and keys; the connection is closed by the caller.
Connection* OpenKeyed(const std::string& Path, std::string_view KeyText) {
    Connection* Db = nullptr;
    // EXPECT and not ASSERT: a failing gtest ASSERT returns without a value, which does not
    // compile in a function that returns a connection.
    EXPECT_EQ(Open(Path, Db), kOk);
    EXPECT_EQ(Key(Db, KeyText), kOk);
    return Db;
}

// Creates t, so it can run only once per path: a second CREATE TABLE on the same file would fail
// the ASSERT. That ASSERT leaves only this function, and the calling test goes on.
void WriteRows(const std::string& Path, std::string_view KeyText) {
    Connection* Db = OpenKeyed(Path, KeyText);
    ASSERT_EQ(Exec(Db,
                   "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'alpha');"
                   "INSERT INTO t VALUES (2, 'beta');"),
              kOk)
        << ErrorMessage(Db);
    Close(Db);
}

// The number of rows of t, or -1 when the file cannot be read with this key.
int CountRows(const std::string& Path, std::string_view KeyText) {
    Connection* Db = OpenKeyed(Path, KeyText);
    Statement* Stmt = nullptr;
    // Stays -1 unless both steps below succeed, which keeps an unreadable file apart from an empty
    // table (0). A wrong key is not reported by Key; it shows when Prepare or Step first has to
    // read the file.
    int Count = -1;
    if (Prepare(Db, "SELECT count(*) FROM t;", Stmt) == kOk && Step(Stmt) == kRow) Count = ColumnInt(Stmt, 0);
    Finalize(Stmt);
    Close(Db);
    return Count;
}

std::string FileHeader(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    // Filled with zeros first, so a file shorter than 16 bytes still gives a string of 16 that
    // compares unequal to the SQLite header.
    std::string Header(16, '\0');
    File.read(Header.data(), 16);
    return Header;
}

class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetKeyMode(KeyMode::Derived);
        ClearKeyCache();
    }
    void TearDown() override {
        SetKeyMode(KeyMode::Derived);
        ClearKeyCache();
    }
    TempFolder folder_;
};

TEST_F(DatabaseTest, KeyedFileIsEncryptedAndReadsBackWithTheSameKey) {
    std::string Path = folder_.File("a.db");
    WriteRows(Path, kKey);
    // The length 16 has to be given: built from the bare literal, the string would stop at the NUL
    // with 15 characters, and the comparison would hold for a plain file too.
    EXPECT_NE(FileHeader(Path), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(CountRows(Path, kKey), 2);
}

TEST_F(DatabaseTest, EmptyKeyLeavesAPlainSqliteFile) {
    std::string Path = folder_.File("plain.db");
    WriteRows(Path, "");
    EXPECT_EQ(FileHeader(Path), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(CountRows(Path, ""), 2);
}

TEST_F(DatabaseTest, WrongKeyFailsWithACodeInBothModes) {
    std::string Path = folder_.File("a.db");
    WriteRows(Path, kKey);
    for (KeyMode Mode : {KeyMode::Derived, KeyMode::TextEveryOpen}) {
        SetKeyMode(Mode);
        EXPECT_EQ(CountRows(Path, "another key"), -1);
        EXPECT_EQ(CountRows(Path, ""), -1);
        // The right key comes last in each round, so it also shows that the failed opens before it
        // neither changed the file nor left a wrong key in use for it.
        EXPECT_EQ(CountRows(Path, kKey), 2);
    }
}

TEST_F(DatabaseTest, DerivedKeyIsComputedOncePerKeyAndSalt) {
    std::string Path = folder_.File("a.db");
    // Other tests in the same process may have raised both counters already, so only the
    // differences count.
    const std::size_t Before = KeyDerivationCount();
    const std::size_t TextKeysBefore = TextKeyCount();
    // A new file: the salt is drawn here, so creating it costs the one derivation of this file.
    WriteRows(Path, kKey);
    EXPECT_EQ(KeyDerivationCount() - Before, 1u);
    auto Start = std::chrono::steady_clock::now();
    // Each pass opens and closes its own connection, so the key has to outlive the connection for
    // the count below to stay at 1.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(CountRows(Path, kKey), 2);
    auto Elapsed = std::chrono::steady_clock::now() - Start;
    EXPECT_EQ(KeyDerivationCount() - Before, 1u);
    // SQLCipher never derived from the text itself.
    EXPECT_EQ(TextKeyCount() - TextKeysBefore, 0u);
    // Keying every open with the text key costs at least 20 x 40 ms; the cached key stays far below that
    // even on a loaded machine.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed).count(), 700);

    // A second file has its own salt and therefore its own derivation.
    std::string Other = folder_.File("b.db");
    WriteRows(Other, kKey);
    EXPECT_EQ(CountRows(Other, kKey), 2);
    EXPECT_EQ(CountRows(Path, kKey), 2);
    // One derivation for each of the two files; going back to the first file after the second adds
    // none, so the cache holds both at once.
    EXPECT_EQ(KeyDerivationCount() - Before, 2u);
    EXPECT_EQ(TextKeyCount() - TextKeysBefore, 0u);
}

// A probe that opens a new file and writes nothing (it rolls back) leaves the file empty; the next open
// uses the same drawn salt, so the key is still derived once.
TEST_F(DatabaseTest, AnOpenThatWritesNothingKeepsItsSaltForTheNextOpen) {
    std::string Path = folder_.File("probe.db");
    const std::size_t Before = KeyDerivationCount();
    Connection* Db = OpenKeyed(Path, kKey);
    ASSERT_EQ(Exec(Db, "BEGIN IMMEDIATE; CREATE TABLE probe (x); ROLLBACK;"), kOk) << ErrorMessage(Db);
    Close(Db);
    // At size 0 there is no salt on disk to read back, so the next open can match the first only
    // if the drawn salt was remembered. Drawing a new one would make the count at the end 2.
    ASSERT_EQ(std::filesystem::file_size(Path), 0u);
    WriteRows(Path, kKey);
    EXPECT_EQ(CountRows(Path, kKey), 2);
    EXPECT_EQ(KeyDerivationCount() - Before, 1u);
}

TEST_F(DatabaseTest, AFileCreatedWithTheDrawnSaltOpensWithTheTextKeyAfterTheCacheIsGone) {
    std::string Path = folder_.File("a.db");
    WriteRows(Path, kKey);
    // A later process: nothing cached, the key derived again from the salt SQLCipher wrote.
    ClearKeyCache();
    EXPECT_EQ(CountRows(Path, kKey), 2);
    ClearKeyCache();
    // In this mode SQLCipher gets the key text and derives for itself, so a successful read shows
    // that the salt in the file is the one the derived key was made with.
    SetKeyMode(KeyMode::TextEveryOpen);
    EXPECT_EQ(CountRows(Path, kKey), 2);
    EXPECT_EQ(CountRows(Path, "another key"), -1);
}

TEST_F(DatabaseTest, TextKeyEveryOpenAndDerivedKeyReadEachOthersFiles) {
    std::string Path = folder_.File("a.db");
    SetKeyMode(KeyMode::TextEveryOpen);
    WriteRows(Path, kKey);
    SetKeyMode(KeyMode::Derived);
    EXPECT_EQ(CountRows(Path, kKey), 2);
    Connection* Db = OpenKeyed(Path, kKey);
    ASSERT_EQ(Exec(Db, "INSERT INTO t VALUES (3, 'gamma');"), kOk);
    Close(Db);
    SetKeyMode(KeyMode::TextEveryOpen);
    // Three rows: the two written in text mode and the one added in derived mode.
    EXPECT_EQ(CountRows(Path, kKey), 3);
}

TEST_F(DatabaseTest, ColumnReadsKeepSixtyFourBitsAndBlobs) {
    std::string Path = folder_.File("a.db");
    Connection* Db = OpenKeyed(Path, kKey);
    ASSERT_EQ(Exec(Db, "CREATE TABLE v (i INTEGER, r REAL, t TEXT, b BLOB, n);"), kOk);
    Statement* Stmt = nullptr;
    // The blob is a literal, so placeholders and columns do not line up: placeholders count from 1
    // and the fourth fills column n, which is index 4 when read back.
    ASSERT_EQ(Prepare(Db, "INSERT INTO v VALUES (?, ?, ?, x'00ff10', ?);", Stmt), kOk);
    // Above 2147483647, so a read or bind cut to 32 signed bits would come back as -192522496.
    EXPECT_EQ(BindInt64(Stmt, 1, 4102444800LL), kOk);  // 2100-01-01
    EXPECT_EQ(BindDouble(Stmt, 2, 0.25), kOk);
    // Six bytes with a NUL as the fifth: code that measured the text up to the NUL would store or
    // return only "it's".
    EXPECT_EQ(BindText(Stmt, 3, std::string_view("it's\0x", 6)), kOk);
    EXPECT_EQ(BindNull(Stmt, 4), kOk);
    EXPECT_EQ(Step(Stmt), kDone);
    Finalize(Stmt);
    ASSERT_EQ(Prepare(Db, "SELECT * FROM v;", Stmt), kOk);
    ASSERT_EQ(Step(Stmt), kRow);
    ASSERT_EQ(ColumnCount(Stmt), 5);
    EXPECT_EQ(ColumnName(Stmt, 3), "b");
    EXPECT_EQ(ColumnType(Stmt, 0), kTypeInteger);
    EXPECT_EQ(ColumnInt64(Stmt, 0), 4102444800LL);
    EXPECT_EQ(ColumnType(Stmt, 1), kTypeFloat);
    EXPECT_DOUBLE_EQ(ColumnDouble(Stmt, 1), 0.25);
    EXPECT_EQ(ColumnText(Stmt, 2), std::string("it's\0x", 6));
    EXPECT_EQ(ColumnType(Stmt, 3), kTypeBlob);
    EXPECT_EQ(ColumnBlob(Stmt, 3), (std::vector<std::uint8_t>{0x00, 0xff, 0x10}));
    EXPECT_EQ(ColumnType(Stmt, 4), kTypeNull);
    EXPECT_EQ(Step(Stmt), kDone);
    Finalize(Stmt);
    Close(Db);
}

TEST_F(DatabaseTest, BadSqlFailsToPrepareWithoutAStatement) {
    Connection* Db = OpenKeyed(folder_.File("a.db"), kKey);
    Statement* Stmt = nullptr;
    EXPECT_NE(Prepare(Db, "SELEKT nothing", Stmt), kOk);
    EXPECT_EQ(Stmt, nullptr);
    // SQLite itself accepts empty text and hands back no statement. The layer has to report that
    // as a failure, or a caller would see kOk and go on to step a null statement.
    EXPECT_NE(Prepare(Db, "", Stmt), kOk);
    EXPECT_FALSE(ErrorMessage(Db).empty());
    Close(Db);
}

TEST_F(DatabaseTest, FileWrittenHereOpensInTheSqlcipherShellWithTheTextKey) {
    if (!lf::test::HasSqlcipherShell()) GTEST_SKIP() << "sqlcipher shell not installed";
    std::string Path = folder_.File("game.db");
    WriteRows(Path, kKey);
    // Written again through the cached derived key, so both paths produce shell-readable pages.
    Connection* Db = OpenKeyed(Path, kKey);
    ASSERT_EQ(Exec(Db, "INSERT INTO t VALUES (3, 'gamma');"), kOk);
    Close(Db);
    ASSERT_GE(KeyDerivationCount(), 1u);

    std::string Output = lf::test::RunSqlcipherShell(
        folder_, Path,
        std::string("PRAGMA key = '") + kKey + "';\nSELECT id || ':' || name FROM t ORDER BY id;\n");
    EXPECT_NE(Output.find("1:alpha"), std::string::npos) << Output;
    EXPECT_NE(Output.find("3:gamma"), std::string::npos) << Output;

    std::string Wrong =
        lf::test::RunSqlcipherShell(folder_, Path, "PRAGMA key = 'nope';\nSELECT count(*) FROM t;\n");
    // The table has three rows by now, so a count that worked would print "3" on a line of its
    // own. The shell's error text lands in the same output and is shown if this fails.
    EXPECT_EQ(Wrong.find("3\n"), std::string::npos) << Wrong;
}

TEST_F(DatabaseTest, FileMadeInTheSqlcipherShellIsReadHere) {
    if (!lf::test::HasSqlcipherShell()) GTEST_SKIP() << "sqlcipher shell not installed";
    std::string Path = folder_.File("shell.db");
    lf::test::RunSqlcipherShell(folder_, Path,
                                std::string("PRAGMA key = '") + kKey +
                                    "';\nCREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);\n"
                                    "INSERT INTO t VALUES (1, 'from shell');\n");
    ASSERT_NE(FileHeader(Path), std::string("SQLite format 3\0", 16));
    std::size_t Before = KeyDerivationCount();
    EXPECT_EQ(CountRows(Path, kKey), 1);
    EXPECT_EQ(CountRows(Path, kKey), 1);
    // The salt comes from a file this process did not create; the first open derives from it and
    // the second takes the cached key.
    EXPECT_EQ(KeyDerivationCount() - Before, 1u);
}

}  // namespace

namespace {
unsigned ModeOf(const std::string& Path) {
    // Keeps the nine read, write and execute bits and drops set-id and sticky bits, so the result
    // compares directly with an octal mode.
    return static_cast<unsigned>(std::filesystem::status(Path).permissions()) & 0777u;
}
}  // namespace

TEST_F(DatabaseTest, ANewDatabaseAndItsJournalAreReadableByTheUserOnly) {
    // With this umask a file created with the usual 0666 or 0644 would end up as 0644, so 0600
    // below can only come from the layer. The umask belongs to the whole process and is put back
    // after the close.
    const mode_t Old = ::umask(022);
    const std::string Path = folder_.File("private.db");
    Connection* Db = nullptr;
    ASSERT_EQ(Open(Path, Db), kOk);
    ASSERT_EQ(Key(Db, "user-only"), kOk);
    ASSERT_EQ(Exec(Db, "CREATE TABLE t (x); BEGIN; INSERT INTO t VALUES (1);"), kOk);
    EXPECT_EQ(ModeOf(Path), 0600u);
    // Looked at before COMMIT, while a rollback journal can still be on disk; the check is left
    // out if there is none at this point.
    if (std::filesystem::exists(Path + "-journal")) {
        EXPECT_EQ(ModeOf(Path + "-journal"), 0600u);
    }
    EXPECT_EQ(Exec(Db, "COMMIT;"), kOk);
    Close(Db);
    ::umask(Old);

    // A file that exists keeps the mode it has.
    std::filesystem::permissions(Path, std::filesystem::perms(0640));
    // 0640 differs from the 0600 given to new files, so an open that set the mode again would
    // show.
    ASSERT_EQ(Open(Path, Db), kOk);
    Close(Db);
    EXPECT_EQ(ModeOf(Path), 0640u);
}
