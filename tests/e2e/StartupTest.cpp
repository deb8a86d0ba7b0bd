// Start-up end to end: the "Loading" scene's real pipeline in the headless driver against a real
// linefuse-content on loopback (a child process), with content published from the repository's content/
// (or a modified copy) into a temporary folder. Also the game program itself for the first and a later
// start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/Json.h"

#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/dao/AbstructDAO.h"
#include "data/dao/PlayerDAO.h"
#include "data/entities/EntityConverter.h"
#include "data/entities/LanguageType.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/Options.h"
#include "platform/db/Database.h"
#include "platform/app/UrlOpener.h"
#include "platform/io/Paths.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/CrashKit.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/sdk/Social.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "publish/Publisher.h"
#include "scenes/LoadingScene.h"
#include "scenes/TitleScene.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/ContentServerFixture.h"
#include "support/ScopedEnv.h"
#include "tools/ToolProcess.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupHooks.h"
#include "ui/popup/PopupLang.h"
#include "ui/popup/PopupMasterLoadError.h"
#include "ui/screens/LevelSelectPresenter.h"
#include "ui/screens/LinkOpener.h"
#include "util/GlobalWord.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using content_fixture::EditJson;
using content_fixture::Publish;

// The running game against a content server of its own (tests/support/ContentServerFixture.h).
class StartupTest : public content_fixture::ContentServerFixture {
  protected:
    static std::string Text(const lf::ui::Label* L) { return L ? L->GetText() : std::string("<none>"); }
};

// Deriving the database key is the costliest step of opening the database (tens of milliseconds): a
// first start makes exactly one derivation, for the new file, and a later start in the same process none.
TEST_F(StartupTest, TheDatabaseKeyIsDerivedOncePerProcess) {
    StartServer();
    lf::db::ClearKeyCache();
    const std::size_t Derived = lf::db::KeyDerivationCount(), TextKeys = lf::db::TextKeyCount();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
    EXPECT_EQ(lf::db::KeyDerivationCount() - Derived, 1u);
    EXPECT_EQ(lf::db::TextKeyCount() - TextKeys, 0u);
    EndRun();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
    EXPECT_EQ(lf::db::KeyDerivationCount() - Derived, 1u);
    EXPECT_EQ(lf::db::TextKeyCount() - TextKeys, 0u);
}

TEST_F(StartupTest, FirstStartDownloadsVersionGameStageInOrderAndOpensLevelOne) {
    StartServer();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "game", "stage"}));
    EXPECT_TRUE(GM::I()->IsMasterCached);
    auto Level = SVC::Entity().GetPlayerLevelEntity(1);
    ASSERT_NE(Level, nullptr);
    EXPECT_NE(Level->State, LevelState::Lock);
    const auto NewStages = SVC::Entity().GetPlayerStageList(1, StageState::New);
    EXPECT_FALSE(NewStages.empty());
    for (const auto& S : SVC::Entity().GetPlayerStageList(1)) EXPECT_NE(S->State, StageState::Clear);
    // Both versions were taken over into the player record, and the launch counted.
    const VersionEntity& V = GD::M().VersionEntity;
    EXPECT_EQ(GD::M().PlayerEntity.Peek().GameVersion, V.GameVersion);
    EXPECT_EQ(GD::M().PlayerEntity.Peek().StageVersion, V.StageVersion);
    EXPECT_EQ(GD::M().PlayerAnalyticsEntity.Peek().CountOfLaunchApp, 1);
    EXPECT_TRUE(lf::sdk::CrashKit::IsStarted());
    // The managers came along to "Title".
    EXPECT_NE(lf::SceneObject::Find("TQGameManager"), nullptr);
    EXPECT_NE(lf::SceneObject::Find("TQDataManager"), nullptr);
}

