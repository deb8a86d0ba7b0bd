// The check of a downloaded master file, through the parser into a real SQLCipher database in a
// temporary folder: a good game file and stage file are stored first; then each bad file must be refused
// whole (naming the table, row and member that is wrong) and leave every table exactly as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/dao/BaseDAO.h"
#include "data/master/MasterErrorLog.h"
#include "data/master/ParseTestFiles.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace {

namespace fs = std::filesystem;
using lf::Json;
using namespace parse_test;

// Fixture that gives each test its own folder and database, and takes the process-wide key
// provider, log sink and folders back afterwards. A test hands file texts to Store, which returns
// with the finished outcome, and reads the tables back through Dao or Snapshot. Parser and test
// work through the same DAO object, so a test sees what the parser left in the database.
class MasterFileCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> Counter{0};
        // The process id keeps test programs running side by side apart, the counter keeps the
        // tests of one program apart: process 4711 uses linefuse-check-4711-0, then
        // linefuse-check-4711-1.
        dir_ = fs::temp_directory_path() /
               ("linefuse-check-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
        // Process ids are reused, so a folder left by a run that never reached TearDown may
        // already have this name; an old database in it would upset the row counts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        lf::io::Paths::SetDataDir(dir_);
        lf::io::Paths::SetCacheDir(dir_ / "cache");
        AbstructDAO::Define::SetDatabasePath((dir_ / AbstructDAO::Define::DB_NAME).string());
        // The provider returns the same key on each call, so what one call stores the next can
        // read.
        AbstructDAO::Define::SetKeyProvider([] { return std::string("check-test-key"); });
        AbstructDAO::Define::SetLogSink([](const std::string&) {});
    }
    void TearDown() override {
        AbstructDAO::Define::SetKeyProvider(nullptr);
        AbstructDAO::Define::SetLogSink(nullptr);
        lf::io::Paths::SetDataDir({});
        lf::io::Paths::SetCacheDir({});
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::error_code Ec;
        fs::remove_all(dir_, Ec);
    }

    // One object serves all tables and is only pointed at another name. A reference kept from an
    // earlier call therefore follows the latest name: after Dao("stage") a reference taken for
    // "level" works on "stage" too. Finish with one table before asking for the next.
    BaseDAO& Dao(const std::string& Table) {
        dao_.TableName = Table;
        return dao_;
    }
    TQParseManager::ParseOutcome Store(const std::string& Text, DownloadTypes Type) {
        // The parser gets a way to ask for a DAO by table name rather than a DAO, since one file
        // fills several tables.
        return TQParseManager::ParseDataNow(
            Text, [this](const std::string& T) -> BaseDAO& { return Dao(T); }, Type);
    }
    // Every row of every table, as text, to compare the database before and after.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> All;
        for (const char* Table : {"version_info", "level", "stage", "stage_color", "parameter", "word_common",
                                  "stage_json", "player_info", "player_stage"}) {
            const ResultTable Rows = Dao(Table).GetAllData();
            // The column count goes in first, so a table whose columns changed differs in the
            // comparison even when it has no rows.
            std::string Text = std::to_string(Rows.Columns.size()) + " columns;";
            for (const ResultRow& Row : Rows.Rows) {
                // Values are taken in the order of the column list, so the same row gives the same
                // text in both snapshots.
                for (const std::string& Column : Rows.Columns) {
                    const ResultValue* V = Row.Find(Column);
                    if (!V) continue;
                    // At most one of these three matches. A value of another kind, such as a null,
                    // adds just the separator and still keeps its place in the row.
                    if (const auto* I = std::get_if<std::int64_t>(V)) Text += std::to_string(*I);
                    if (const auto* S = std::get_if<std::string>(V)) Text += *S;
                    if (const auto* D = std::get_if<double>(V)) Text += std::to_string(*D);
                    Text += "|";
                }
                Text += "\n";
            }
            All[Table] = Text;
        }
        return All;
    }
    // The good files, and a player table with the player's progress in it.
    void StoreBaseline() {
        // The player table is made by hand because the parser refuses to write it. Both calls are
        // finished before the loop below points the shared DAO at other tables.
        BaseDAO& Player = Dao("player_stage");
        ASSERT_EQ(Player.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL DEFAULT 0", "TEXT NOT NULL DEFAULT Lock"},
                                     {"id", "stage_id", "state"}),
                  0);
        // The values are given column by column, not row by row: the three lists are the ids, the
        // stage ids and the states. They make the rows (1, 1, Clear), (2, 2, Clear) and (3, 3,
        // New).
        ASSERT_EQ(Player.InsertData({"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL", "TEXT NOT NULL"},
                                    {"id", "stage_id", "state"}, {{"1", "2", "3"}, {"1", "2", "3"}, {"Clear", "Clear", "New"}}),
                  0);
        // The game file comes before the stage file, so the stage documents meet stored stages
        // that use them. The other direction is not demanded: the game file is accepted here while
        // no document is stored yet.
        for (auto [Text, Type] : {std::pair{VersionFileJson().dump(), DownloadTypes::Version},
                                  std::pair{GameFileJson().dump(), DownloadTypes::Game},
                                  std::pair{StageFileJson().dump(), DownloadTypes::Stage}}) {
            const auto Outcome = Store(Text, Type);
            // ASSERT macros return from the function they stand in, which is why this helper
            // returns void.
            ASSERT_TRUE(Outcome.Succeeded) << Outcome.FirstError;
        }
        // Three levels of four stages each. Cases further down rely on these 12 rows, for example
        // the one that expects document 12 to be in use.
        ASSERT_EQ(Dao("stage").GetAllData().Rows.size(), 12u);
        ASSERT_EQ(Dao("player_stage").GetAllData().Rows.size(), 3u);
    }

    fs::path dir_;
    BaseDAO dao_;
};

