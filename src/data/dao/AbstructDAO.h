#pragma once
// The primitive table operations over the game's one database file. Every public operation that
// opens the database applies the key, does its work and closes it again before it returns; there is
// no long-lived connection. Results: 0 success, 1 failure (open and prepare pass on the library's own
// non-zero code); each failure writes one diagnostic line. Nothing is thrown.
//
// Table and column names are written into SQL double-quoted and must be plain identifiers (see
// SqlNames); an operation on a table or column with any other name is refused with a log line.
// Values are always bound as parameters, except in the two *BySentence operations, whose texts come
// from the game's own code.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/dao/ResultTable.h"
#include "platform/db/Database.h"

class AbstructDAO {
  public:
    enum class ExistTableState { NOT_EXIST_TABLE = 0, EXIST_TABLE = 1, ERROR = 2 };

    struct Define {
        static constexpr const char* DB_NAME = "tmp.png";
        static constexpr int SQLITE_OK = 0;
        static constexpr int SQLITE_ROW = 100;
        static constexpr int SQLITE_DONE = 101;
        static constexpr int SQLITE_INTEGER = 1;
        static constexpr int SQLITE_FLOAT = 2;
        static constexpr int SQLITE_TEXT = 3;
        static constexpr int SQLITE_BLOB = 4;
        static constexpr int SQLITE_NULL = 5;

        // The database file; the data manager sets it to its persistent data path joined with DB_NAME.
        static void SetDatabasePath(std::string Path);
        static const std::string& DatabasePath();
        // The directory PersistentDataPath falls back to; captured once by whoever sets it.
        static void SetPersistentDataPath(std::string Path);
        static const std::string& PersistentDataPath();

        // Supplies the database key at every open; without a provider it is the key store's DBKey
        // (KeyStoreUtility::GetDBKey). An empty key leaves the file unencrypted.
        static void SetKeyProvider(std::function<std::string()> Provider);
        static std::string CurrentKey();

        // Where diagnostic lines go (standard error unless set). Keys never reach it.
        static void SetLogSink(std::function<void(const std::string&)> Sink);
        // The log back to standard error (the paths and the key provider are each fixture's own).
        static void ResetForTests() { SetLogSink(nullptr); }
        static void Log(const std::string& Line);
    };

    static constexpr const char* Dllimport = "sqlcipher";

    // Makes every operation run while it lives part of one transaction on one connection, so that a
    // save that touches several tables is written all or nothing: a process killed half-way leaves the
    // previous save intact. Inside a batch the operations' own transactions become savepoints; one that
    // fails rolls its savepoint back and marks the batch failed, and the batch then rolls everything
    // back. A batch started while another is active joins it (only the outer one commits). Main thread
    // only.
    class Batch {
      public:
        // Savepoints: each operation inside is a savepoint of its own (as above). WholeOnly: the
        // operations run straight in the one transaction, without savepoints, which costs the database
        // a sub-journal of every page an operation changes; any failure still rolls the whole batch
        // back. For writes that are all or nothing anyway (a master file).
        enum class Kind { Savepoints, WholeOnly };
        explicit Batch(Kind Mode = Kind::Savepoints);
        ~Batch();  // commits when Commit has not run yet
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // 0 when everything done inside the batch was committed; non-zero when the batch could not start,
        // an operation inside failed (everything rolled back) or the commit failed. An inner batch
        // reports the state so far without committing.
        int Commit();

      private:
        bool owner_ = false;
        bool done_ = false;
        int result_ = 0;
    };
    // Whether a batch is active.
    static bool InBatch();
    // Whether an operation inside the active batch has failed (the batch will roll back).
    static bool BatchFailed();

    virtual ~AbstructDAO() = default;

    std::string TableName;
    lf::db::Connection* DatabasePtr = nullptr;

    int SQLiteOpen(bool Flag = false);
    void SQLiteClose(bool Flag = false);

    // Creates the table when missing; when present, appends the columns it lacks (by count).
    int CreateTable(const std::vector<std::string>& ColumnAttributeList,
                    const std::vector<std::string>& ColumnNameList);
    // Needs an open database; leaves it open unless the answer is ERROR.
    ExistTableState IsExistTable();
    // Needs an open database. Appends missing trailing columns; 1 when the table was widened or is
    // already wider than defined.
    int IsLackingForColumns(const std::vector<std::string>& ColumnAttributeList,
                            const std::vector<std::string>& ColumnNameList);
    // REPLACE INTO of every row of FieldDataList (one list of value texts per column) in one
    // transaction; any failure rolls all of it back.
    int InsertData(const std::vector<std::string>& ColumnAttributeList,
                   const std::vector<std::string>& ColumnNameList,
                   const std::vector<std::vector<std::string>>& FieldDataList);
    // INSERT INTO table ( AttributesText ) VALUES ( ValuesText ); texts from the game's own code only.
    int InsertDataBySentence(const std::string& AttributesText, const std::string& ValuesText);
    // UPDATE table SET Set [WHERE Where]; texts from the game's own code only.
    int UpdateBySentence(const std::string& Set, const std::string& Where);
    // UPDATE table SET c0 = ?, c1 = ? ... WHERE id = Id, the values bound as texts so that the
    // column affinities store them exactly as quoted literals would be stored.
    int UpdateRowById(const std::vector<std::string>& ColumnNameList, const std::vector<std::string>& Values,
                      std::int64_t Id);
    // Number of rows (0 on any failure).
    int CountAllData();
    // ALTER TABLE table RENAME TO NewName (a plain identifier); 0 or 1. Opens and closes the database.
    int RenameTable(const std::string& NewName);

    // On failure finalizes, closes the database and returns the code.
    int Prepare(const std::string& Query, lf::db::Statement*& StmHandle);
    int ParameterBinding(lf::db::Statement* StmHandle, const std::vector<std::string>& ColumnAttributeList,
                         const std::vector<std::vector<std::string>>& FieldDataList);
    int TransactionStart();
    int TransactionCommit(lf::db::Statement* StmHandle = nullptr);
    // ROLLBACK, finalize the statement and close the database.
    int TransactionRollBack(lf::db::Statement* StmHandle = nullptr);
    int StepAndCommit(lf::db::Statement* Stmt, const char* What);
    // Appends the result's column names and every row; returns the number of rows appended.
    int CreateResultTable(lf::db::Statement* StmHandle, ResultTable& Result);
    std::string GetColumnName(lf::db::Statement* StmHandle, int Index);

  protected:
    // A refusal or failure line: "<table>: <what>".
    void LogFailure(const std::string& What) const;
    bool CheckTableName() const;
    bool CheckColumns(const std::vector<std::string>& ColumnNameList) const;
    bool CheckDefinitions(const std::vector<std::string>& ColumnAttributeList) const;
    std::string QuotedTable() const;
    int ExecChecked(const std::string& Sql, const char* What);
};
