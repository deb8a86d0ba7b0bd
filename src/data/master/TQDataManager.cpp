#include "data/master/TQDataManager.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "data/cache/UnlockRule.h"
#include "data/dao/DatabaseGuard.h"
#include "data/entities/LanguageType.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/MasterTables.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQParseManager.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/Options.h"
#include "platform/app/Termination.h"
#include "platform/db/Database.h"
#include "platform/io/Paths.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "util/GlobalParameter.h"
#include "util/GlobalSceneName.h"
#include "util/GlobalWord.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQAndroidPath.h"
#include "util/TQAppVersion.h"

namespace {
// Zero or less means no override.
double gTimeOutOverride = 0.0;

const char* FileName(DownloadTypes Type) {
    switch (Type) {
        case DownloadTypes::Version:
            return "version";
        case DownloadTypes::Game:
            return "game";
        case DownloadTypes::Stage:
            return "stage";
        default:
            return "unknown";
    }
}

// Takes the stored list, or a new one, adds Value and sets the whole list back. Key must not
// already hold another kind of JSON value, as push_back would throw on it.
void AppendReport(const std::string& Key, const std::string& Value) {
    nlohmann::ordered_json List = lf::app::HeadlessReport::Has(Key)
                                      ? lf::app::HeadlessReport::Extras().at(Key)
                                      : nlohmann::ordered_json::array();
    List.push_back(Value);
    lf::app::HeadlessReport::Set(Key, std::move(List));
}

// Timing marks of the start-up, in milliseconds of wall time per step (a step met again, as after a
// RETRY, adds to its figure), reported as the headless report's "startupSteps": serverTime, versionFile,
// gameFile, stageFile (each request until its reply is seen), parseStore (unzip, parse and store of every
// file) and init (the game's own initialisation). The rest of the time to "Title" is everything else.
using StepClock = std::chrono::steady_clock;

void AddStepTime(const char* Step, StepClock::time_point Since) {
    const double Ms = std::chrono::duration<double, std::milli>(StepClock::now() - Since).count();
    nlohmann::ordered_json Steps = lf::app::HeadlessReport::Has("startupSteps")
                                       ? lf::app::HeadlessReport::Extras().at("startupSteps")
                                       : nlohmann::ordered_json::object();
    // A missing step counts as 0, so two version requests of 120 and 80 ms are reported as 200.
    Steps[Step] = Steps.value(Step, 0.0) + Ms;
    lf::app::HeadlessReport::Set("startupSteps", std::move(Steps));
}

lf::db::ErrorKind KindOf(DatabaseGuard::Outcome O) {
    switch (O) {
        case DatabaseGuard::Outcome::InUse:
            return lf::db::ErrorKind::Busy;
        case DatabaseGuard::Outcome::NoSpace:
            return lf::db::ErrorKind::NoSpace;
        case DatabaseGuard::Outcome::ReadOnly:
            return lf::db::ErrorKind::ReadOnly;
        default:
            return lf::db::ErrorKind::None;
    }
}

const char* FileStep(DownloadTypes Type) {
    switch (Type) {
        case DownloadTypes::Version:
            return "versionFile";
        case DownloadTypes::Game:
            return "gameFile";
        case DownloadTypes::Stage:
            return "stageFile";
        default:
            return "otherFile";
    }
}
}  // namespace

TQDataManager::TQDataManager() = default;

TQDataManager::~TQDataManager() = default;

// The first positive value wins: the test override, then the command option, then the built-in
// default. With no override and an option of 5, requests get 5 seconds.
double TQDataManager::TimeOutSeconds() {
    if (gTimeOutOverride > 0.0) return gTimeOutOverride;
    if (lf::app::CurrentOptions().RequestTimeOut > 0.0) return lf::app::CurrentOptions().RequestTimeOut;
    return static_cast<double>(GlobalParameter::TimeOutSeconds);
}

void TQDataManager::SetTimeOutSecondsForTests(double Seconds) {
    gTimeOutOverride = Seconds;
}

void TQDataManager::ResetForTests() {
    OnReadyOverride = nullptr;
    gTimeOutOverride = 0.0;
}

