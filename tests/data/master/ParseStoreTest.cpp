// Master files built in the test (zip in memory, scrambled JSON), parsed and written into a real
// SQLCipher database in a temporary folder, then read back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "data/dao/BaseDAO.h"
#include "data/entities/EntityConverter.h"
#include "data/master/ParseTestFiles.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Paths.h"
#include "platform/io/Zip.h"

namespace {

namespace fs = std::filesystem;
using parse_test::GameDocument;
using parse_test::MasterZip;

// Gives each test its own directory, cache and database, so rows stored by one test are not there
// for the next. The path, key and cache directory are static settings outside the fixture, which
// is why SetUp assigns them and TearDown resets the key provider and the cache directory.
class ParseStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id separates test programs running at the same time, the counter separates
        // tests inside one process: with id 4711 the directories end in 4711-0, 4711-1 and so on.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("linefuse-parse-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a run that ended before TearDown could have left a database
        // under this very name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        lf::io::Paths::SetCacheDir(dir_ / "cache");
        AbstructDAO::Define::SetDatabasePath((dir_ / AbstructDAO::Define::DB_NAME).string());
        AbstructDAO::Define::SetKeyProvider([] { return std::string("parse-test-key"); });
    }
    void TearDown() override {
        AbstructDAO::Define::SetKeyProvider(nullptr);
        lf::io::Paths::SetCacheDir({});
        // With an error code the removal reports failure without throwing, so a file that cannot
        // be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // There is one DAO per fixture, and this only points it at another table. A reference from an
    // earlier call therefore follows the latest name: finish with one table before asking for the
    // next.
    BaseDAO& Dao(const std::string& Table) {
        dao_.TableName = Table;
        return dao_;
    }
    // The returned function holds a pointer to the fixture and must not outlive the test.
    std::function<BaseDAO&(const std::string&)> DaoProvider() {
        return [this](const std::string& Table) -> BaseDAO& { return Dao(Table); };
    }
    TQParseManager::ParseOutcome Store(const std::string& Json) {
        return TQParseManager::ParseDataNow(Json, DaoProvider());
    }
    ResultTable Rows(const std::string& Table) { return Dao(Table).GetAllData(); }

    fs::path dir_;
    BaseDAO dao_;
};

// The first two elements of a table: column names, then their SQL definitions, paired through the
// members c0 to c5. The enclosing brackets are left out so that callers can append rows or close
// the array at once.
const char* kLevelHeader =
    R"({"c0":"id","c1":"level","c2":"start_date","c3":"end_date","c4":"version_ios","c5":"version_android"},)"
    R"({"c0":"INTEGER PRIMARY KEY NOT NULL","c1":"INTEGER NOT NULL","c2":"TEXT NOT NULL","c3":"TEXT NOT NULL",)"
    R"("c4":"TEXT NOT NULL","c5":"TEXT NOT NULL"})";

// The members are a to f while the header uses c0 to c5, so values cannot be matched to columns by
// member name. "null" is ordinary text here, which a TEXT NOT NULL column accepts; a JSON null
// would not be.
std::string LevelRow(int Id, int Level) {
    return R"({"a":)" + std::to_string(Id) + R"(,"b":)" + std::to_string(Level) +
           R"(,"c":"null","d":"null","e":"null","f":"1.0.0"})";
}

// Ids and levels both run from 1, so LevelTable(3) has five elements: two of header and three
// rows.
std::string LevelTable(int Rows) {
    std::string table = std::string("[") + kLevelHeader;
    for (int i = 1; i <= Rows; ++i) table += "," + LevelRow(i, i);
    return table + "]";
}

