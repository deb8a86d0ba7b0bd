#include "data/dao/DatabaseGuard.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/dao/AbstructDAO.h"

namespace db = lf::db;
namespace fs = std::filesystem;

namespace {

// The files that belong to a database: its rollback journal, write-ahead log and shared-memory index.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

struct Finding {
    db::ErrorKind Kind = db::ErrorKind::None;  // None: healthy
    std::string Why;
};

Finding Fail(int Code, const std::string& What, db::Connection* Db) {
    return {db::KindOf(Code), What + " (" + std::to_string(Code) + "): " + db::ErrorMessage(Db)};
}

// Opens the file with the key, runs the quick check and then a write that is rolled back (it needs the
// journal, so it finds a folder or disk that takes nothing). An empty Why means healthy.
Finding Examine(const std::string& Path) {
    db::Connection* Db = nullptr;
    if (int Code = db::Open(Path, Db); Code != db::kOk) {
        Finding F = Fail(Code, "it does not open", Db);
        db::Close(Db);
        return F;
    }
    std::string Key = AbstructDAO::Define::CurrentKey();
    int Code = db::Key(Db, Key);
    std::fill(Key.begin(), Key.end(), '\0');
    if (Code != db::kOk) {
        Finding F = Fail(Code, "the key cannot be applied", Db);
        db::Close(Db);
        return F;
    }
    Finding Result;
    db::Statement* Stmt = nullptr;
    if (Code = db::Prepare(Db, "PRAGMA quick_check;", Stmt); Code != db::kOk) {
        Result = Fail(Code, "it cannot be read", Db);
    } else if (Code = db::Step(Stmt); Code != AbstructDAO::Define::SQLITE_ROW) {
        Result = Fail(Code, "it cannot be read", Db);
    } else if (std::string Check = db::ColumnText(Stmt, 0); Check != "ok") {
        Result = {db::ErrorKind::Damaged, "the integrity check reports: " + Check};
    }
    db::Finalize(Stmt);
    if (Result.Kind == db::ErrorKind::None) {
        // BEGIN IMMEDIATE takes the write lock; the table write needs the journal. Nothing stays behind.
        if (Code = db::Exec(Db, "BEGIN IMMEDIATE;"); Code != db::kOk) {
            Result = Fail(Code, "it cannot be locked for writing", Db);
        } else {
            if (Code = db::Exec(Db, "CREATE TABLE linefuse_write_probe (x);"); Code != db::kOk)
                Result = Fail(Code, "it cannot be written", Db);
            db::Exec(Db, "ROLLBACK;");
        }
    }
    db::Close(Db);
    return Result;
}

// A trouble outcome's reason, kept for the log and the caller.
DatabaseGuard::Outcome Report(DatabaseGuard::Outcome O, const std::string& Why, std::string* WhyOut) {
    if (WhyOut) *WhyOut = Why;
    return O;
}

}  // namespace

DatabaseGuard::Outcome DatabaseGuard::FromKind(db::ErrorKind Kind) {
    switch (Kind) {
        case db::ErrorKind::None:
            return Outcome::Usable;
        case db::ErrorKind::Busy:
            return Outcome::InUse;
        case db::ErrorKind::NoSpace:
            return Outcome::NoSpace;
        case db::ErrorKind::ReadOnly:
            return Outcome::ReadOnly;
        case db::ErrorKind::Damaged:
            return Outcome::SetAside;
        case db::ErrorKind::Other:
            return Outcome::Failed;
    }
    return Outcome::Failed;
}

std::string DatabaseGuard::AsideName(const std::string& Path, std::int64_t Now) {
    std::time_t T = static_cast<std::time_t>(Now);
    std::tm Utc{};
    gmtime_r(&T, &Utc);
    char Stamp[32];
    std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Utc);
    const std::string Base = Path + ".damaged-" + Stamp;
    auto Taken = [](const std::string& Name) {
        std::error_code Ec;
        if (fs::exists(Name, Ec)) return true;
        for (const char* Suffix : kSidecars)
            if (fs::exists(Name + Suffix, Ec)) return true;
        return false;
    };
    std::string Name = Base;
    for (int N = 2; Taken(Name); ++N) Name = Base + "-" + std::to_string(N);
    return Name;
}

