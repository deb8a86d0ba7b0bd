/*
 * Drives the game from launch to the first screen and reacts to pause and resume. First activation
 * creates the services and starts InitGameSettings, which opens the player's tables and hands over
 * to the data manager's pipeline. That pipeline reports back through the functions set in
 * WireDataManager: stored master data leads to Init, which needs the services and the player
 * records before it fills the lists, the dictionaries and the settings. Callbacks that need a
 * manager look it up when they run instead of keeping a pointer to it.
 */
#include "core/TQGameManager.h"

#include "audio/TQAudioManager.h"
#include "core/AssetPreloader.h"
#include "data/cache/EntityService.h"
#include "data/dao/AbstructDAO.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "game/GimmickManager.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/Time.h"
#include "platform/io/PreferenceStore.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/sdk/Social.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/CommonService.h"
#include "services/DisplayLanguage.h"
#include "services/PushService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/GlobalSortOrder.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupHooks.h"
#include "ui/popup/PopupMasterLoadError.h"
#include "ui/screens/BackNavigation.h"
#include "ui/screens/LinkOpener.h"
#include "util/GlobalWord.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQTimer.h"

namespace {}  // namespace

TQGameManager::TQGameManager() {
    PopupCounter::SetCurrent(&Popups);
}

TQGameManager::~TQGameManager() {
    // The comparisons let an object clear only registrations that still point at itself, so a
    // duplicate that goes away does not unhook the live manager. OnDestroy takes the same steps;
    // after it, the compared registrations are no longer this object's and are left alone here.
    if (PopupCounter::Current() == &Popups) PopupCounter::SetCurrent(nullptr);
    if (&GameHooks::Current() == &Hooks) GameHooks::SetCurrent(nullptr);
    SVC::Unregister(this);
    // Inside this class GimmickManager names the member pointer and ::GimmickManager the type. The
    // member is null until CreateServices has run, hence the first test.
    if (GimmickManager && ::GimmickManager::Current() == GimmickManager.get())
        ::GimmickManager::SetCurrent(nullptr);
}

void TQGameManager::OnCreate() {
    TQSingleton<TQGameManager>::OnCreate();
    // The constructor has already made this object's popup counter the current one, before the
    // base class could tell whether a manager exists. A second instance therefore has to put the
    // live counter back, and it must not wire any hooks.
    if (Object().IsDestroying()) {
        // A duplicate: the live manager keeps counting the popups.
        if (TQGameManager* Live = Instance(); Live && Live != this) PopupCounter::SetCurrent(&Live->Popups);
        return;
    }
    WireHooks();
    // Escape and a phone's back key lead back for the whole run.
    if (!Object().GetComponent<BackNavigation>()) Object().AddComponent<BackNavigation>();
}

void TQGameManager::OnDestroy() {
    if (PopupCounter::Current() == &Popups) PopupCounter::SetCurrent(nullptr);
    if (&GameHooks::Current() == &Hooks) GameHooks::SetCurrent(nullptr);
    SVC::Unregister(this);
    if (GimmickManager && ::GimmickManager::Current() == GimmickManager.get())
        ::GimmickManager::SetCurrent(nullptr);
}

