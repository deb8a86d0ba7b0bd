/*
 * Runs BaseDAO against a real keyed database file and checks table replacement, bulk inserts,
 * reads and refusals. Most test data is written as rows, turned into columns and inserted, then
 * read back by query or through the entity converter. The key, path and captured log of the
 * fixture are shared state, which some tests change to provoke failures. A refused or failed call
 * must show it in its return value or an empty result and leave existing data as it was. The name
 * and definition filters are also tested directly, without a database.
 */
#include "data/dao/BaseDAO.h"

#include <gtest/gtest.h>

#include "data/dao/DaoFixture.h"
#include "data/dao/SqlNames.h"
#include "data/entities/EntityConverter.h"

namespace {

using lf::test::DaoFixture;

// Position ties the lists together: name i belongs to definition i in kLevelDefs and to column i
// of the data, so a change to one needs the same change in the others.
const std::vector<std::string> kLevelNames = {"id",       "level",       "start_date",
                                              "end_date", "version_ios", "version_android"};
// Since the columns are NOT NULL, an insert that succeeds with the text "null" in a TEXT column
// cannot have stored an SQL NULL there.
const std::vector<std::string> kLevelDefs = {"INTEGER PRIMARY KEY NOT NULL",
                                             "INTEGER NOT NULL",
                                             "TEXT NOT NULL",
                                             "TEXT NOT NULL",
                                             "TEXT NOT NULL",
                                             "TEXT NOT NULL"};

// InsertData takes its data column by column, while rows are easier to read in a test. This
// transposes them: {{"1", "a"}, {"2", "b"}} becomes {{"1", "2"}, {"a", "b"}}. The first row fixes
// the number of columns, so the rows must all have the same length.
std::vector<std::vector<std::string>> Columns(std::initializer_list<std::vector<std::string>> Rows) {
    std::vector<std::vector<std::string>> Result;
    for (const auto& Row : Rows) {
        if (Result.empty()) Result.resize(Row.size());
        for (std::size_t i = 0; i < Row.size(); ++i) Result[i].push_back(Row[i]);
    }
    return Result;
}

class BaseDAOTest : public DaoFixture {
  protected:
    BaseDAO Dao(const std::string& Table) {
        BaseDAO D;
        D.TableName = Table;
        return D;
    }

    // Drop, create, fill: what the master parser does with each table.
    int Rewrite(BaseDAO& D, const std::vector<std::string>& Defs, const std::vector<std::string>& Names,
                const std::vector<std::vector<std::string>>& Data) {
        // The result is ignored on purpose: DropTable returns false when the table does not exist
        // yet, which is normal for the first write.
        D.DropTable();
        if (D.CreateTable(Defs, Names) != 0) return 1;
        return D.InsertData(Defs, Names, Data);
    }

