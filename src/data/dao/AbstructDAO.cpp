/*
 * Runs the create, widen, insert, update, rename, count and read work on one SQLite table at a
 * time. The inserts and updates share one path: check the names, SQLiteOpen, TransactionStart,
 * Prepare, bind and step, TransactionCommit, finalize, SQLiteClose. Prepare, ParameterBinding and
 * TransactionCommit clean up after their own failures, so their callers just return. A
 * process-wide batch state changes what the same calls mean: open borrows the batch's connection,
 * close only lets go of it, and the inner transactions become savepoints or nothing. LogFailure is
 * the link back, since a failure logged during a batch dooms the whole batch.
 */
#include "data/dao/AbstructDAO.h"

#include <cctype>
#include <charconv>
#include <iostream>
#include <mutex>
#include <string_view>

#include "data/dao/SqlNames.h"
#include "data/master/KeyStoreUtility.h"

namespace db = lf::db;

namespace {

// Process-wide settings behind Define. An empty KeyProvider or LogSink is a valid state and
// selects the fallback in CurrentKey or Log.
struct Settings {
    std::mutex Mutex;
    std::string DatabasePath;
    std::string PersistentDataPath;
    std::function<std::string()> KeyProvider;
    std::function<void(const std::string&)> LogSink;
};

// A function-local static is built on first use, so the settings can be set or read during the
// start-up of other static objects.
Settings& Config() {
    static Settings Instance;
    return Instance;
}

// The one batch of the process (see AbstructDAO::Batch); main thread only.
struct BatchState {
    // The connection belongs to the outermost Batch; DAOs working inside the batch only borrow it.
    db::Connection* Db = nullptr;
    // Number of nested batches alive: 0 means none, 1 the owner alone, 2 an inner batch that
    // joined it.
    int Depth = 0;
    // Once set it stays set until the owner ends, so a later success cannot hide an earlier
    // failure.
    bool Failed = false;
    // Taken from the owner's Kind; an inner batch's Kind has no effect.
    bool Savepoints = true;
};
BatchState& CurrentBatch() {
    static BatchState State;
    return State;
}

// The result is a view into the caller's characters, so it must not outlive them. The casts to
// unsigned char are needed because std::isspace is undefined for negative values, which plain char
// can hold for non-ASCII bytes.
std::string_view Trim(std::string_view Text) {
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.front()))) Text.remove_prefix(1);
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.back()))) Text.remove_suffix(1);
    return Text;
}

// Accepts the text only when the whole of it is one number: " 42 " gives 42, while "12x", an empty
// text and a value beyond 64 bits give false. The plus sign is stripped by hand because
// std::from_chars does not accept one.
bool ParseInt64(std::string_view Text, std::int64_t& Out) {
    Text = Trim(Text);
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    if (Text.empty()) return false;
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Out);
    return Error == std::errc() && End == Text.data() + Text.size();
}

// Same rules as ParseInt64. std::from_chars ignores the locale, so the decimal separator is a dot
// on every system: "1.5" parses, "1,5" stops at the comma and gives false.
bool ParseDouble(std::string_view Text, double& Out) {
    Text = Trim(Text);
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    if (Text.empty()) return false;
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Out);
    return Error == std::errc() && End == Text.data() + Text.size();
}

// For step results only: a write normally ends with kDone, a statement that yields data gives
// kRow. kOk is not a success here.
bool IsStepOk(int Code) {
    return Code == db::kRow || Code == db::kDone;
}

}  // namespace

// ---- Define ---------------------------------------------------------------------------------------

void AbstructDAO::Define::SetDatabasePath(std::string Path) {
    std::lock_guard Lock(Config().Mutex);
    Config().DatabasePath = std::move(Path);
}

const std::string& AbstructDAO::Define::DatabasePath() {
    return Config().DatabasePath;
}

void AbstructDAO::Define::SetPersistentDataPath(std::string Path) {
    std::lock_guard Lock(Config().Mutex);
    Config().PersistentDataPath = std::move(Path);
}

const std::string& AbstructDAO::Define::PersistentDataPath() {
    return Config().PersistentDataPath;
}

void AbstructDAO::Define::SetKeyProvider(std::function<std::string()> Provider) {
    std::lock_guard Lock(Config().Mutex);
    Config().KeyProvider = std::move(Provider);
}