// Runs at creation and again from CreateServices; each assignment replaces the earlier one, so
// repeating it is expected. The hooks are registered by the address of a member, which is why
// OnDestroy and the destructor take them back before this object's memory goes.
void TQGameManager::WireHooks() {
    Hooks.SetCanDraw = [](bool Value) {
        if (TQGameManager* Manager = GM::I(); Manager && Manager->StageService)
            Manager->StageService->CanDraw = Value;
    };
    Hooks.PlaySE = [](const std::string& Name) {
        if (TQAudioManager* Audio = TQAudioManager::Instance()) Audio->PlaySE(Name);
    };
    Hooks.ServerTimeHost = TQDataManagerModel::ServerTimeBase();
    Hooks.StoreMaintenanceFlag = [](bool IsInMaintenance) {
        if (TQGameManager* Manager = GM::I()) Manager->IsInMaintenance = IsInMaintenance;
    };
    // With a data manager, the failure goes through its own handling; the popup is opened directly
    // only when there is none. It is hidden before Retry runs, so a popup that the retry itself
    // opens is not hidden by the old button press.
    Hooks.ShowRetryPopup = [](std::function<void()> Retry) {
        if (TQDataManager* Data = GD::I()) {
            Data->FailServerTime(std::move(Retry));
            return;
        }
        PopupMasterLoadError::ShowIfPossible([Retry = std::move(Retry)] {
            PopupMasterLoadError::HideIfNeeded();
            if (Retry) Retry();
        });
    };
    // What the audio manager reads from the game: parameters and the player's music volume.
    Hooks.GetParam = [](const std::string& Key) {
        const TQGameManager* Manager = GM::I();
        return Manager ? Manager->GetParam(Key) : 0.0f;
    };
    Hooks.GetPlayerBgmVolume = [] {
        TQDataManager* Data = GD::I();
        if (!Data || !Data->TQDataManagerModel) return 1.0f;
        return Data->TQDataManagerModel->PlayerEntity.Peek().BgmVolume;
    };
    GameHooks::SetCurrent(&Hooks);
    AbstructDAO::Define::SetLogSink([](const std::string& Line) { TQAdvancedDebugLog::DBLog(Line); });
    WireDataManager();
}

// Does nothing while there is no data manager. InitGameSettings calls it again once it has found
// one, before the pipeline that uses these reports starts.
void TQGameManager::WireDataManager() {
    TQDataManager* Data = GD::I();
    if (!Data) return;
    Data->Report.IsMasterCached = [] {
        const TQGameManager* Manager = GM::I();
        return Manager && Manager->IsMasterCached;
    };
    Data->Report.IsReadingAhead = [] {
        TQGameManager* Manager = GM::I();
        const AssetPreloader* Preloader = Manager ? Manager->Object().GetComponent<AssetPreloader>() : nullptr;
        return Preloader && !Preloader->IsDone();
    };
    Data->Report.MasterDataStored = [] {
        TQGameManager* Manager = GM::I();
        if (!Manager) return;
        if (Manager->CommonService) Manager->CommonService->RefreshAppVersion();
        Manager->Init();
    };
    Data->Report.InitDataFinished = [] {
        TQGameManager* Manager = GM::I();
        TQDataManager* Data = GD::I();
        if (!Manager || !Manager->AnalyticsService || !Manager->StageService || !Data) return;
        Manager->AnalyticsService->IncreaseAnalyticsCount(AnalyticsService::CountType::LaunchAppCount, 1);
        Manager->AnalyticsService->SendLaunchAppLogEvent();
        ::StageService& Stage = *Manager->StageService;
        const auto& Levels = Data->TQDataManagerModel->PlayerLevelList.ReusableCache();
        // The unlock comes first so that the two cell steps below work on the levels as it leaves
        // them. An empty list or a null last entry skips only the unlock.
        if (!Levels.empty() && Levels.back()) Stage.UnLockNextLevelIfNeeded(Levels.back()->Level, false);
        Stage.CacheCellLevelInfoDict();
        Stage.InitFirstCellLevel();
    };
    Data->Report.Failed = [](const std::string& Title, const std::string& Button,
                             std::function<void()> Retry) {
        PopupMasterLoadError::ShowIfPossible(
            [Retry = std::move(Retry)] {
                PopupMasterLoadError::HideIfNeeded();
                if (Retry) Retry();
            },
            Title, Button);
    };
    Data->Report.ForceUpdate = [](const std::string& Link) { ShowForceUpdatePopup(Link); };
    Data->Report.Notice = [](const std::string& Title, const std::string& Button,
                             const std::string& Description, std::function<void()> OnTap) {
        PopupMasterLoadError::ShowIfPossible(
            [OnTap = std::move(OnTap)] {
                PopupMasterLoadError::HideIfNeeded();
                if (OnTap) OnTap();
            },
            Title, Button, Description);
    };
    Data->Report.NoticeShowing = [] { return PopupMasterLoadError::IsVisible(); };
}

