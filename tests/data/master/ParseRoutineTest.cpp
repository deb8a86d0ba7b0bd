// The parser's routine in a running frame loop: a small file is read at once, a large one on a worker
// thread while frames go on, the stop flag ends the work early, and exactly one of the two callbacks
// reports the file.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <utility>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "data/dao/BaseDAO.h"
#include "data/master/ParseTestFiles.h"
#include "data/master/TQParseManager.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Termination.h"
#include "platform/io/Paths.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {

namespace fs = std::filesystem;
using parse_test::GameDocument;
using parse_test::MasterZip;

// The keys here are "a", "b" and "c" instead of numbered ones: what ties a value to its column is
// the same key in the name element, the definition element and the row. The table has two rows,
// with the ids 1 and 2.
const char* kParameterTable =
    R"([{"a":"id","b":"keyword","c":"number"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL","c":"REAL NOT NULL"},)"
    R"({"a":1,"b":"line_width","c":0.1},{"a":2,"b":"gem","c":5}])";
// One colour row for one level. A colour must belong to a known level, so the tests that store
// these colours list kLevelTable in the same file.
const std::string kColorTable = parse_test::MasterTableText("stage_color", parse_test::ColourRows(1));
const std::string kLevelTable = parse_test::MasterTableText("level", parse_test::LevelRows(1));

