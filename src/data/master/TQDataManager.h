#pragma once
// The data manager (GD::I()): copies the key store, opens the player tables and runs the master-data
// pipeline of every start (server time and maintenance, the version file, the forced update, the game
// and stage files when due, the final load), then moves on to the title scene.
//
// Creating the component also adds its model (TQDataManagerModel) and the parser (TQParseManager) to the
// same object when they are not there yet, and points the database at PersistentDataPath.
//
// The player's tables are opened only when the database can be used: while it is locked by another
// program, the disk is full or the folder cannot be written, a popup says so (a built-in text in the
// player's or the system's language) and its button tries again; nothing is renamed or reset meanwhile,
// and nothing is saved before the player's records have been read.
//
// One master file is downloaded and parsed at a time. When the key store has a public key for the
// master files, each file's signature (NAME.sig) is fetched with it. A file is stored whole or not at all
// (TQParseManager), so a failure never leaves the master data half-written. Every failure shows the one
// error popup whose RETRY restarts the whole sequence, and sets a phase of its own that the loading
// screen and the headless report ("startup") show:
//   network      no answer within the time-out, a transfer error, an error status
//   serverTime   the server-time request failed or its reply cannot be decoded
//   unreadable   a master file downloaded but cannot be read: a missing or wrong signature, a damaged
//                archive, a document that fails the check (the popup says the game data could not be
//                read; the reason goes to errors.log and standard error in every build, and to the
//                report as "startupProblem")
//   storage      the database is locked by another program, the disk is full or the folder cannot be
//                written (the popup names the cause; the report says it as "databaseTrouble")
// and the end states maintenance, forceUpdate and ready. Requests in flight are cancelled when the
// manager is destroyed. Main thread only.
//
// What follows from the pipeline in the rest of the game (the game's own initialisation, the level
// cells, the popups) is not done here: the data manager reports it through Reports, which the
// application manager sets when it is created. A report left unset does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/dao/BaseDAO.h"
#include "data/dao/PlayerDAO.h"
#include "data/master/DownloadTypes.h"
#include "data/master/TQParseManager.h"
#include "platform/db/Database.h"
#include "platform/net/WebGet.h"
#include "platform/scene/Routine.h"
#include "util/TQSingleton.h"

class TQDataManagerModel;

class TQDataManager : public TQSingleton<TQDataManager> {
  public:
    TQDataManager();
    ~TQDataManager() override;

    struct Reports {
        // Whether the game's tables are in memory already (InitData then does nothing).
        std::function<bool()> IsMasterCached;
        // Every due master file is stored: the game loads its tables and initialises itself (the step of
        // DoInitData before OnInitDataFinished).
        std::function<void()> MasterDataStored;
        // The game is initialised (the first step of OnInitDataFinished, before the phase turns "ready").
        std::function<void()> InitDataFinished;
        // Whether the game is still reading ahead what its first screens show (pictures decoded on a
        // worker): start-up's last step waits for it, so that the screen or stage that follows reads none
        // in its first frames.
        std::function<bool()> IsReadingAhead;
        // A failure of the sequence (a download, the server time, a file that cannot be read): the popup
        // with Title and Button, whose Retry goes on as the failure requires.
        std::function<void(const std::string& Title, const std::string& Button, std::function<void()> Retry)>
            Failed;
        // The running version is below the minimum (phase "forceUpdate"): Link is the store page.
        std::function<void(const std::string& Link)> ForceUpdate;
        // A message about the player's data (the database cannot be used now, or a damaged one was set
        // aside): a title, a button caption and a line under the title (may be empty), all built-in texts
        // in the right language already. OnTap runs once when the button is pressed, after the message is
        // gone. While one message (or the error popup) shows, another is dropped.
        std::function<void(const std::string& Title, const std::string& Button,
                           const std::string& Description, std::function<void()> OnTap)>
            Notice;
        // Whether such a message (or the error popup) is showing.
        std::function<bool()> NoticeShowing;
    };
    Reports Report;

    // When set, OnInitDataFinished calls it instead of loading "Title" (single-stage runs).
    static inline std::function<void()> OnReadyOverride;
    // Time-out of every master-data request in seconds; GlobalParameter::TimeOutSeconds unless a test
    // shortens it (values <= 0 restore the default).
    static double TimeOutSeconds();
    static void SetTimeOutSecondsForTests(double Seconds);
    // No OnReadyOverride, the default time-out.
    static void ResetForTests();

    std::string DataPath;
    std::string PersistentDataPath;
    ::TQDataManagerModel* TQDataManagerModel = nullptr;  // on the same object
    ::TQParseManager* TQParseManager = nullptr;          // on the same object
    BaseDAO BaseDAOPrivate;
    std::unique_ptr<::PlayerDAO> PlayerDAO, PlayerLevelDAO, PlayerStageDAO, PlayerAnalyticsDAO;

    void OnCreate() override;
    void OnDestroy() override;