// A first start speaks the system's language: the player record takes it, text is set in its face, and
// the first-run language choice on the title shows it selected. Once the player has chosen, a later
// start keeps the choice whatever the locale says.
TEST_F(StartupTest, AFirstStartTakesItsLanguageFromTheSystemLocale) {
    lf::testing::ScopedEnv All("LC_ALL", "ko_KR.UTF-8");
    GamePopupTemplates::Register();
    StartServer();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(GD::M().PlayerEntity.Peek().LanguageType, static_cast<int>(LanguageType::Ko));
    EXPECT_EQ(lf::Font::CurrentLanguage(), lf::TextLanguage::Ko);
    StepFor(0.1);
    lf::SceneObject* Presenter = driver_->Find("LevelSelectPresenter");
    ASSERT_NE(Presenter, nullptr);
    PopupLang* Lang = Presenter->GetComponent<LevelSelectPresenter>()->LangPopup.Get();
    ASSERT_NE(Lang, nullptr) << "the first visit offers the language choice";
    auto Selected = TQResourceCommon::LoadTexture(Lang->SelectedImgPath);
    for (int L = 0; L < 5; ++L) {
        auto* Img = Lang->ButtonFor(L)->GetComponent<lf::ui::Image>();
        ASSERT_TRUE(Img && Img->GetSprite());
        EXPECT_EQ(Img->GetSprite()->GetTexture() == Selected, L == static_cast<int>(LanguageType::Ko)) << L;
    }
    StepFor(0.5);
    Tap(Lang->BtnJa->Object());
    EXPECT_EQ(GD::M().PlayerEntity.Peek().LanguageType, static_cast<int>(LanguageType::Ja));
    EndRun();

    lf::testing::ScopedEnv Other("LC_ALL", "zh_TW.UTF-8");
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(GD::M().PlayerEntity.Peek().LanguageType, static_cast<int>(LanguageType::Ja));
    EXPECT_EQ(lf::Font::CurrentLanguage(), lf::TextLanguage::Ja);
}

TEST_F(StartupTest, LaterStartsDownloadOnlyWhatChanged) {
    StartServer();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EndRun();

    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(Downloaded(), std::vector<std::string>{"version"});
    EXPECT_EQ(GD::M().PlayerAnalyticsEntity.Peek().CountOfLaunchApp, 2);
    EndRun();

    // A raised game version: only the game file.
    ASSERT_TRUE(Publish(prd_, [](const fs::path& Content) {
        EditJson(Content / "manifest.json",
                 [](lf::Json& M) { M["game_version"] = M["game_version"].get<int>() + 1; });
    }));
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "game"}));
    EXPECT_EQ(GD::M().PlayerEntity.Peek().GameVersion, GD::M().VersionEntity.GameVersion);
    EndRun();

    // every_time_update 1: both files at every start.
    ASSERT_TRUE(Publish(prd_, [](const fs::path& Content) {
        EditJson(Content / "tables" / "version_info.json",
                 [](lf::Json& T) { T["rows"][0]["every_time_update"] = 1; });
    }));
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "game", "stage"}));
}

TEST_F(StartupTest, RequiredUpdateShowsTheStorePopupAndStops) {
    ASSERT_TRUE(Publish(prd_, [](const fs::path& Content) {
        EditJson(Content / "tables" / "version_info.json",
                 [](lf::Json& T) { T["rows"][0]["min_version_android"] = "9.0.0"; });
    }));
    StartServer();
    BeginRun();
    PopupCommon* Popup = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        for (lf::SceneObject* O : lf::SceneObject::All())
            if (auto* P = O->GetComponent<PopupCommon>(); P && !O->IsDestroying()) Popup = P;
        return Popup != nullptr;
    }));
    EXPECT_EQ(Text(Popup->Title()), GlobalWord::ForceUpdateWord);
    EXPECT_EQ(Text(Popup->OkText()), GlobalWord::ForceUpdateBtnWord);
    StepFor(0.5);
    EXPECT_TRUE(OnScene("Loading"));
    EXPECT_EQ(Downloaded(), std::vector<std::string>{"version"});
    EXPECT_FALSE(GM::I()->IsMasterCached);
    // The store button opens the link and the popup stays.
    ASSERT_NE(Popup->OkButton(), nullptr);
    Tap(Popup->OkButton()->Object());
    StepFor(0.2);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://linefuse.example/download"});
    EXPECT_FALSE(Popup->IsHiding());
    EXPECT_TRUE(OnScene("Loading"));
}

