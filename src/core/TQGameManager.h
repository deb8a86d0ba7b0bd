#pragma once
// The one long-lived object of the game: it sits in the first scene, survives every scene change, creates
// and owns the plain service objects, drives start-up from launch to the first screen, answers the word,
// parameter and identifier lookups, counts the open popups and saves everything when the application is
// paused. Reached as GM::I() (below); it lends its services to the layers below through SVC
// (services/SVC.h) and its game state holder through GIMMICK (game/GimmickManager.h) while it lives.
//
// First activation (Start): the timer, GlobalTimeScale from the preference "time_scale" (default 1), the
// services in this order: CommonService, EntityService, StageService, GimmickManager, AdService,
// AnalyticsService, PushService, then MakerData; the social SDK; then the routine InitGameSettings (one
// frame, the reading ahead of the level pictures on a worker (AssetPreloader), the key store
// copy, the player tables, the engine log off, the data manager's pipeline).
//
// Creation also wires the hooks other layers call (Hooks, below), the database log, and
// what the data manager reports (master data stored, start-up finished, a failed download, a forced
// update).
//
// Pause (the window losing focus or being minimised, a quit): LastPlayedAt = now, every player table
// saved, local notifications scheduled, the attribution session ended, PauseSubject emits true. Resume:
// notifications cancelled and, unless in maintenance, PauseSubject emits false and a session starts.
// Either is ignored while the player tables are not open yet.
#include <memory>
#include <string>

#include "platform/rx/Subject.h"
#include "platform/scene/Routine.h"
#include "services/MakerData.h"
#include "ui/popup/PopupCounter.h"
#include "util/GameHooks.h"
#include "util/TQSingleton.h"

class TQTimer;
class CommonService;
class PushService;
class EntityService;
class StageService;
class GimmickManager;
class AdService;
class AnalyticsService;

class TQGameManager : public TQSingleton<TQGameManager> {
  public:
    // The engine preference that holds the game speed factor.
    static inline const std::string TimeScaleKey = "time_scale";

    TQGameManager();
    ~TQGameManager() override;

    std::unique_ptr<::TQTimer> TQTimer;
    std::unique_ptr<::CommonService> CommonService;
    std::unique_ptr<::PushService> PushService;
    std::unique_ptr<::EntityService> EntityService;
    std::unique_ptr<::StageService> StageService;
    std::unique_ptr<::GimmickManager> GimmickManager;
    std::unique_ptr<::AdService> AdService;
    std::unique_ptr<::AnalyticsService> AnalyticsService;
    std::unique_ptr<::MakerData> MakerData;

    // What the layers below ask of the manager (popups' line-drawing switch and sound effects, the game
    // clock's server address, maintenance flag and retry popup, the audio manager's parameters and music
    // volume), filled when the manager is created and current (GameHooks::Current()) for its lifetime.
    GameHooks Hooks;

    // Popup bookkeeping (PopupCount, DisplayedPopupList) lives in this counter, which is registered as
    // the current one for the manager's lifetime.
    PopupCounter Popups;
    void IncreasePopupCount(lf::SceneObject* Popup) { Popups.IncreasePopupCount(Popup); }
    void DecreasePopupCount() { Popups.DecreasePopupCount(); }
    void RemovePopupAll() { Popups.RemovePopupAll(); }
    int PopupCount() const { return Popups.PopupCount(); }
    const std::vector<lf::Handle<lf::SceneObject>>& DisplayedPopupList() const {
        return Popups.DisplayedPopupList();
    }

    bool IsMasterCached = false;
    bool IsInMaintenance = false;
    float GlobalTimeScale = 1.0f;
    // true when the application is paused, false once it has resumed.
    lf::rx::Subject<bool> PauseSubject;

    // Lookups over the dictionaries built by EntityService::InitMasterDictCache. A missing word or
    // identifier yields "key :" + Key + " is none!"; a missing parameter 0 (also before Init).
    std::string GetWord(const std::string& Key) const;
    std::string GetCommonWord(const std::string& Key) const;
    float GetParam(const std::string& Key) const;
    std::string GetSdkId(const std::string& Key) const;

    // A message popup (kind Common) on an overlay root above everything (sorting order 2000).
    void ShowAlertPop(const std::string& Title, const std::string& Content);
    // The data manager's forced-update popup: the built-in update text and "Store" button (which opens
    // Link and stays), overlay, sorting order 2000, no close button; background taps do nothing.
    static void ShowForceUpdatePopup(const std::string& Link);

    // The second half of start-up, run once per process by the data manager: the player collections and
    // every master table into memory, the dictionaries, the plug-ins, the first level on a first launch,
    // the stored volumes, the stage music, then IsMasterCached and the time scale.
    void Init();

    // Start: see the top of this file. Creates the services once.
    void OnFirstActivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnPause(bool Paused) override;

    lf::Routine InitGameSettings();
    lf::Routine OnResume();

    // Creates the services and wires the hooks without starting the pipeline (the test harness and
    // single-stage tools, which fill the tables themselves). Done by OnFirstActivate otherwise.
    void CreateServices();
    // The social SDK step of Start.
    void StartSocialSdk();
    // The plug-in step of Init (advertising, second ad SDK, attribution).
    void StartPlugins();

  private:
    void WireHooks();
    void WireDataManager();
    bool servicesCreated_ = false;
};

struct GM {
    static TQGameManager* I() { return TQGameManager::Instance(); }
};