    // Copies the package's key store into the private folder (replacing any earlier copy).
    lf::Routine CopyDataFile();
    // Checks the database file (DatabaseGuard), creates the four player access objects (player_info and
    // player_analytics get their first row when missing) and loads player_info row 1. False, with
    // StorageTrouble() saying why and the access objects left unset, when the database cannot be used
    // now; true otherwise.
    bool InitPlayerDAO();
    // A routine: InitPlayerDAO, and while it fails the storage popup with a button that tries again.
    // After a damaged file was set aside the player is told so once (a popup with OK). Ends when the
    // player's tables are open.
    lf::Routine OpenPlayerData();
    // Loads the player's level and stage records and the analytics record into the model (the first
    // step of TQGameManager::Init). False, with StorageTrouble() saying why, when the database could
    // not be read: a missing read would look like a first launch.
    bool LoadPlayerRecords();
    // Why the database could not be used the last time it failed (None once it worked again).
    lf::db::ErrorKind StorageTrouble() const { return storageTrouble_; }
    // The storage popup for Kind (in use / no disk space / cannot be saved) whose button calls OnRetry.
    void ShowStorageTrouble(lf::db::ErrorKind Kind, std::function<void()> OnRetry);
    // A save of the player's data failed: tells the player when the cause is the storage (at most one
    // popup at a time; its button saves again). Nothing is shown while the program is ending.
    void OnSaveFailed(lf::db::ErrorKind Kind);
    // The language of the built-in texts: the player's once their record has been read and a language
    // chosen, before that the system's.
    int BuiltInLanguage() const;

    // The start-up sequence from the server time to the version check.
    lf::Routine GetMasterDataAsync(bool ShouldLoadNextmaster, bool ShouldCheckForceUpdate);
    // Downloads one master file (Game or Stage).
    lf::Routine GetMasterDataAsync(DownloadTypes Type);
    lf::Routine OnFinishVersionMasterDataLoad(::TQParseManager::MasterFileInput Response,
                                              bool ShouldLoadNextmaster, bool ShouldCheckForceUpdate,
                                              std::function<void()> OnReceived);
    lf::Routine OnFinishMasterDataLoad(::TQParseManager::MasterFileInput Response, DownloadTypes Type);
    void OnParseEnd(DownloadTypes Type);
    void GetNextMasterDataAsync();
    bool UpdateMasterIfNeeded(bool UpdateMaster);
    bool CanUpdateMasterVersion(DownloadTypes Type);
    void ErrorHandring(const lf::net::WebResult& Err);
    void FailDownloadMasterData();
    // A master file that downloaded but cannot be read (or stored): the popup of its own, RETRY as for
    // a failed download.
    void FailReadMasterData(const MasterFileProblem& Problem);
    // The server-time request failed (TQTimeUtil's retry hook): the popup, and Retry on RETRY.
    void FailServerTime(std::function<void()> Retry);
    void ShowForceUpdatePopup();
    void InitData();
    lf::Routine DoInitData();
    void OnInitDataFinished();

    // The shared whole-table access object, retargeted to TableName.
    BaseDAO& GetBaseDAO(const std::string& TableName);

    template <typename T>
    void GetAllEntityDataList(std::vector<T>& List, const std::string& TableName);
    template <typename T, typename Collection>
    void GetAllPlayerEntityDataList(Collection& Target, const std::string& TableName);
    template <typename T, typename Holder>
    void GetEntityData(const std::string& Id, Holder& Target, const std::string& TableName);

    // ---- what the loading screen shows ----
    // The file being downloaded now (Version, Game or Stage), or 0 while none is.
    DownloadTypes CurrentDownload() const { return currentDownload_; }
    // Bytes received of the current download and the size the server announced (0: unknown).
    std::uint64_t DownloadReceived() const;
    std::uint64_t DownloadExpected() const;
    // Names of the files downloaded and stored in this process, in order ("version", "game", "stage").
    const std::vector<std::string>& Downloaded() const { return downloaded_; }
    // "loading", "network", "serverTime", "unreadable", "maintenance", "forceUpdate", "ready".
    const std::string& Phase() const { return phase_; }
    // The language of the built-in texts: the player's once chosen, else the system's (BuiltInLanguage).
    int Language() const;

  private:
    void SetPhase(const std::string& Phase);
    void ReportFailure(const std::string& Title, const std::string& Button, std::function<void()> Retry);
    // When the database reported a lock, a full disk or an unwritable folder since the download began,
    // shows the storage popup (its button restarts the sequence) and answers true.
    bool ReportStorageTroubleInstead();
    lf::net::WebRequest& StartRequest(DownloadTypes Type);
    bool RequestsDone() const;
    // Turns the finished requests into the parser's input; false (after the network failure path) when
    // the file or its signature did not arrive.
    bool TakeResponse(DownloadTypes Type, ::TQParseManager::MasterFileInput& Input);
    void FinishRequest(DownloadTypes Type);
    void Stored(DownloadTypes Type);

    std::unique_ptr<lf::net::WebRequest> request_;
    std::unique_ptr<lf::net::WebRequest> signatureRequest_;
    std::string publicKey_;  // the key store's MasterFilePublicKey of this sequence (empty: unsigned)
    DownloadTypes currentDownload_ = static_cast<DownloadTypes>(0);
    std::vector<std::string> downloaded_;
    std::string phase_ = "loading";
    std::uint64_t run_ = 0;  // one number per start of the sequence, for late server-time callbacks
    lf::db::ErrorKind storageTrouble_ = lf::db::ErrorKind::None;
    bool setAsideNotice_ = false;  // a damaged file was set aside and the player has not been told yet
    bool playerLoaded_ = false;    // player_info has been read in this run
    bool hasGotServerTime_ = false;
    bool isInMaintenance_ = false;
    bool hasReceivedData_ = false;
    bool hasCalledNext_ = false;
};

#include "data/master/TQDataManagerLoaders.h"
