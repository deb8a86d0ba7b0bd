/*
 * Checks what happens to the player's database file before the game opens it, and how saves of
 * several tables hold together. The first part puts a file into a certain state, runs
 * CheckAndRecover with a fixed time and compares the outcome, the names in the folder and the
 * bytes on disk; damaged files are moved aside, while locked or unwritable ones must stay
 * untouched. The second part runs DAO writes inside a Batch and reads the tables back through
 * separate DAOs. Both rest on DaoFixture, whose key_ and log_ are what the DAO layer uses for its
 * key and its messages.
 */
#include "data/dao/DatabaseGuard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/cache/EntityCollectionObserver.h"
#include "data/dao/DaoFixture.h"
#include "data/dao/PlayerDAO.h"
#include "data/entities/EntityConverter.h"
#include "platform/db/Database.h"

namespace {

namespace fs = std::filesystem;
using lf::test::DaoFixture;

// The time is passed in and not read from the clock, so the name of a file set aside can be
// foretold: its suffix is 20251223-000000.
constexpr std::int64_t kNow = 1766448000;  // 2025-12-23 00:00:00 UTC

class DatabaseGuardTest : public DaoFixture {
  protected:
    // The old content is dropped first, so the file holds exactly these bytes and may become
    // shorter than before.
    void WriteBytes(const std::string& Bytes) {
        std::ofstream Out(DatabaseFile(), std::ios::binary | std::ios::trunc);
        Out << Bytes;
    }
    // A file that cannot be opened reads as an empty string, so comparing with known content also
    // shows that the file exists.
    std::string ReadBytes(const std::string& Path) {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    // The game's first operation after the check: opening the player table must work on what is there.
    void ExpectPlayerTableWorks() {
        // Initialising the player table leaves one row in it even in a new database, which is why
        // the count is 1 and not 0.
        PlayerDAO Info;
        Info.InitPlayerDAO<PlayerEntity>();
        EXPECT_EQ(Info.CountAllData(), 1);
    }
};

TEST_F(DatabaseGuardTest, AHealthyFileIsLeftAloneAndAMissingOneIsCreatedLater) {
    Exec("CREATE TABLE kept (x); INSERT INTO kept VALUES (7);");
    EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow), DatabaseGuard::Outcome::Usable);
    EXPECT_TRUE(fs::exists(DatabaseFile()));

    fs::remove(DatabaseFile());
    // The check reports the missing file and leaves its creation to the first DAO that opens the
    // database.
    EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow), DatabaseGuard::Outcome::NoFile);
    ExpectPlayerTableWorks();
}

