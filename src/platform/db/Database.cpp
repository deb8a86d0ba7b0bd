#include "platform/db/Database.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlcipher/sqlite3.h>

#include "platform/app/Termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace lf::db {

namespace {

// This and the key size must match what SQLCipher uses for the file; otherwise the derived key
// does not open a database that was keyed by text.
constexpr int kKdfIterations = 64000;  // SQLCipher 3 default
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSaltBytes = 16;

using Salt = std::array<unsigned char, kSaltBytes>;

// Connection and Statement pointers are the SQLite handles themselves under another type, so the
// cast only changes the type back.
sqlite3* Raw(Connection* Db) {
    return reinterpret_cast<sqlite3*>(Db);
}
sqlite3_stmt* Raw(Statement* Stmt) {
    return reinterpret_cast<sqlite3_stmt*>(Stmt);
}

// Raw keys ("x'<64 hex key><32 hex salt>'") by (key text, salt). The strings are wiped when dropped.
class KeyCache {
  public:
    ~KeyCache() { Clear(); }

    // Returns a copy, so the caller can use it after the lock is released and has to wipe it
    // itself.
    std::optional<std::string> Find(std::string_view KeyText, const Salt& FileSalt) {
        std::lock_guard Lock(mutex_);
        auto It = entries_.find({std::string(KeyText), FileSalt});
        if (It == entries_.end()) return std::nullopt;
        return It->second;
    }

    void Store(std::string_view KeyText, const Salt& FileSalt, std::string RawKey) {
        std::lock_guard Lock(mutex_);
        entries_.insert_or_assign({std::string(KeyText), FileSalt}, std::move(RawKey));
    }

    void Clear() {
        std::lock_guard Lock(mutex_);
        for (auto& [Id, RawKey] : entries_) {
            // Map keys are const, hence the cast. Overwriting them breaks the map's ordering, so
            // no lookup may happen between here and the clear below; the lock held throughout
            // ensures that.
            OPENSSL_cleanse(const_cast<char*>(Id.first.data()), Id.first.size());
            OPENSSL_cleanse(RawKey.data(), RawKey.size());
        }
        entries_.clear();
    }

  private:
    std::mutex mutex_;
    std::map<std::pair<std::string, Salt>, std::string> entries_;
};

// Built on first use. Its destructor wipes the entries at normal process exit.
KeyCache& Cache() {
    static KeyCache Instance;
    return Instance;
}

std::atomic<KeyMode> gKeyMode{KeyMode::Derived};
std::atomic<std::size_t> gDerivations{0};
std::atomic<std::size_t> gTextKeys{0};
std::atomic<int> gBusyTimeoutMs{3000};
std::atomic<int> gStorageTrouble{static_cast<int>(ErrorKind::None)};
// Once the program is asked to end, a lock is waited for this long at most (the last save still gets
// its chance when another program holds the file only for a moment).
constexpr int kBusyWhileEndingMs = 300;

// Records a call's result code when it says the file cannot be used right now. The first such code since
// the last take is kept: what fails after it (a rollback, a journal that cannot be removed) follows from it.
int Note(int Code) {
    if (IsStorageTrouble(KindOf(Code))) {
        int None = static_cast<int>(ErrorKind::None);
        gStorageTrouble.compare_exchange_strong(None, static_cast<int>(KindOf(Code)));
    }
    return Code;
}

// sqlite3_busy_handler: sleeps in growing steps (1 ms up to 50 ms) until the lock is free or the time
// is up. The steps are counted, not the clock, so the bound holds however the thread is scheduled.
extern "C" int OnBusy(void*, int Count) {
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50};
    constexpr int kLast = static_cast<int>(std::size(kSteps)) - 1;
    long long Waited = 0;
    for (int I = 0; I < Count; ++I) Waited += kSteps[I < kLast ? I : kLast];
    int Budget = gBusyTimeoutMs.load();
    if (lf::app::Termination::Requested()) Budget = std::min(Budget, kBusyWhileEndingMs);
    if (Waited >= Budget) return 0;
    const long long Step = std::min<long long>(kSteps[Count < kLast ? Count : kLast], Budget - Waited);
    std::this_thread::sleep_for(std::chrono::milliseconds(Step));
    return 1;
}

