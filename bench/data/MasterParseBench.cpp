// Parsing and storing master files: the stage file with 1,000 stage documents of realistic size and
// the game file with every game table (20 levels, the 1,000 stages that use the documents), from the
// downloaded zip to the rows in a SQLCipher database (keyed as the game keys it: the key derived once per
// process), with the check of every value and every stage document that the game makes before it stores
// anything. The steps are also measured one by one: unpacking and unscrambling, reading the JSON and
// building the lists, reading and checking, and writing the tables.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/dao/BaseDAO.h"
#include "data/master/ParseTestFiles.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Paths.h"
#include "util/TQAdvancedDebugLog.h"

namespace {

namespace fs = std::filesystem;
using parse_test::GameDocument;
using parse_test::MasterZip;
using Json = TQParseManager::Json;

// Takes the six-decimal text of std::to_string and strips trailing zeros, so 0.250000 becomes
// "0.25". That text always holds a decimal point, which stops the loop before it can reach the
// zeros of a whole number.
std::string Num(double Value) {
    std::string text = std::to_string(Value);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    // A whole value is left with a bare point: 360.000000 is now "360." and becomes "360".
    if (text.back() == '.') text.pop_back();
    return text;
}

// The coordinates go in as strings, not JSON numbers, as do the ids and parameters in Entry.
Json Vector3(double X, double Y, double Z) {
    return Json{{"x", Num(X)}, {"y", Num(Y)}, {"z", Num(Z)}};
}

// Every value follows from Seed by remainders, so the same arguments give the same entry on every
// run. Positions stay within -2.8 to 2.38 across and -4.9 to 4.25 up, and the scales within 0.4 to
// 0.8.
Json Entry(int Id, int Seed, int Parameters, const char* Tag) {
    Json parameter = Json::object();
    // Parameter names are the indices as text, from "0" up. Values move in steps of 0.25 from -1.5
    // to 2.5 and wrap after 17: Seed 12 with four parameters gives "1.5", "1.75", "2" and "2.25".
    // With Parameters 0 the object stays empty but is still written.
    for (int p = 0; p < Parameters; ++p) parameter[std::to_string(p)] = Num(0.25 * ((Seed + p) % 17) - 1.5);
    return Json{{"id", std::to_string(Id)},
                {"inspector",
                 {{"position", Vector3(-2.8 + 0.37 * (Seed % 15), -4.9 + 0.61 * (Seed % 16), 0)},
                  {"rotation", Vector3(0, 0, (Seed * 37) % 360)},
                  {"scale", Vector3(0.4 + 0.05 * (Seed % 9), 0.4 + 0.05 * (Seed % 7), 1)},
                  {"color", (Seed % 2) ? "FFFFFF" : "3C8DDE"},
                  {"tag", Tag}}},
                {"parameter", parameter}};
}

// One stage document of about 4.5 KB: pieces of two groups, blocks, a moving block, a conveyor, a cup
// and two hint lines.
std::string StageDocument(int Stage) {
    // The lists start as arrays, and the document is returned as text because it becomes the value
    // of one TEXT column.
    Json colors = Json::array(), gimmicks = Json::array(), hints = Json::array();
    // The ids run 1, 2, 3, 1, and the first two entries carry the other tag from the last two.
    for (int i = 0; i < 4; ++i) colors.push_back(Entry(1 + i % 3, Stage + i, 0, i < 2 ? "Ball1" : "Ball2"));
    // Multiplying the stage by 3 shifts the seeds between stages: stage 1 uses 3 to 6 and stage 2
    // uses 6 to 9.
    for (int i = 0; i < 4; ++i) gimmicks.push_back(Entry(1, Stage * 3 + i, 0, "Untagged"));
    gimmicks.push_back(Entry(2, Stage + 11, 4, "Untagged"));
    gimmicks.push_back(Entry(4, Stage + 12, 5, "Untagged"));
    gimmicks.push_back(Entry(5, Stage + 13, 18, "Untagged"));
    for (int i = 0; i < 2; ++i) hints.push_back(Entry(1, Stage + 20 + i, 2, "Untagged"));
    return Json{{"colors", colors}, {"gimmicks", gimmicks}, {"hints", hints}}.dump();
}

// A table in the master file layout: header of names, header of definitions, then the rows.
std::string Table(const std::vector<std::pair<std::string, std::string>>& Columns,
                  const std::vector<Json>& Rows) {
    Json table = Json::array();
    Json names = Json::object(), definitions = Json::object();
    // The two headers share the keys c0, c1 and so on, which tie a name to its definition. For the
    // stage documents, c0 is "id" in the first header and the primary key definition in the
    // second.
    for (std::size_t k = 0; k < Columns.size(); ++k) {
        names["c" + std::to_string(k)] = Columns[k].first;
        definitions["c" + std::to_string(k)] = Columns[k].second;
    }
    table.push_back(names);
    table.push_back(definitions);
    for (const Json& values : Rows) {
        Json row = Json::object();
        // Values are matched to columns by position, and rows are keyed by the real column name
        // instead of c0. A row must not hold more values than there are columns, or Columns is
        // read past its end; a shorter row would simply lack its last columns.
        for (std::size_t k = 0; k < values.size(); ++k) row[Columns[k].first] = values[k];
        table.push_back(row);
    }
    return table.dump();
}

// These are the SQL column definitions that Table writes into the second header.
const char* PK = "INTEGER PRIMARY KEY NOT NULL";
const char* INT = "INTEGER NOT NULL";
const char* TXT = "TEXT NOT NULL";
const char* REAL = "REAL NOT NULL";

// Both the level and the stage table append these four columns last, so their rows must end with
// four values in this order.
std::vector<std::pair<std::string, std::string>> Unlock() {
    return {{"start_date", TXT}, {"end_date", TXT}, {"version_ios", TXT}, {"version_android", TXT}};
}

std::string StageFile() {
    std::vector<Json> documents;
    // Ids run from 1 to 1000 and match the json_id values that GameFile gives its stages, so a
    // change to one count or numbering needs the same change in the other.
    for (int i = 1; i <= 1000; ++i) documents.push_back(Json::array({i, StageDocument(i)}));
    return GameDocument({{"stage_json", Table({{"id", PK}, {"file", TXT}}, documents)}});
}

// Builds rows and column lists separately. They meet only by position in Table, so adding a column
// means adding a value at the same place in every row of that table.
std::string GameFile() {
    std::vector<Json> levels, stages, colors, parameters, words, common, pushes, sdks;
    for (int i = 1; i <= 20; ++i) {
        // The "null" values are four-letter strings, not JSON nulls, since the columns are
        // declared TEXT NOT NULL.
        levels.push_back(Json::array({i, i, "2019-4-1 0:00:00", "null", "", "1.0.0"}));
        colors.push_back(Json::array({i, i, "#FF5A5A", "#5AC8FF", "#FFD25A", "#8CE65A"}));
    }
    // Fifty stages to a level: stage 51 is level 2, stage_id 1, and stage 1000 is level 20,
    // stage_id 50. Every tenth stage has the hint flag set, written as a JSON boolean.
    for (int i = 1; i <= 1000; ++i)
        stages.push_back(
            Json::array({i, 1 + (i - 1) / 50, 1 + (i - 1) % 50, i, i % 10 == 0, "null", "null", "", "null"}));
    auto stageColumns = std::vector<std::pair<std::string, std::string>>{
        {"id", PK}, {"level", INT}, {"stage_id", INT}, {"json_id", INT}, {"is_hint_mode", INT}};
    for (auto& c : Unlock()) stageColumns.push_back(c);
    for (int i = 1; i <= 60; ++i)
        parameters.push_back(Json::array({i, "param_" + std::to_string(i), 0.5 * i}));
    for (int i = 1; i <= 200; ++i) {
        const std::string k = "word_" + std::to_string(i);
        words.push_back(
            Json::array({i, k, "ステージ" + k, "Stage " + k, "關卡" + k, "关卡" + k, "스테이지" + k}));
    }
    for (int i = 1; i <= 20; ++i)
        common.push_back(
            Json::array({i, "common_" + std::to_string(i), "https://example.invalid/" + std::to_string(i)}));
    for (int i = 1; i <= 10; ++i) {
        Json row = Json::array({i, 3600 * i});
        // Five title and body pairs, in the same alternating order as the language columns built
        // below; with id and time that makes 12 values for 12 columns.
        for (int l = 0; l < 5; ++l) {
            row.push_back("Title " + std::to_string(l));
            row.push_back("A longer notification body text number " + std::to_string(i));
        }
        pushes.push_back(row);
    }
    for (int i = 1; i <= 10; ++i)
        sdks.push_back(Json::array({i, "sdk_" + std::to_string(i), "ios-id", "android-id"}));
    auto levelColumns = std::vector<std::pair<std::string, std::string>>{{"id", PK}, {"level", INT}};
    for (auto& c : Unlock()) levelColumns.push_back(c);
    std::vector<std::pair<std::string, std::string>> pushColumns{{"id", PK}, {"time", INT}};
    for (const char* lang : {"ja", "en", "zh_hant", "zh_hans", "ko"}) {
        pushColumns.push_back({std::string("title_") + lang, TXT});
        pushColumns.push_back({std::string("desc_") + lang, TXT});
    }
    return GameDocument({
        {"level", Table(levelColumns, levels)},
        {"stage", Table(stageColumns, stages)},
        {"stage_color",
         Table(
             {{"id", PK}, {"level", INT}, {"color1", TXT}, {"color2", TXT}, {"color3", TXT}, {"color4", TXT}},
             colors)},
        {"parameter", Table({{"id", PK}, {"keyword", TXT}, {"number", REAL}}, parameters)},
        {"word", Table({{"id", PK},
                        {"keyword", TXT},
                        {"text_ja", TXT},
                        {"text_en", TXT},
                        {"text_zh_hant", TXT},
                        {"text_zh_hans", TXT},
                        {"text_ko", TXT}},
                       words)},
        {"word_common", Table({{"id", PK}, {"keyword", TXT}, {"text", TXT}}, common)},
        {"push", Table(pushColumns, pushes)},
        {"sdk_ids", Table({{"id", PK}, {"keyword", TXT}, {"ios", TXT}, {"android", TXT}}, sdks)},
    });
}

// A database in a temporary folder, keyed like the game's, holding the game file (the stages the stage
// file's documents are checked against).
class Database {
  public:
    // The path and key are set before the first store, because ParseDataNow writes through them.
    // These settings belong to the whole process, not to this object.
    Database() {
        // The process id keeps runs at the same time out of each other's folder; removing the
        // folder first clears what an earlier process with the same id left behind.
        dir_ = fs::temp_directory_path() / ("linefuse-bench-master-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        lf::io::Paths::SetCacheDir(dir_ / "cache");
        AbstructDAO::Define::SetDatabasePath((dir_ / AbstructDAO::Define::DB_NAME).string());
        AbstructDAO::Define::SetKeyProvider([] { return std::string("bench-key"); });
        TQAdvancedDebugLog::SetLogEnabled(false);
        lf::io::Paths::SetDataDir(dir_);
        const auto stored = TQParseManager::ParseDataNow(GameFile(), Provider());
        // A failed store is only printed, so the benchmarks still run and later errors may stem
        // from this one.
        if (!stored.Succeeded) std::fprintf(stderr, "the game file was not stored: %s\n", stored.FirstError.c_str());
    }
    ~Database() {
        // The error_code overload reports failure without throwing, which matters in a destructor,
        // where an escaping exception would end the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Every table name gets the same access object, pointed at that table. A reference kept from
    // one call therefore changes table at the next call, so ask again before each use. The
    // function holds this, so it must not outlive the Database.
    std::function<BaseDAO&(const std::string&)> Provider() {
        return [this](const std::string& Table) -> BaseDAO& {
            dao_.TableName = Table;
            return dao_;
        };
    }

  private:
    fs::path dir_;
    BaseDAO dao_;
};

// Members are initialised in the order they are declared, so each text must stay above the zip
// made from it.
struct Files {
    std::string StageJson = StageFile();
    std::string GameJson = GameFile();
    lf::io::Bytes StageZip = MasterZip(StageJson);
    lf::io::Bytes GameZip = MasterZip(GameJson);
};

// Built on first use and then kept. The library may call a benchmark function several times while
// it settles the iteration count, and the files are not generated again.
Files& Inputs() {
    static Files files;
    return files;
}

// The first call stores the game file, so it belongs before a timed loop, never inside one.
Database& Db() {
    static Database db;
    return db;
}

void FileCounters(benchmark::State& State, const lf::io::Bytes& Zip, const std::string& Json) {
    State.counters["zip_KB"] = static_cast<double>(Zip.size()) / 1024.0;
    State.counters["json_KB"] = static_cast<double>(Json.size()) / 1024.0;
}

// Fetching the provider first also creates the database with its stages, which the documents are
// checked against. The unzip is inside the loop, so the time covers the whole path from zip to
// rows.
void BM_StageFile_ParseAndStore(benchmark::State& State) {
    auto& in = Inputs();
    auto provider = Db().Provider();
    for (auto _ : State) {
        const auto outcome =
            TQParseManager::ParseDataNow(TQParseManager::GetUnzipData(in.StageZip), provider, DownloadTypes::Stage);
        if (!outcome.Succeeded) State.SkipWithError(outcome.FirstError.c_str());
    }
    FileCounters(State, in.StageZip, in.StageJson);
}

// The Database constructor has already put this same file through ParseDataNow, so the loop
// measures storing it again rather than a first store into an empty database.
void BM_GameFile_ParseAndStore(benchmark::State& State) {
    auto& in = Inputs();
    auto provider = Db().Provider();
    for (auto _ : State) {
        const auto outcome = TQParseManager::ParseDataNow(TQParseManager::GetUnzipData(in.GameZip), provider);
        if (!outcome.Succeeded) State.SkipWithError(outcome.FirstError.c_str());
    }
    FileCounters(State, in.GameZip, in.GameJson);
}

void BM_StageFile_UnzipAndUnscramble(benchmark::State& State) {
    auto& in = Inputs();
    for (auto _ : State) benchmark::DoNotOptimize(TQParseManager::GetUnzipData(in.StageZip));
}

void BM_StageFile_ReadJsonAndBuildLists(benchmark::State& State) {
    auto& in = Inputs();
    for (auto _ : State) {
        const Json gameMaster = TQParseManager::ReadGameMaster(in.StageJson);
        // Each key is a table name, and the lists are built from the whole document plus that key.
        for (const auto& item : gameMaster.items())
            benchmark::DoNotOptimize(TQParseManager::CreateTableLists(item.key(), gameMaster));
    }
}

// Reading the JSON within its bounds and checking every value and stage document, nothing stored.
void BM_StageFile_ReadAndCheck(benchmark::State& State) {
    auto& in = Inputs();
    MasterFileCheck::Context with;
    // The stored master data is read once before the loop, so the query is not part of the
    // measured time.
    with.Stored = TQParseManager::ReadStoredMaster(Db().Provider());
    for (auto _ : State) {
        const auto checked = TQParseManager::ReadMasterText(DownloadTypes::Stage, in.StageJson, with);
        if (!checked.Ok) State.SkipWithError(checked.Problem.Text().c_str());
        benchmark::DoNotOptimize(checked.Tables.size());
    }
}
BENCHMARK(BM_StageFile_ReadAndCheck)->Unit(benchmark::kMillisecond);

void BM_StageFile_WriteTables(benchmark::State& State) {
    auto& in = Inputs();
    const Json gameMaster = TQParseManager::ReadGameMaster(in.StageJson);
    // Reading and list building happen ahead of the loop, leaving only the writes to be timed. The
    // CheckedMasterTable entries below are filled directly from these lists; no check is run on
    // them here.
    std::vector<std::pair<std::string, TQParseManager::TableLists>> tables;
    for (const auto& item : gameMaster.items())
        tables.emplace_back(item.key(), TQParseManager::CreateTableLists(item.key(), gameMaster));
    auto provider = Db().Provider();
    std::vector<CheckedMasterTable> checked;
    for (auto& [name, lists] : tables) checked.push_back({name, lists});
    for (auto _ : State) {
        // One transaction, as the game writes a file.
        if (const std::string failed = TQParseManager::StoreTables(checked, provider); !failed.empty())
            State.SkipWithError(failed.c_str());
    }
}

// The stage documents table alone, split into its three steps (drop, create, insert).
void BM_StageJsonTable_WriteSteps(benchmark::State& State) {
    auto& in = Inputs();
    const Json gameMaster = TQParseManager::ReadGameMaster(in.StageJson);
    auto lists = TQParseManager::CreateTableLists("stage_json", gameMaster);
    auto provider = Db().Provider();
    // Totals in milliseconds over all iterations, divided by the iteration count at the end: 300
    // ms of drops in 10 iterations reports drop_ms as 30.
    double drop = 0, create = 0, insert = 0;
    for (auto _ : State) {
        auto t0 = std::chrono::steady_clock::now();
        provider("stage_json").DropTable();
        // Each time stamp ends one step and starts the next, so the three counters together cover
        // the loop body. The steps call the access object directly and not through StoreTables, so
        // their sum need not equal the time of BM_StageFile_WriteTables.
        auto t1 = std::chrono::steady_clock::now();
        provider("stage_json").CreateTable(lists.ColumnAttributes, lists.ColumnNames);
        auto t2 = std::chrono::steady_clock::now();
        provider("stage_json").InsertData(lists.ColumnAttributes, lists.ColumnNames, lists.FieldData);
        auto t3 = std::chrono::steady_clock::now();
        drop += std::chrono::duration<double, std::milli>(t1 - t0).count();
        create += std::chrono::duration<double, std::milli>(t2 - t1).count();
        insert += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    State.counters["drop_ms"] = drop / static_cast<double>(State.iterations());
    State.counters["create_ms"] = create / static_cast<double>(State.iterations());
    State.counters["insert_ms"] = insert / static_cast<double>(State.iterations());
}
// Benchmarks run in the order they are registered, so by default this one comes before those below
// that store the stage file.
BENCHMARK(BM_StageJsonTable_WriteSteps)->Unit(benchmark::kMillisecond);

// MinTime asks for at least that many seconds of measured time, which gives these slow runs more
// iterations to average over.
BENCHMARK(BM_StageFile_ParseAndStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GameFile_ParseAndStore)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StageFile_UnzipAndUnscramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageFile_ReadJsonAndBuildLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageFile_WriteTables)->Unit(benchmark::kMillisecond);

}  // namespace
