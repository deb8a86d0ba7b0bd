// The application manager over real master data (the repository's content/, parsed into a real
// SQLCipher file): lookups, Init's first launch, popup counting, pause and resume, singletons.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/TQAudioManager.h"
#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/dao/BaseDAO.h"
#include "data/entities/StageState.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/Time.h"
#include "platform/io/PreferenceStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/MediationAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "services/AdService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/GameHarness.h"
#include "ui/popup/PopupCommon.h"
#include "ui/screens/BaseScenePresenter.h"
#include "ui/widgets/LoadSceneButton.h"

using lf::testing::GameHarness;

TEST(TQGameManagerTest, FirstLaunchOpensLevelOneWithItsFirstStagesNew) {
    GameHarness Game;
    TQGameManager* M = GM::I();
    ASSERT_NE(M, nullptr);
    EXPECT_TRUE(M->IsMasterCached);
    EXPECT_FALSE(M->IsInMaintenance);
    // Nothing in this test creates levels or stages. The rows looked up here come from the Init
    // that the harness runs by default.
    auto Level = SVC::Entity().GetPlayerLevelEntity(1);
    ASSERT_NE(Level, nullptr);
    EXPECT_NE(Level->State, LevelState::Lock);
    auto First = SVC::Entity().GetPlayerStage(1, SVC::Stage().GetFirstStageNumber(1));
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->State, StageState::New);
    // The first launch is counted once.
    EXPECT_EQ(Game.Model().PlayerAnalyticsEntity.Peek().CountOfLaunchApp, 1);
}

TEST(TQGameManagerTest, LookupsAnswerFromTheTablesAndPlaceholdersForMissingKeys) {
    GameHarness Game;
    TQGameManager* M = GM::I();
    // A known parameter is checked first, because an unknown one gives 0 and a lookup that failed
    // for every key would otherwise pass the next check.
    EXPECT_GT(M->GetParam("line_width"), 0.0f);
    EXPECT_EQ(M->GetParam("no_such_parameter"), 0.0f);
    EXPECT_EQ(M->GetWord("no_such_word"), "key :no_such_word is none!");
    EXPECT_EQ(M->GetCommonWord("no_such_word"), "key :no_such_word is none!");
    EXPECT_EQ(M->GetSdkId("no_such_id"), "key :no_such_id is none!");

    // The word follows the player's language.
    Game.Model().PlayerEntity.Value().LanguageType = 0;
    // The language is changed directly in the player's entity with no reload in between, so each
    // lookup has to read it afresh.
    const std::string Ja = M->GetWord("share_text");
    Game.Model().PlayerEntity.Value().LanguageType = 1;
    const std::string En = M->GetWord("share_text");
    // rfind with position 0 tests for a prefix: it gives 0 when the text starts with "key :" and
    // npos otherwise. Not equal to 0 therefore means that a real word was found and not the
    // placeholder.
    EXPECT_NE(Ja.rfind("key :", 0), 0u);
    EXPECT_NE(En.rfind("key :", 0), 0u);
    EXPECT_NE(Ja, En);

    // The value is changed after Init has run, so the lookup must not answer from a copy made
    // earlier.
    Game.SetParam("line_width", 0.25f);
    EXPECT_FLOAT_EQ(M->GetParam("line_width"), 0.25f);
}

TEST(TQGameManagerTest, ParametersGivenToTheHarnessReachInit) {
    // The parameters are handed over at construction because the harness runs Init there.
    // SetParam, used after construction, would come too late for anything Init reads.
    GameHarness Game({.Params = {{"count_of_unlock_stage", 5}, {"brand_new_key", 7}}});
    EXPECT_FLOAT_EQ(GM::I()->GetParam("count_of_unlock_stage"), 5.0f);
    EXPECT_FLOAT_EQ(GM::I()->GetParam("brand_new_key"), 7.0f);
}

