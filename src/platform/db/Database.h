#pragma once
// The game's thin window onto SQLCipher (the SQLite C interface plus keying). Game code talks to the
// database only through these calls; result and type codes are the library's own.
//
// Keying: Key() applies a text key the way SQLCipher's defaults would (PBKDF2-HMAC-SHA1 over the key
// text and the file's 16-byte salt, 64,000 rounds, 32 bytes) but derives it only once per process
// and (key text, salt) pair, then hands SQLCipher the derived key and the salt as a raw key. The file
// format is unchanged: the `sqlcipher` shell opens the same file with PRAGMA key = '<key text>'. For a
// file that has no salt yet (new or empty) the salt is drawn here and handed over with the derived key;
// SQLCipher writes it with the first page. So a process derives a key once per (key text, file), new
// file or not. Key material is never logged.
//
// Locks: every connection waits for a lock another connection (or program) holds for up to
// BusyTimeoutMs() before a call gives up with SQLITE_BUSY; once a termination has been requested
// (lf::app::Termination) it waits only briefly, so that the process can end in time. A statement of a
// connection opened before that request is interrupted when the request comes (SQLITE_INTERRUPT, and
// its transaction is rolled back); connections opened afterwards (the last save) run normally.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lf::db {

inline constexpr int kOk = 0;
inline constexpr int kError = 1;
inline constexpr int kRow = 100;
inline constexpr int kDone = 101;

inline constexpr int kBusy = 5;
inline constexpr int kLocked = 6;
inline constexpr int kReadOnly = 8;
inline constexpr int kInterrupt = 9;
inline constexpr int kIoError = 10;
inline constexpr int kCorrupt = 11;
inline constexpr int kFull = 13;
inline constexpr int kCantOpen = 14;
inline constexpr int kNotADatabase = 26;

inline constexpr int kTypeInteger = 1;
inline constexpr int kTypeFloat = 2;
inline constexpr int kTypeText = 3;
inline constexpr int kTypeBlob = 4;
inline constexpr int kTypeNull = 5;

// Opaque handles; only this layer knows what they are.
struct Connection;
struct Statement;

// sqlite3_open. On a non-zero code the handle it produced (possibly null) is still stored in Out and
// must be closed by the caller.
int Open(const std::string& Path, Connection*& Out);
// Applies the key to a freshly opened connection; an empty key leaves the database unencrypted.
int Key(Connection* Db, std::string_view KeyText);
// sqlite3_close (null is fine).
void Close(Connection* Db);
// sqlite3_exec without callbacks.
int Exec(Connection* Db, const std::string& Sql);
// The connection's last error text, for diagnostics.
std::string ErrorMessage(Connection* Db);

// sqlite3_prepare_v2 with the UTF-8 byte length of Sql; Out is null on failure.
int Prepare(Connection* Db, std::string_view Sql, Statement*& Out);
int Step(Statement* Stmt);
int Reset(Statement* Stmt);
int ClearBindings(Statement* Stmt);
int Finalize(Statement* Stmt);  // null is fine

int ColumnCount(Statement* Stmt);
std::string ColumnName(Statement* Stmt, int Index);
int ColumnType(Statement* Stmt, int Index);
std::int32_t ColumnInt(Statement* Stmt, int Index);
std::int64_t ColumnInt64(Statement* Stmt, int Index);
double ColumnDouble(Statement* Stmt, int Index);
std::string ColumnText(Statement* Stmt, int Index);
std::vector<std::uint8_t> ColumnBlob(Statement* Stmt, int Index);

// Parameters are numbered from 1. Text is copied by the library.
int BindInt64(Statement* Stmt, int Index, std::int64_t Value);
int BindDouble(Statement* Stmt, int Index, double Value);
int BindText(Statement* Stmt, int Index, std::string_view Value);
int BindNull(Statement* Stmt, int Index);

// What a failed call's code means for the data in the file.
enum class ErrorKind {
    None,      // not a failure (SQLITE_OK, SQLITE_ROW, SQLITE_DONE)
    Busy,      // another connection or program holds a lock (SQLITE_BUSY, SQLITE_LOCKED)
    NoSpace,   // the disk or the quota is full (SQLITE_FULL)
    ReadOnly,  // the file or its folder cannot be written or opened (SQLITE_READONLY, SQLITE_CANTOPEN,
               // SQLITE_PERM, SQLITE_IOERR, SQLITE_AUTH)
    Damaged,   // the file is not a database, the key is wrong, or a page is corrupt (SQLITE_NOTADB,
               // SQLITE_CORRUPT)
    Other      // anything else: a statement's own error (no such table, a constraint), out of memory, an
               // interrupted statement
};
ErrorKind KindOf(int Code);
const char* ToString(ErrorKind Kind);
// Busy, NoSpace and ReadOnly: the file is fine, but cannot be used right now.
inline bool IsStorageTrouble(ErrorKind Kind) {
    return Kind == ErrorKind::Busy || Kind == ErrorKind::NoSpace || Kind == ErrorKind::ReadOnly;
}
// The storage trouble (Busy, NoSpace or ReadOnly) of the first call of this layer that failed with one
// since the last TakeStorageTrouble (later failures follow from it); None when there was none. Lets a caller that only learns "it failed"
// tell the player why.
ErrorKind TakeStorageTrouble();
ErrorKind PeekStorageTrouble();

// How long a call waits for a lock before it fails with SQLITE_BUSY (default 3000 ms; tests shorten it).
int BusyTimeoutMs();
void SetBusyTimeoutMs(int Milliseconds);

// How Key() treats a text key. Derived (the default) caches the derived key; TextEveryOpen hands the
// text to SQLCipher on every open, paying the full derivation each time (kept for comparison runs).
enum class KeyMode { Derived, TextEveryOpen };
void SetKeyMode(KeyMode Mode);
KeyMode GetKeyMode();

// Forgets (and wipes) every cached derived key.
void ClearKeyCache();
// How many key derivations this process has computed itself (for tests and diagnostics).
std::size_t KeyDerivationCount();
// How many times a text key was handed to SQLCipher, each costing a derivation inside the library
// (TextEveryOpen mode, or a failure to derive here).
std::size_t TextKeyCount();

}  // namespace lf::db