TEST_F(ParseStore, AMasterFileFromZipToDatabaseReadsBackAsEntities) {
    // The two stage rows use different member names, x1 to x9 and y1 to y9, so they too must be
    // matched by position. The apostrophe and quotes in the last keyword would break any statement
    // into which the text was pasted unescaped.
    const std::string json = GameDocument({
        {"level", LevelTable(3)},
        {"stage",
         R"([{"a":"id","b":"level","c":"stage_id","d":"json_id","e":"is_hint_mode","f":"start_date","g":"end_date","h":"version_ios","i":"version_android"},
             {"a":"INTEGER PRIMARY KEY NOT NULL","b":"INTEGER NOT NULL","c":"INTEGER NOT NULL","d":"INTEGER NOT NULL","e":"INTEGER NOT NULL","f":"TEXT NOT NULL","g":"TEXT NOT NULL","h":"TEXT NOT NULL","i":"TEXT NOT NULL"},
             {"x1":1,"x2":1,"x3":1,"x4":10,"x5":true,"x6":"2019-4-1 0:00:00","x7":"null","x8":"","x9":"1.2"},
             {"y1":2,"y2":1,"y3":2,"y4":11,"y5":false,"y6":"null","y7":"null","y8":"","y9":"null"}])"},
        {"parameter",
         R"([{"a":"id","b":"keyword","c":"number"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL","c":"REAL NOT NULL"},
             {"a":1,"b":"line_width","c":0.1},{"a":2,"b":"it's \"quoted\"","c":3}])"},
    });
    // Undoes both the zip and the scrambling, so the result must equal the plain document before
    // anything is parsed.
    const std::string text = TQParseManager::GetUnzipData(MasterZip(json));
    ASSERT_EQ(text, json);
    EXPECT_TRUE(fs::exists(dir_ / "cache" / "data.zip"));

    const auto outcome = Store(text);
    EXPECT_TRUE(outcome.Succeeded) << outcome.FirstError;
    EXPECT_EQ(outcome.TablesWritten, 3);

    const auto levels = Rows("level");
    ASSERT_EQ(levels.Rows.size(), 3u);
    // Index 2 is the third row, so this check also counts on the rows coming back in id order.
    auto level = EntityConverter::ConvertToEntity<LevelEntity>(levels.Rows[2]);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Id, 3);
    EXPECT_EQ(level->EndDate, "null");
    EXPECT_EQ(level->VersionAndroid, "1.0.0");

    const auto stages = Rows("stage");
    ASSERT_EQ(stages.Rows.size(), 2u);
    // true in an integer column is stored as the integer 1.
    ASSERT_NE(stages.Rows[0].Find("is_hint_mode"), nullptr);
    EXPECT_EQ(std::get<std::int64_t>(*stages.Rows[0].Find("is_hint_mode")), 1);
    // The second stage was written with false, so this covers the way back from the stored integer
    // to a bool.
    auto stage = EntityConverter::ConvertToEntity<StageEntity>(stages.Rows[1]);
    ASSERT_TRUE(stage);
    EXPECT_FALSE(stage->IsHintMode);
    EXPECT_EQ(stage->JsonId, 11);

    const auto parameters = Rows("parameter");
    ASSERT_EQ(parameters.Rows.size(), 2u);
    auto quoted = EntityConverter::ConvertToEntity<ParameterEntity>(parameters.Rows[1]);
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->Keyword, "it's \"quoted\"");
    EXPECT_FLOAT_EQ(quoted->Number, 3.0f);
}

TEST_F(ParseStore, AListedTableIsReplacedAndAnEmptyArrayLeavesTheTableAlone) {
    ASSERT_TRUE(Store(GameDocument({{"level", LevelTable(5)}})).Succeeded);
    // Ids 1 to 3 occur in both files. A merge would overwrite those and keep 4 and 5, leaving five
    // rows, so the count of three tells the two behaviours apart.
    ASSERT_TRUE(Store(GameDocument({{"level", LevelTable(3)}})).Succeeded);
    EXPECT_EQ(Rows("level").Rows.size(), 3u);  // replaced, not merged with the earlier five

    // An array without even a header counts as skipped, not failed, and differs from the
    // header-only table below, which does empty the table.
    const auto outcome = Store(GameDocument({{"level", "[]"}}));
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_EQ(outcome.TablesSkipped, 1);
    EXPECT_EQ(Rows("level").Rows.size(), 3u);

    // Only the two header elements: the table is created anew, empty.
    ASSERT_TRUE(Store(GameDocument({{"level", std::string("[") + kLevelHeader + "]"}})).Succeeded);
    const auto empty = Rows("level");
    EXPECT_TRUE(empty.Rows.empty());
    EXPECT_EQ(empty.Columns.size(), 6u);  // the table exists with the columns of the header
    EXPECT_EQ(Dao("level").CountAllData(), 0);
}