// Copies the provider under the lock and calls it after the lock is released. The mutex is not
// recursive, so a provider that itself logged or changed a setting would deadlock if it were
// called with the lock held.
std::string AbstructDAO::Define::CurrentKey() {
    std::function<std::string()> Provider;
    {
        std::lock_guard Lock(Config().Mutex);
        Provider = Config().KeyProvider;
    }
    return Provider ? Provider() : KeyStoreUtility::GetDBKey();
}

void AbstructDAO::Define::SetLogSink(std::function<void(const std::string&)> Sink) {
    std::lock_guard Lock(Config().Mutex);
    Config().LogSink = std::move(Sink);
}

// The sink is called outside the lock for the same reason as the key provider: it may use Define
// itself.
void AbstructDAO::Define::Log(const std::string& Line) {
    std::function<void(const std::string&)> Sink;
    {
        std::lock_guard Lock(Config().Mutex);
        Sink = Config().LogSink;
    }
    if (Sink) {
        Sink(Line);
    } else {
        std::cerr << "[DB] " << Line << '\n';
    }
}

// ---- helpers --------------------------------------------------------------------------------------

void AbstructDAO::LogFailure(const std::string& What) const {
    // A refused table name may be anything; log only what is safe to show.
    std::string Name =
        SqlNames::IsPlainIdentifier(TableName) ? TableName : std::string("(refused table name)");
    Define::Log(Name + ": " + What);
    // Inside a batch any failure fails the whole batch: a save is written completely or not at all.
    if (CurrentBatch().Depth > 0) CurrentBatch().Failed = true;
}

// SQL cannot take a table name as a bound parameter, so the name goes into the statement text and
// has to be checked first. Callers test this before opening, which means a refusal leaves no
// connection to close.
bool AbstructDAO::CheckTableName() const {
    if (SqlNames::IsPlainIdentifier(TableName)) return true;
    LogFailure("the table name is not a plain identifier; nothing done");
    return false;
}

bool AbstructDAO::CheckColumns(const std::vector<std::string>& ColumnNameList) const {
    for (std::size_t i = 0; i < ColumnNameList.size(); ++i) {
        if (!SqlNames::IsPlainIdentifier(ColumnNameList[i])) {
            // Logs the zero-based position and not the name, because the refused text could be
            // anything.
            LogFailure("column " + std::to_string(i) +
                       " has a name that is not a plain identifier; nothing done");
            return false;
        }
    }
    return true;
}

// Definitions are pasted into the SQL without quotes, so only texts made of known words may pass.
bool AbstructDAO::CheckDefinitions(const std::vector<std::string>& ColumnAttributeList) const {
    for (std::size_t i = 0; i < ColumnAttributeList.size(); ++i) {
        if (!SqlNames::IsKnownColumnDefinition(ColumnAttributeList[i])) {
            LogFailure("column " + std::to_string(i) + " has a definition with unknown words; nothing done");
            return false;
        }
    }
    return true;
}

std::string AbstructDAO::QuotedTable() const {
    return SqlNames::Quote(TableName);
}

// Logs a failure but neither rolls back nor closes; that stays with the caller. The message is
// read at once, before another call on the connection can replace it.
int AbstructDAO::ExecChecked(const std::string& Sql, const char* What) {
    int Code = db::Exec(DatabasePtr, Sql);
    if (Code != db::kOk)
        LogFailure(std::string(What) + " failed (" + std::to_string(Code) +
                   "): " + db::ErrorMessage(DatabasePtr));
    return Code;
}

// ---- batches --------------------------------------------------------------------------------------

bool AbstructDAO::InBatch() {
    return CurrentBatch().Depth > 0;
}

bool AbstructDAO::BatchFailed() {
    return CurrentBatch().Depth > 0 && CurrentBatch().Failed;
}