TEST(TQGameManagerTest, MissingFooterPlacementIsStillRequestedWithThePlaceholder) {
    // With RunInit off the harness stops before Init, which leaves room to edit the master table.
    // Init is then started by hand below.
    GameHarness Game({.RunInit = false});
    // Remove the identifier from the table before Init reads it.
    Game.DataManager()->GetBaseDAO("sdk_ids").ExecuteQuery(
        "DELETE FROM sdk_ids WHERE keyword = 'banner_of_footer'");
    Game.RunInit();
    // The placeholder text itself arrives as the placement, and a missing identifier does not stop
    // the start of the advertising and attribution services.
    EXPECT_EQ(lf::sdk::MediationAds::Instance().BannerPlacement(), "key :banner_of_footer is none!");
    EXPECT_TRUE(lf::sdk::MediationAds::Instance().IsInitialized());
    EXPECT_TRUE(lf::sdk::Attribution::IsInitialized());
}

TEST(TQGameManagerTest, InitRunsOncePerProcess) {
    GameHarness Game;
    // Both sizes are taken after the harness has run Init once. A second run that filled the lists
    // again would make them grow.
    const int Levels = Game.Model().PlayerLevelList.Count();
    const std::size_t Stages = Game.Model().StageList.size();
    GM::I()->Init();
    EXPECT_EQ(Game.Model().PlayerLevelList.Count(), Levels);
    EXPECT_EQ(Game.Model().StageList.size(), Stages);
}

TEST(TQGameManagerTest, TimeScaleComesFromThePreferenceStoreAfterInit) {
    {
        // This harness lives in its own scope so that it is gone before the second one is built.
        GameHarness Game;  // nothing stored
        EXPECT_FLOAT_EQ(GM::I()->GlobalTimeScale, 1.0f);
        EXPECT_FLOAT_EQ(lf::Time::TimeScale(), 1.0f);
    }
    GameHarness Game({.RunInit = false});
    // The harness has already made its manager's services here, so storing 1.5 now cannot reach
    // that manager. That is why it is replaced below.
    ASSERT_TRUE(lf::io::PreferenceStore::Default().SetFloat("time_scale", 1.5f));
    // The value is read when the services are created; a fresh manager reads it.
    lf::Component::Destroy(GM::I());
    // The frame lets the destruction finish before the new manager is added. A second manager
    // added while the first one lives is not kept, as the test on entering the first scene again
    // shows.
    Game.Step(1);
    auto* Fresh = lf::SceneObject::Create("Fresh")->AddComponent<TQGameManager>();
    Fresh->CreateServices();
    // The stored scale is in the manager's field as soon as the services exist. The engine's own
    // time scale is checked only after Init.
    EXPECT_FLOAT_EQ(Fresh->GlobalTimeScale, 1.5f);
    Fresh->Init();
    EXPECT_FLOAT_EQ(lf::Time::TimeScale(), 1.5f);
}

TEST(TQGameManagerTest, PopupCountNeverGoesBelowZero) {
    GameHarness Game;
    TQGameManager* M = GM::I();
    auto* A = lf::SceneObject::Create("A");
    M->IncreasePopupCount(A);
    EXPECT_EQ(M->PopupCount(), 1);
    M->DecreasePopupCount();
    // The second call has no popup left to count: the value goes from 1 to 0 and then stays at 0
    // instead of becoming -1.
    M->DecreasePopupCount();
    EXPECT_EQ(M->PopupCount(), 0);
    M->IncreasePopupCount(A);
    M->IncreasePopupCount(lf::SceneObject::Create("B"));
    M->RemovePopupAll();
    EXPECT_EQ(M->PopupCount(), 0);
    // The count is 0 right after RemovePopupAll, but the objects are looked for only after a
    // frame, when their destruction has been carried out.
    Game.Step(1);
    EXPECT_EQ(lf::SceneObject::Find("A"), nullptr);
    EXPECT_EQ(lf::SceneObject::Find("B"), nullptr);
}