// A store page that no browser opens is said so, over the update popup, in the system's language (the
// word table does not exist yet on a first start), with the address; the update popup stays.
TEST_F(StartupTest, ARequiredUpdateWhoseStorePageCannotBeOpenedSaysSoInTheSystemLanguage) {
    lf::testing::ScopedEnv All("LC_ALL", "zh_CN.UTF-8");
    ASSERT_TRUE(Publish(prd_, [](const fs::path& Content) {
        EditJson(Content / "tables" / "version_info.json",
                 [](lf::Json& T) { T["rows"][0]["min_version_android"] = "9.0.0"; });
    }));
    StartServer();
    BeginRun();
    lf::app::UrlOpener::SetLauncher([this](const std::vector<std::string>& Args) {
        opened_.push_back(Args.back());
        return false;
    });
    PopupCommon* Popup = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        for (lf::SceneObject* O : lf::SceneObject::All())
            if (auto* P = O->GetComponent<PopupCommon>(); P && !O->IsDestroying()) Popup = P;
        return Popup != nullptr;
    }));
    StepFor(0.5);
    EXPECT_EQ(LinkOpener::OpenMessage(), nullptr);
    Tap(Popup->OkButton()->Object());
    StepFor(0.5);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://linefuse.example/download"});
    PopupCommon* Message = LinkOpener::OpenMessage();
    ASSERT_NE(Message, nullptr) << "a store page that cannot be opened is said so";
    const int Hans = static_cast<int>(LanguageType::ZhHans);
    EXPECT_EQ(Text(Message->Title()), GlobalWord::In(GlobalWord::LinkErrorTitleWord, Hans));
    EXPECT_NE(Text(Message->Description()).find(GlobalWord::In(GlobalWord::LinkErrorDescriptionWord, Hans)),
              std::string::npos);
    EXPECT_NE(Text(Message->Description()).find("https://linefuse.example/download"), std::string::npos);
    // It is drawn over the update popup, and the update popup stays for another try.
    const auto Roots = lf::ui::Canvas::RootsTopDown();
    auto Rank = [&](PopupCommon* P) {
        for (std::size_t I = 0; I < Roots.size(); ++I)
            if (&Roots[I]->Object() == P->newCanvas.Get()) return static_cast<int>(I);
        return -1;
    };
    ASSERT_GE(Rank(Message), 0);
    ASSERT_GE(Rank(Popup), 0);
    EXPECT_LT(Rank(Message), Rank(Popup)) << "the message is drawn over the update popup";
    ASSERT_NE(Message->CloseButton(), nullptr);
    Tap(Message->CloseButton()->Object());
    StepFor(0.5);
    EXPECT_EQ(LinkOpener::OpenMessage(), nullptr);
    EXPECT_FALSE(Popup->IsHiding());
    EXPECT_TRUE(OnScene("Loading"));
}

// The loading screen speaks the system's language on a first start, in that language's face.
TEST_F(StartupTest, TheLoadingScreenSpeaksTheSystemLanguageOnAFirstStart) {
    lf::testing::ScopedEnv All("LC_ALL", "zh_TW.UTF-8");
    StartServer({"--maintenance", "on"});
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return GD::I() && GD::I()->Phase() == "maintenance"; }));
    lf::SceneObject* ViewObject = driver_->Find("LoadingCanvas");
    ASSERT_NE(ViewObject, nullptr);
    LoadingView* View = ViewObject->GetComponent<LoadingView>();
    ASSERT_NE(View, nullptr);
    driver_->Step(2);
    const int Hant = static_cast<int>(LanguageType::ZhHant);
    EXPECT_EQ(lf::Font::CurrentLanguage(), lf::TextLanguage::ZhHant);
    EXPECT_EQ(Text(View->TaglineLabel), LoadingView::Tagline(Hant));
    EXPECT_EQ(Text(View->NoticeHeading), LoadingView::MaintenanceHeading(Hant));
}