TEST_F(DatabaseGuardTest, ADamagedFileIsKeptAsideUnderADatedNameAndANewDatabaseStarts) {
    // Each entry pairs a name for the trace with a function that builds the file. A case that
    // changes key_ must set it back to kKey, because the check asks the fixture for its key
    // through the same field.
    const std::vector<std::pair<const char*, std::function<void()>>> Cases{
        {"a file keyed with another key",
         [this] {
             key_ = "another key";
             Exec("CREATE TABLE foreign_rows (x);");
             key_ = kKey;
         }},
        {"a truncated file",
         [this] {
             // The row holds 10000 characters, since hex writes two for each of the 5000 random
             // bytes. Cutting the file to 1500 bytes therefore surely loses part of the database.
             Exec("CREATE TABLE t (x TEXT); INSERT INTO t VALUES (hex(randomblob(5000)));");
             std::string Bytes = ReadBytes(DatabaseFile());
             WriteBytes(Bytes.substr(0, 1500));
         }},
        {"random bytes",
         [this] {
             // The fixed seed gives the same bytes in every run, so a failure can be repeated.
             std::mt19937 Rng(42);
             std::string Bytes(8192, '\0');
             for (char& C : Bytes) C = static_cast<char>(Rng());
             WriteBytes(Bytes);
         }},
        {"an unencrypted file", [this] {
             fs::remove(DatabaseFile());
             key_ = "";
             Exec("CREATE TABLE plain (x);");
             key_ = kKey;
         }}};
    for (const auto& [Name, Make] : Cases) {
        SCOPED_TRACE(Name);
        fs::remove(DatabaseFile());
        // The folder is emptied between cases. Every case uses the same time, so a file set aside
        // by the case before would still hold the expected name and push this one to a name ending
        // in -2.
        for (const auto& Entry : fs::directory_iterator(fs::path(DatabaseFile()).parent_path()))
            fs::remove(Entry.path());
        Make();
        const std::string Damaged = ReadBytes(DatabaseFile());
        // The log is emptied so that the message of an earlier case cannot satisfy the check
        // below.
        log_.clear();

        std::string MovedTo;
        EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow, &MovedTo), DatabaseGuard::Outcome::SetAside);
        EXPECT_EQ(fs::path(MovedTo).filename().string(), "tmp.png.damaged-20251223-000000");
        EXPECT_EQ(ReadBytes(MovedTo), Damaged) << "the damaged file is kept byte for byte";
        EXPECT_FALSE(fs::exists(DatabaseFile()));
        EXPECT_TRUE(LogContains("kept as tmp.png.damaged-20251223-000000, starting a new database"));
        ExpectPlayerTableWorks();
        // The player table was just opened, so a new database file exists and the second check
        // finds it usable instead of missing.
        EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow), DatabaseGuard::Outcome::Usable);
    }
}

TEST_F(DatabaseGuardTest, ASecondDamageTheSameSecondGetsItsOwnName) {
    const std::string First = DatabaseGuard::AsideName(DatabaseFile(), kNow);
    // A file is written under the first name to occupy it. Asking again with the same time must
    // then give another name, or the older file would be overwritten.
    std::ofstream(First) << "earlier";
    const std::string Second = DatabaseGuard::AsideName(DatabaseFile(), kNow);
    EXPECT_EQ(Second, First + "-2");
}

TEST_F(DatabaseGuardTest, ASetAsideTakesTheJournalAndTheWriteAheadLogAlong) {
    // 4096 equal bytes are no database under any key the check could use, so this file has to be
    // set aside.
    WriteBytes(std::string(4096, 'x'));
    std::ofstream(DatabaseFile() + "-journal") << "journal of the damaged file";
    std::ofstream(DatabaseFile() + "-wal") << "log of the damaged file";
    // A name whose journal alone is taken is not used again.
    const std::string Taken = DatabaseGuard::AsideName(DatabaseFile(), kNow);
    std::ofstream(Taken + "-journal") << "an older set-aside";

    std::string MovedTo;
    ASSERT_EQ(DatabaseGuard::CheckAndRecover(kNow, &MovedTo), DatabaseGuard::Outcome::SetAside);
    // The -2 applies to the database, its journal and its log together. They must share one base
    // name, because SQLite finds the two side files by adding -journal and -wal to the name of the
    // database.
    EXPECT_EQ(MovedTo, Taken + "-2");
    EXPECT_EQ(ReadBytes(MovedTo + "-journal"), "journal of the damaged file");
    EXPECT_EQ(ReadBytes(MovedTo + "-wal"), "log of the damaged file");
    EXPECT_EQ(ReadBytes(Taken + "-journal"), "an older set-aside");
    // A journal or log left here would be taken by SQLite for one of the new database that is
    // created under the same name.
    for (const char* Name : {"", "-journal", "-wal"})
        EXPECT_FALSE(fs::exists(DatabaseFile() + Name)) << "nothing of the damaged file stays under the live name";
    ExpectPlayerTableWorks();
}

