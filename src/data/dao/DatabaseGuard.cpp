/*
 * Tests the database file and moves a damaged one aside so that a new one can take its place.
 * CheckAndRecover has the file opened with the current key on a separate connection, closed again
 * before any rename; an empty problem text leaves the file where it is. Otherwise it is renamed
 * within its directory, not deleted, and its journals follow. The path comes from
 * AbstructDAO::Define and must be set first.
 */
#include "data/dao/DatabaseGuard.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "data/dao/AbstructDAO.h"
#include "platform/db/Database.h"

namespace db = lf::db;
namespace fs = std::filesystem;

namespace {

// Opens the file with the key and runs the quick check; an empty text means healthy.
std::string Problem(const std::string& Path) {
    db::Connection* Db = nullptr;
    if (int Code = db::Open(Path, Db); Code != db::kOk) {
        // SQLite can hand back a connection even when opening fails, so it is closed here too.
        db::Close(Db);
        return "it does not open (" + std::to_string(Code) + ")";
    }
    std::string Key = AbstructDAO::Define::CurrentKey();
    int Code = db::Key(Db, Key);
    std::fill(Key.begin(), Key.end(), '\0');
    if (Code != db::kOk) {
        db::Close(Db);
        return "the key cannot be applied (" + std::to_string(Code) + ")";
    }
    db::Statement* Stmt = nullptr;
    std::string Result;
    // SQLCipher does not test a key when it is applied; a wrong one shows only at the first read,
    // which this query forces.
    if (db::Prepare(Db, "PRAGMA quick_check;", Stmt) != db::kOk) {
        Result = "it does not read with the key: " + db::ErrorMessage(Db);
    } else if (int Step = db::Step(Stmt); Step != AbstructDAO::Define::SQLITE_ROW) {
        Result = "it does not read with the key: " + db::ErrorMessage(Db);
    } else if (std::string Check = db::ColumnText(Stmt, 0); Check != "ok") {
        Result = "the integrity check reports: " + Check;
    }
    db::Finalize(Stmt);
    db::Close(Db);
    return Result;
}

}  // namespace

std::string DatabaseGuard::AsideName(const std::string& Path, std::int64_t Now) {
    std::time_t T = static_cast<std::time_t>(Now);
    std::tm Utc{};
    gmtime_r(&T, &Utc);
    char Stamp[32];
    std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Utc);
    std::string Base = Path + ".damaged-" + Stamp;
    std::string Name = Base;
    std::error_code Ec;
    // With Now = 0 the name ends in ".damaged-19700101-000000"; if that is taken, "-2" is tried,
    // then "-3", so an earlier copy is not overwritten.
    for (int N = 2; fs::exists(Name, Ec); ++N) Name = Base + "-" + std::to_string(N);
    return Name;
}

DatabaseGuard::Outcome DatabaseGuard::CheckAndRecover(std::int64_t Now, std::string* MovedTo) {
    const std::string& Path = AbstructDAO::Define::DatabasePath();
    if (Path.empty()) return Outcome::Failed;
    std::error_code Ec;
    // SQLite treats a zero-length file as a new database, so it counts as absent.
    if (!fs::exists(Path, Ec) || fs::file_size(Path, Ec) == 0) return Outcome::NoFile;
    std::string Why = Problem(Path);
    if (Why.empty()) return Outcome::Usable;

    std::string Aside = AsideName(Path, Now);
    fs::rename(Path, Aside, Ec);
    if (Ec) {
        AbstructDAO::Define::Log("database: the file is damaged (" + Why +
                                 ") and could not be set aside: " + Ec.message());
        return Outcome::Failed;
    }
    // A journal left beside the damaged file belongs to it, not to the new database.
    for (const char* Suffix : {"-journal", "-wal", "-shm"}) {
        // The suffix goes after the complete new name, because SQLite finds a journal by its
        // database's name.
        if (fs::exists(Path + Suffix, Ec)) fs::rename(Path + Suffix, Aside + Suffix, Ec);
    }
    AbstructDAO::Define::Log("database: the file is damaged (" + Why + "); kept as " +
                             fs::path(Aside).filename().string() + ", starting a new database");
    if (MovedTo) *MovedTo = Aside;
    return Outcome::SetAside;
}
