// Locks, storage trouble and the end of the program, on real files: a second connection holding a lock
// is waited for up to the busy time-out (counted in the busy handler's own steps) and then reported as
// busy; the result codes are sorted into the kinds the game acts on; a termination request interrupts
// statements of connections opened before it and leaves later ones alone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/app/Termination.h"
#include "platform/db/Database.h"
#include "platform/db/DbTestSupport.h"

namespace {

using namespace lf::db;
using lf::test::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "lock-test-key";

Connection* OpenKeyed(const std::string& Path) {
    Connection* Db = nullptr;
    EXPECT_EQ(Open(Path, Db), kOk);
    EXPECT_EQ(Key(Db, kKey), kOk);
    return Db;
}

class DatabaseLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = folder_.File("locks.db");
        Connection* Db = OpenKeyed(path_);
        ASSERT_EQ(Exec(Db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);"), kOk) << ErrorMessage(Db);
        Close(Db);
        (void)TakeStorageTrouble();
    }
    void TearDown() override {
        SetBusyTimeoutMs(3000);
        lf::app::Termination::ResetForTests();
        (void)TakeStorageTrouble();
    }

    TempFolder folder_;
    std::string path_;
};

TEST(DatabaseErrorKind, EveryResultCodeIsSortedByWhatItMeansForTheFile) {
    const std::pair<int, ErrorKind> Cases[] = {
        {kOk, ErrorKind::None},
        {kRow, ErrorKind::None},
        {kDone, ErrorKind::None},
        {kBusy, ErrorKind::Busy},
        {kLocked, ErrorKind::Busy},
        {kBusy | (2 << 8), ErrorKind::Busy},  // SQLITE_BUSY_SNAPSHOT: an extended code of the same kind
        {kFull, ErrorKind::NoSpace},
        {kReadOnly, ErrorKind::ReadOnly},
        {kReadOnly | (3 << 8), ErrorKind::ReadOnly},  // SQLITE_READONLY_ROLLBACK
        {kCantOpen, ErrorKind::ReadOnly},
        {3, ErrorKind::ReadOnly},  // SQLITE_PERM
        {kIoError, ErrorKind::ReadOnly},
        {kIoError | (4 << 8), ErrorKind::ReadOnly},  // SQLITE_IOERR_WRITE
        {kNotADatabase, ErrorKind::Damaged},
        {kCorrupt, ErrorKind::Damaged},
        {kError, ErrorKind::Other},   // e.g. no such table
        {19, ErrorKind::Other},       // SQLITE_CONSTRAINT
        {7, ErrorKind::Other},        // SQLITE_NOMEM
        {kInterrupt, ErrorKind::Other},
    };
    for (const auto& [Code, Kind] : Cases) {
        SCOPED_TRACE(Code);
        EXPECT_EQ(KindOf(Code), Kind);
        EXPECT_EQ(IsStorageTrouble(Kind),
                  Kind == ErrorKind::Busy || Kind == ErrorKind::NoSpace || Kind == ErrorKind::ReadOnly);
    }
}

TEST_F(DatabaseLockTest, ALockHeldElsewhereIsWaitedForThenReportedBusy) {
    SetBusyTimeoutMs(300);
    Connection* Holder = OpenKeyed(path_);
    ASSERT_EQ(Exec(Holder, "BEGIN EXCLUSIVE;"), kOk) << ErrorMessage(Holder);

    Connection* Db = OpenKeyed(path_);
    Statement* Stmt = nullptr;
    const auto Start = Clock::now();
    int Code = Prepare(Db, "SELECT count(*) FROM t;", Stmt);
    if (Code == kOk) Code = Step(Stmt);
    const auto Waited = Clock::now() - Start;
    EXPECT_EQ(KindOf(Code), ErrorKind::Busy) << ErrorMessage(Db);
    // The handler sleeps at least the time-out in total; the upper bound only rules out waiting for ever
    // (a loaded machine may oversleep every step).
    EXPECT_GE(Waited, std::chrono::milliseconds(290));
    EXPECT_LT(Waited, std::chrono::seconds(30));
    EXPECT_EQ(PeekStorageTrouble(), ErrorKind::Busy);
    EXPECT_EQ(TakeStorageTrouble(), ErrorKind::Busy);
    EXPECT_EQ(TakeStorageTrouble(), ErrorKind::None) << "taking it clears it";
    Finalize(Stmt);

    // Released within the time-out, the lock is simply waited for.
    SetBusyTimeoutMs(5000);
    std::thread Releaser([Holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Exec(Holder, "COMMIT;");
    });
    Stmt = nullptr;
    Code = Prepare(Db, "SELECT count(*) FROM t;", Stmt);
    if (Code == kOk) Code = Step(Stmt);
    Releaser.join();
    EXPECT_EQ(Code, kRow) << ErrorMessage(Db);
    EXPECT_EQ(ColumnInt(Stmt, 0), 1);
    Finalize(Stmt);
    EXPECT_EQ(TakeStorageTrouble(), ErrorKind::None);
    Close(Db);
    Close(Holder);
}

TEST_F(DatabaseLockTest, OnceTheProgramIsEndingALockIsWaitedForOnlyBriefly) {
    SetBusyTimeoutMs(20000);
    Connection* Holder = OpenKeyed(path_);
    ASSERT_EQ(Exec(Holder, "BEGIN EXCLUSIVE;"), kOk);
    lf::app::Termination::Request();
    Connection* Db = OpenKeyed(path_);
    const auto Start = Clock::now();
    EXPECT_EQ(KindOf(Exec(Db, "INSERT INTO t VALUES (2);")), ErrorKind::Busy);
    // 20 s without the request; well under that with it (generous for a loaded machine).
    EXPECT_LT(Clock::now() - Start, std::chrono::seconds(8));
    Close(Db);
    Exec(Holder, "ROLLBACK;");
    Close(Holder);
}

TEST_F(DatabaseLockTest, ATerminationInterruptsStatementsOpenedBeforeItAndNotTheLastSave) {
    Connection* Before = OpenKeyed(path_);
    ASSERT_EQ(Exec(Before, "BEGIN;"), kOk);
    ASSERT_EQ(Exec(Before, "INSERT INTO t VALUES (2);"), kOk);
    lf::app::Termination::Request();
    // A long statement on the old connection stops at once; its transaction goes with it.
    const int Code = Exec(Before,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000000) "
                          "INSERT INTO t SELECT i FROM n;");
    EXPECT_EQ(Code, kInterrupt) << ErrorMessage(Before);
    Exec(Before, "ROLLBACK;");
    Close(Before);

    // A connection opened afterwards (the save on the way out) runs to the end.
    Connection* After = OpenKeyed(path_);
    EXPECT_EQ(Exec(After, "INSERT INTO t VALUES (3);"), kOk) << ErrorMessage(After);
    Statement* Stmt = nullptr;
    ASSERT_EQ(Prepare(After, "SELECT group_concat(x) FROM t;", Stmt), kOk);
    ASSERT_EQ(Step(Stmt), kRow);
    EXPECT_EQ(ColumnText(Stmt, 0), "1,3") << "the interrupted transaction left nothing";
    Finalize(Stmt);
    Close(After);
}

}  // namespace