// Returns a reference into the file, so assigning to it edits the file itself. A name that is not
// there yet is added, which lets a case put in a new table.
Json& Table(Json& File, const std::string& Name) {
    return File["gameMaster"][Name];
}
// Value k of data row r (1-based) of a table.
Json& Value(Json& File, const std::string& Name, std::size_t Row, std::size_t K) {
    // Element 0 of a table holds the column names and element 1 the definitions, so data row 1 is
    // element 2 and data row 12 is element 13. Members are numbered from zero: "c0" in the two
    // header elements goes with "v0" in a row.
    Json& R = Table(File, Name)[Row + 1];
    return R["v" + std::to_string(K)];
}

// One way to spoil a good file, with the error expected for it. Each case should break a single
// rule, because only the first error is compared.
struct BadFile {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* Name;
    DownloadTypes Type;
    // Changes a good file of the given type in place; the test builds a new file for each case, so
    // no change reaches another case.
    std::function<void(Json&)> Break;
    const char* Where;    // the start of the problem's text, e.g. "game file, table stage, row 1"
    const char* Message;  // a part of what is wrong
};

Json FileOf(DownloadTypes Type) {
    switch (Type) {
        case DownloadTypes::Version:
            return VersionFileJson();
        case DownloadTypes::Stage:
            return StageFileJson();
        default:
            return GameFileJson();
    }
}

// Taking out just the second colour entry leaves a group with a piece that has no partner. The
// document stays valid JSON, so the refusal comes from the rule about pairs and not from reading
// the text.
std::string OddDocument() {
    Json Doc = Json::parse(StageDocumentText());
    Doc["colors"].erase(1);
    return Doc.dump();
}

// Gives the first gimmick a parameter object with the members "0" up to Members - 1. With 1001 it
// is one over the limit of 1000. The result is stored as a text inside the file, so the limit has
// to be applied when the document itself is read.
std::string DocumentWithParameters(int Members) {
    Json Doc = Json::parse(StageDocumentText());
    Json Parameters = Json::object();
    for (int I = 0; I < Members; ++I) Parameters[std::to_string(I)] = "1";
    Doc["gimmicks"][0]["parameter"] = Parameters;
    return Doc.dump();
}