// The library stops calling a busy handler for the rest of a connection's life once it has given up, and
// counts its calls across attempts; registering it again starts both afresh, so every call of this layer
// waits up to the time-out of its own.
void ArmBusyHandler(sqlite3* Db) {
    if (Db) sqlite3_busy_handler(Db, OnBusy, nullptr);
}

// sqlite3_progress_handler of connections opened before a termination request: a non-zero answer
// interrupts the statement that is running.
extern "C" int OnProgress(void*) {
    return lf::app::Termination::Requested() ? 1 : 0;
}

// The first 16 bytes of the file, when it has that many.
std::optional<Salt> ReadSalt(const char* Path) {
    // In-memory and temporary databases have no file name, and so no salt to read.
    if (!Path || !*Path) return std::nullopt;
    std::FILE* File = std::fopen(Path, "rb");
    if (!File) return std::nullopt;
    Salt Bytes{};
    std::size_t Read = std::fread(Bytes.data(), 1, Bytes.size(), File);
    std::fclose(File);
    // A new file that Open has just created is empty and ends here, which makes Key leave the
    // choice of salt to SQLCipher.
    if (Read != Bytes.size()) return std::nullopt;
    return Bytes;
}

// Runs PBKDF2 with HMAC-SHA1 over the key text and writes key and salt as one hex literal.
// SQLCipher takes a literal of this form as the finished key with its salt and skips its own
// derivation. Returns nothing when OpenSSL reports failure.
std::optional<std::string> DeriveRawKey(std::string_view KeyText, const Salt& FileSalt) {
    std::array<unsigned char, kKeyBytes> Derived{};
    int Ok = PKCS5_PBKDF2_HMAC_SHA1(KeyText.data(), static_cast<int>(KeyText.size()), FileSalt.data(),
                                    static_cast<int>(FileSalt.size()), kKdfIterations,
                                    static_cast<int>(Derived.size()), Derived.data());
    ++gDerivations;
    if (Ok != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string RawKey = "x'";
    // 2 characters for the opening x', 96 hex digits for 32 + 16 bytes, and 1 for the closing
    // quote: 99 in all. Reserving them at once keeps the growing string from leaving partial
    // copies of the key in freed memory.
    RawKey.reserve(3 + 2 * (kKeyBytes + kSaltBytes));
    for (unsigned char Byte : Derived) {
        RawKey += kHex[Byte >> 4];
        RawKey += kHex[Byte & 0xF];
    }
    for (unsigned char Byte : FileSalt) {
        RawKey += kHex[Byte >> 4];
        RawKey += kHex[Byte & 0xF];
    }
    RawKey += '\'';
    OPENSSL_cleanse(Derived.data(), Derived.size());
    return RawKey;
}

int KeyWithRaw(sqlite3* Db, std::string_view Text) {
    const int Code = sqlite3_key(Db, Text.data(), static_cast<int>(Text.size()));
    // Debian builds the library with secure deletion on, which overwrites every freed page: dropping the
    // stage table of a master update then costs more than writing it anew. Freed pages of an encrypted
    // file stay encrypted, so the overwrite buys nothing a player's privacy needs. (Set after keying: the
    // setting lives on the opened file, which the key unlocks.)
    if (Code == SQLITE_OK) sqlite3_exec(Db, "PRAGMA secure_delete = OFF;", nullptr, nullptr, nullptr);
    return Code;
}

// A text key: SQLCipher derives the key itself (the full key derivation, on every such open).
int KeyWithText(sqlite3* Db, std::string_view Text) {
    ++gTextKeys;
    return KeyWithRaw(Db, Text);
}

// The salt for a file that has none yet (new or empty): 16 bytes from the system's secure generator,
// drawn once per path and reused while the file stays empty (an open that writes nothing, such as a
// probe that rolls back, leaves it empty), so that its derived key is found in the cache next time.
std::optional<Salt> SaltForEmptyFile(const char* Path) {
    static std::mutex M;
    static std::map<std::string, Salt> Drawn;
    std::lock_guard Lock(M);
    const std::string Key = Path ? Path : "";
    if (auto It = Drawn.find(Key); It != Drawn.end()) return It->second;
    Salt Bytes{};
    if (RAND_bytes(Bytes.data(), static_cast<int>(Bytes.size())) != 1) return std::nullopt;
    Drawn.emplace(Key, Bytes);
    return Bytes;
}

}  // namespace