    // Reading stops at the first row the converter cannot turn into an entity, so a bad row shows
    // up as a list that is too short. The size checks in the tests therefore cover the conversion
    // as well.
    std::vector<LevelEntity> Levels() {
        std::vector<LevelEntity> Result;
        for (const auto& Row : Dao("level").GetAllData().Rows) {
            auto E = EntityConverter::ConvertToEntity<LevelEntity>(Row);
            if (!E) break;
            Result.push_back(*E);
        }
        return Result;
    }
};

TEST_F(BaseDAOTest, MasterTableIsReplacedAndReadBackInIdOrder) {
    BaseDAO D = Dao("level");
    // The rows go in as 2, 1, 3 and must come back as 1, 2, 3, so the order of insertion must not
    // show in the result.
    ASSERT_EQ(Rewrite(D, kLevelDefs, kLevelNames,
                      Columns({{"2", "2", "null", "null", "", "null"},
                               {"1", "1", "2024-1-1 0:00:00", "null", "1.0.0", "1.0.0"},
                               {"3", "3", "null", "null", "", ""}})),
              0);
    auto Read = Levels();
    ASSERT_EQ(Read.size(), 3u);
    EXPECT_EQ(Read[0].Id, 1);
    EXPECT_EQ(Read[0].StartDate, "2024-1-1 0:00:00");
    EXPECT_EQ(Read[2].Level, 3);

    // A second download replaces the rows.
    ASSERT_EQ(Rewrite(D, kLevelDefs, kLevelNames, Columns({{"5", "5", "null", "null", "", ""}})), 0);
    ASSERT_EQ(Levels().size(), 1u);
    EXPECT_EQ(Levels()[0].Level, 5);
    EXPECT_EQ(D.GetDataById("5").Rows.size(), 1u);
    // An id that is not in the table gives an empty result, which is how callers can tell that row
    // 1 went with the old table.
    EXPECT_EQ(D.GetDataById("1").Rows.size(), 0u);
}

TEST_F(BaseDAOTest, ExistenceAndDropOfAMissingTable) {
    BaseDAO D = Dao("nothing_here");
    // IsExistTable is called between an explicit open and close, whereas the calls further down
    // run without the test opening anything.
    ASSERT_EQ(D.SQLiteOpen(), 0);
    EXPECT_EQ(D.IsExistTable(), AbstructDAO::ExistTableState::NOT_EXIST_TABLE);
    D.SQLiteClose();
    EXPECT_FALSE(D.DropTable());
    EXPECT_TRUE(D.GetAllData().Rows.empty());
    EXPECT_EQ(D.CountAllData(), 0);
}

TEST_F(BaseDAOTest, BulkInsertBindsByDefinition) {
    BaseDAO D = Dao("mixed");
    const std::vector<std::string> Names = {"id", "flag", "ratio", "label", "other"};
    const std::vector<std::string> Defs = {"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL",
                                           "REAL NOT NULL", "TEXT NOT NULL",
                                           "INTEGER PRIMARY KEY AUTOINCREMENT"};
    // "other" has a definition the binder does not know (and cannot be a second key): create it plain.
    ASSERT_EQ(D.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL", "REAL NOT NULL",
                             "TEXT NOT NULL", "INTEGER"},
                            Names),
              0);
    // Data row three reuses id 1, so three input rows leave two in the table: id 1 with flag 7 and
    // id 2 with flag 0. Binding follows the definitions passed in here, which differ from those
    // used to create the table in the last column.
    ASSERT_EQ(D.InsertData(Defs, Names,
                           Columns({{"1", "True", "0.5", "first", "9"},
                                    {"2", "False", "2", "it's \"quoted\"", "9"},
                                    {"1", "7", "1.25", "second", "9"}})),
              0);
    // The query asks for typeof(flag) because SQLite lets an INTEGER column hold text that does
    // not look like a number. A "False" bound as text would stay text, and the type shows the
    // difference.
    ResultTable T =
        D.ExecuteQuery("SELECT id, flag, typeof(flag) AS t, ratio, label, other FROM mixed ORDER BY id;");
    ASSERT_EQ(T.Rows.size(), 2u);
    // Duplicate key: the later row replaced the first.
    EXPECT_EQ(std::get<std::int64_t>(*T.Rows[0].Find("flag")), 7);
    EXPECT_EQ(std::get<std::string>(*T.Rows[0].Find("label")), "second");
    EXPECT_DOUBLE_EQ(std::get<double>(*T.Rows[0].Find("ratio")), 1.25);
    // "False" is bound as integer 0, not text.
    EXPECT_EQ(std::get<std::int64_t>(*T.Rows[1].Find("flag")), 0);
    EXPECT_EQ(std::get<std::string>(*T.Rows[1].Find("t")), "integer");
    EXPECT_EQ(std::get<std::string>(*T.Rows[1].Find("label")), "it's \"quoted\"");
    // The unknown definition received NULL.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*T.Rows[1].Find("other")));
}

TEST_F(BaseDAOTest, BadValueRollsTheWholeInsertBack) {
    BaseDAO D = Dao("level");
    ASSERT_EQ(Rewrite(D, kLevelDefs, kLevelNames, Columns({{"1", "1", "null", "null", "", ""}})), 0);
    // In the first set row 2 is valid and row 3 is not, so it also shows that a row accepted
    // before the failure is undone. The ragged set is written directly as columns, with two values
    // for id and level but only one of them in level.
    const std::vector<std::vector<std::string>> Bad[] = {
        Columns({{"2", "2", "null", "null", "", ""},
                 {"3", "null", "null", "null", "", ""}}),  // "null" in INTEGER
        Columns({{"2", "2.5", "null", "null", "", ""}}),   // not an integer
        {{"2", "3"}, {"2"}, {"a"}, {"b"}, {"c"}, {"d"}},   // ragged columns
    };
    for (const auto& Data : Bad) {
        EXPECT_EQ(D.InsertData(kLevelDefs, kLevelNames, Data), 1);
        // Finding just id 1 means that neither the failing row nor a valid one before it was kept.
        ASSERT_EQ(Levels().size(), 1u);
        EXPECT_EQ(Levels()[0].Id, 1);
    }
    // The database is usable afterwards (no transaction left open).
    EXPECT_EQ(D.InsertData(kLevelDefs, kLevelNames, Columns({{"2", "2", "null", "null", "", ""}})), 0);
    EXPECT_EQ(Levels().size(), 2u);
}