void TQDataManager::OnCreate() {
    // The base class runs first because it may mark this object for destruction, which the next
    // line tests before any shared path is changed.
    TQSingleton<TQDataManager>::OnCreate();
    if (Object().IsDestroying()) return;  // a duplicate brought in by re-entering the first scene
    DataPath = lf::io::Paths::ResourceDir().string();
    PersistentDataPath = TQAndroidPath::GetInternalFilePath();
    // Falls back to the platform's own folder when the Android path helper returns nothing.
    if (PersistentDataPath.empty()) PersistentDataPath = lf::io::Paths::PersistentDataPath().string();
    AbstructDAO::Define::SetPersistentDataPath(PersistentDataPath);
    AbstructDAO::Define::SetDatabasePath(
        (std::filesystem::path(PersistentDataPath) / AbstructDAO::Define::DB_NAME).string());
    TQDataManagerModel = Object().GetComponent<::TQDataManagerModel>();
    // An existing component is reused, so its contents are kept and the object does not end up
    // with two.
    if (!TQDataManagerModel) TQDataManagerModel = Object().AddComponent<::TQDataManagerModel>();
    TQDataManagerModel->Owner = this;
    TQParseManager = Object().GetComponent<::TQParseManager>();
    if (!TQParseManager) TQParseManager = Object().AddComponent<::TQParseManager>();
    // The parser writes through this manager's single access object; the lambda holds a plain
    // pointer, so it must not be called after the manager is gone.
    TQParseManager->GetBaseDAO = [this](const std::string& Table) -> BaseDAO& { return GetBaseDAO(Table); };
}

void TQDataManager::OnDestroy() {
    // Requests in flight end with the manager.
    request_.reset();
    signatureRequest_.reset();
    if (TQDataManagerModel && TQDataManagerModel->Owner == this) TQDataManagerModel->Owner = nullptr;
}

// Every call returns the same object. After GetBaseDAO("a") and then GetBaseDAO("b"), both
// references work on "b", so finish with one table before asking for the next.
BaseDAO& TQDataManager::GetBaseDAO(const std::string& TableName) {
    BaseDAOPrivate.TableName = TableName;
    return BaseDAOPrivate;
}

lf::Routine TQDataManager::CopyDataFile() {
    // The desktop package is a folder, so the copy is a plain file copy (the phone build reads the file
    // out of the installed archive first).
    if (auto Copied = KeyStoreUtility::CopyKeyStoreFile(); !Copied)
        TQAdvancedDebugLog::LogError("key store: " + Copied.Error());
    co_return;
}

bool TQDataManager::InitPlayerDAO() {
    // A database that does not open with the key would make every later read and save fail silently:
    // keep it aside under a dated name and start a new one (the guard logs what it did). One that is only
    // locked, on a full disk or unwritable is left as it is, and nothing is opened until it can be used.
    (void)lf::db::TakeStorageTrouble();
    std::string MovedTo, Why;
    const DatabaseGuard::Outcome Checked =
        DatabaseGuard::CheckAndRecover(static_cast<std::int64_t>(std::time(nullptr)), &MovedTo, &Why);
    if (DatabaseGuard::IsStorageTrouble(Checked)) {
        storageTrouble_ = KindOf(Checked);
        TQAdvancedDebugLog::LogWarning(std::string("database: ") + lf::db::ToString(storageTrouble_) + " (" +
                                       Why + "); nothing is changed until it can be used");
        lf::app::HeadlessReport::Set("databaseTrouble", lf::db::ToString(storageTrouble_));
        return false;
    }
    if (Checked == DatabaseGuard::Outcome::SetAside) {
        TQAdvancedDebugLog::LogWarning("database: the damaged file was kept as " + MovedTo);
        lf::app::HeadlessReport::Set("databaseSetAside", std::filesystem::path(MovedTo).filename().string());
        setAsideNotice_ = true;
    }
    // The access objects become the manager's only once the player's record has been read: a save made
    // before that would write defaults over the player's progress.
    auto Info = std::make_unique<::PlayerDAO>();
    auto Levels = std::make_unique<::PlayerDAO>();
    auto Stages = std::make_unique<::PlayerDAO>();
    auto Analytics = std::make_unique<::PlayerDAO>();
    Info->InitPlayerDAO<PlayerEntity>();
    Levels->InitPlayerDAO<PlayerLevelEntity>();
    Stages->InitPlayerDAO<PlayerStageEntity>();
    Analytics->InitPlayerDAO<PlayerAnalyticsEntity>();
    GetEntityData<PlayerEntity>("1", TQDataManagerModel->PlayerEntity, PlayerEntity::TableName);
    if (const lf::db::ErrorKind Trouble = lf::db::TakeStorageTrouble(); Trouble != lf::db::ErrorKind::None) {
        storageTrouble_ = Trouble;
        TQAdvancedDebugLog::LogWarning(std::string("database: the player's tables could not be opened: ") +
                                       lf::db::ToString(Trouble));
        lf::app::HeadlessReport::Set("databaseTrouble", lf::db::ToString(Trouble));
        return false;
    }
    PlayerDAO = std::move(Info);
    PlayerLevelDAO = std::move(Levels);
    PlayerStageDAO = std::move(Stages);
    PlayerAnalyticsDAO = std::move(Analytics);
    storageTrouble_ = lf::db::ErrorKind::None;
    playerLoaded_ = true;
    if (lf::app::HeadlessReport::Has("databaseTrouble"))
        lf::app::HeadlessReport::Set("databaseTrouble", "none");
    return true;
}