int Open(const std::string& Path, Connection*& Out) {
    // The file holds the player's data: create it readable by the user only (SQLite would use 0644, and
    // gives its journals the mode of the database file). An existing file keeps its mode.
    if (!Path.empty() && Path != ":memory:") {
        int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (Fd >= 0) ::close(Fd);
    }
    sqlite3* Db = nullptr;
    int Code = Note(sqlite3_open(Path.c_str(), &Db));
    Out = reinterpret_cast<Connection*>(Db);
    if (Db) {
        ArmBusyHandler(Db);
        if (!lf::app::Termination::Requested()) sqlite3_progress_handler(Db, 1000, OnProgress, nullptr);
    }
    return Code;
}

int Key(Connection* Db, std::string_view KeyText) {
    if (!Db) return kError;
    if (KeyText.empty()) return kOk;
    sqlite3* Handle = Raw(Db);
    if (gKeyMode.load() == KeyMode::TextEveryOpen) return KeyWithText(Handle, KeyText);

    const char* Path = sqlite3_db_filename(Handle, "main");
    std::optional<Salt> FileSalt = ReadSalt(Path);
    if (!FileSalt) {
        // A new (or empty) file: the salt is drawn here and handed over with the derived key, which
        // SQLCipher writes with the first page, so the one derivation serves this open and every later
        // one. Without a salt of our own, SQLCipher would derive from the text and the next open here
        // would derive again.
        FileSalt = SaltForEmptyFile(Path);
        if (!FileSalt) return KeyWithText(Handle, KeyText);
    }

    std::optional<std::string> RawKey = Cache().Find(KeyText, *FileSalt);
    if (!RawKey) {
        RawKey = DeriveRawKey(KeyText, *FileSalt);
        if (!RawKey) return KeyWithText(Handle, KeyText);
        Cache().Store(KeyText, *FileSalt, *RawKey);
    }
    int Code = KeyWithRaw(Handle, *RawKey);
    OPENSSL_cleanse(RawKey->data(), RawKey->size());
    return Code;
}

// Statements must be finalized first: sqlite3_close refuses to close a connection that still has
// some, and its result is not passed on.
void Close(Connection* Db) {
    if (Db) sqlite3_close(Raw(Db));
}

int Exec(Connection* Db, const std::string& Sql) {
    if (!Db) return kError;
    ArmBusyHandler(Raw(Db));
    return Note(sqlite3_exec(Raw(Db), Sql.c_str(), nullptr, nullptr, nullptr));
}

// Copies the message, because SQLite may overwrite its own buffer on the next call on the
// connection.
std::string ErrorMessage(Connection* Db) {
    if (!Db) return "no connection";
    const char* Message = sqlite3_errmsg(Raw(Db));
    return Message ? Message : "";
}

int Prepare(Connection* Db, std::string_view Sql, Statement*& Out) {
    Out = nullptr;
    if (!Db) return kError;
    sqlite3_stmt* Stmt = nullptr;
    ArmBusyHandler(Raw(Db));
    int Code =
        Note(sqlite3_prepare_v2(Raw(Db), Sql.data(), static_cast<int>(Sql.size()), &Stmt, nullptr));
    if (Code == kOk && !Stmt) Code = kError;  // empty SQL text
    Out = reinterpret_cast<Statement*>(Stmt);
    return Code;
}

int Step(Statement* Stmt) {
    if (!Stmt) return kError;
    ArmBusyHandler(sqlite3_db_handle(Raw(Stmt)));
    return Note(sqlite3_step(Raw(Stmt)));
}
int Reset(Statement* Stmt) {
    return Stmt ? sqlite3_reset(Raw(Stmt)) : kError;
}
int ClearBindings(Statement* Stmt) {
    return Stmt ? sqlite3_clear_bindings(Raw(Stmt)) : kError;
}
int Finalize(Statement* Stmt) {
    return sqlite3_finalize(Raw(Stmt));
}

int ColumnCount(Statement* Stmt) {
    return Stmt ? sqlite3_column_count(Raw(Stmt)) : 0;
}

std::string ColumnName(Statement* Stmt, int Index) {
    const char* Name = Stmt ? sqlite3_column_name(Raw(Stmt), Index) : nullptr;
    return Name ? Name : "";
}