// Fixture with a headless program around the parser: SDL's dummy drivers, one empty scene, and the
// parser as a component on an object in it. Frames pass only when a test steps the driver, so a
// test decides when the routine goes on and can tell in which frame a callback came.
class ParseRoutine : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL reads these variables when it starts, so they must be set before the driver. They
        // let the test run without a screen or a sound device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("linefuse-parse-routine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        lf::io::Paths::SetCacheDir(dir_ / "cache");
        AbstructDAO::Define::SetDatabasePath((dir_ / AbstructDAO::Define::DB_NAME).string());
        AbstructDAO::Define::SetKeyProvider([] { return std::string("parse-routine-key"); });

        // The driver starts scenes by name, so the empty scene has to be registered before Start.
        lf::SceneManager::RegisterScene("ParseRoutineTest", [](lf::Scene&) {});
        driver_.emplace();
        ASSERT_TRUE(driver_->Start("ParseRoutineTest"));
        driver_->Step(1);
        parser_ = lf::SceneObject::Create("DataManager")->AddComponent<TQParseManager>();
        // The hook hands out the fixture's one DAO, pointed at the table asked for. It holds a
        // pointer to the fixture, which must outlive the parser.
        parser_->GetBaseDAO = [this](const std::string& Table) -> BaseDAO& {
            dao_.TableName = Table;
            return dao_;
        };
    }
    void TearDown() override {
        // The driver goes first, so the frame loop has ended before the key provider and the
        // database folder are taken away.
        driver_.reset();
        AbstructDAO::Define::SetKeyProvider(nullptr);
        lf::io::Paths::SetCacheDir({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // What the callbacks said about one file. They are counted and not just noted, so a second
    // call shows as 2.
    struct Report {
        int Completed = 0;
        int Failed = 0;
        std::optional<DownloadTypes> Type;
        // Frames between the start of the routine and the callback; 0 means the callback came in
        // the frame that started it.
        std::uint64_t Frame = 0;
        std::string Problem;
    };

    // Runs the routine for one downloaded file and steps frames until a callback came.
    Report Parse(const lf::io::Bytes& Download, DownloadTypes Type) {
        // The callbacks write into this local by reference, so the function must not return while
        // one of them could still come.
        Report report;
        const std::uint64_t started = driver_->Frame();
        auto handle = parser_->StartRoutine(parser_->StartParseData(
            Type, TQParseManager::GetUnzipData(Download),
            [&](DownloadTypes T) {
                ++report.Completed;
                report.Type = T;
                report.Frame = driver_->Frame() - started;
            },
            [&](DownloadTypes T, const MasterFileProblem& Problem) {
                ++report.Failed;
                report.Problem = Problem.Text();
                report.Type = T;
                report.Frame = driver_->Frame() - started;
            }));
        // Headless frames do not wait for the clock, so the worker threads get wall-clock time instead of
        // a frame budget.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A file read at once has reported before this line, and then the loop does not step a
        // single frame. The 20 seconds only keep a routine that never reports from hanging the
        // test.
        while (report.Completed + report.Failed == 0 && std::chrono::steady_clock::now() < deadline) {
            driver_->Step(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_FALSE(handle.IsRunning());
        // The report is still alive during these frames, so a late second callback would raise a
        // count and fail the caller's check for exactly one.
        driver_->Step(3);  // nothing more arrives afterwards
        return report;
    }

    // Points the shared DAO at the table first. A table that was never created counts as 0 rows.
    std::size_t RowCount(const std::string& Table) {
        dao_.TableName = Table;
        return dao_.GetAllData().Rows.size();
    }

    fs::path dir_;
    std::optional<lf::app::HeadlessDriver> driver_;
    TQParseManager* parser_ = nullptr;
    BaseDAO dao_;
};

TEST_F(ParseRoutine, ASmallFileIsStoredInTheFrameItArrivesAndReportedComplete) {
    const auto report = Parse(MasterZip(GameDocument({{"parameter", kParameterTable},
                                                      {"level", kLevelTable},
                                                      {"stage_color", kColorTable}})),
                              DownloadTypes::Game);
    EXPECT_EQ(report.Completed, 1);
    EXPECT_EQ(report.Failed, 0);
    EXPECT_EQ(report.Type, DownloadTypes::Game);
    // No hand-off to a worker: nothing waits for a later frame.
    EXPECT_EQ(report.Frame, 0u);
    EXPECT_EQ(RowCount("parameter"), 2u);
    EXPECT_EQ(RowCount("stage_color"), 1u);
}

TEST_F(ParseRoutine, ALargeFileIsReadOnAWorkerWhileFramesGoOn) {
    const std::string document = parse_test::StageDocumentText();
    // Enough documents that the text is well over the size read at once.
    const int documents = static_cast<int>(TQParseManager::INLINE_READ_BYTES / document.size()) + 200;
    lf::Json file = lf::Json::object();
    file["gameMaster"]["stage_json"] =
        parse_test::MasterTableJson("stage_json", parse_test::DocumentRows(documents, document));
    const auto report = Parse(MasterZip(file.dump()), DownloadTypes::Stage);
    EXPECT_EQ(report.Completed, 1) << report.Problem;
    // The callback came at least one frame after the start, so the loop went on while the file was
    // being read.
    EXPECT_GE(report.Frame, 1u);
    EXPECT_EQ(RowCount("stage_json"), static_cast<std::size_t>(documents));
}

// The parser's own stop flag, and the program being asked to end (SIGINT, SIGTERM), end the work.
TEST_F(ParseRoutine, StoppingEndsAReadWithoutStoringOrReporting) {
    // The text goes to the routine as it is, without a zip, because StartParseData takes text that
    // is already unpacked.
    lf::Json file = lf::Json::object();
    file["gameMaster"]["stage_json"] = parse_test::MasterTableJson(
        "stage_json", parse_test::DocumentRows(400, parse_test::StageDocumentText()));
    const std::pair<const char*, std::function<void()>> Stops[] = {
        {"RequestStop", [] { TQParseManager::RequestStop(); }},
        {"Termination", [] { lf::app::Termination::Request(); }},
    };
    for (const auto& [Name, Stop] : Stops) {
        SCOPED_TRACE(Name);
        // The stop is asked for before the routine starts, so the result does not depend on how
        // far a worker has come.
        Stop();
        Report report;
        auto handle = parser_->StartRoutine(parser_->StartParseData(
            DownloadTypes::Stage, file.dump(), [&](DownloadTypes) { ++report.Completed; },
            [&](DownloadTypes, const MasterFileProblem&) { ++report.Failed; }));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits for the routine to end and not for a callback, since none may come here.
        while (handle.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            driver_->Step(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Both flags belong to the whole process, so they are cleared before the next pass and the
        // next test; otherwise a later read would stop as well.
        TQParseManager::ResetStop();
        lf::app::Termination::ResetForTests();
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(report.Completed + report.Failed, 0);
        EXPECT_EQ(RowCount("stage_json"), 0u);
    }
}

TEST_F(ParseRoutine, AFailingFileLeavesEveryTableAsItWasAndNamesTheProblem) {
    // A good file first, so there is one stored colour row that the failing file could wrongly
    // replace.
    ASSERT_EQ(Parse(MasterZip(GameDocument({{"level", kLevelTable}, {"stage_color", kColorTable}})),
                    DownloadTypes::Game)
                  .Completed,
              1);
    const std::string twoColours = parse_test::MasterTableText(
        "stage_color", {lf::Json::array({1, 1, "#000000", "#000000", "#000000", "#000000"}),
                        lf::Json::array({2, 1, "#111111", "#111111", "#111111", "#111111"})});
    // The colours come first and are good in themselves; their level 1 is in the table stored
    // above, as this file lists no levels. The parameter row has one value for three columns, and
    // that refuses the whole file.
    const auto report = Parse(
        MasterZip(GameDocument(
            {{"stage_color", twoColours},
             {"parameter",
              R"([{"a":"id","b":"keyword","c":"number"},{"a":"INTEGER PRIMARY KEY NOT NULL","b":"TEXT NOT NULL","c":"REAL NOT NULL"},{"a":1}])"}})),
        DownloadTypes::Game);
    EXPECT_EQ(report.Failed, 1);
    EXPECT_NE(report.Problem.find("game file, table parameter, row 1"), std::string::npos) << report.Problem;
    EXPECT_EQ(RowCount("stage_color"), 1u);  // the earlier colours, not the file's two
    EXPECT_EQ(RowCount("parameter"), 0u);    // never created
}

TEST_F(ParseRoutine, ATableTheGameDoesNotReadIsIgnoredWithoutFailingTheFile) {
    // The odd name comes first and holds a well-formed table, so it is skipped for its name alone
    // and the tables after it are still stored.
    const auto report = Parse(MasterZip(GameDocument({{"x; DROP TABLE player_info", kColorTable},
                                                      {"level", kLevelTable},
                                                      {"stage_color", kColorTable}})),
                              DownloadTypes::Game);
    EXPECT_EQ(report.Completed, 1);
    EXPECT_EQ(RowCount("stage_color"), 1u);
}

}  // namespace