TEST_F(BaseDAOTest, HostileTableNameIsRefusedAndOtherTablesSurvive) {
    // This table is named in some of the hostile strings. Its single row must still be there at
    // the end, which shows that no part of those strings ran as SQL.
    Exec("CREATE TABLE player_info (id INTEGER PRIMARY KEY NOT NULL); INSERT INTO player_info VALUES (1);");
    const std::vector<std::string> Hostile = {
        "x; DROP TABLE player_info", "player_info; --", "1abc", "", "a\"b", "level'", "ta ble"};
    for (const auto& Name : Hostile) {
        BaseDAO D = Dao(Name);
        // Each operation reports the refusal in its own way: false, 1, an empty result or a count
        // of 0. An empty table would also count 0, so the log is checked after the loop to confirm
        // the reason.
        EXPECT_FALSE(D.DropTable()) << Name;
        EXPECT_EQ(D.CreateTable({"INTEGER PRIMARY KEY NOT NULL"}, {"id"}), 1) << Name;
        EXPECT_EQ(D.InsertData({"INTEGER PRIMARY KEY NOT NULL"}, {"id"}, {{"1"}}), 1) << Name;
        EXPECT_TRUE(D.GetAllData().Rows.empty()) << Name;
        EXPECT_EQ(D.CountAllData(), 0) << Name;
    }
    EXPECT_TRUE(LogContains("not a plain identifier"));
    EXPECT_EQ(Dao("player_info").CountAllData(), 1);
}

TEST_F(BaseDAOTest, HostileColumnNamesAndDefinitionsAreRefused) {
    Exec("CREATE TABLE player_info (id INTEGER PRIMARY KEY NOT NULL); INSERT INTO player_info VALUES (1);");
    BaseDAO D = Dao("word");
    // The table name is valid in this test, so the refusal has to come from the column name here
    // and from the column definition in the next call.
    EXPECT_EQ(D.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"},
                            {"id", "k); DROP TABLE player_info; --"}),
              1);
    EXPECT_EQ(D.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "TEXT); DROP TABLE player_info; --"},
                            {"id", "keyword"}),
              1);
    EXPECT_EQ(D.InsertData({"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}, {"id", "x\" TEXT, \"y"},
                           {{"1"}, {"a"}}),
              1);
    // A refused CreateTable must leave nothing behind, not even a table with only the valid
    // columns.
    BaseDAO Probe = Dao("word");
    ASSERT_EQ(Probe.SQLiteOpen(), 0);
    EXPECT_EQ(Probe.IsExistTable(), AbstructDAO::ExistTableState::NOT_EXIST_TABLE);
    Probe.SQLiteClose();
    EXPECT_EQ(Dao("player_info").CountAllData(), 1);
}