TEST_F(ParseStore, OnlyTheFirstEntryOfTheArchiveIsRead) {
    const std::string first = GameDocument({{"level", LevelTable(1)}});
    const std::string second = GameDocument({{"level", LevelTable(2)}});
    // The entry that comes first in the archive sorts last by name, so a choice made by name would
    // return the second document and fail the test.
    auto archive =
        lf::io::Zip::CreateArchive({{"b_first.json", lf::io::ToBytes(TQParseManager::Scramble(first))},
                                    {"a_second.json", lf::io::ToBytes(TQParseManager::Scramble(second))}});
    ASSERT_TRUE(archive);
    EXPECT_EQ(TQParseManager::GetUnzipData(archive.Value()), first);
    EXPECT_EQ(TQParseManager::GetUnzipData(lf::io::Bytes{}), "");

    // An archive with no entries is still a valid zip, a different case from the empty byte array
    // above, yet both give an empty string.
    auto noEntries = lf::io::Zip::CreateArchive({});
    ASSERT_TRUE(noEntries);
    EXPECT_EQ(TQParseManager::GetUnzipData(noEntries.Value()), "");
}

TEST_F(ParseStore, ANamedTableTheGameDoesNotReadIsIgnoredAndTheRestOfTheFileIsStored) {
    // The player's settings table holds a row before the download.
    BaseDAO& player = Dao("player_info");
    ASSERT_EQ(
        player.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL DEFAULT 0"}, {"id", "gem"}), 0);
    // The values are grouped by column, not by row: one list for id and one for gem, making the
    // single row (1, 250).
    ASSERT_EQ(player.InsertData({"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL"}, {"id", "gem"},
                                {{"1"}, {"250"}}),
              0);

    // The table is well formed, with one column and one row, so its name is the only reason to
    // skip it.
    const std::string hostileHeader = R"([{"a":"id"},{"a":"INTEGER PRIMARY KEY NOT NULL"},{"a":1}])";
    const auto outcome = Store(GameDocument({
        {"x; DROP TABLE player_info", hostileHeader},
        {"player_info", R"([{"a":"id","b":"gem"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"INTEGER NOT NULL"},{"a":1,"b":99999}])"},
        {"level", LevelTable(2)},
    }));
    // Skipped tables do not make the outcome a failure: two of the three are passed over, level is
    // written, and Succeeded stays true.
    EXPECT_EQ(outcome.TablesSkipped, 2);
    EXPECT_EQ(outcome.TablesWritten, 1);
    EXPECT_TRUE(outcome.Succeeded) << outcome.FirstError;

    const auto rows = Rows("player_info");
    ASSERT_EQ(rows.Rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(*rows.Rows[0].Find("gem")), 250);
    EXPECT_EQ(Rows("level").Rows.size(), 2u);
}

TEST_F(ParseStore, AColumnMadeToInjectSqlFailsTheWholeFileAndNothingIsWritten) {
    ASSERT_TRUE(Store(GameDocument({{"level", LevelTable(4)}})).Succeeded);
    // The first variant hides the statement in a column name, the second in a column definition,
    // since both are texts that go into the SQL creating the table.
    for (const std::string& table :
         {std::string(R"([{"a":"id","b":"keyword; DROP TABLE level","c":"text"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL","c":"TEXT NOT NULL"},{"a":1,"b":"x","c":"y"}])"),
          std::string(R"([{"a":"id","b":"keyword","c":"text"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL); DROP TABLE level; --","c":"TEXT NOT NULL"},{"a":1,"b":"x","c":"y"}])")}) {
        // The good table is listed first with two rows. Storing table by table would already have
        // replaced the four rows by the time word_common is refused.
        const auto outcome = Store(GameDocument({{"level", LevelTable(2)}, {"word_common", table}}));
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.TablesWritten, 0);
        EXPECT_NE(outcome.FirstError.find("table word_common"), std::string::npos) << outcome.FirstError;
        EXPECT_EQ(Rows("level").Rows.size(), 4u);  // the file's own good table was not stored either
        EXPECT_TRUE(Rows("word_common").Rows.empty());
    }
}

TEST_F(ParseStore, AMalformedTableFailsTheFileAndEveryTableKeepsItsRows) {
    ASSERT_TRUE(Store(GameDocument({{"level", LevelTable(4)}, {"parameter", R"([{"a":"id","b":"keyword","c":"number"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL","c":"REAL NOT NULL"},{"a":1,"b":"k","c":1}])"}})).Succeeded);
    // The second level row carries a real JSON null in b, unlike the text "null" beside it. The
    // parameter table before it is valid and would grow from one row to two if it were stored.
    const auto outcome = Store(GameDocument({
        {"parameter", R"([{"a":"id","b":"keyword","c":"number"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL","c":"REAL NOT NULL"},{"a":1,"b":"k","c":2},{"a":2,"b":"m","c":3}])"},
        {"level", std::string("[") + kLevelHeader + "," + LevelRow(1, 1) +
                      R"(,{"a":2,"b":null,"c":"null","d":"null","e":"null","f":""}])"},
    }));
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_NE(outcome.FirstError.find("null"), std::string::npos) << outcome.FirstError;
    EXPECT_EQ(outcome.TablesFailed, 1);
    EXPECT_EQ(Rows("level").Rows.size(), 4u);
    EXPECT_EQ(Rows("parameter").Rows.size(), 1u);  // listed before the bad table, and still not replaced
}

