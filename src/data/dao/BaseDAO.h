#pragma once
// Whole-table reads and drops. One shared instance serves every table in turn (it is retargeted by
// setting TableName), so a caller finishes with one table before moving to the next.
#include <string>

#include "data/dao/AbstructDAO.h"

class BaseDAO : public AbstructDAO {
  public:
    // Runs one query of the game's own; an empty table when the database cannot be opened or the SQL
    // does not compile.
    ResultTable ExecuteQuery(const std::string& Query);
    // The rows whose id equals Id (the id is bound as a value, never written into the SQL).
    ResultTable GetDataById(const std::string& Id);
    // Every row, in storage order (ascending id for an INTEGER PRIMARY KEY).
    ResultTable GetAllData();
    // True when the table existed and was dropped.
    bool DropTable();

  private:
    ResultTable Query(const std::string& Sql, const std::string* IdParameter);
};