const std::vector<BadFile>& BadFiles() {
    using D = DownloadTypes;
    // Built once at the first call, so the list is ready whenever the test registration asks for
    // its size, and an index means the same case there and in the test body.
    static const std::vector<BadFile> Cases = {
        {"StageLevelIsText", D::Game, [](Json& F) { Value(F, "stage", 1, 1) = "one"; },
         "game file, table stage, row 1, member \"level\"", "expected an integer, found \"one\""},
        {"LevelsRenumbered", D::Game,
         [](Json& F) { Table(F, "level") = parse_test::MasterTableJson("level", LevelRows(3, 999)); },
         "game file, table stage, row 1, member \"level\"", "level 1 is not in the level table"},
        {"ColourOfALevelThatDoesNotExist", D::Game, [](Json& F) { Value(F, "stage_color", 2, 1) = 7; },
         "game file, table stage_color, row 2, member \"level\"", "level 7 is not in the level table"},
        {"DuplicateId", D::Game, [](Json& F) { Value(F, "parameter", 2, 0) = 1; },
         "game file, table parameter, row 2, member \"id\"", "id 1 is used twice"},
        {"DuplicateKeyword", D::Game, [](Json& F) { Value(F, "parameter", 3, 1) = "param_1"; },
         "game file, table parameter, row 3, member \"keyword\"", "is used twice"},
        {"DuplicateLevel", D::Game, [](Json& F) { Value(F, "level", 2, 1) = 1; },
         "game file, table level, row 2, member \"level\"", "level 1 is listed twice"},
        {"DuplicateStageOfALevel", D::Game, [](Json& F) { Value(F, "stage", 2, 2) = 1; },
         "game file, table stage, row 2, member \"stage_id\"", "stage 1 of level 1 is listed twice"},
        {"MissingColumn", D::Game, [](Json& F) { Table(F, "stage")[0]["c3"] = "jsonid"; },
         "game file, table stage, member \"json_id\"", "the column is missing"},
        {"WrongDefinition", D::Game, [](Json& F) { Table(F, "level")[1]["c1"] = "TEXT NOT NULL"; },
         "game file, table level, member \"level\"", "must be \"INTEGER NOT NULL\""},
        {"ColumnNameMadeToInjectSql", D::Game,
         [](Json& F) {
             // The definition added below is an accepted one, so the name alone is at fault. The
             // rows get no "v9" value, yet the expected error is about the column name: the header
             // is judged before the number of values in a row.
             Table(F, "parameter")[0]["c9"] = "x); DROP TABLE player_stage; --";
             Table(F, "parameter")[1]["c9"] = "TEXT NOT NULL";
         },
         "game file, table parameter, member", "a column name must be a plain identifier"},
        {"UnknownDefinitionOfAnExtraColumn", D::Game,
         [](Json& F) {
             // The reverse of the case above: a plain name with a definition that carries SQL. The
             // same name with "TEXT NOT NULL" is accepted in a later test.
             Table(F, "parameter")[0]["c9"] = "note";
             Table(F, "parameter")[1]["c9"] = "TEXT); DROP TABLE player_stage; --";
         },
         "game file, table parameter, member \"note\"", "is not one the game writes"},
        {"ZeroId", D::Game, [](Json& F) { Value(F, "parameter", 1, 0) = 0; },
         "game file, table parameter, row 1, member \"id\"", "expected a positive integer id"},
        {"BooleanId", D::Game, [](Json& F) { Value(F, "parameter", 1, 0) = true; },
         "game file, table parameter, row 1, member \"id\"", "expected a positive integer id"},
        {"IntegerOutsideTheReadRange", D::Game, [](Json& F) { Value(F, "stage", 1, 3) = 3000000000LL; },
         "game file, table stage, row 1, member \"json_id\"", "outside the 32-bit range"},
        {"BadDate", D::Game, [](Json& F) { Value(F, "level", 1, 2) = "2019/4/1"; },
         "game file, table level, row 1, member \"start_date\"", "expected a date"},
        {"BadVersion", D::Game, [](Json& F) { Value(F, "level", 1, 5) = "1.x.0"; },
         "game file, table level, row 1, member \"version_android\"", "expected a version"},
        {"BadColour", D::Game, [](Json& F) { Value(F, "stage_color", 1, 2) = "#GG0000"; },
         "game file, table stage_color, row 1, member \"color1\"", "expected a colour code"},
        {"EmptyKeyword", D::Game, [](Json& F) { Value(F, "parameter", 1, 1) = ""; },
         "game file, table parameter, row 1, member \"keyword\"", "an empty text"},
        {"NumberThatIsNot", D::Game, [](Json& F) { Value(F, "parameter", 1, 2) = "abc"; },
         "game file, table parameter, row 1, member \"number\"", "expected a number"},
        {"ExtraValueInARow", D::Game, [](Json& F) { Table(F, "parameter")[2]["extra"] = 1; },
         "game file, table parameter, row 1", "the row has 4 values, the header names 3 columns"},
        {"NullValue", D::Game, [](Json& F) { Value(F, "level", 1, 3) = nullptr; },
         "game file, table level, row 1, member \"end_date\"", "a value is null"},
        {"NestedValue", D::Game, [](Json& F) { Value(F, "level", 1, 3) = Json::object(); },
         "game file, table level, row 1, member \"end_date\"", "must be a string, number or boolean"},
        {"TableThatIsNotAnArray", D::Game, [](Json& F) { Table(F, "level") = Json::object(); },
         "game file, table level", "the table is not an array"},
        {"TableWithoutDefinitions", D::Game,
         [](Json& F) { Table(F, "level") = Json::array({Table(F, "level")[0]}); },
         "game file, table level", "has no column definition element"},
        {"TwoVersionRows", D::Version,
         [](Json& F) { Table(F, "version_info").push_back(Table(F, "version_info")[2]); },
         "version file, table version_info", "exactly one row, with id 1; it holds 2"},
        {"VersionRowWithIdTwo", D::Version, [](Json& F) { Value(F, "version_info", 1, 0) = 2; },
         "version file, table version_info, row 1, member \"id\"", "must have id 1"},
        {"VersionTableEmpty", D::Version, [](Json& F) { Table(F, "version_info") = Json::array(); },
         "version file, table version_info", "exactly one row"},
        {"VersionFileWithoutVersionTable", D::Version,
         [](Json& F) { F["gameMaster"] = Json{{"level", parse_test::MasterTableJson("level", LevelRows(3))}}; },
         "version file", "does not list the table version_info"},
        {"DocumentsThatAreNotJson", D::Stage,
         [](Json& F) {
             // All twelve documents are spoiled and the error must name row 1, so the first bad
             // row is the one reported.
             for (std::size_t R = 1; R <= 12; ++R) Value(F, "stage_json", R, 1) = "not json {{{";
         },
         "stage file, table stage_json, row 1, member \"file\"", "the stage document cannot be read"},
        {"DocumentWithAnUnknownKind", D::Stage,
         [](Json& F) {
             // Only the kind number of one gimmick changes and only row 4 gets this document, so
             // the error must name row 4 after three good rows.
             Json Doc = Json::parse(StageDocumentText());
             Doc["gimmicks"][0]["id"] = "9";
             Value(F, "stage_json", 4, 1) = Doc.dump();
         },
         "stage file, table stage_json, row 4, member \"file\"", "kind number 9 is not 1..6"},
        {"DocumentWithAnOddGroup", D::Stage, [](Json& F) { Value(F, "stage_json", 2, 1) = OddDocument(); },
         "stage file, table stage_json, row 2, member \"file\"", "pieces vanish in pairs"},
        {"DocumentWithAHugeParameterObject", D::Stage,
         [](Json& F) { Value(F, "stage_json", 1, 1) = DocumentWithParameters(1001); },
         "stage file, table stage_json, row 1, member \"file\"", "has more than 1000 members"},
        {"DocumentTooLarge", D::Stage,
         [](Json& F) { Value(F, "stage_json", 1, 1) = std::string(MasterTables::MAX_DOCUMENT_BYTES + 1, ' '); },
         "stage file, table stage_json, row 1, member \"file\"", "more than 1048576"},
        {"DocumentAStoredStageUsesIsMissing", D::Stage,
         [](Json& F) { Table(F, "stage_json").erase(13); },
         "stage file, table stage_json, member \"id\"", "uses stage document 12, which this file does not hold"},
        {"StagesOfTheFileUseADocumentItDoesNotHold", D::Stage,
         [](Json& F) { F["gameMaster"]["stage"] = parse_test::MasterTableJson("stage", StageRows(3, 5)); },
         "stage file, table stage, row 13, member \"json_id\"", "stage document 13 is not in the file"},
        {"LevelsWithoutTheStoredStagesLevels", D::Game,
         [](Json& F) { F["gameMaster"] = Json{{"level", parse_test::MasterTableJson("level", LevelRows(2))}}; },
         "game file, table level, member \"level\"", "belongs to level 3, which this file's level table does not hold"},
        {"TooManyTables", D::Game,
         [](Json& F) {
             // The added tables come on top of the four the game file already has, 1004 members in
             // all. Names the game does not know count towards the limit, although a few of them
             // would only be skipped with a warning.
             for (int I = 0; I < 1000; ++I) F["gameMaster"]["t" + std::to_string(I)] = Json::array();
         },
         "game file", "an object at gameMaster has more than 1000 members"},
        {"TooManyRows", D::Game,
         [](Json& F) {
             std::vector<Json> Rows;
             // The ids and keywords are all different, so no rule about duplicates is broken. With
             // the two header elements the array has 100003 entries.
             for (int I = 1; I <= 100001; ++I) Rows.push_back(Json::array({I, "w" + std::to_string(I), "x"}));
             F["gameMaster"]["word_common"] = parse_test::MasterTableJson("word_common", Rows);
         },
         "game file", "an array at gameMaster.word_common has more than"},
        {"NestedTooDeep", D::Game,
         [](Json& F) {
             Json Deep = "x";
             // Each pass wraps the value in one more array. The 20 arrays alone are more than the
             // 16 levels allowed, before the file's own levels are counted.
             for (int I = 0; I < 20; ++I) Deep = Json::array({Deep});
             Value(F, "parameter", 1, 1) = Deep;
         },
         "game file", "nest deeper than 16"},
    };
    return Cases;
}