TEST_F(ParseStore, AValueTheColumnCannotHoldFailsTheFileAndLeavesTheTableWhole) {
    ASSERT_TRUE(Store(GameDocument({{"level", LevelTable(4)}})).Succeeded);
    // Here the bad value is the text "null" in an INTEGER column, and the bad table comes first,
    // so the valid table after it must be held back as well.
    const auto outcome = Store(GameDocument({
        {"level", std::string("[") + kLevelHeader + "," + LevelRow(1, 1) +
                      R"(,{"a":2,"b":"null","c":"null","d":"null","e":"null","f":""}])"},
        {"word_common",
         R"([{"a":"id","b":"keyword","c":"text"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL","c":"TEXT NOT NULL"},{"a":1,"b":"k","c":"v"}])"},
    }));
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_EQ(outcome.TablesFailed, 1);
    EXPECT_EQ(outcome.TablesWritten, 0);
    EXPECT_EQ(outcome.Problem.Table, "level");
    // Rows are counted from 1 after the two header elements, so the second data row is 2. The
    // member is reported by its column name, level, not by the JSON member b.
    EXPECT_EQ(outcome.Problem.Row, 2);
    EXPECT_EQ(outcome.Problem.Member, "level");
    EXPECT_EQ(Rows("level").Rows.size(), 4u);  // the previous rows, complete
    EXPECT_TRUE(Rows("word_common").Rows.empty());
}

// Name becomes part of the test's name and so has to be unique and made of characters googletest
// allows there. Make is a function so that the bytes are built inside the running test.
struct BrokenFileCase {
    const char* Name;
    std::function<lf::io::Bytes()> Make;
};

class ParseBrokenFile : public ParseStore, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(ParseBrokenFile, ReportsFailureAndWritesNothing) {
    // The unzip step may already give up or may return unusable text. The test does not care
    // which, only that storing the result fails with a message.
    const std::string text = TQParseManager::GetUnzipData(GetParam().Make());
    const auto outcome = Store(text);
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_FALSE(outcome.FirstError.empty());
    EXPECT_EQ(outcome.TablesWritten, 0);
    EXPECT_TRUE(Rows("level").Rows.empty());
}

// The cases break different layers: the archive, the scrambling, the JSON text and the shape of
// the document.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseBrokenFile,
    ::testing::Values(BrokenFileCase{"TruncatedZip",
                                     [] {
                                         auto zip = MasterZip(GameDocument({{"level", LevelTable(3)}}));
                                         // A zip keeps its central directory at the end, so half
                                         // of the file has lost it.
                                         zip.resize(zip.size() / 2);
                                         return zip;
                                     }},
                      BrokenFileCase{"NotAZip", [] { return lf::io::ToBytes("this is not an archive"); }},
                      BrokenFileCase{"NoGameMaster", [] { return MasterZip(R"({"master":{"level":[]}})"); }},
                      BrokenFileCase{"GameMasterNull", [] { return MasterZip(R"({"gameMaster":null})"); }},
                      BrokenFileCase{"NotScrambled",
                                     [] {
                                         // The archive itself is valid, but its entry was never
                                         // passed through Scramble, so undoing the scrambling does
                                         // not give back the document.
                                         auto zip = lf::io::Zip::CreateArchive(
                                             {{"game.json",
                                               lf::io::ToBytes(GameDocument({{"level", LevelTable(1)}}))}});
                                         return zip.Value();
                                     }},
                      BrokenFileCase{"TruncatedJson",
                                     [] {
                                         std::string json = GameDocument({{"level", LevelTable(3)}});
                                         // The last five characters are the closing quote, }, ], }
                                         // and }, so the text stops inside the value "1.0.0. The
                                         // zip and the scrambling around it are intact.
                                         return MasterZip(json.substr(0, json.size() - 5));
                                     }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