TEST_F(DatabaseGuardTest, ALockedFileIsLeftExactlyAsItIsAndReportedInUse) {
    Exec("CREATE TABLE kept (x); INSERT INTO kept VALUES (7);");
    // The check has to wait out the lock before it can report it, so the wait is cut to 200 ms
    // here and set to 3000 ms after the lock is released.
    lf::db::SetBusyTimeoutMs(200);
    // Another program's write transaction: an exclusive lock and a live journal.
    lf::db::Connection* Other = nullptr;
    ASSERT_EQ(lf::db::Open(DatabaseFile(), Other), lf::db::kOk);
    ASSERT_EQ(lf::db::Key(Other, key_), lf::db::kOk);
    // The transaction stays open on purpose. The update makes SQLite write a journal, so the check
    // meets both a lock and a journal that belongs to a living connection.
    ASSERT_EQ(lf::db::Exec(Other, "BEGIN EXCLUSIVE; UPDATE kept SET x = 8;"), lf::db::kOk);
    ASSERT_TRUE(fs::exists(DatabaseFile() + "-journal"));
    // Both files are recorded while the transaction is open. Moving or altering either one would
    // break the other program's save, so they are compared after the check.
    const std::string Bytes = ReadBytes(DatabaseFile());
    const std::string Journal = ReadBytes(DatabaseFile() + "-journal");

    std::string MovedTo, Why;
    EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow, &MovedTo, &Why), DatabaseGuard::Outcome::InUse);
    EXPECT_NE(Why.find("locked"), std::string::npos) << Why;
    EXPECT_TRUE(MovedTo.empty());
    EXPECT_EQ(ReadBytes(DatabaseFile()), Bytes);
    EXPECT_EQ(ReadBytes(DatabaseFile() + "-journal"), Journal);
    EXPECT_FALSE(fs::exists(fs::path(DatabaseFile()).string() + ".damaged-20251223-000000"));

    // Once the transaction ends the same file is usable, which shows that the earlier outcome came
    // from the lock and not from damage.
    lf::db::Exec(Other, "COMMIT;");
    lf::db::Close(Other);
    lf::db::SetBusyTimeoutMs(3000);
    EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow), DatabaseGuard::Outcome::Usable);
}

// Makes a folder unwritable for this process while it lives: file modes for an ordinary user, a
// read-only bind mount for the superuser (who writes through file modes; CI runs the tests as root).
class UnwritableFolder {
  public:
    // An ordinary user loses write permission on the files and on the folder. The folder keeps
    // read and execute so that its files can still be listed and opened, while nothing in it can
    // be created, renamed or removed.
    explicit UnwritableFolder(const fs::path& Folder) : folder_(Folder) {
        if (::geteuid() != 0) {
            for (const auto& Entry : fs::directory_iterator(folder_))
                fs::permissions(Entry.path(), fs::perms::owner_read, fs::perm_options::replace);
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
            holds_ = true;
            return;
        }
        const std::string Q = "'" + folder_.string() + "'";
        // The folder is first mounted onto itself, so that the read-only remount touches just this
        // mount and not the whole file system. mounted_ is kept apart from holds_ because a failed
        // remount still leaves a mount to undo.
        mounted_ = Sh("mount --bind " + Q + " " + Q);
        holds_ = mounted_ && Sh("mount -o remount,bind,ro " + Q);
    }
    ~UnwritableFolder() { Release(); }
    // A copy would undo the same mount or permissions a second time, so copying is ruled out.
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // False when the folder could not be made unwritable (the superuser in a sandbox that refuses mounts).
    bool Holds() const { return holds_; }

    // Both flags are cleared at the end, so a further call does nothing.
    void Release() {
        if (mounted_) {
            const std::string Q = "'" + folder_.string() + "'";
            // A plain umount fails while something still uses the folder. The lazy form detaches
            // it at once and finishes when the last user is gone.
            if (!Sh("umount " + Q)) Sh("umount -l " + Q);
            mounted_ = false;
        } else if (holds_) {
            // The folder gets its write permission back before the files in it. The modes are set
            // to fixed values and not to those found at the start.
            fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
            for (const auto& Entry : fs::directory_iterator(folder_))
                fs::permissions(Entry.path(), fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::replace);
        }
        holds_ = false;
    }