namespace {

// Copies the database and the sidecars it has to Aside (+ the same suffixes). Opening a file with a
// journal plays the journal back (as it must for a good file after a crash), which changes both: the
// copies keep them as they were, should the file turn out damaged. False (and nothing left) on failure.
bool Snapshot(const std::string& Path, const std::string& Aside) {
    std::error_code Ec;
    std::vector<std::string> Made;
    bool Ok = static_cast<bool>(fs::copy_file(Path, Aside, Ec)) && !Ec;
    if (Ok) Made.push_back(Aside);
    for (const char* Suffix : kSidecars) {
        if (!Ok || !fs::exists(Path + Suffix, Ec)) continue;
        Ok = fs::copy_file(Path + Suffix, Aside + Suffix, Ec) && !Ec;
        if (Ok) Made.push_back(Aside + Suffix);
    }
    if (!Ok)
        for (const std::string& File : Made) fs::remove(File, Ec);
    return Ok;
}

void RemoveSnapshot(const std::string& Aside) {
    std::error_code Ec;
    fs::remove(Aside, Ec);
    for (const char* Suffix : kSidecars) fs::remove(Aside + Suffix, Ec);
}

}  // namespace

DatabaseGuard::Outcome DatabaseGuard::CheckAndRecover(std::int64_t Now, std::string* MovedTo, std::string* Why) {
    const std::string& Path = AbstructDAO::Define::DatabasePath();
    if (Path.empty()) return Report(Outcome::Failed, "no database path is set", Why);
    std::error_code Ec;
    const bool Exists = fs::exists(Path, Ec) && fs::file_size(Path, Ec) > 0;
    bool HasSidecars = false;
    for (const char* Suffix : kSidecars) HasSidecars = HasSidecars || fs::exists(Path + Suffix, Ec);
    const std::string Aside = Exists ? AsideName(Path, Now) : std::string();
    const bool Snapshotted = Exists && HasSidecars && Snapshot(Path, Aside);

    const Finding Found = Examine(Path);
    if (Found.Kind != db::ErrorKind::Damaged && Snapshotted) RemoveSnapshot(Aside);
    if (!Exists) {
        // A new database will be made here: the probe has just found out whether the folder takes one.
        if (db::IsStorageTrouble(Found.Kind))
            return Report(FromKind(Found.Kind), "a new database cannot be created: " + Found.Why, Why);
        return Outcome::NoFile;
    }
    if (Found.Kind == db::ErrorKind::None) return Outcome::Usable;
    if (Found.Kind != db::ErrorKind::Damaged) {
        // Locked, full, read-only or another failure: the file may be perfectly good. Nothing is moved.
        AbstructDAO::Define::Log("database: not usable now (" + Found.Why + "); nothing was changed");
        return Report(FromKind(Found.Kind), Found.Why, Why);
    }

    if (Snapshotted) {
        // The copies made before the check are the file and its journal as they were; what the check
        // left under the live names goes, so that the new database starts clean.
        for (const char* Suffix : kSidecars) fs::remove(Path + Suffix, Ec);
        fs::remove(Path, Ec);
        if (Ec) {
            AbstructDAO::Define::Log("database: the file is damaged (" + Found.Why +
                                     ") and could not be replaced: " + Ec.message());
            return Report(Outcome::Failed, Found.Why, Why);
        }
    } else {
        // The journal and the write-ahead log go first: a journal left beside the database name would be
        // rolled back into the new database. Were the program to stop in between, the damaged file is
        // still in place and is set aside at the next start.
        for (const char* Suffix : kSidecars) {
            if (!fs::exists(Path + Suffix, Ec)) continue;
            fs::rename(Path + Suffix, Aside + Suffix, Ec);
            if (Ec) {
                AbstructDAO::Define::Log("database: the file is damaged (" + Found.Why + ") and its " + Suffix +
                                         " file could not be set aside: " + Ec.message());
                return Report(Outcome::Failed, Found.Why, Why);
            }
        }
        fs::rename(Path, Aside, Ec);
        if (Ec) {
            AbstructDAO::Define::Log("database: the file is damaged (" + Found.Why +
                                     ") and could not be set aside: " + Ec.message());
            return Report(Outcome::Failed, Found.Why, Why);
        }
    }
    AbstructDAO::Define::Log("database: the file is damaged (" + Found.Why + "); kept as " +
                             fs::path(Aside).filename().string() + ", starting a new database");
    if (MovedTo) *MovedTo = Aside;
    return Report(Outcome::SetAside, Found.Why, Why);
}