TEST(TQGameManagerTest, PauseSavesEverythingAndResumeEmits) {
    GameHarness Game;
    std::vector<bool> Seen;
    auto Sub = GM::I()->PauseSubject.AsObservable().Subscribe([&](bool Paused) { Seen.push_back(Paused); });
    SVC::Stage().CurrentLevel = 1;
    auto Stage = SVC::Entity().GetPlayerStage(1, SVC::Stage().GetFirstStageNumber(1));
    ASSERT_NE(Stage, nullptr);
    Stage->State = StageState::Clear;
    // The state was changed through the entity itself, so the list is marked as touched here to
    // have the save on pause write its rows.
    Game.Model().PlayerStageList.AccessedAfterSave(true);
    // The server offset is set to 0 before the time is read, so Before and the time stored on
    // pause are on the same clock.
    TQTimeUtil::SetDiffTimeFromServer(0);
    const std::int64_t Before = TQTimeUtil::GetNow();

    Game.Driver().GetApp().SetPaused(true);
    EXPECT_EQ(Seen, std::vector<bool>{true});
    EXPECT_FALSE(lf::sdk::Attribution::IsSessionActive());
    // Straight from the database file.
    const ResultTable Info = Game.DataManager()->GetBaseDAO("player_info").GetDataById("1");
    ASSERT_EQ(Info.Rows.size(), 1u);
    const auto Player = EntityConverter::ConvertToEntity<PlayerEntity>(Info.Rows[0]);
    ASSERT_TRUE(Player);
    // The clock may move on between the two readings, so the stored time is compared with at least
    // and not with equal.
    EXPECT_GE(Player->LastPlayedAt, Before);
    const ResultTable Stages = Game.DataManager()->GetBaseDAO("player_stage").GetAllData();
    bool Cleared = false;
    for (const auto& Row : Stages.Rows) {
        auto S = EntityConverter::ConvertToEntity<PlayerStageEntity>(Row);
        // Cleared stays false when no row has this stage's id, so a row that was not written fails
        // the test just like one with an old state.
        if (S && S->StageId == Stage->StageId) Cleared = S->State == StageState::Clear;
    }
    EXPECT_TRUE(Cleared);

    Game.Driver().GetApp().SetPaused(false);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(lf::sdk::Attribution::IsSessionActive());
    // Seen is declared after Game and so is destroyed before it. Ending the subscription here
    // keeps a late event from writing to a vector that is gone.
    Sub.Dispose();
}

TEST(TQGameManagerTest, ResumeInMaintenanceDoesNotEmitNorStartASession) {
    GameHarness Game;
    std::vector<bool> Seen;
    auto Sub = GM::I()->PauseSubject.AsObservable().Subscribe([&](bool Paused) { Seen.push_back(Paused); });
    // The flag is set before the pause, yet the pause still emits true. Maintenance holds back
    // only the resume, so Seen keeps its single entry.
    GM::I()->IsInMaintenance = true;
    Game.Driver().GetApp().SetPaused(true);
    Game.Driver().GetApp().SetPaused(false);
    EXPECT_EQ(Seen, std::vector<bool>{true});
    EXPECT_FALSE(lf::sdk::Attribution::IsSessionActive());
    Sub.Dispose();
}

TEST(TQGameManagerTest, PauseBeforeThePlayerTablesAreOpenIsIgnored) {
    // The full harness is left out on purpose here: the services are created but Init is not run,
    // so the player tables are not open when the pause arrives.
    lf::app::HeadlessDriver Driver;
    auto* Object = lf::SceneObject::Create("Managers");
    Object->AddComponent<TQDataManager>();
    auto* M = Object->AddComponent<TQGameManager>();
    M->CreateServices();
    int Emitted = 0;
    auto Sub = M->PauseSubject.AsObservable().Subscribe([&](bool) { ++Emitted; });
    Driver.GetApp().SetPaused(true);
    Driver.GetApp().SetPaused(false);
    EXPECT_EQ(Emitted, 0);
    Sub.Dispose();
    // The advertising instance is shared by the whole process, so what this test did to it is
    // cleared by hand before the next test.
    lf::sdk::MediationAds::Instance().Reset();
}