// Joins the active batch or opens a connection and starts the transaction. When the start fails no
// batch becomes active: done_ keeps the destructor from committing, Commit returns 1, and
// operations that follow open their own connections as usual.
AbstructDAO::Batch::Batch(Kind Mode) {
    BatchState& State = CurrentBatch();
    if (State.Depth > 0) {
        ++State.Depth;
        return;
    }
    AbstructDAO Opener;
    // No table of this name is used; it is only the prefix of the log lines.
    Opener.TableName = "batch";
    if (Opener.SQLiteOpen() != 0) {
        result_ = 1;
        done_ = true;
        return;
    }
    // A whole-only batch writes a file's tables in one go: room for all of its pages in the cache keeps
    // the database from spilling pages half-way (each spill syncs the journal first).
    if (Mode == Kind::WholeOnly) db::Exec(Opener.DatabasePtr, "PRAGMA cache_size = -32768;");
    // IMMEDIATE takes the write lock now, so the batch cannot fail half-way for want of it.
    if (Opener.ExecChecked("BEGIN IMMEDIATE;", "BEGIN") != db::kOk) {
        Opener.SQLiteClose();
        result_ = 1;
        done_ = true;
        return;
    }
    // The state is filled only after BEGIN has succeeded. Until then Depth is 0, so Opener opens
    // and closes a real connection of its own; from here on the batch owns it, and Opener going
    // out of scope does not close it.
    State.Db = Opener.DatabasePtr;
    State.Depth = 1;
    State.Failed = false;
    State.Savepoints = Mode == Kind::Savepoints;
    owner_ = true;
}

// Leaving the scope early, by a return for example, commits what was done so far unless an
// operation has failed.
AbstructDAO::Batch::~Batch() {
    if (!done_) Commit();
}

// May be called repeatedly; later calls return the first result. Inner batches must end before the
// owner: with one inner batch Depth goes 1, 2, 1 and is then reset to 0 by the owner. If the owner
// ended first, the inner decrement would take Depth to -1.
int AbstructDAO::Batch::Commit() {
    if (done_) return result_;
    done_ = true;
    BatchState& State = CurrentBatch();
    if (!owner_) {
        --State.Depth;
        // Only the state so far: a later failure in the outer batch can still undo work for which
        // this returned 0.
        result_ = State.Failed ? 1 : 0;
        return result_;
    }
    AbstructDAO Closer;
    Closer.TableName = "batch";
    // Lends the batch's connection to a DAO so that ExecChecked can read the error message from
    // it.
    Closer.DatabasePtr = State.Db;
    if (State.Failed) {
        db::Exec(State.Db, "ROLLBACK;");
        Define::Log("batch: an operation failed; every change of the batch was rolled back");
        result_ = 1;
    } else if (Closer.ExecChecked("COMMIT;", "COMMIT") != db::kOk) {
        // SQLite can leave the transaction open when COMMIT fails, for instance when the database
        // is busy, so it is ended explicitly before the close.
        db::Exec(State.Db, "ROLLBACK;");
        result_ = 1;
    }
    db::Close(State.Db);
    // Resets Depth to 0, so the next SQLiteOpen makes a connection of its own and does not pick up
    // the closed one.
    State = BatchState{};
    return result_;
}

// ---- open and close -------------------------------------------------------------------------------

int AbstructDAO::SQLiteOpen(bool /*Flag*/) {
    // The batch's connection was keyed when the batch opened it, so borrowing it needs no further
    // step.
    if (BatchState& State = CurrentBatch(); State.Depth > 0) {
        DatabasePtr = State.Db;
        return 0;
    }
    if (Define::DatabasePath().empty()) {
        // SQLite would open a private temporary database: everything written would be lost.
        LogFailure("no database path set; nothing opened");
        DatabasePtr = nullptr;
        return 1;
    }
    db::Connection* Db = nullptr;
    int Code = db::Open(Define::DatabasePath(), Db);
    if (Code != db::kOk) {
        LogFailure("open failed (" + std::to_string(Code) + ")");
        // SQLite can hand back a connection object even when opening fails, and it has to be
        // released.
        db::Close(Db);
        DatabasePtr = nullptr;
        return Code;
    }
    // Stored before keying so that SQLiteClose in the failure path below has the connection to
    // close.
    DatabasePtr = Db;
    std::string Key = Define::CurrentKey();
    // The key has to be applied before the first statement, because SQLite reads the file only
    // then.
    Code = db::Key(Db, Key);
    std::fill(Key.begin(), Key.end(), '\0');
    if (Code != db::kOk) {
        LogFailure("keying failed (" + std::to_string(Code) + ")");
        SQLiteClose();
        return Code;
    }
    return 0;
}

