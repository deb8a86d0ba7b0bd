/*
 * Reads and drops whole tables, opening and closing the database within one call. The reads share
 * a helper that prepares the SQL, binds an id if given, copies the rows out and closes; the drop
 * looks the table up first on the same connection. Failures surface as an empty result or false.
 */
#include "data/dao/BaseDAO.h"

namespace db = lf::db;

ResultTable BaseDAO::Query(const std::string& Sql, const std::string* IdParameter) {
    ResultTable Result;
    if (SQLiteOpen() != 0) return Result;
    db::Statement* Stmt = nullptr;
    // Prepare has already closed the database when it fails, so nothing is left to release here.
    if (Prepare(Sql, Stmt) != db::kOk) return Result;
    if (IdParameter) db::BindText(Stmt, 1, *IdParameter);
    CreateResultTable(Stmt, Result);
    db::Finalize(Stmt);
    SQLiteClose();
    return Result;
}

ResultTable BaseDAO::ExecuteQuery(const std::string& Query) {
    return this->Query(Query, nullptr);
}

ResultTable BaseDAO::GetDataById(const std::string& Id) {
    if (!CheckTableName()) return {};
    return Query("SELECT * FROM " + QuotedTable() + " WHERE id = ?;", &Id);
}

ResultTable BaseDAO::GetAllData() {
    if (!CheckTableName()) return {};
    return Query("SELECT * FROM " + QuotedTable() + ";", nullptr);
}

bool BaseDAO::DropTable() {
    if (!CheckTableName()) return false;
    if (SQLiteOpen() != 0) return false;
    switch (IsExistTable()) {
        case ExistTableState::ERROR:
            // IsExistTable closes the database itself on ERROR; its other answers leave it open.
            return false;
        case ExistTableState::NOT_EXIST_TABLE:
            SQLiteClose();
            return false;
        case ExistTableState::EXIST_TABLE:
            break;
    }
    db::Statement* Stmt = nullptr;
    if (Prepare("DROP TABLE " + QuotedTable() + ";", Stmt) != db::kOk) return false;
    int Step = db::Step(Stmt);
    db::Finalize(Stmt);
    bool Dropped = Step == db::kRow || Step == db::kDone;
    if (!Dropped) LogFailure("drop failed (" + std::to_string(Step) + "): " + db::ErrorMessage(DatabasePtr));
    SQLiteClose();
    return Dropped;
}