lf::Routine TQDataManager::OpenPlayerData() {
    while (!InitPlayerDAO()) {
        if (!Report.Notice) {
            // Nobody to ask: try again every second.
            co_await lf::RealSeconds{1.0f};
            continue;
        }
        // The flag outlives this routine if the manager goes first: the popup's button may still be tapped.
        auto Retry = std::make_shared<bool>(false);
        ShowStorageTrouble(storageTrouble_, [Retry] { *Retry = true; });
        while (!*Retry) co_await lf::NextFrame{};
    }
    if (setAsideNotice_) {
        setAsideNotice_ = false;
        if (Report.Notice) {
            SetPhase("storage");
            auto Seen = std::make_shared<bool>(false);
            Report.Notice(GlobalWord::In(GlobalWord::DataSetAsideWord, BuiltInLanguage()),
                          GlobalWord::OkBtnWord,
                          GlobalWord::In(GlobalWord::DataSetAsideNoteWord, BuiltInLanguage()),
                          [Seen] { *Seen = true; });
            while (!*Seen && Report.NoticeShowing && Report.NoticeShowing()) co_await lf::NextFrame{};
            SetPhase("loading");
        }
    }
}

bool TQDataManager::LoadPlayerRecords() {
    ::TQDataManagerModel& Model = *TQDataManagerModel;
    (void)lf::db::TakeStorageTrouble();
    GetAllPlayerEntityDataList<PlayerLevelEntity>(Model.PlayerLevelList, PlayerLevelEntity::TableName);
    GetAllPlayerEntityDataList<PlayerStageEntity>(Model.PlayerStageList, PlayerStageEntity::TableName);
    GetEntityData<::PlayerAnalyticsEntity>("1", Model.PlayerAnalyticsEntity,
                                           PlayerAnalyticsEntity::TableName);
    storageTrouble_ = lf::db::TakeStorageTrouble();
    if (storageTrouble_ == lf::db::ErrorKind::None) return true;
    TQAdvancedDebugLog::LogWarning(std::string("database: the player's records could not be read: ") +
                                   lf::db::ToString(storageTrouble_));
    lf::app::HeadlessReport::Set("databaseTrouble", lf::db::ToString(storageTrouble_));
    return false;
}

void TQDataManager::ShowStorageTrouble(lf::db::ErrorKind Kind, std::function<void()> OnRetry) {
    const GlobalWord::Texts* Text = &GlobalWord::DataNotWritableWord;
    if (Kind == lf::db::ErrorKind::Busy) Text = &GlobalWord::DataInUseWord;
    if (Kind == lf::db::ErrorKind::NoSpace) Text = &GlobalWord::NoDiskSpaceWord;
    SetPhase("storage");
    if (Report.Notice)
        Report.Notice(GlobalWord::In(*Text, BuiltInLanguage()), GlobalWord::FailDownloadMasterdataBtnWord, "",
                      std::move(OnRetry));
}