  private:
    static bool Sh(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()) == 0; }

    fs::path folder_;
    bool mounted_ = false;
    bool holds_ = false;
};

TEST_F(DatabaseGuardTest, AFileOrFolderThatCannotBeWrittenIsReportedNotSetAside) {
    Exec("CREATE TABLE kept (x); INSERT INTO kept VALUES (7);");
    const fs::path Folder = fs::path(DatabaseFile()).parent_path();
    const std::string Bytes = ReadBytes(DatabaseFile());
    // The names are sorted because a directory iterator promises no order, and the two lists are
    // compared as a whole.
    auto FolderNames = [&Folder] {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
        std::sort(Names.begin(), Names.end());
        return Names;
    };
    const std::vector<std::string> Before = FolderNames();
    {
        // The block ends the read-only state before the comparisons below, also when the test is
        // skipped or an assertion leaves it early.
        UnwritableFolder Unwritable(Folder);
        if (!Unwritable.Holds())
            GTEST_SKIP() << "running as the superuser, and a read-only bind mount of " << Folder
                         << " was refused (the superuser writes through file modes, so nothing else makes the "
                            "folder unwritable)";
        std::string MovedTo, Why;
        EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow, &MovedTo, &Why), DatabaseGuard::Outcome::ReadOnly) << Why;
        EXPECT_TRUE(MovedTo.empty()) << MovedTo;
        EXPECT_TRUE(LogContains("nothing was changed"));
    }
    EXPECT_EQ(FolderNames(), Before) << "nothing was renamed, copied or left beside the database";
    EXPECT_EQ(ReadBytes(DatabaseFile()), Bytes) << "the file is byte for byte what it was";
    EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow), DatabaseGuard::Outcome::Usable);

    // No database yet, and a folder that takes none.
    fs::remove(DatabaseFile());
    {
        UnwritableFolder Unwritable(Folder);
        ASSERT_TRUE(Unwritable.Holds());
        std::string Why;
        // A missing file alone would be NoFile. In a folder that takes no new file the database
        // could not be created later, so ReadOnly is reported; once the folder is writable again
        // the answer is NoFile.
        EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow, nullptr, &Why), DatabaseGuard::Outcome::ReadOnly) << Why;
        EXPECT_FALSE(fs::exists(DatabaseFile()));
    }
    EXPECT_EQ(DatabaseGuard::CheckAndRecover(kNow), DatabaseGuard::Outcome::NoFile);
}

// ---- batches: a save of several tables is all or nothing ----

class DaoBatchTest : public DaoFixture {
  protected:
    void SetUp() override {
        // The base class sets the database path and the key, which the two DAOs below need to open
        // their tables.
        DaoFixture::SetUp();
        Info.InitPlayerDAO<PlayerEntity>();
        Stages.InitPlayerDAO<PlayerStageEntity>();
    }
    // A new DAO reads row 1 from the database, so the result does not depend on what Info or the
    // test's entity hold in memory. A row that cannot be converted gives -1, which no test here
    // expects.
    int StoredGem() {
        BaseDAO D;
        D.TableName = "player_info";
        auto Row = EntityConverter::ConvertToEntity<PlayerEntity>(D.GetDataById("1").Rows.at(0));
        return Row ? static_cast<int>(Row->Gem) : -1;
    }
    int StoredStageRows() {
        BaseDAO D;
        D.TableName = "player_stage";
        return static_cast<int>(D.GetAllData().Rows.size());
    }
    PlayerDAO Info;
    PlayerDAO Stages;
};