void AbstructDAO::SQLiteClose(bool /*Flag*/) {
    if (BatchState& State = CurrentBatch(); State.Depth > 0 && DatabasePtr == State.Db) {
        DatabasePtr = nullptr;  // the batch's connection stays open until the batch ends
        return;
    }
    db::Close(DatabasePtr);
    DatabasePtr = nullptr;
}

// A caller that gets a failure must simply return: the statement is gone and the connection
// released. Outside a batch, closing also discards a transaction the caller had begun; inside one,
// LogFailure has marked the batch failed, and the final ROLLBACK undoes any savepoint left open.
int AbstructDAO::Prepare(const std::string& Query, db::Statement*& StmHandle) {
    int Code = db::Prepare(DatabasePtr, Query, StmHandle);
    if (Code != db::kOk) {
        LogFailure("prepare failed (" + std::to_string(Code) + "): " + db::ErrorMessage(DatabasePtr));
        db::Finalize(StmHandle);
        StmHandle = nullptr;
        SQLiteClose();
    }
    return Code;
}

// ---- create and migrate ---------------------------------------------------------------------------

int AbstructDAO::CreateTable(const std::vector<std::string>& ColumnAttributeList,
                             const std::vector<std::string>& ColumnNameList) {
    // All checks come before SQLiteOpen, so a refusal has nothing to clean up.
    if (!CheckTableName() || !CheckColumns(ColumnNameList) || !CheckDefinitions(ColumnAttributeList))
        return 1;
    int Code = SQLiteOpen();
    if (Code != 0) return Code;
    switch (IsExistTable()) {
        case ExistTableState::EXIST_TABLE:
            IsLackingForColumns(ColumnAttributeList, ColumnNameList);
            SQLiteClose();
            return 0;
        // No close here, because IsExistTable has already released the connection.
        case ExistTableState::ERROR:
            return 1;
        case ExistTableState::NOT_EXIST_TABLE:
            break;
    }
    if (ColumnNameList.empty() || ColumnAttributeList.empty()) {
        SQLiteClose();
        return 0;
    }
    std::string Sql = "CREATE TABLE " + QuotedTable() + " ( " + SqlNames::Quote(ColumnNameList[0]) + " " +
                      ColumnAttributeList[0];
    // A name beyond the end of the definition list gets an empty definition, which SQLite accepts
    // as a column without a declared type.
    for (std::size_t i = 1; i < ColumnNameList.size(); ++i) {
        const std::string Definition =
            i < ColumnAttributeList.size() ? ColumnAttributeList[i] : std::string();
        if (ColumnNameList[i].empty() && Definition.empty()) continue;
        Sql += ", " + SqlNames::Quote(ColumnNameList[i]) + " " + Definition;
    }
    Sql += ");";
    db::Statement* Stmt = nullptr;
    if (Prepare(Sql, Stmt) != db::kOk) return 1;
    int Step = db::Step(Stmt);
    db::Finalize(Stmt);
    if (!IsStepOk(Step))
        LogFailure("create table failed (" + std::to_string(Step) + "): " + db::ErrorMessage(DatabasePtr));
    SQLiteClose();
    return IsStepOk(Step) ? 0 : 1;
}

// A count(*) query yields exactly one row, even for no match, so anything but kRow is an error and
// not a missing table. The name is a value here and can be bound. Its statement is finalized on
// every path.
AbstructDAO::ExistTableState AbstructDAO::IsExistTable() {
    db::Statement* Stmt = nullptr;
    if (Prepare("SELECT count(*) FROM sqlite_master WHERE type='table' AND name= ?;", Stmt) != db::kOk) {
        return ExistTableState::ERROR;
    }
    db::BindText(Stmt, 1, TableName);
    int Step = db::Step(Stmt);
    if (Step != db::kRow) {
        LogFailure("table lookup failed (" + std::to_string(Step) + "): " + db::ErrorMessage(DatabasePtr));
        db::Finalize(Stmt);
        SQLiteClose();
        return ExistTableState::ERROR;
    }
    std::int64_t Count = db::ColumnInt64(Stmt, 0);
    db::Reset(Stmt);
    db::Finalize(Stmt);
    return Count > 0 ? ExistTableState::EXIST_TABLE : ExistTableState::NOT_EXIST_TABLE;
}