void TQDataManager::OnSaveFailed(lf::db::ErrorKind Kind) {
    if (!lf::db::IsStorageTrouble(Kind) || lf::app::Termination::Requested()) return;
    storageTrouble_ = Kind;
    lf::app::HeadlessReport::Set("databaseTrouble", lf::db::ToString(Kind));
    if (Report.NoticeShowing && Report.NoticeShowing()) return;
    const std::string Phase = phase_;
    lf::Handle<TQDataManager> Self(this);
    ShowStorageTrouble(Kind, [Self, Phase] {
        if (TQDataManager* Manager = Self.Get()) {
            Manager->SetPhase(Phase);
            if (Manager->TQDataManagerModel) Manager->TQDataManagerModel->SavePlayerData();
        }
    });
}

int TQDataManager::BuiltInLanguage() const {
    if (playerLoaded_ && TQDataManagerModel) {
        const ::PlayerEntity& Player = TQDataManagerModel->PlayerEntity.Peek();
        if (Player.IsInitializedLanguage && IsValidLanguageType(Player.LanguageType))
            return Player.LanguageType;
    }
    return GlobalWord::SystemLanguage();
}

// Reads 0 between downloads too, because request_ is emptied as soon as a result has been taken.
std::uint64_t TQDataManager::DownloadReceived() const {
    return request_ ? request_->BytesReceived() : 0;
}

std::uint64_t TQDataManager::DownloadExpected() const {
    return request_ ? request_->BytesExpected() : 0;
}

// Keeps the phase shown by the loading screen and the one in the headless report the same.
void TQDataManager::SetPhase(const std::string& Phase) {
    phase_ = Phase;
    lf::app::HeadlessReport::Set("startup", Phase);
}

int TQDataManager::Language() const {
    return BuiltInLanguage();
}

lf::net::WebRequest& TQDataManager::StartRequest(DownloadTypes Type) {
    currentDownload_ = Type;
    // What the database reports from here on belongs to this file's download and store.
    (void)lf::db::TakeStorageTrouble();
    request_ = std::make_unique<lf::net::WebRequest>(
        TQDataManagerModel->GetDownloadURL(Type),
        lf::net::WebOptions{.TimeOutSeconds = TimeOutSeconds(),
                            .MaxBodyBytes = MasterTables::MAX_ARCHIVE_BYTES});
    // The signature travels beside its file, at the same time.
    signatureRequest_.reset();
    if (!publicKey_.empty())
        signatureRequest_ = std::make_unique<lf::net::WebRequest>(
            TQDataManagerModel->GetSignatureURL(Type),
            lf::net::WebOptions{.TimeOutSeconds = TimeOutSeconds(), .MaxBodyBytes = 4096});
    return *request_;
}

bool TQDataManager::RequestsDone() const {
    return (!request_ || request_->IsDone()) && (!signatureRequest_ || signatureRequest_->IsDone());
}

bool TQDataManager::TakeResponse(DownloadTypes Type, ::TQParseManager::MasterFileInput& Input) {
    const lf::net::WebResult File = request_ ? request_->Result() : lf::net::WebResult{};
    std::optional<lf::net::WebResult> Sig;
    if (signatureRequest_) Sig = signatureRequest_->Result();
    request_.reset();
    signatureRequest_.reset();
    FinishRequest(Type);
    if (!File.IsOk()) {
        ErrorHandring(File);
        return false;
    }
    Input.Type = Type;
    Input.PublicKeyHex = publicKey_;
    Input.Archive = File.Body;
    if (Sig) {
        if (Sig->IsOk()) {
            Input.Signature = Sig->Body;
        } else if (!(Sig->Error == lf::net::WebError::HttpStatus && Sig->Status == 404)) {
            // The server could not be asked; a signature that does not exist (404) is the file's fault.
            ErrorHandring(*Sig);
            return false;
        }
    }
    return true;
}

void TQDataManager::FinishRequest(DownloadTypes) {
    currentDownload_ = static_cast<DownloadTypes>(0);
}

void TQDataManager::Stored(DownloadTypes Type) {
    downloaded_.push_back(FileName(Type));
    AppendReport("downloads", FileName(Type));
}

