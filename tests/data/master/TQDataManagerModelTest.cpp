// The data manager's version decisions and the model's download bookkeeping, over the harness's real
// tables.
#include <gtest/gtest.h>

#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/app/Options.h"
#include "support/GameHarness.h"
#include "util/TQAppVersion.h"

using lf::testing::GameHarness;

// The separator depends on whether the address already has a query: a question mark starts one, an
// ampersand extends it. The number is written as given, sign included.
TEST(TQDataManagerModelTest, TimeStampUrlAddsTheClockWithTheRightSeparator) {
    EXPECT_EQ(TQDataManagerModel::GetTimeStampUrl("http://h/prd/v.zip", 1234), "http://h/prd/v.zip?t=1234");
    EXPECT_EQ(TQDataManagerModel::GetTimeStampUrl("http://h/prd/v.zip?a=1", 99),
              "http://h/prd/v.zip?a=1&t=99");
    EXPECT_EQ(TQDataManagerModel::GetTimeStampUrl("http://h/x", -5), "http://h/x?t=-5");
}

TEST(TQDataManagerModelTest, DownloadAddressesFollowTheContentBase) {
    lf::app::Options Opt;
    Opt.ContentUrl = "http://127.0.0.1:8080/";
    lf::app::SetCurrentOptions(Opt);
    TQDataManagerModel Model;
    // A reverse search limited to position 0 is a prefix test, giving 0 only when the address
    // begins with the text. The digits after "t=" follow the clock, so they are not compared.
    EXPECT_EQ(Model.GetDownloadURL(DownloadTypes::Version)
                  .rfind("http://127.0.0.1:8080/prd/version.json.encrypted.zip?t=", 0),
              0u);
    EXPECT_EQ(Model.GetDownloadURL(DownloadTypes::Game)
                  .rfind("http://127.0.0.1:8080/prd/game.json.encrypted.zip?t=", 0),
              0u);
    EXPECT_EQ(Model.GetDownloadURL(DownloadTypes::Stage)
                  .rfind("http://127.0.0.1:8080/prd/stage.json.encrypted.zip?t=", 0),
              0u);
    EXPECT_EQ(Model.GetDownloadURL(DownloadTypes::BroadCast), "");
    EXPECT_EQ(TQDataManagerModel::SERVER_TIME_URL(), "http://127.0.0.1:8080/api/fst");
    // For the server time, an address of its own takes precedence over the content base. The base
    // above ends in a slash and this one does not, yet both give a single slash before "api".
    Opt.TimeUrl = "http://127.0.0.1:9090";
    lf::app::SetCurrentOptions(Opt);
    EXPECT_EQ(TQDataManagerModel::SERVER_TIME_URL(), "http://127.0.0.1:9090/api/fst");
    // The options are shared by the whole process, so the defaults go back in place, or later
    // tests would build their addresses on these local ports.
    lf::app::SetCurrentOptions({});
}

TEST(TQDataManagerModelTest, ReadyFlagsAreBitSets) {
    TQDataManagerModel Model;
    EXPECT_FALSE(Model.IsReady(DownloadTypes::Game));
    Model.SetReady(DownloadTypes::Game);
    EXPECT_TRUE(Model.IsReady(DownloadTypes::Game));
    EXPECT_FALSE(Model.IsReady(DownloadTypes::Game | DownloadTypes::Stage));
    Model.SetReady(DownloadTypes::Stage);
    EXPECT_TRUE(Model.IsReady(DownloadTypes::Game | DownloadTypes::Stage));
    Model.InitReady();
    EXPECT_FALSE(Model.IsReady(DownloadTypes::Stage));
    Model.SetAllReady();
    EXPECT_TRUE(Model.IsReady(DownloadTypes::Version | DownloadTypes::Game | DownloadTypes::Stage));
}