// Compares column counts only, not names or types. New columns must therefore be appended at the
// end of the lists: with 3 columns in the table and 5 names, the names at index 3 and 4 are added.
int AbstructDAO::IsLackingForColumns(const std::vector<std::string>& ColumnAttributeList,
                                     const std::vector<std::string>& ColumnNameList) {
    if (ColumnNameList.empty() || !CheckTableName() || !CheckColumns(ColumnNameList) ||
        !CheckDefinitions(ColumnAttributeList)) {
        return 0;
    }
    db::Statement* Stmt = nullptr;
    int Code = db::Prepare(
        DatabasePtr,
        "SELECT * FROM " + QuotedTable() + " WHERE " + SqlNames::Quote(ColumnNameList[0]) + " = 1", Stmt);
    if (Code != db::kOk) {
        // The first column is missing or the table unreadable: leave it as it is.
        db::Finalize(Stmt);
        return 0;
    }
    // The count is known once the SELECT is prepared; the statement is never stepped and no row is
    // read.
    std::size_t Existing = static_cast<std::size_t>(db::ColumnCount(Stmt));
    db::Reset(Stmt);
    db::Finalize(Stmt);
    if (Existing == ColumnNameList.size()) return 0;
    // A table wider than the list keeps its extra columns; nothing is dropped.
    if (Existing > ColumnNameList.size()) return 1;
    for (std::size_t i = Existing; i < ColumnNameList.size(); ++i) {
        const std::string Definition =
            i < ColumnAttributeList.size() ? ColumnAttributeList[i] : std::string();
        std::string Sql = "ALTER TABLE " + QuotedTable() + " ADD COLUMN " +
                          SqlNames::Quote(ColumnNameList[i]) + " " + Definition;
        // Stops at the first failure. Outside a batch each ALTER stands alone, so columns already
        // added remain and the next call continues from the new count. SQLite refuses a NOT NULL
        // column without a non-null default when the table has rows.
        if (ExecChecked(Sql, "adding a column") != db::kOk) return 0;
    }
    return 1;
}

// ---- bulk insert ----------------------------------------------------------------------------------

int AbstructDAO::InsertData(const std::vector<std::string>& ColumnAttributeList,
                            const std::vector<std::string>& ColumnNameList,
                            const std::vector<std::vector<std::string>>& FieldDataList) {
    if (!CheckTableName() || !CheckColumns(ColumnNameList) || !CheckDefinitions(ColumnAttributeList))
        return 1;
    // FieldDataList is ordered by column first: FieldDataList[i][Row] is the value of column i in
    // that row.
    const std::size_t Columns = FieldDataList.size();
    // Surplus names are allowed and ignored, surplus definitions are not. With 3 data columns, 5
    // names and 2 definitions the insert goes ahead: the last two names are left out and the third
    // parameter stays unbound, which SQLite treats as NULL.
    if (Columns == 0 || ColumnNameList.size() < Columns || ColumnAttributeList.size() > Columns) {
        LogFailure("insert refused: " + std::to_string(Columns) + " data columns for " +
                   std::to_string(ColumnNameList.size()) + " names and " +
                   std::to_string(ColumnAttributeList.size()) + " definitions");
        return 1;
    }
    if (SQLiteOpen() != 0) return 1;
    if (TransactionStart() != db::kOk) {
        // A failed start has not released the connection, unlike a failed Prepare.
        SQLiteClose();
        return 1;
    }
    std::string Names;
    std::string Markers;
    for (std::size_t i = 0; i < Columns; ++i) {
        if (i) Names += ",", Markers += ",";
        Names += SqlNames::Quote(ColumnNameList[i]);
        Markers += "?";
    }
    db::Statement* Stmt = nullptr;
    // REPLACE deletes a row with the same key before inserting, so columns not named here fall
    // back to their defaults and do not keep their old values.
    if (Prepare("REPLACE INTO " + QuotedTable() + " (" + Names + ") VALUES (" + Markers + ");", Stmt) !=
        db::kOk) {
        return 1;
    }
    // On failure both this call and the commit below have already rolled back and finalized Stmt;
    // finalizing it again here would use a dead handle.
    if (ParameterBinding(Stmt, ColumnAttributeList, FieldDataList) != 0) return 1;
    if (TransactionCommit(Stmt) != db::kOk) return 1;
    db::Finalize(Stmt);
    SQLiteClose();
    return 0;
}