lf::Routine TQDataManager::GetMasterDataAsync(bool ShouldLoadNextmaster, bool ShouldCheckForceUpdate) {
    // 1. server time and the maintenance flag
    TQDataManagerModel->InitReady();
    const std::uint64_t Run = ++run_;
    hasGotServerTime_ = false;
    isInMaintenance_ = false;
    SetPhase("loading");
    // The key store was copied at this start; its public key decides whether files must be signed.
    publicKey_ = KeyStoreUtility::GetMasterFilePublicKey();
    lf::Handle<TQDataManager> Self(this);
    const StepClock::time_point ServerTimeSince = StepClock::now();
    TQTimeUtil::GetServerTimeAsync([Self, Run](bool IsInMaintenance) {
        TQDataManager* Manager = Self.Get();
        if (!Manager || Manager->run_ != Run) return;
        Manager->isInMaintenance_ = IsInMaintenance;
        Manager->hasGotServerTime_ = true;
    });
    while (!hasGotServerTime_) co_await lf::NextFrame{};
    AddStepTime("serverTime", ServerTimeSince);

    // 2. maintenance ends the sequence here: the loading scene stays
    if (isInMaintenance_) {
        SetPhase("maintenance");
        co_return;
    }
    SetPhase("loading");
    hasReceivedData_ = false;
    hasCalledNext_ = false;
    const StepClock::time_point VersionSince = StepClock::now();
    StartRequest(DownloadTypes::Version);
    while (!RequestsDone()) co_await lf::NextFrame{};
    AddStepTime("versionFile", VersionSince);
    ::TQParseManager::MasterFileInput Input;
    if (TakeResponse(DownloadTypes::Version, Input)) {
        hasCalledNext_ = true;
        // Temporaries with captures must not live across a suspension (g++ 12 destroys them twice), so
        // the routine is made in a statement of its own and then awaited.
        std::function<void()> OnReceived = [Self, Run] {
            if (TQDataManager* M = Self.Get(); M && M->run_ == Run) M->hasReceivedData_ = true;
        };
        lf::Routine Next = OnFinishVersionMasterDataLoad(std::move(Input), ShouldLoadNextmaster,
                                                         ShouldCheckForceUpdate, OnReceived);
        co_await std::move(Next);
    } else {
        hasReceivedData_ = true;
    }
    if (!hasCalledNext_) hasReceivedData_ = true;
}

lf::Routine TQDataManager::OnFinishVersionMasterDataLoad(::TQParseManager::MasterFileInput Response,
                                                         bool ShouldLoadNextmaster,
                                                         bool ShouldCheckForceUpdate,
                                                         std::function<void()> OnReceived) {
    bool Parsed = false;
    const StepClock::time_point ParseSince = StepClock::now();
    lf::Routine Parse = TQParseManager->StartParseFile(
        std::move(Response),
        [this, &Parsed](DownloadTypes Type) {
            Parsed = true;
            OnParseEnd(Type);
        },
        [this](DownloadTypes, const MasterFileProblem& Problem) { FailReadMasterData(Problem); });
    co_await std::move(Parse);
    AddStepTime("parseStore", ParseSince);
    if (!Parsed) co_return;  // the error popup is up; its RETRY starts again
    const std::string& MinVersion = TQDataManagerModel->VersionEntity.MinVersionAndroid;
    if (!ShouldCheckForceUpdate ||
        UnlockRule::IsUnlockTargetAppVer(MinVersion, TQAppVersion::GetAppVersion())) {
        if (OnReceived) OnReceived();
        if (ShouldLoadNextmaster) GetNextMasterDataAsync();
    } else {
        ShowForceUpdatePopup();
    }
}

lf::Routine TQDataManager::GetMasterDataAsync(DownloadTypes Type) {
    const StepClock::time_point Since = StepClock::now();
    StartRequest(Type);
    while (!RequestsDone()) co_await lf::NextFrame{};
    AddStepTime(FileStep(Type), Since);
    ::TQParseManager::MasterFileInput Input;
    if (TakeResponse(Type, Input)) {
        lf::Routine Next = OnFinishMasterDataLoad(std::move(Input), Type);
        co_await std::move(Next);
    }
}