TEST_F(StartupTest, MaintenanceStaysOnTheLoadingSceneAndResumeDoesNotEmit) {
    StartServer({"--maintenance", "on"});
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return GD::I() && GD::I()->Phase() == "maintenance"; }));
    StepFor(0.5);
    EXPECT_TRUE(OnScene("Loading"));
    EXPECT_TRUE(Downloaded().empty());
    EXPECT_TRUE(GM::I()->IsInMaintenance);
    EXPECT_FALSE(PopupMasterLoadError::IsVisible());
    lf::SceneObject* Notice = driver_->Find("Maintenance");
    ASSERT_NE(Notice, nullptr) << "the maintenance notice is shown";

    std::vector<bool> Seen;
    auto Sub = GM::I()->PauseSubject.AsObservable().Subscribe([&](bool P) { Seen.push_back(P); });
    driver_->GetApp().SetPaused(true);
    driver_->GetApp().SetPaused(false);
    EXPECT_EQ(Seen, std::vector<bool>{true});
    Sub.Dispose();
}

// Maintenance is not a dead end: the loading screen asks the server again every 30 s of frames and at a
// tap, and goes on to the title once the server says maintenance is over.
TEST_F(StartupTest, MaintenanceAsksAgainOnTheClockAndOnATapAndGoesOnWhenItIsOver) {
    const fs::path Flag = root_ / "maintenance.flag";
    std::ofstream(Flag) << "on";
    StartServer({"--maintenance-file", Flag.string()});
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return GD::I() && GD::I()->Phase() == "maintenance"; }));
    lf::SceneObject* ViewObject = driver_->Find("LoadingCanvas");
    ASSERT_NE(ViewObject, nullptr);
    LoadingView* View = ViewObject->GetComponent<LoadingView>();
    ASSERT_NE(View, nullptr);
    EXPECT_EQ(View->MaintenanceRetries(), 0);
    ASSERT_NE(View->NoticeRetry, nullptr);
    EXPECT_NE(View->NoticeRetry->GetText().find("Checking again in"), std::string::npos)
        << View->NoticeRetry->GetText();

    // Just short of 30 s no question; at 30 s one, and the answer is maintenance again.
    driver_->Step(static_cast<int>(LoadingView::RetrySeconds * 60) - 90);
    EXPECT_EQ(View->MaintenanceRetries(), 0);
    ASSERT_TRUE(StepUntil([&] { return View->MaintenanceRetries() == 1; }, 5.0));
    ASSERT_TRUE(StepUntil([] { return GD::I()->Phase() == "maintenance"; }));
    EXPECT_TRUE(OnScene("Loading"));
    EXPECT_TRUE(Downloaded().empty());

    // A tap asks at once; maintenance is over by then, so the start-up goes on to the title.
    fs::remove(Flag);
    driver_->Touch(lf::TouchPhase::Began, {320, 300});
    driver_->Step(1);
    driver_->Touch(lf::TouchPhase::Ended, {320, 300});
    driver_->Step(1);
    EXPECT_EQ(View->MaintenanceRetries(), 2);
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
    EXPECT_FALSE(GM::I()->IsInMaintenance);
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "game", "stage"}));
}

// Each fault ends in "Network is unstable..." with RETRY; RETRY after the fault is gone reaches "Title".
struct FaultCase {
    const char* Name;
    std::vector<std::string> ServerArgs;  // empty with Stopped: no server at all
    bool Stopped;
};