void TQGameManager::ShowForceUpdatePopup(const std::string& Link) {
    lf::SceneObject* Object = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::CommonBtn));
    PopupCommon* Popup = Object ? Object->GetComponent<PopupCommon>() : nullptr;
    if (!Popup) {
        TQAdvancedDebugLog::LogError("master data: the update popup template is missing");
        return;
    }
    Popup->InitWithBtn(GlobalWord::ForceUpdateWord, GlobalWord::ForceUpdateBtnWord);
    Popup->MakeCanvasOverlay();
    Popup->SetSortingOrder(ToInt(GlobalSortOrder::AlertPopup));
    // The button can be pressed long after this function has returned, so its callback holds a
    // Handle, which reads null once the popup is destroyed, and not the raw pointer.
    lf::Handle<PopupCommon> Self(Popup);
    Popup->OkEvent = [Self, Link] {
        // The word table may not exist yet: the message when no browser opens is a built-in text.
        const int Language = GD::I() ? GD::I()->BuiltInLanguage() : GlobalWord::SystemLanguage();
        LinkOpener::Open(Link, GlobalWord::In(GlobalWord::LinkErrorTitleWord, Language),
                         GlobalWord::In(GlobalWord::LinkErrorDescriptionWord, Language));
        if (PopupCommon* P = Self.Get()) P->ReleaseOk();  // the popup stays; the button works again
    };
    Popup->NoEvent = [] {};
    Popup->CloseEvent = [] {};
    Popup->BgPanelEvent = [] {};
    Popup->HideCloseButton();  // it would do nothing, so it is not offered
    Popup->Show(nullptr);
    lf::app::HeadlessReport::Set("popup", GlobalWord::ForceUpdateWord);
    lf::app::HeadlessReport::Set("popupButton", GlobalWord::ForceUpdateBtnWord);
}

void TQGameManager::CreateServices() {
    if (servicesCreated_) return;
    servicesCreated_ = true;
    WireHooks();
    TQTimer = std::make_unique<::TQTimer>();
    TQTimer->Start();
    GlobalTimeScale = lf::io::PreferenceStore::Default().GetFloat(TimeScaleKey, 1.0f);
    CommonService = std::make_unique<::CommonService>();
    EntityService = std::make_unique<::EntityService>();
    // The data manager may not exist yet at this point; Init sets the model again before anything
    // is read from the master tables.
    if (TQDataManager* Data = GD::I()) EntityService->SetModel(Data->TQDataManagerModel);
    StageService = std::make_unique<::StageService>();
    GimmickManager = std::make_unique<::GimmickManager>();
    AdService = std::make_unique<::AdService>();
    AnalyticsService = std::make_unique<::AnalyticsService>();
    PushService = std::make_unique<::PushService>();
    MakerData = std::make_unique<::MakerData>();
    // Only raw pointers are lent; the unique_ptr members keep ownership. The destructor's body
    // unregisters with the same owner value, this, before those members are destroyed.
    SVC::Register({.Common = CommonService.get(),
                   .Push = PushService.get(),
                   .Entity = EntityService.get(),
                   .Stage = StageService.get(),
                   .Ad = AdService.get(),
                   .Analytics = AnalyticsService.get(),
                   .Maker = MakerData.get()},
                  this);
    ::GimmickManager::SetCurrent(GimmickManager.get());
}

void TQGameManager::StartSocialSdk() {
    if (lf::sdk::Social::IsInitialized()) {
        lf::sdk::Social::ActivateApp();
        return;
    }
    // The first callback asks IsInitialized again, because being called back does not by itself
    // mean success. The second sets the time scale to 0 while the game is not shown and to 1 when
    // it is shown again.
    lf::sdk::Social::Initialize(
        [] {
            if (lf::sdk::Social::IsInitialized()) lf::sdk::Social::ActivateApp();
        },
        [](bool IsGameShown) { lf::Time::SetTimeScale(IsGameShown ? 1.0f : 0.0f); });
}

void TQGameManager::OnFirstActivate() {
    // Services that already exist mean CreateServices was called directly, as a test harness does.
    // The social SDK and the start-up routine are then left out, so the caller can fill the tables
    // itself.
    if (servicesCreated_) return;
    CreateServices();
    StartSocialSdk();
    StartRoutine(InitGameSettings());
}