lf::Routine TQDataManager::OnFinishMasterDataLoad(::TQParseManager::MasterFileInput Response,
                                                  DownloadTypes Type) {
    bool Parsed = false;
    const StepClock::time_point ParseSince = StepClock::now();
    (void)Type;
    lf::Routine Parse = TQParseManager->StartParseFile(
        std::move(Response),
        [this, &Parsed](DownloadTypes Done) {
            Parsed = true;
            OnParseEnd(Done);
        },
        [this](DownloadTypes, const MasterFileProblem& Problem) { FailReadMasterData(Problem); });
    co_await std::move(Parse);
    AddStepTime("parseStore", ParseSince);
    if (Parsed) GetNextMasterDataAsync();
}

void TQDataManager::OnParseEnd(DownloadTypes Type) {
    ::TQDataManagerModel& Model = *TQDataManagerModel;
    Stored(Type);
    switch (Type) {
        case DownloadTypes::Version:
            GetEntityData<::VersionEntity>("1", Model.VersionEntity, VersionEntity::TableName);
            break;
        case DownloadTypes::Game:
            Model.SetReady(Type);
            Model.PlayerEntity.Value().GameVersion = Model.VersionEntity.GameVersion;
            break;
        case DownloadTypes::Stage:
            Model.SetReady(Type);
            Model.PlayerEntity.Value().StageVersion = Model.VersionEntity.StageVersion;
            break;
        default:
            break;
    }
}

// When both files are due, the first call starts the game file, the second the stage file, and the
// third finds nothing left and initialises.
void TQDataManager::GetNextMasterDataAsync() {
    if (!UpdateMasterIfNeeded(true)) InitData();
}

// Returns whether a file is due, game before stage, and handles at most one per call. Passing
// false only asks, without starting a download.
bool TQDataManager::UpdateMasterIfNeeded(bool UpdateMaster) {
    DownloadTypes Type;
    if (CanUpdateMasterVersion(DownloadTypes::Game)) {
        Type = DownloadTypes::Game;
    } else if (CanUpdateMasterVersion(DownloadTypes::Stage)) {
        Type = DownloadTypes::Stage;
    } else {
        return false;
    }
    if (UpdateMaster) StartRoutine(GetMasterDataAsync(Type));
    return true;
}

// The ready mark is tested first, so a file fetched in this run is not due again whatever the
// other tests say. After that, a changed app version or EveryTimeUpdate at 1 makes it due
// regardless of its version; only then do the version numbers decide.
bool TQDataManager::CanUpdateMasterVersion(DownloadTypes Type) {
    ::TQDataManagerModel& Model = *TQDataManagerModel;
    if (Model.IsReady(Type)) return false;
    const bool AppVersionChanged = TQAppVersion::GetAppVersion() != Model.PlayerEntity.Peek().OldAppVersion;
    if (AppVersionChanged || Model.VersionEntity.EveryTimeUpdate == 1) return true;
    return Model.IsLocalVersionOld(Type);
}

void TQDataManager::ErrorHandring(const lf::net::WebResult& Err) {
    // Every kind of failure is handled alike; the reason goes to the log only.
    TQAdvancedDebugLog::LogWarning(std::string("master data: ") + lf::net::ToString(Err.Error) + ": " +
                                   Err.Message);
    FailDownloadMasterData();
}

void TQDataManager::FailDownloadMasterData() {
    if (ReportStorageTroubleInstead()) return;
    SetPhase("network");
    ReportFailure(GlobalWord::FailDownloadMasterdataWord, GlobalWord::FailDownloadMasterdataBtnWord, {});
}

void TQDataManager::FailReadMasterData(const MasterFileProblem& Problem) {
    // The line itself was written where it lasts (MasterErrorLog) by the parser.
    if (ReportStorageTroubleInstead()) return;
    SetPhase("unreadable");
    lf::app::HeadlessReport::Set("startupProblem", Problem.Text());
    const int Lang = BuiltInLanguage();
    ReportFailure(GlobalWord::In(GlobalWord::FailReadMasterdataWord, Lang),
                  GlobalWord::In(GlobalWord::FailReadMasterdataBtnWord, Lang), {});
}