// Besides binding, this executes the statement once per row. Any non-zero return means StmHandle
// has been finalized and must not be used again. With no rows it returns 0 and nothing is
// inserted.
int AbstructDAO::ParameterBinding(db::Statement* StmHandle,
                                  const std::vector<std::string>& ColumnAttributeList,
                                  const std::vector<std::vector<std::string>>& FieldDataList) {
    const std::size_t Rows = FieldDataList.empty() ? 0 : FieldDataList.front().size();
    for (const auto& Column : FieldDataList) {
        // Checked for all columns before the first row is written, so indexing by Row below stays
        // in range.
        if (Column.size() != Rows) {
            LogFailure("insert aborted: the data columns have different numbers of rows");
            TransactionRollBack(StmHandle);
            return 1;
        }
    }
    if (ColumnAttributeList.size() > FieldDataList.size()) {
        LogFailure("insert aborted: more definitions than data columns");
        TransactionRollBack(StmHandle);
        return 1;
    }
    for (std::size_t Row = 0; Row < Rows; ++Row) {
        for (std::size_t i = 0; i < ColumnAttributeList.size(); ++i) {
            const std::string& Definition = ColumnAttributeList[i];
            const std::string& Value = FieldDataList[i][Row];
            // SQLite numbers parameters from 1.
            const int Parameter = static_cast<int>(i + 1);
            int Code = db::kOk;
            // The exact definition text selects how the value is bound. A definition that matches
            // none of the three branches leaves its parameter unbound, hence NULL.
            if (Definition == "INTEGER PRIMARY KEY NOT NULL" || Definition == "INTEGER NOT NULL") {
                // The booleans are matched by exact spelling: "True" is stored as 1 and "False" as
                // 0, while "true" fails to parse and aborts the insert.
                std::string_view Text = Value == "False"  ? "0"
                                        : Value == "True" ? "1"
                                                          : std::string_view(Value);
                std::int64_t Number = 0;
                if (!ParseInt64(Text, Number)) {
                    LogFailure("insert aborted: row " + std::to_string(Row) + " column " + std::to_string(i) +
                               " is not an integer");
                    TransactionRollBack(StmHandle);
                    return 1;
                }
                Code = db::BindInt64(StmHandle, Parameter, Number);
            } else if (Definition == "TEXT NOT NULL") {
                Code = db::BindText(StmHandle, Parameter, Value);
            } else if (Definition == "REAL NOT NULL") {
                double Number = 0.0;
                if (!ParseDouble(Value, Number)) {
                    LogFailure("insert aborted: row " + std::to_string(Row) + " column " + std::to_string(i) +
                               " is not a number");
                    TransactionRollBack(StmHandle);
                    return 1;
                }
                Code = db::BindDouble(StmHandle, Parameter, Number);
            }
            if (Code != db::kOk) {
                LogFailure("insert aborted: binding failed (" + std::to_string(Code) + ")");
                TransactionRollBack(StmHandle);
                return 1;
            }
        }
        int Step = db::Step(StmHandle);
        if (!IsStepOk(Step)) {
            // The error message must be read before the rollback, which runs further statements on
            // the connection.
            LogFailure("insert aborted at row " + std::to_string(Row) + " (" + std::to_string(Step) +
                       "): " + db::ErrorMessage(DatabasePtr));
            TransactionRollBack(StmHandle);
            return 1;
        }
        // SQLite refuses new bindings on a stepped statement until it is reset, and a reset alone
        // keeps the old values, so they are cleared separately.
        if (db::Reset(StmHandle) != db::kOk || db::ClearBindings(StmHandle) != db::kOk) {
            LogFailure("insert aborted: statement reset failed");
            TransactionRollBack(StmHandle);
            return 1;
        }
    }
    return 0;
}

// ---- transactions ---------------------------------------------------------------------------------

int AbstructDAO::TransactionStart() {
    // SQLite does not nest BEGIN, so inside a batch a savepoint takes its place. A WholeOnly batch
    // needs neither, as its own transaction covers the operation.
    if (InBatch()) return CurrentBatch().Savepoints ? ExecChecked("SAVEPOINT dao;", "SAVEPOINT") : db::kOk;
    return ExecChecked("BEGIN;", "BEGIN");
}

