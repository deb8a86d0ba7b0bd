// Fuzz target: a downloaded master file, from the archive to the tables written into a temporary
// database. The first byte chooses the layer the rest enters at, so that the fuzzer also reaches the
// document reader and the table writer directly (a mutated archive mostly fails its checksum):
//   0  the bytes are the zip archive as downloaded
//   1  the bytes are the scrambled document (the archive's entry)
//   2  the bytes are the plain JSON document
// Whatever comes in, nothing may crash and every table must be written or refused.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/dao/BaseDAO.h"
#include "data/master/TQParseManager.h"
#include "platform/db/Database.h"
#include "platform/io/Paths.h"
#include "util/TQAdvancedDebugLog.h"

namespace {

BaseDAO& Dao(const std::string& Table) {
    static BaseDAO dao;
    dao.TableName = Table;
    return dao;
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir =
        std::filesystem::temp_directory_path() / ("linefuse-fuzz-master-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    lf::io::Paths::SetCacheDir(dir / "cache");
    AbstructDAO::Define::SetDatabasePath((dir / AbstructDAO::Define::DB_NAME).string());
    AbstructDAO::Define::SetKeyProvider([] { return std::string("fuzz-key"); });
    AbstructDAO::Define::SetLogSink([](const std::string&) {});
    TQAdvancedDebugLog::SetLogEnabled(false);
    // The database gets its first page (and with it its salt) now: an empty file is given a fresh salt,
    // and so a fresh key derivation, at every open, and most inputs store nothing. With the page written,
    // every open reuses the one derivation, as the game's do.
    lf::db::Connection* Db = nullptr;
    if (lf::db::Open(AbstructDAO::Define::DatabasePath(), Db) == lf::db::kOk &&
        lf::db::Key(Db, AbstructDAO::Define::CurrentKey()) == lf::db::kOk)
        lf::db::Exec(Db, "CREATE TABLE IF NOT EXISTS fuzz_first_page (x)");
    lf::db::Close(Db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    SetUpOnce();
    if (Size == 0 || Size > (1u << 20)) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(Data + 1), Size - 1);
    std::string text;
    switch (Data[0] % 3) {
        case 0:
            text = TQParseManager::GetUnzipData(rest);
            break;
        case 1:
            text = TQParseManager::Unscramble(rest);
            break;
        default:
            text = std::string(rest);
            break;
    }
    const auto outcome = TQParseManager::ParseDataNow(text, Dao);
    // An outcome is always consistent: success means nothing failed.
    if (outcome.Succeeded != (outcome.TablesFailed == 0 && outcome.FirstError.empty())) __builtin_trap();
    return 0;
}