// Runs the fixture once for each entry of BadFiles(); the parameter is the index of the entry.
class MasterFileRefused : public MasterFileCheckTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MasterFileRefused, NamesWhatIsWrongAndLeavesEveryTableAsItWas) {
    const BadFile& Case = BadFiles()[GetParam()];
    // The good files go in first because some cases are wrong only against stored data: a game
    // file with two levels is refused since a stored stage belongs to level 3.
    StoreBaseline();
    // Taken after the baseline and before the bad file, so any difference later comes from the bad
    // file.
    const auto Before = Snapshot();
    Json File = FileOf(Case.Type);
    Case.Break(File);
    const auto Outcome = Store(File.dump(), Case.Type);
    EXPECT_FALSE(Outcome.Succeeded);
    // One failed table is counted even where the error concerns the file as a whole, and tables
    // that were good in themselves are not written either.
    EXPECT_EQ(Outcome.TablesWritten, 0);
    EXPECT_EQ(Outcome.TablesFailed, 1);
    // A search from the back that may only begin at position 0 finds the text only at the very
    // start, so this checks how the error begins.
    EXPECT_EQ(Outcome.FirstError.rfind(Case.Where, 0), 0u) << Outcome.FirstError;
    EXPECT_NE(Outcome.FirstError.find(Case.Message), std::string::npos) << Outcome.FirstError;
    EXPECT_EQ(Snapshot(), Before);
    // The line stays where a release build keeps it.
    auto Log = lf::io::Files::ReadText(MasterErrorLog::File());
    // The text may be taken from the result only when reading succeeded, so a failed read ends the
    // test here.
    ASSERT_TRUE(Log) << Log.Error();
    EXPECT_NE(Log.Value().find(Outcome.FirstError), std::string::npos) << Log.Value();
}