int AbstructDAO::TransactionCommit(db::Statement* StmHandle) {
    if (InBatch() && !CurrentBatch().Savepoints) return db::kOk;
    // RELEASE only merges the savepoint into the batch's transaction; the changes become permanent
    // with the batch's COMMIT.
    int Code = ExecChecked(InBatch() ? "RELEASE dao;" : "COMMIT;", "COMMIT");
    // Finalizes the statement as well, so after a failure the caller must not touch it.
    if (Code != db::kOk) TransactionRollBack(StmHandle);
    return Code;
}

int AbstructDAO::TransactionRollBack(db::Statement* StmHandle) {
    // Finalize first so that no running statement keeps the rollback from completing.
    db::Finalize(StmHandle);
    if (InBatch()) {
        // Set here too, so a rollback fails the batch even when nothing was logged before it.
        CurrentBatch().Failed = true;
        if (!CurrentBatch().Savepoints) return db::kOk;  // the whole batch is rolled back at its end
        // ROLLBACK TO undoes the changes but leaves the savepoint on the stack. The RELEASE after
        // it removes the savepoint, so the next operation does not nest inside a leftover one.
        int Code = db::Exec(DatabasePtr, "ROLLBACK TO dao;");
        db::Exec(DatabasePtr, "RELEASE dao;");
        SQLiteClose();
        return Code;
    }
    int Code = db::Exec(DatabasePtr, "ROLLBACK;");
    SQLiteClose();
    return Code;
}

// ---- sentence operations --------------------------------------------------------------------------

int AbstructDAO::InsertDataBySentence(const std::string& AttributesText, const std::string& ValuesText) {
    if (!CheckTableName()) return 1;
    if (SQLiteOpen() != 0) return 1;
    if (TransactionStart() != db::kOk) {
        SQLiteClose();
        return 1;
    }
    db::Statement* Stmt = nullptr;
    // A plain INSERT: a duplicate key fails the step and rolls back, where InsertData would
    // replace the row. Both texts go in unchanged, so "id, n" and "7, 2" become ( id, n ) VALUES (
    // 7, 2 ).
    if (Prepare("INSERT INTO " + QuotedTable() + " ( " + AttributesText + " ) VALUES ( " + ValuesText + " );",
                Stmt) != db::kOk) {
        return 1;
    }
    return StepAndCommit(Stmt, "insert");
}

// Runs a prepared write inside the open transaction: rolls back on failure, else commits and closes.
int AbstructDAO::StepAndCommit(db::Statement* Stmt, const char* What) {
    // Takes over the statement: it is finalized on success and on failure, and the caller must not
    // use it afterwards.
    const int Step = db::Step(Stmt);
    if (!IsStepOk(Step)) {
        LogFailure(std::string(What) + " failed (" + std::to_string(Step) +
                   "): " + db::ErrorMessage(DatabasePtr));
        TransactionRollBack(Stmt);
        return 1;
    }
    // Ends the statement's run before the commit, since a statement still running can keep the
    // transaction from completing.
    db::Reset(Stmt);
    if (TransactionCommit(Stmt) != db::kOk) return 1;
    db::Finalize(Stmt);
    SQLiteClose();
    return 0;
}

int AbstructDAO::UpdateBySentence(const std::string& Set, const std::string& Where) {
    if (!CheckTableName()) return 1;
    if (SQLiteOpen() != 0) return 1;
    if (TransactionStart() != db::kOk) {
        SQLiteClose();
        return 1;
    }
    // An empty Where leaves the clause out, so every row of the table is updated.
    std::string Sql =
        "UPDATE " + QuotedTable() + " SET " + Set + (Where.empty() ? ";" : " WHERE " + Where + ";");
    db::Statement* Stmt = nullptr;
    if (Prepare(Sql, Stmt) != db::kOk) return 1;
    return StepAndCommit(Stmt, "update");
}