// Which file is due, from the player's stored versions, the master's versions and the switches.
TEST(TQDataManagerModelTest, FilesAreDueWhenOlderAfterAnUpdateOrAlways) {
    GameHarness Game({.RunInit = false});
    TQDataManager& Data = *Game.DataManager();
    TQDataManagerModel& Model = Game.Model();
    const std::string Running = TQAppVersion::GetAppVersion();
    struct Case {
        const char* Name;
        int PlayerGame, PlayerStage;
        std::string OldAppVersion;
        int EveryTime;
        bool Game, Stage;
    };
    const int G = Model.VersionEntity.GameVersion;
    const int S = Model.VersionEntity.StageVersion;
    // The rows below need a positive version: at 0, a player on version 0 would not be behind, and
    // the first-start row would not hold.
    ASSERT_GT(G, 0);
    const Case Cases[] = {
        {"first start", 0, 0, Running, 0, true, true},
        {"up to date", G, S, Running, 0, false, false},
        {"game behind", G - 1, S, Running, 0, true, false},
        {"stage behind", G, S - 1, Running, 0, false, true},
        {"ahead of the server", G + 1, S + 1, Running, 0, false, false},
        {"application updated", G, S, "0.0.1", 0, true, true},
        {"every time", G, S, Running, 1, true, true},
    };
    for (const Case& C : Cases) {
        // The previous row ends with both files marked ready, and a ready file is not due, so the
        // flags must be cleared first.
        Model.InitReady();
        Model.PlayerEntity.Value().GameVersion = C.PlayerGame;
        Model.PlayerEntity.Value().StageVersion = C.PlayerStage;
        Model.PlayerEntity.Value().OldAppVersion = C.OldAppVersion;
        Model.VersionEntity.EveryTimeUpdate = C.EveryTime;
        // Due means strictly older: in "game behind", G - 1 is below G while the stage is equal,
        // so only the game is due, and G + 1 is not due at all. A different stored application
        // version or the every-time switch makes both due although the numbers match.
        EXPECT_EQ(Data.CanUpdateMasterVersion(DownloadTypes::Game), C.Game) << C.Name;
        EXPECT_EQ(Data.CanUpdateMasterVersion(DownloadTypes::Stage), C.Stage) << C.Name;
        // The game file is decided first; a parsed file is not due again in the same run.
        EXPECT_EQ(Data.UpdateMasterIfNeeded(false), C.Game || C.Stage) << C.Name;
        Model.SetReady(DownloadTypes::Game);
        Model.SetReady(DownloadTypes::Stage);
        // The ready flag outweighs the other reasons: even in the every-time row nothing is due
        // once both files are marked.
        EXPECT_FALSE(Data.CanUpdateMasterVersion(DownloadTypes::Game)) << C.Name;
        EXPECT_FALSE(Data.UpdateMasterIfNeeded(false)) << C.Name;
    }
    EXPECT_FALSE(Model.IsLocalVersionOld(DownloadTypes::Version));
}

TEST(TQDataManagerModelTest, ParsedFilesCarryTheirVersionIntoThePlayerRecord) {
    GameHarness Game({.RunInit = false});
    TQDataManagerModel& Model = Game.Model();
    Model.InitReady();
    Model.PlayerEntity.Value().GameVersion = 0;
    Model.PlayerEntity.Value().StageVersion = 0;
    Game.DataManager()->OnParseEnd(DownloadTypes::Game);
    // OnParseEnd copies the master's version into the player's record for the parsed file alone.
    // The stage stays at 0 until its own parse ends, so stopping in between does not record it as
    // current.
    EXPECT_EQ(Model.PlayerEntity.Peek().GameVersion, Model.VersionEntity.GameVersion);
    EXPECT_EQ(Model.PlayerEntity.Peek().StageVersion, 0);
    EXPECT_TRUE(Model.IsReady(DownloadTypes::Game));
    Game.DataManager()->OnParseEnd(DownloadTypes::Stage);
    EXPECT_EQ(Model.PlayerEntity.Peek().StageVersion, Model.VersionEntity.StageVersion);
}

TEST(TQDataManagerModelTest, ATableWithABadRowKeepsTheRowsBeforeIt) {
    GameHarness Game({.RunInit = false});
    TQDataManager& Data = *Game.DataManager();
    // A level row whose state-free columns are readable, then one whose level is text.
    Data.GetBaseDAO("level").ExecuteQuery(
        "INSERT INTO level (id, level, start_date, end_date, version_ios, version_android) "
        "VALUES (500, 'not a number', 'null', 'null', 'null', 'null')");
    std::vector<LevelEntity> Levels;
    // A row that cannot be converted ends the walk but does not empty the list, so the sixth row,
    // inserted above, leaves 5 entries.
    Data.GetAllEntityDataList(Levels, "level");
    EXPECT_EQ(Levels.size(), 5u);  // the five published levels, then the walk stops
}