// The end of the range is not included, so the indices run from 0 to the last case. The second
// argument names each test after its case instead of its number.
INSTANTIATE_TEST_SUITE_P(Cases, MasterFileRefused, ::testing::Range<std::size_t>(0, BadFiles().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& I) {
                             return std::string(BadFiles()[I.param].Name);
                         });

TEST_F(MasterFileCheckTest, TablesTheGameDoesNotReadAreIgnoredAndThePlayerTablesAreNeverWritten) {
    StoreBaseline();
    const auto Before = Snapshot();
    // Five stages for each level instead of four, so a replaced stage table shows as 15 rows
    // instead of 12.
    Json File = GameFileJson(3, 5);
    // The player's own tables, as a tampered file would name them: both header elements and no rows,
    // and rows that would hand out gems.
    Json PlayerStage = Json::array({Json{{"a", "id"}}, Json{{"a", "INTEGER PRIMARY KEY NOT NULL"}}});
    File["gameMaster"]["player_stage"] = PlayerStage;
    // This table has a proper header and a full row, so only its name keeps it out of the
    // database.
    File["gameMaster"]["player_info"] =
        Json::array({Json{{"a", "id"}, {"b", "gem"}}, Json{{"a", "INTEGER PRIMARY KEY NOT NULL"}, {"b", "INTEGER NOT NULL"}},
                     Json{{"a", 1}, {"b", 99999}}});
    File["gameMaster"]["x; DROP TABLE player_stage"] = PlayerStage;
    const auto Outcome = Store(File.dump(), DownloadTypes::Game);
    ASSERT_TRUE(Outcome.Succeeded) << Outcome.FirstError;
    // The four master tables of the game file are written although three other names stand beside
    // them: an ignored table does not fail the file.
    EXPECT_EQ(Outcome.TablesWritten, 4);
    EXPECT_EQ(Outcome.TablesSkipped, 3);
    // The tables the game reads were replaced, the player's are as they were.
    EXPECT_EQ(Dao("stage").GetAllData().Rows.size(), 15u);
    const auto After = Snapshot();
    // The two player tables are compared one by one, because the whole snapshot must differ now
    // that the stage table has grown.
    EXPECT_EQ(After.at("player_stage"), Before.at("player_stage"));
    EXPECT_EQ(After.at("player_info"), Before.at("player_info"));
    // Each ignored table is named in a warning, and the warnings reach errors.log.
    ASSERT_EQ(Outcome.Warnings.size(), 3u);
    // The warnings follow the order of the tables in the file, not the alphabet: player_stage was
    // added before player_info.
    EXPECT_NE(Outcome.Warnings[0].find("\"player_stage\" is the player's own table"), std::string::npos);
    EXPECT_NE(Outcome.Warnings[1].find("\"player_info\" is the player's own table"), std::string::npos);
    EXPECT_NE(Outcome.Warnings[2].find("\"x; DROP TABLE player_stage\" is not a master table"), std::string::npos);
    auto Log = lf::io::Files::ReadText(MasterErrorLog::File());
    ASSERT_TRUE(Log);
    EXPECT_NE(Log.Value().find("[Warning] master data: game file: table \"player_stage\""), std::string::npos);
}