// Needs a column named id. An Id that matches no row still counts as success, because an UPDATE
// that changes nothing also steps to kDone; 0 does not prove that the row exists.
int AbstructDAO::UpdateRowById(const std::vector<std::string>& ColumnNameList,
                               const std::vector<std::string>& Values, std::int64_t Id) {
    if (!CheckTableName() || !CheckColumns(ColumnNameList)) return 1;
    if (ColumnNameList.empty() || ColumnNameList.size() != Values.size()) {
        LogFailure("update refused: " + std::to_string(Values.size()) + " values for " +
                   std::to_string(ColumnNameList.size()) + " columns");
        return 1;
    }
    if (SQLiteOpen() != 0) return 1;
    if (TransactionStart() != db::kOk) {
        SQLiteClose();
        return 1;
    }
    std::string Sql = "UPDATE " + QuotedTable() + " SET ";
    for (std::size_t i = 0; i < ColumnNameList.size(); ++i) {
        if (i) Sql += " , ";
        Sql += SqlNames::Quote(ColumnNameList[i]) + " = ?";
    }
    Sql += " WHERE \"id\" = ?;";
    db::Statement* Stmt = nullptr;
    if (Prepare(Sql, Stmt) != db::kOk) return 1;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (db::BindText(Stmt, static_cast<int>(i + 1), Values[i]) != db::kOk) {
            LogFailure("update aborted: binding failed");
            TransactionRollBack(Stmt);
            return 1;
        }
    }
    // The id follows the values: with two columns they are parameters 1 and 2, and the id is
    // parameter 3.
    db::BindInt64(Stmt, static_cast<int>(Values.size() + 1), Id);
    return StepAndCommit(Stmt, "update");
}

// TableName keeps the old name, so a caller that goes on using this object must set the new one
// itself. A single ALTER is atomic on its own and needs no explicit transaction.
int AbstructDAO::RenameTable(const std::string& NewName) {
    if (!CheckTableName()) return 1;
    if (!SqlNames::IsPlainIdentifier(NewName)) {
        LogFailure("the new name is not a plain identifier; nothing done");
        return 1;
    }
    if (SQLiteOpen() != 0) return 1;
    const int Code = ExecChecked("ALTER TABLE " + QuotedTable() + " RENAME TO " + SqlNames::Quote(NewName) + ";",
                                 "renaming the table");
    SQLiteClose();
    return Code == db::kOk ? 0 : 1;
}

// COUNT(id) needs an id column and skips rows where it is NULL. A result of 0 can mean an empty
// table or a failure.
int AbstructDAO::CountAllData() {
    if (!CheckTableName()) return 0;
    if (SQLiteOpen() != 0) return 0;
    db::Statement* Stmt = nullptr;
    if (Prepare("SELECT COUNT(id) from " + QuotedTable() + ";", Stmt) != db::kOk) return 0;
    int Count = 0;
    if (db::Step(Stmt) == db::kRow) Count = db::ColumnInt(Stmt, 0);
    db::Finalize(Stmt);
    SQLiteClose();
    return Count;
}

// ---- reading --------------------------------------------------------------------------------------

int AbstructDAO::CreateResultTable(db::Statement* StmHandle, ResultTable& Result) {
    // Neither finalizes the statement nor closes the database; both remain the caller's job. The
    // statement must be prepared, with its parameters bound.
    const int Count = db::ColumnCount(StmHandle);
    std::vector<std::string> Names;
    Names.reserve(static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) Names.push_back(GetColumnName(StmHandle, i));
    // Names and rows are appended, so passing a Result that is already filled adds to it and
    // repeats the column names.
    Result.Columns.insert(Result.Columns.end(), Names.begin(), Names.end());
    int Appended = 0;
    while (db::Step(StmHandle) == db::kRow) {
        ResultRow Row;
        for (int i = 0; i < Count; ++i) {
            ResultValue Value;
            // The type is asked for each value and not once per column, because SQLite lets rows
            // hold different types in the same column.
            switch (db::ColumnType(StmHandle, i)) {
                case Define::SQLITE_INTEGER:
                    // Full width: time stamps after January 2038 must read back intact.
                    Value = db::ColumnInt64(StmHandle, i);
                    break;
                case Define::SQLITE_FLOAT:
                    Value = db::ColumnDouble(StmHandle, i);
                    break;
                case Define::SQLITE_TEXT:
                    Value = db::ColumnText(StmHandle, i);
                    break;
                case Define::SQLITE_BLOB:
                    Value = db::ColumnBlob(StmHandle, i);
                    break;
                // NULL ends up here and leaves Value as it was default-constructed.
                default:
                    break;
            }
            Row.Add(Names[static_cast<std::size_t>(i)], std::move(Value));
        }
        Result.Rows.push_back(std::move(Row));
        ++Appended;
    }
    return Appended;
}

std::string AbstructDAO::GetColumnName(db::Statement* StmHandle, int Index) {
    return db::ColumnName(StmHandle, Index);
}