class StartupFaultTest : public StartupTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(StartupFaultTest, ShowsTheRetryPopupAndRetryReachesTitle) {
    const FaultCase& Case = GetParam();
    StartServer(Case.ServerArgs);
    if (Case.Stopped) server_->Stop();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return PopupMasterLoadError::IsVisible(); })) << Case.Name;
    PopupCommon* Popup = ErrorPopup();
    EXPECT_EQ(Text(Popup->Title()), "Network is unstable...");
    EXPECT_EQ(Text(Popup->OkText()), "RETRY");
    EXPECT_TRUE(OnScene("Loading"));
    // A second failure while it shows adds no second popup.
    int Popups = 0;
    for (lf::SceneObject* O : lf::SceneObject::All())
        if (O->GetComponent<PopupCommon>() && !O->IsDestroying()) ++Popups;
    EXPECT_EQ(Popups, 1);

    StartServer();  // the same port, without the fault
    StepFor(0.1);
    ASSERT_NE(Popup->OkButton(), nullptr);
    Tap(Popup->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << Case.Name << ": phase " << GD::I()->Phase();
    EXPECT_FALSE(PopupMasterLoadError::IsVisible());
    EXPECT_TRUE(GM::I()->IsMasterCached);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, StartupFaultTest,
    ::testing::Values(
        FaultCase{"ServerStopped", {}, true},
        FaultCase{"GameFileTimeOut", {"--fault", "/prd/game.json.encrypted.zip=delay:1500"}, false},
        FaultCase{"VersionErrorStatus", {"--fault", "/prd/version.json.encrypted.zip=status:503"}, false},
        FaultCase{"StageFileTruncated", {"--fault", "/prd/stage.json.encrypted.zip=truncate"}, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(StartupTest, RetryAfterAGameFileTimeOutAsksForTheServerTimeAndVersionAgain) {
    StartServer({"--fault", "/prd/game.json.encrypted.zip=delay:1500"});
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return PopupMasterLoadError::IsVisible(); }));
    EXPECT_EQ(Downloaded(), std::vector<std::string>{"version"});
    StartServer();
    Tap(ErrorPopup()->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "version", "game", "stage"}));
    const std::string Log = server_->Log();
    EXPECT_NE(Log.find("/api/fst"), std::string::npos);
}

// A file that arrives whole but cannot be unpacked shows the same popup instead of waiting for ever.
TEST_F(StartupTest, AFileThatCannotBeUnpackedShowsTheRetryPopup) {
    std::ofstream(prd_ / "stage.json.encrypted.zip", std::ios::binary) << "this is not a zip archive";
    StartServer();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return PopupMasterLoadError::IsVisible(); }));
    // Only the files that were stored count as downloaded.
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "game"}));
    EXPECT_EQ(GD::I()->Phase(), "unreadable");
    EXPECT_EQ(lf::app::HeadlessReport::Extras().value("startup", std::string()), "unreadable");
    EXPECT_FALSE(GM::I()->IsMasterCached);
    ASSERT_TRUE(Publish(prd_));
    Tap(ErrorPopup()->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
}

// Destroying the data manager cancels the download in flight at once instead of waiting for the answer.
TEST_F(StartupTest, DestroyingTheDataManagerCancelsItsRequest) {
    // The reply would come after 8 s; the destroy must not wait for it (the bound leaves room for a
    // loaded machine running the sanitizers).
    StartServer({"--fault", "/prd/version.json.encrypted.zip=delay:8000"});
    BeginRun(10.0);
    ASSERT_TRUE(StepUntil([] { return GD::I() && GD::I()->CurrentDownload() == DownloadTypes::Version; }));
    const auto Before = Clock::now();
    lf::SceneObject::Destroy(&GD::I()->Object());
    driver_->Step(2);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - Before).count(), 5.0);
    EXPECT_EQ(GD::I(), nullptr);
    EXPECT_TRUE(OnScene("Loading"));
}