lf::Routine TQGameManager::InitGameSettings() {
    co_await lf::NextFrame{};
    TQDataManager* Data = GD::I();
    if (!Data) {
        TQAdvancedDebugLog::LogError("start-up: no data manager in the first scene");
        co_return;
    }
    // While start-up waits for the disk and the network, a worker decodes the pictures the first screens
    // and stages show.
    Object().AddComponent<AssetPreloader>();
    WireDataManager();
    lf::Routine Copy = Data->CopyDataFile();
    co_await std::move(Copy);
    // Looked up again after each wait: the data manager can be destroyed while this routine is
    // suspended, and the earlier pointer would then dangle.
    Data = GD::I();
    if (!Data) co_return;
    // Waits behind the storage popup while the database is locked, full or cannot be written.
    lf::Routine Open = Data->OpenPlayerData();
    co_await std::move(Open);
    Data = GD::I();
    if (!Data) co_return;
    // The loading screen and the first-run language choice already speak the player's (or the system's)
    // language.
    DisplayLanguage::ApplyPlayerLanguage();
    TQAdvancedDebugLog::SetLogEnabled(false);
    // Started on the data manager, so the pipeline belongs to that object and this routine ends
    // once it has handed over.
    Data->StartRoutine(Data->GetMasterDataAsync(true, true));
}

std::string TQGameManager::GetWord(const std::string& Key) const {
    return EntityService ? EntityService->GetWord(Key) : EntityService::NoneText(Key);
}

std::string TQGameManager::GetCommonWord(const std::string& Key) const {
    return EntityService ? EntityService->GetCommonWord(Key) : EntityService::NoneText(Key);
}

float TQGameManager::GetParam(const std::string& Key) const {
    return EntityService ? EntityService->GetParam(Key) : 0.0f;
}

std::string TQGameManager::GetSdkId(const std::string& Key) const {
    return EntityService ? EntityService->GetSdkId(Key) : EntityService::NoneText(Key);
}

void TQGameManager::ShowAlertPop(const std::string& Title, const std::string& Content) {
    lf::SceneObject* Object = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Common));
    PopupCommon* Popup = Object ? Object->GetComponent<PopupCommon>() : nullptr;
    if (!Popup) {
        TQAdvancedDebugLog::LogError("alert: the message popup template is missing");
        return;
    }
    Popup->Init(Title, Content);
    Popup->MakeCanvasOverlay();
    Popup->SetSortingOrder(ToInt(GlobalSortOrder::AlertPopup));
    Popup->Show(nullptr);
}

// Must follow InitMasterDictCache, because the identifiers come from its dictionaries. Called
// earlier, GetSdkId would return its "is none!" text, and the SDKs would be started with that as
// their key.
void TQGameManager::StartPlugins() {
    const std::string AppKey = GetSdkId("vantor_app_key");
    lf::sdk::MediationAds& Ads = lf::sdk::MediationAds::Instance();
    Ads.ReportAppStarted();
    Ads.SetClientSideRewardCallbacks(true);
    (void)Ads.GetAdvertiserId();
    Ads.ValidateIntegration();
    Ads.Init(AppKey);
    Ads.LoadBanner(lf::sdk::BannerSize::Banner, lf::sdk::BannerPosition::Bottom,
                   GetSdkId("banner_of_footer"));
    Ads.LoadInterstitial();
    lf::sdk::RectangleAds::Initialize(GetSdkId("quillo_app_id"));
    if (AdService) AdService->LoadRectangleBanner();
    lf::sdk::Attribution::Initialize();
}