// Column indexes start at 0, while the Bind functions below count from 1. Ask for the type before
// reading the value, since a converting read can make it undefined.
int ColumnType(Statement* Stmt, int Index) {
    return sqlite3_column_type(Raw(Stmt), Index);
}
std::int32_t ColumnInt(Statement* Stmt, int Index) {
    return sqlite3_column_int(Raw(Stmt), Index);
}
std::int64_t ColumnInt64(Statement* Stmt, int Index) {
    return sqlite3_column_int64(Raw(Stmt), Index);
}
double ColumnDouble(Statement* Stmt, int Index) {
    return sqlite3_column_double(Raw(Stmt), Index);
}

std::string ColumnText(Statement* Stmt, int Index) {
    // The text is fetched before its size, because fetching may convert the value and so change
    // the byte count. Using the count keeps zero bytes inside the text. NULL and empty text both
    // give an empty string.
    const unsigned char* Text = sqlite3_column_text(Raw(Stmt), Index);
    int Bytes = sqlite3_column_bytes(Raw(Stmt), Index);
    if (!Text || Bytes <= 0) return {};
    return std::string(reinterpret_cast<const char*>(Text), static_cast<std::size_t>(Bytes));
}

std::vector<std::uint8_t> ColumnBlob(Statement* Stmt, int Index) {
    // Same order as in ColumnText: first the data, then its size. NULL and an empty blob both give
    // an empty vector.
    const void* Blob = sqlite3_column_blob(Raw(Stmt), Index);
    int Bytes = sqlite3_column_bytes(Raw(Stmt), Index);
    if (!Blob || Bytes <= 0) return {};
    const auto* Begin = static_cast<const std::uint8_t*>(Blob);
    return std::vector<std::uint8_t>(Begin, Begin + Bytes);
}

int BindInt64(Statement* Stmt, int Index, std::int64_t Value) {
    return sqlite3_bind_int64(Raw(Stmt), Index, static_cast<sqlite3_int64>(Value));
}

int BindDouble(Statement* Stmt, int Index, double Value) {
    return sqlite3_bind_double(Raw(Stmt), Index, Value);
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, so Value need not outlive the call. The
// explicit length means it needs no terminating zero.
int BindText(Statement* Stmt, int Index, std::string_view Value) {
    return sqlite3_bind_text(Raw(Stmt), Index, Value.data(), static_cast<int>(Value.size()),
                             SQLITE_TRANSIENT);
}

int BindNull(Statement* Stmt, int Index) {
    return sqlite3_bind_null(Raw(Stmt), Index);
}

ErrorKind KindOf(int Code) {
    switch (Code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return ErrorKind::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorKind::Busy;
        case SQLITE_FULL:
            return ErrorKind::NoSpace;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR:
        case SQLITE_AUTH:
            return ErrorKind::ReadOnly;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return ErrorKind::Damaged;
        default:
            return ErrorKind::Other;
    }
}

const char* ToString(ErrorKind Kind) {
    switch (Kind) {
        case ErrorKind::None:
            return "no error";
        case ErrorKind::Busy:
            return "in use by another program (locked)";
        case ErrorKind::NoSpace:
            return "out of disk space";
        case ErrorKind::ReadOnly:
            return "cannot be written";
        case ErrorKind::Damaged:
            return "damaged";
        case ErrorKind::Other:
            return "failed";
    }
    return "failed";
}

ErrorKind TakeStorageTrouble() {
    return static_cast<ErrorKind>(gStorageTrouble.exchange(static_cast<int>(ErrorKind::None)));
}

ErrorKind PeekStorageTrouble() {
    return static_cast<ErrorKind>(gStorageTrouble.load());
}

int BusyTimeoutMs() {
    return gBusyTimeoutMs.load();
}

void SetBusyTimeoutMs(int Milliseconds) {
    gBusyTimeoutMs.store(Milliseconds < 0 ? 0 : Milliseconds);
}

void SetKeyMode(KeyMode Mode) {
    gKeyMode.store(Mode);
}
KeyMode GetKeyMode() {
    return gKeyMode.load();
}
void ClearKeyCache() {
    Cache().Clear();
}
std::size_t KeyDerivationCount() {
    return gDerivations.load();
}
std::size_t TextKeyCount() {
    return gTextKeys.load();
}

}  // namespace lf::db