// The player record of the private folder data_, read or changed straight in the database.
PlayerEntity ReadPlayer(const fs::path& Data) {
    lf::io::Paths::SetDataDir(Data);
    AbstructDAO::Define::SetDatabasePath((Data / AbstructDAO::Define::DB_NAME).string());
    KeyStoreUtility::ClearCache();
    PlayerDAO Dao;
    Dao.InitPlayerDAO<PlayerEntity>();
    const ResultTable Rows = Dao.GetDataById("1");
    PlayerEntity Player;
    if (!Rows.Rows.empty())
        Player = EntityConverter::ConvertToEntity<PlayerEntity>(Rows.Rows[0]).value_or(Player);
    lf::io::Paths::SetDataDir({});
    return Player;
}

void WritePlayer(const fs::path& Data, const PlayerEntity& Player) {
    lf::io::Paths::SetDataDir(Data);
    AbstructDAO::Define::SetDatabasePath((Data / AbstructDAO::Define::DB_NAME).string());
    KeyStoreUtility::ClearCache();
    PlayerDAO Dao;
    Dao.InitPlayerDAO<PlayerEntity>();
    EXPECT_EQ(Dao.UpdateDataByEntity(1, Player), 0);
    lf::io::Paths::SetDataDir({});
}

// After an application update both files come again, even with unchanged master versions; the stored
// application version is refreshed, so the start after that downloads only the version file.
TEST_F(StartupTest, AnApplicationUpdateDownloadsBothFilesOnce) {
    StartServer();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EndRun();
    PlayerEntity Player = ReadPlayer(data_);
    EXPECT_EQ(Player.OldAppVersion, LINEFUSE_VERSION);
    Player.OldAppVersion = "0.9.0";
    WritePlayer(data_, Player);

    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "game", "stage"}));
    EndRun();
    EXPECT_EQ(ReadPlayer(data_).OldAppVersion, LINEFUSE_VERSION);

    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_EQ(Downloaded(), std::vector<std::string>{"version"});
}

// A termination request pauses the game first: the player record is saved with the time of last play.
TEST_F(StartupTest, ProgramSavesWhenAskedToTerminate) {
    StartServer();
    const auto Run = tool_test::Run(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s TERM 4 " +
        tool_test::Quote(tool_test::Program("linefuse")) +
        " --headless --realtime --frames 100000 --data-dir " + tool_test::Quote(data_.string()) +
        " --content-url http://127.0.0.1:" + std::to_string(port_) + " | tail -n 1");
    const auto Report = nlohmann::json::parse(Run.Output, nullptr, false);
    ASSERT_TRUE(Report.is_object()) << Run.Output;
    EXPECT_EQ(Report["scene"], "Title");
    EXPECT_GT(ReadPlayer(data_).LastPlayedAt, 0);
}

// The game program: a first and a later start against the same private folder, headless.
TEST_F(StartupTest, ProgramReachesTitleAndReportsItsDownloads) {
    StartServer();
    const std::string Program = tool_test::Program("linefuse");
    auto Launch = [&] {
        const auto Run =
            tool_test::Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + tool_test::Quote(Program) +
                           " --headless --realtime --frames 1200 --until-scene Title --data-dir " +
                           tool_test::Quote(data_.string()) +
                           " --content-url http://127.0.0.1:" + std::to_string(port_) + " | tail -n 1");
        return nlohmann::json::parse(Run.Output, nullptr, false);
    };
    const auto First = Launch();
    ASSERT_TRUE(First.is_object());
    EXPECT_EQ(First["scene"], "Title");
    EXPECT_EQ(First["downloads"], nlohmann::json({"version", "game", "stage"}));
    EXPECT_EQ(First["titleLevels"][0]["state"], "New");
    const auto Later = Launch();
    ASSERT_TRUE(Later.is_object());
    EXPECT_EQ(Later["scene"], "Title");
    EXPECT_EQ(Later["downloads"], nlohmann::json({"version"}));
}

}  // namespace
