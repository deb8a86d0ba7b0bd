// SIGTERM and SIGINT end the game program promptly in every phase of its start-up: while a large master
// file is being read on a worker thread, while a download waits for a slow server, while the database is
// locked by another program. The program exits 0 with its report, within moments of the signal (the
// bound here is generous for a loaded machine; the figures measured are a few tens of milliseconds), and
// leaves a database that passes the integrity check with the player's row in it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/dao/AbstructDAO.h"
#include "data/dao/BaseDAO.h"
#include "platform/db/Database.h"
#include "platform/io/SaveStore.h"
#include "support/ContentServerFixture.h"
#include "support/RunProgram.h"
#include "tools/ToolProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kGame = LINEFUSE_BINARY_DIR "/linefuse";
constexpr auto kBound = 5s;

class TerminationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = content_fixture::MakeTemp("lf-termination-");
        ASSERT_TRUE(content_fixture::Publish(root_ / "prd"));
        data_ = root_ / "data";
    }
    void TearDown() override {
        server_.reset();
        AbstructDAO::Define::SetKeyProvider(nullptr);
        AbstructDAO::Define::SetDatabasePath("");
        std::error_code Ec;
        fs::remove_all(root_, Ec);
    }

    void Serve(std::vector<std::string> Extra) {
        std::vector<std::string> Args = {"--root", (root_ / "prd").string(), "--keystore",
                                         content_fixture::PackageKeyStore().string(), "--port", "0"};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        server_ = std::make_unique<tool_test::ContentServer>(Args, root_ / "server.log");
        ASSERT_TRUE(server_->Start()) << server_->Printed();
    }

    std::unique_ptr<lf::testing::RunningProgram> StartGame() {
        return std::make_unique<lf::testing::RunningProgram>(
            kGame, std::vector<std::string>{"--headless", "--data-dir", data_.string(), "--content-url",
                                            server_->Url(""), "--frames", "100000000", "--until-scene", "Title"});
    }

    // Waits (bounded) until the server's log names Path.
    bool Served(const std::string& Path) {
        const auto Until = Clock::now() + 60s;
        while (Clock::now() < Until) {
            if (server_->Log().find(Path) != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Sends Signal and waits for the end: the time it took, and what the program printed.
    std::chrono::milliseconds Stop(lf::testing::RunningProgram& Game, int Signal, lf::testing::ProgramResult& R) {
        const auto Sent = Clock::now();
        ::kill(Game.Pid(), Signal);
        R = Game.Wait(120s);
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Sent);
    }

    void ExpectDatabaseWhole() {
        AbstructDAO::Define::SetDatabasePath((data_ / "tmp.png").string());
        const std::string Key =
            lf::io::SaveStore::Read((data_ / "Data.bytes").string() + "?tag=DBKey").ValueOr("");
        AbstructDAO::Define::SetKeyProvider([Key] { return Key; });
        BaseDAO D;
        D.TableName = "player_info";
        const ResultTable Check = D.ExecuteQuery("PRAGMA integrity_check;");
        ASSERT_FALSE(Check.Rows.empty());
        const ResultValue* Ok = Check.Rows.front().Find("integrity_check");
        ASSERT_NE(Ok, nullptr);
        EXPECT_EQ(std::get<std::string>(*Ok), "ok");
        EXPECT_EQ(D.GetDataById("1").Rows.size(), 1u);
    }

    fs::path root_, data_;
    std::unique_ptr<tool_test::ContentServer> server_;
};

TEST_F(TerminationTest, ASignalDuringTheReadOfALargeMasterFileEndsTheProgramAtOnce) {
    // A stage file of two thousand large documents: reading and checking it takes many seconds.
    Json File = Json::parse(content_fixture::ReadMasterText(root_ / "prd" / "stage.json.encrypted.zip"));
    Json& Rows = File["gameMaster"]["stage_json"];
    Json Doc = Json::parse(Rows[2]["file"].get<std::string>());
    Json Gimmicks = Json::array();
    for (int I = 0; I < 100; ++I) Gimmicks.push_back(Doc["gimmicks"][0]);
    Doc["gimmicks"] = Gimmicks;
    const std::string Document = Doc.dump();
    Json Table = Json::array({Rows[0], Rows[1]});
    for (int Id = 1; Id <= 2000; ++Id) Table.push_back(Json{{"id", Id}, {"file", Document}});
    Rows = Table;
    const fs::path Big = root_ / "big-stage.zip";
    ASSERT_TRUE(content_fixture::WriteMasterText(Big, File.dump()));
    Serve({"--fault", "/prd/stage.json.encrypted.zip=body:" + Big.string()});

    auto Game = StartGame();
    ASSERT_TRUE(Served("GET /prd/stage.json.encrypted.zip"));
    std::this_thread::sleep_for(1s);  // the read is well under way
    lf::testing::ProgramResult R;
    const auto Took = Stop(*Game, SIGTERM, R);
    EXPECT_LT(Took, kBound);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    const Json Report = Json::parse(R.Out, nullptr, false);
    ASSERT_TRUE(Report.is_object()) << R.Out;
    EXPECT_EQ(Report.value("startup", ""), "loading") << "the signal came during the read: " << R.Out;
    RecordProperty("milliseconds", static_cast<int>(Took.count()));
    ExpectDatabaseWhole();
}

TEST_F(TerminationTest, ASignalWhileADownloadWaitsForASlowServerEndsTheProgramAtOnce) {
    Serve({"--fault", "/prd/game.json.encrypted.zip=delay:60000"});
    for (const int Signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(Signal);
        auto Game = StartGame();
        ASSERT_TRUE(Served("GET /prd/version.json.encrypted.zip"));
        std::this_thread::sleep_for(1s);  // the game file's request is waiting
        lf::testing::ProgramResult R;
        EXPECT_LT(Stop(*Game, Signal, R), kBound);
        EXPECT_EQ(R.ExitCode, 0) << R.Err;
        EXPECT_EQ(Json::parse(R.Out, nullptr, false).value("startup", ""), "loading") << R.Out;
        ExpectDatabaseWhole();
    }
}

TEST_F(TerminationTest, ASignalWhileTheDatabaseIsLockedEndsTheProgramAtOnce) {
    Serve({});
    {
        auto First = StartGame();
        EXPECT_EQ(First->Wait(120s).ExitCode, 0);
    }
    const std::string Key =
        lf::io::SaveStore::Read((data_ / "Data.bytes").string() + "?tag=DBKey").ValueOr("");
    lf::db::Connection* Other = nullptr;
    ASSERT_EQ(lf::db::Open((data_ / "tmp.png").string(), Other), lf::db::kOk);
    ASSERT_EQ(lf::db::Key(Other, Key), lf::db::kOk);
    ASSERT_EQ(lf::db::Exec(Other, "BEGIN EXCLUSIVE;"), lf::db::kOk);
    auto Game = StartGame();
    std::this_thread::sleep_for(700ms);  // inside the 3 s wait for the lock
    lf::testing::ProgramResult R;
    EXPECT_LT(Stop(*Game, SIGTERM, R), kBound);
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    lf::db::Exec(Other, "ROLLBACK;");
    lf::db::Close(Other);
    ExpectDatabaseWhole();
}

}  // namespace