TEST_F(MasterFileCheckTest, ValuesInTheFormsTheFileFormatAllowsAreAccepted) {
    // No baseline here: the file goes into an empty database, with two levels of two stages each.
    Json File = GameFileJson(2, 2);
    Value(File, "stage", 1, 3) = "1";        // an integer written as a text
    Value(File, "stage", 2, 4) = 0;          // a boolean written as an integer
    Value(File, "level", 1, 5) = "1.2";      // a version of two parts (read as 1.2.0)
    Value(File, "stage_color", 1, 2) = "#F00";  // a short colour code the game reads
    Value(File, "parameter", 1, 2) = "2.5";  // a number written as a text
    // A column the game does not read is kept, with a warning.
    Table(File, "parameter")[0]["c9"] = "note";
    Table(File, "parameter")[1]["c9"] = "TEXT NOT NULL";
    // Each data row needs a value for the new column, since a row whose number of values differs
    // from the header is refused. Data rows start at element 2.
    for (std::size_t R = 2; R < Table(File, "parameter").size(); ++R) Table(File, "parameter")[R]["v9"] = "n";
    const auto Outcome = Store(File.dump(), DownloadTypes::Game);
    ASSERT_TRUE(Outcome.Succeeded) << Outcome.FirstError;
    // The single warning is for the extra column, so the unusual value forms above are taken
    // without one.
    ASSERT_EQ(Outcome.Warnings.size(), 1u);
    EXPECT_NE(Outcome.Warnings[0].find("column \"note\" is not read by the game"), std::string::npos);
    const ResultTable Stages = Dao("stage").GetAllData();
    ASSERT_EQ(Stages.Rows.size(), 4u);
    // std::get throws if the column came back as a text, so this also checks that "1" was stored
    // as an integer.
    EXPECT_EQ(std::get<std::int64_t>(*Stages.Rows[0].Find("json_id")), 1);
    // The stored empty stage "0" is a document too.
    Json Stage = StageFileJson(4);
    Value(Stage, "stage_json", 3, 1) = "0";
    const auto Documents = Store(Stage.dump(), DownloadTypes::Stage);
    EXPECT_TRUE(Documents.Succeeded) << Documents.FirstError;
}