TEST_F(DaoBatchTest, EverythingInsideACommittedBatchIsWritten) {
    PlayerEntity P;
    P.Gem = 12;
    PlayerStageEntity S;
    S.Index = 1;
    S.Level = 1;
    S.StageId = 1;
    {
        AbstructDAO::Batch Save;
        ASSERT_EQ(Info.UpdateDataByEntity(1, P), 0);
        ASSERT_EQ(Stages.UpdateDataByEntityList(std::vector<PlayerStageEntity>{S}, 0), 0);
        // The batch is open from its construction on, and both DAOs write into it without being
        // told about it.
        EXPECT_TRUE(AbstructDAO::InBatch());
        EXPECT_EQ(Save.Commit(), 0);
    }
    EXPECT_FALSE(AbstructDAO::InBatch());
    EXPECT_EQ(StoredGem(), 12);
    EXPECT_EQ(StoredStageRows(), 1);
}

TEST_F(DaoBatchTest, OneFailedOperationRollsBackTheWholeBatch) {
    PlayerEntity P;
    P.Gem = 30;
    {
        AbstructDAO::Batch Save;
        ASSERT_EQ(Info.UpdateDataByEntity(1, P), 0);
        PlayerDAO Broken;
        Broken.TableName = "no such table";  // refused: not a plain identifier
        // The gem update before this succeeded on its own. The refused calls on the other DAO mark
        // the shared batch as failed, so Commit reports an error and takes the gem update back
        // too.
        EXPECT_NE(Broken.CountAllData() + Broken.UpdateRowById({"gem"}, {"1"}, 1), 0);
        EXPECT_NE(Save.Commit(), 0);
    }
    EXPECT_EQ(StoredGem(), 0) << "the gem update of the failed batch must not be on disk";
    EXPECT_TRUE(LogContains("every change of the batch was rolled back"));

    // The next save works again.
    AbstructDAO::Batch Again;
    // The same entity is written again, so 30 on disk now proves that the failed batch left
    // nothing behind that blocks later saves.
    ASSERT_EQ(Info.UpdateDataByEntity(1, P), 0);
    EXPECT_EQ(Again.Commit(), 0);
    EXPECT_EQ(StoredGem(), 30);
}

TEST_F(DaoBatchTest, AnInnerBatchJoinsTheOuterOneAndOnlyTheOuterCommits) {
    PlayerEntity P;
    P.Gem = 5;
    AbstructDAO::Batch Outer;
    {
        AbstructDAO::Batch Inner;
        ASSERT_EQ(Info.UpdateDataByEntity(1, P), 0);
        // The inner commit reports success although nothing is final yet. The batch is still open
        // afterwards, and the outer commit decides.
        EXPECT_EQ(Inner.Commit(), 0);
    }
    EXPECT_TRUE(AbstructDAO::InBatch());
    EXPECT_EQ(Outer.Commit(), 0);
    EXPECT_EQ(StoredGem(), 5);
}

TEST_F(DaoBatchTest, AFailedListWriteKeepsTheRowsMarkedForTheNextSave) {
    EntityCollectionObserver<PlayerStageEntity> List;
    auto S = std::make_shared<PlayerStageEntity>();
    S->Index = 1;
    S->Level = 1;
    S->StageId = 3;
    List.Add(S);
    PlayerDAO Broken;
    Broken.InitPlayerDAO<PlayerStageEntity>();
    // The name is replaced after the initialisation, so the DAO is set up for the entity but its
    // write is refused: a name with a space is not a plain identifier.
    Broken.TableName = "bad name";
    EXPECT_NE(Broken.UpdateDataByPlayerEntityList(List, 0), 0);
    EXPECT_TRUE(List.AccessedAfterSave()) << "rows that were not written must be written by the next save";
    // The same list goes through a working DAO. Its row is written because the failed attempt left
    // the mark in place, and the mark is cleared only now.
    EXPECT_EQ(Stages.UpdateDataByPlayerEntityList(List, 0), 0);
    EXPECT_FALSE(List.AccessedAfterSave());
    EXPECT_EQ(StoredStageRows(), 1);
}

}  // namespace