void TQGameManager::Init() {
    // The flag is set near the end, so a call that returned early, for example after a failed read
    // of the player records, can be repeated, while one that completed is not run twice.
    if (IsMasterCached) return;
    TQDataManager* Data = GD::I();
    if (!Data || !Data->TQDataManagerModel) {
        TQAdvancedDebugLog::LogError("start-up: Init without a data manager");
        return;
    }
    CreateServices();
    ::TQDataManagerModel& Model = *Data->TQDataManagerModel;
    EntityService->SetModel(&Model);

    // A read that failed would look like a first launch (and unlock level 1 over the stored progress):
    // stop here; the data manager tells the player and tries again.
    if (!Data->LoadPlayerRecords()) return;

    // Emptied before loading so that no rows from before this call remain in the lists.
    Model.StageJsonList.clear();
    Model.LevelList.clear();
    Model.StageList.clear();
    Model.StageColorList.clear();
    Model.WordCommonList.clear();
    Model.WordList.clear();
    Model.ParameterList.clear();
    Model.PushList.clear();
    Model.SdkIdsList.clear();
    Data->GetAllEntityDataList(Model.StageJsonList, StageJsonEntity::TableName);
    Data->GetAllEntityDataList(Model.LevelList, LevelEntity::TableName);
    Data->GetAllEntityDataList(Model.StageList, StageEntity::TableName);
    Data->GetAllEntityDataList(Model.StageColorList, StageColorEntity::TableName);
    Data->GetAllEntityDataList(Model.WordCommonList, WordCommonEntity::TableName);
    Data->GetAllEntityDataList(Model.WordList, WordEntity::TableName);
    Data->GetAllEntityDataList(Model.ParameterList, ParameterEntity::TableName);
    Data->GetAllEntityDataList(Model.PushList, PushEntity::TableName);
    Data->GetAllEntityDataList(Model.SdkIdsList, SdkIdsEntity::TableName);

    // Builds the dictionaries from the lists just filled, through the model set above; the word,
    // parameter and identifier lookups depend on it.
    EntityService->InitMasterDictCache();
    StartPlugins();

    // No stored stages means a first launch. Passing 0 as the level just completed asks for the
    // one after it, level 1. The count is meaningful only because the player records were loaded
    // above.
    if (Model.PlayerStageList.Count() == 0) StageService->UnLockNextLevelIfNeeded(0, true);

    if (TQAudioManager* Audio = TQAudioManager::Instance()) {
        const ::PlayerEntity& Player = Model.PlayerEntity.Peek();
        Audio->SetSEVolume(Player.SeVolume);
        Audio->SetBgmVolume(Player.BgmVolume);
    }
    CommonService->BgmId = CommonService->GetStageBgmRandomId();

    DisplayLanguage::Apply(Model.PlayerEntity.Peek().LanguageType);

    IsMasterCached = true;
    IsInMaintenance = false;
    // Applies the factor CreateServices read from the preferences: a stored 1.5 gives a time scale
    // of 1.5, and without an entry it is 1.
    lf::Time::SetTimeScale(GlobalTimeScale);
}

void TQGameManager::OnPause(bool Paused) {
    TQDataManager* Data = GD::I();
    // PlayerDAO stands for opened player tables, which the saving below needs; servicesCreated_
    // covers the use of PushService.
    if (!Data || !Data->PlayerDAO || !servicesCreated_) return;
    lf::sdk::MediationAds::Instance().OnApplicationPause(Paused);
    // Needed in both directions: on resume it removes what the pause scheduled, and on pause it
    // clears earlier notifications before SetLocalPush adds new ones, so repeated pauses do not
    // pile them up.
    PushService->DeleteLocalPush();
    if (!Paused) {
        StartRoutine(OnResume());
        return;
    }
    // Written before SavePlayerData so that the saved record carries the time of this pause.
    Data->TQDataManagerModel->PlayerEntity.Value().LastPlayedAt = TQTimeUtil::GetNow();
    Data->TQDataManagerModel->SavePlayerData();
    PushService->SetLocalPush();
    lf::sdk::Attribution::EndSession();
    // Sent after the save, so changes that subscribers make to the player data in response are not
    // part of it.
    PauseSubject.OnNext(true);
}

lf::Routine TQGameManager::OnResume() {
    // The pause emits true without this check, so during maintenance true remains the last value
    // subscribers received, even after the application is back.
    if (!IsInMaintenance) {
        PauseSubject.OnNext(false);
        lf::sdk::Attribution::StartSession();
    }
    co_return;
}