void TQDataManager::FailServerTime(std::function<void()> Retry) {
    SetPhase("serverTime");
    ReportFailure(GlobalWord::FailDownloadMasterdataWord, GlobalWord::FailDownloadMasterdataBtnWord,
                  std::move(Retry));
}

bool TQDataManager::ReportStorageTroubleInstead() {
    // A file that could not be stored because of the disk or a lock is neither a network failure nor an
    // unreadable file: the player is told what it is. The button restarts the whole sequence as well.
    const lf::db::ErrorKind Trouble = lf::db::TakeStorageTrouble();
    if (!lf::db::IsStorageTrouble(Trouble)) return false;
    storageTrouble_ = Trouble;
    lf::app::HeadlessReport::Set("databaseTrouble", lf::db::ToString(Trouble));
    lf::Handle<TQDataManager> Self(this);
    ShowStorageTrouble(Trouble, [Self] {
        if (TQDataManager* Manager = Self.Get())
            Manager->StartRoutine(Manager->GetMasterDataAsync(true, true));
    });
    return true;
}

void TQDataManager::ReportFailure(const std::string& Title, const std::string& Button,
                                  std::function<void()> Retry) {
    if (!Report.Failed) return;
    lf::Handle<TQDataManager> Self(this);
    Report.Failed(Title, Button, [Self, Retry = std::move(Retry)] {
        TQDataManager* Manager = Self.Get();
        if (!Manager) return;
        if (Retry) {
            // Only the server-time request is repeated (it then goes on with the sequence).
            Manager->SetPhase("loading");
            Retry();
            return;
        }
        Manager->StartRoutine(Manager->GetMasterDataAsync(true, true));
    });
}

void TQDataManager::ShowForceUpdatePopup() {
    SetPhase("forceUpdate");
    if (Report.ForceUpdate) Report.ForceUpdate(TQDataManagerModel->VersionEntity.ForceUpdateLinkAndroid);
}

void TQDataManager::InitData() {
    if (Report.IsMasterCached && Report.IsMasterCached()) return;
    StartRoutine(DoInitData());
}

lf::Routine TQDataManager::DoInitData() {
    // The last step starts in a frame of its own (the store of the last file ends in this one), once the
    // pictures read ahead are in: the loading screen goes on meanwhile, and the first frames of what
    // follows find them loaded.
    do {
        co_await lf::NextFrame{};
    } while (Report.IsReadingAhead && Report.IsReadingAhead());
    const StepClock::time_point Since = StepClock::now();
    if (Report.MasterDataStored) Report.MasterDataStored();
    if (Report.IsMasterCached && !Report.IsMasterCached() && lf::db::IsStorageTrouble(storageTrouble_)) {
        // The player's records could not be read (the game's initialisation stopped before anything was
        // decided from them): the player is told why, and the button tries the final load again.
        lf::Handle<TQDataManager> Self(this);
        ShowStorageTrouble(storageTrouble_, [Self] {
            if (TQDataManager* Manager = Self.Get()) Manager->InitData();
        });
        co_return;
    }
    // What follows (the scene it asks for, in a single-stage run the stage read as well) comes in the next
    // frame: the game's tables read into memory and the scene change each take a frame of the loading
    // screen, not one together.
    AddStepTime("init", Since);
    co_await lf::NextFrame{};
    const StepClock::time_point Resumed = StepClock::now();
    OnInitDataFinished();
    // The change of scene it asks for happens at the end of the frame and belongs to the rest.
    AddStepTime("init", Resumed);
    co_await lf::NextFrame{};
}

void TQDataManager::OnInitDataFinished() {
    if (Report.InitDataFinished) Report.InitDataFinished();
    // Key derivations are the costliest step of opening the database; a process makes one.
    lf::app::HeadlessReport::Set("keyDerivations",
                                 static_cast<std::int64_t>(lf::db::KeyDerivationCount() + lf::db::TextKeyCount()));
    SetPhase("ready");
    if (OnReadyOverride) {
        OnReadyOverride();
        return;
    }
    lf::SceneManager::LoadScene(GlobalSceneName::Title);
}