TEST_F(MasterFileCheckTest, ATableListedWithAnEmptyArrayIsLeftAsItIs) {
    StoreBaseline();
    Json File = GameFileJson();
    // An empty array means no change for this table and counts as skipped. version_info is the
    // exception: one of the bad cases refuses it when empty.
    Table(File, "parameter") = Json::array();
    Table(File, "stage") = parse_test::MasterTableJson("stage", StageRows(3, 2));
    const auto Before = Dao("parameter").GetAllData().Rows.size();
    const auto Outcome = Store(File.dump(), DownloadTypes::Game);
    ASSERT_TRUE(Outcome.Succeeded) << Outcome.FirstError;
    EXPECT_EQ(Outcome.TablesSkipped, 1);
    EXPECT_EQ(Dao("parameter").GetAllData().Rows.size(), Before);
    // Three levels of two stages. The 12 earlier rows are gone, so a listed table is replaced and
    // not added to.
    EXPECT_EQ(Dao("stage").GetAllData().Rows.size(), 6u);
}

// The version file arrives at every start: when the database holds it as it is, nothing is written (so a
// later start neither writes nor syncs); a change is written.
TEST_F(MasterFileCheckTest, AFileTheDatabaseHoldsAlreadyIsNotWrittenAgain) {
    StoreBaseline();
    const fs::path File = dir_ / AbstructDAO::Define::DB_NAME;
    // Comparing the bytes of the file is stricter than comparing rows. SQLCipher encrypts a page
    // with a new random vector each time it writes it, so writing the same rows again would change
    // the file too.
    const auto Before = lf::io::Files::ReadBytes(File).Value();
    for (auto [Text, Type] : {std::pair{VersionFileJson().dump(), DownloadTypes::Version},
                              std::pair{GameFileJson().dump(), DownloadTypes::Game}}) {
        const auto Outcome = Store(Text, Type);
        ASSERT_TRUE(Outcome.Succeeded) << Outcome.FirstError;
    }
    EXPECT_EQ(lf::io::Files::ReadBytes(File).Value(), Before);
    // Only the version number differs from the stored file, and that is enough for a write.
    const auto Changed = Store(VersionFileJson(2, 1).dump(), DownloadTypes::Version);
    ASSERT_TRUE(Changed.Succeeded) << Changed.FirstError;
    EXPECT_NE(lf::io::Files::ReadBytes(File).Value(), Before);
    const ResultTable Version = Dao("version_info").GetAllData();
    // The new row took the place of the old one, as the table must hold exactly one row.
    ASSERT_EQ(Version.Rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(*Version.Rows[0].Find("game_version")), 2);
}

// The transaction itself: tables that passed the check but that the database refuses half-way leave
// the earlier tables of the file unwritten too.
TEST_F(MasterFileCheckTest, AFileTheDatabaseRefusesHalfWayIsRolledBackWhole) {
    StoreBaseline();
    const auto Before = Snapshot();
    Json File = GameFileJson(3, 2);
    std::vector<CheckedMasterTable> Tables;
    // The order matters: parameter comes last, so level and stage have already been written inside
    // the transaction when it fails.
    for (const char* Name : {"level", "stage", "parameter"}) {
        CheckedMasterTable T;
        T.Name = Name;
        // The lists are built straight from the file and handed to StoreTables without the check,
        // which would have refused the bad value before the database saw it.
        T.Lists = TQParseManager::CreateTableLists(Name, File["gameMaster"]);
        Tables.push_back(std::move(T));
    }
    // The data is kept by column, then by row, both from zero: [2][1] is the column "number" in
    // data row 2.
    Tables.back().Lists.FieldData[2][1] = "not a number";  // REAL column: the insert fails on row 2
    const std::string Failed =
        TQParseManager::StoreTables(Tables, [this](const std::string& T) -> BaseDAO& { return Dao(T); });
    EXPECT_NE(Failed.find("table parameter could not be written"), std::string::npos) << Failed;
    // The file has 6 stages and the baseline 12, so a stage table that had stayed written would
    // show here.
    EXPECT_EQ(Snapshot(), Before);
    // The same tables without the bad value are written together.
    Tables.back().Lists.FieldData[2][1] = "1.5";
    // Storing again on the same database also shows that the failed attempt left nothing open that
    // would block the next one.
    EXPECT_EQ(TQParseManager::StoreTables(Tables, [this](const std::string& T) -> BaseDAO& { return Dao(T); }), "");
    EXPECT_EQ(Dao("stage").GetAllData().Rows.size(), 6u);
    EXPECT_EQ(Dao("parameter").GetAllData().Rows.size(), 5u);
}

}  // namespace