TEST_F(BaseDAOTest, QuotedIdentifiersAllowKeywordNames) {
    // A plain identifier that happens to be an SQL keyword still works because names are quoted.
    BaseDAO D = Dao("order");
    // The data is given as columns, not rows: one id "1" and one group "g" make a single row.
    ASSERT_EQ(Rewrite(D, {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"}, {"id", "group"}, {{"1"}, {"g"}}),
              0);
    ASSERT_EQ(D.GetAllData().Rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(*D.GetAllData().Rows[0].Find("group")), "g");
}

TEST_F(BaseDAOTest, WrongKeyGivesFailureCodesAndEmptyReads) {
    BaseDAO D = Dao("level");
    ASSERT_EQ(Rewrite(D, kLevelDefs, kLevelNames, Columns({{"1", "1", "null", "null", "", ""}})), 0);
    // The key provider set by the fixture reads key_ each time it is called, so this assignment is
    // enough to change the key for later opens.
    key_ = "not the key";
    EXPECT_TRUE(D.GetAllData().Rows.empty());
    EXPECT_EQ(D.CountAllData(), 0);
    EXPECT_FALSE(D.DropTable());
    EXPECT_NE(D.CreateTable(kLevelDefs, kLevelNames), 0);
    EXPECT_EQ(D.InsertData(kLevelDefs, kLevelNames, Columns({{"2", "2", "null", "null", "", ""}})), 1);
    EXPECT_FALSE(log_.empty());
    // Failures must be logged, but the key must not appear in any of those lines.
    for (const auto& Line : log_) EXPECT_EQ(Line.find(key_), std::string::npos);
    // With the right key back, the original row is still there, so none of the failed calls
    // changed the file.
    key_ = kKey;
    EXPECT_EQ(Levels().size(), 1u);
}

TEST_F(BaseDAOTest, NoDatabasePathIsAFailureNotATemporaryDatabase) {
    // SQLite treats an empty file name as a request for a private temporary database that is
    // deleted on close. Without a check of its own, the DAO would seem to work while the data was
    // lost.
    AbstructDAO::Define::SetDatabasePath("");
    BaseDAO D = Dao("level");
    EXPECT_NE(D.SQLiteOpen(), 0);
    EXPECT_EQ(D.CreateTable(kLevelDefs, kLevelNames), 1);
    EXPECT_TRUE(D.GetAllData().Rows.empty());
    EXPECT_TRUE(LogContains("no database path"));
}

TEST_F(BaseDAOTest, ShellMadeMasterTableIsReadThroughTheConverter) {
    if (!lf::test::HasSqlcipherShell()) GTEST_SKIP() << "sqlcipher shell not installed";
    lf::test::RunSqlcipherShell(
        folder_, DatabaseFile(),
        std::string("PRAGMA key = '") + kKey +
            "';\nCREATE TABLE word (id INTEGER PRIMARY KEY NOT NULL, keyword TEXT NOT NULL, "
            "text_ja TEXT NOT NULL, text_en TEXT NOT NULL, text_zh_hant TEXT NOT NULL, "
            "text_zh_hans TEXT NOT NULL, text_ko TEXT NOT NULL);\n"
            "INSERT INTO word VALUES (1, 'retry', 'リトライ', 'Retry', '重試', '重试', '재시도');\n");
    ResultTable T = Dao("word").GetAllData();
    ASSERT_EQ(T.Rows.size(), 1u);
    auto E = EntityConverter::ConvertToEntity<WordEntity>(T.Rows[0]);
    ASSERT_TRUE(E);
    EXPECT_EQ(E->TextJa, "リトライ");
    EXPECT_EQ(E->TextKo, "재시도");
}

struct DefinitionCase {
    const char* Definition;
    bool Known;
};

// The whole definition must be made of accepted parts, in either letter case. A default needs a
// value, and a quoted value must be closed. A doubled quote stays inside the literal, so 'it''s'
// passes, but in 'x'); the literal ends after x and the rest is refused.
TEST(SqlNamesTest, ColumnDefinitionsMadeOfKnownWordsOnly) {
    const DefinitionCase Cases[] = {
        {"INTEGER PRIMARY KEY NOT NULL", true},
        {"INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL", true},
        {"TEXT NOT NULL DEFAULT '0.0.0'", true},
        {"TEXT NOT NULL DEFAULT Lock", true},
        {"REAL NOT NULL DEFAULT 1", true},
        {"integer not null default -2.5", true},
        {"TEXT DEFAULT 'it''s'", true},
        {"", true},
        {"TEXT NOT NULL DEFAULT 'x); DROP TABLE player_info; --'", true},  // one quoted literal: harmless
        {"TEXT NOT NULL DEFAULT 'x'); DROP TABLE player_info; --'", false},
        {"TEXT); DROP TABLE player_info; --", false},
        {"TEXT NOT NULL DEFAULT 'open", false},
        {"TEXT NOT NULL DEFAULT", false},
        {"TEXT CHECK (1)", false},
        {"TEXT NOT NULL DEFAULT 'a'b", false},
        {"TEXT REFERENCES player_info", false},
        {"VARCHAR(10)", false},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(SqlNames::IsKnownColumnDefinition(Case.Definition), Case.Known) << Case.Definition;
    }
}

TEST(SqlNamesTest, PlainIdentifiers) {
    for (const char* Good : {"player_info", "_x", "Level2", "a"})
        EXPECT_TRUE(SqlNames::IsPlainIdentifier(Good));
    // A digit is accepted after the first character but not as the first one, and a letter outside
    // ASCII such as "é" is refused too.
    for (const char* Bad : {"", "2level", "x; DROP TABLE player_info", "a-b", "a\"", "é", "a b"}) {
        EXPECT_FALSE(SqlNames::IsPlainIdentifier(Bad)) << Bad;
    }
    std::string Reason;
    // SQLite compares column names without regard to ASCII case, so "id" and "ID" would be the
    // same column and the header counts as having a repeated name.
    EXPECT_FALSE(SqlNames::IsValidTableHeader("level", {"INTEGER NOT NULL", "INTEGER NOT NULL"}, {"id", "ID"},
                                              &Reason));
    EXPECT_NE(Reason.find("repeated"), std::string::npos);
    EXPECT_TRUE(SqlNames::IsValidTableHeader("level", kLevelDefs, kLevelNames, &Reason));
}

}  // namespace