TEST(TQGameManagerTest, EnteringTheFirstSceneAgainKeepsOneManagerAndOneSetOfServices) {
    GameHarness Game;
    TQGameManager* First = GM::I();
    // The address is kept to tell the same service object from a new one of equal content.
    StageService* Services = &SVC::Stage();
    auto* Again = lf::SceneObject::Create("Managers");
    Again->AddComponent<TQDataManager>();
    Again->AddComponent<TQGameManager>();
    // The second set of managers is added as the first scene would do it, and the frames give the
    // surplus one time to be removed.
    Game.Step(2);
    EXPECT_EQ(GM::I(), First);
    EXPECT_EQ(&SVC::Stage(), Services);
    int Managers = 0;
    // An object that is being destroyed can still be in this list, so it is not counted.
    for (lf::SceneObject* O : lf::SceneObject::All())
        if (!O->IsDestroying() && O->GetComponent<TQGameManager>()) ++Managers;
    EXPECT_EQ(Managers, 1);
}

TEST(TQGameManagerTest, PresenterStartReplacesTheRectangleBannerAndPlaysItsMusic) {
    GameHarness Game;
    struct Presenter : BaseScenePresenter {
        int Played = 0;
        void PlayBgm() override { ++Played; }
    };
    // The flag is raised beforehand so that the presenter's start has something to lower.
    SVC::Ad().IsShowRectangleBanner = true;
    auto* P = lf::SceneObject::Create("Presenter")->AddComponent<Presenter>();
    // The presenter's start runs in this frame, not in AddComponent, so music and banner are
    // checked after it.
    Game.Step(1);
    EXPECT_EQ(P->Played, 1);
    EXPECT_FALSE(SVC::Ad().IsShowRectangleBanner);
    EXPECT_NE(SVC::Ad().RectangleBanner, nullptr);
    P->ShowFooterBanner();
    Game.Step(2);
    EXPECT_TRUE(lf::sdk::MediationAds::Instance().IsBannerVisible());
}

TEST(TQGameManagerTest, LoadSceneButtonLoadsItsScene) {
    GameHarness Game;
    // The scene needs no content, because the test looks only at the name of the active scene.
    lf::SceneManager::RegisterScene("LoadSceneButtonTarget", [](lf::Scene&) {});
    auto* Object = lf::SceneObject::Create("Go");
    Object->AddComponent<lf::ui::Button>();
    auto* Go = Object->AddComponent<LoadSceneButton>();
    // The name is set before the first frame, in which the component starts. The click is invoked
    // only after that, and the scene change is checked one frame later.
    Go->SceneName = "LoadSceneButtonTarget";
    Game.Step(1);
    Object->GetComponent<lf::ui::Button>()->OnClick.Invoke();
    Game.Step(1);
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "LoadSceneButtonTarget");
    // The managers survive the scene load.
    EXPECT_NE(GM::I(), nullptr);
    EXPECT_NE(GD::I(), nullptr);
}

TEST(TQGameManagerTest, AlertPopupSitsAboveEverythingOnAnOverlayRoot) {
    GameHarness Game;
    GM::I()->ShowAlertPop("Saved", "Your progress is safe.");
    Game.Step(1);
    PopupCommon* Popup = nullptr;
    // The test holds no pointer to the popup that was opened, so it searches all objects for the
    // component.
    for (lf::SceneObject* O : lf::SceneObject::All())
        if (auto* P = O->GetComponent<PopupCommon>()) Popup = P;
    ASSERT_NE(Popup, nullptr);
    ASSERT_NE(Popup->Title(), nullptr);
    EXPECT_EQ(Popup->Title()->GetText(), "Saved");
    ASSERT_NE(Popup->PopupCanvas(), nullptr);
    EXPECT_EQ(Popup->PopupCanvas()->SortingOrder, 2000);
    EXPECT_EQ(Popup->PopupCanvas()->Mode, lf::ui::RenderMode::ScreenSpaceOverlay);
    // An alert counts as an open popup like the others, so whoever closes it has to lower the
    // count again.
    EXPECT_EQ(GM::I()->PopupCount(), 1);
}
