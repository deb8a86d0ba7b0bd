#pragma once
// The one long-lived object of the game: it sits in the first scene, survives every scene change, creates
// and owns the plain service objects, drives start-up from launch to the first screen, answers the word,
// parameter and identifier lookups, counts the open popups and saves everything when the application is
// paused. Reached as GM::I(); the services as SVC::Stage() and friends (core/SVC.h).
#include <memory>
#include <string>

#include "core/TQSingleton.h"
#include "platform/rx/Subject.h"
#include "ui/popup/PopupCounter.h"

class TQTimer;
class CommonService;
class PushService;
class EntityService;
class StageService;
class GimmickManager;
class AdService;
class AnalyticsService;

// Holder of designer flags; only IsHintMode is used (set by hint mode, cleared when the level or stage
// select screen starts and when the result popup opens).
struct MakerData {
    bool IsHintMode = true;
};

class TQGameManager : public TQSingleton<TQGameManager> {
  public:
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

    // Popup bookkeeping (PopupCount, DisplayedPopupList) lives in this counter, which is registered as
    // the current one for the manager's lifetime.
    PopupCounter Popups;
    void IncreasePopupCount(lf::SceneObject* Popup) { Popups.IncreasePopupCount(Popup); }
    void DecreasePopupCount() { Popups.DecreasePopupCount(); }
    void RemovePopupAll() { Popups.RemovePopupAll(); }
    int PopupCount() const { return Popups.PopupCount(); }

    bool IsMasterCached = false;
    bool IsInMaintenance = false;
    float GlobalTimeScale = 1.0f;
    // true when the application is paused, false once it has resumed.
    lf::rx::Subject<bool> PauseSubject;

    // Lookups over the dictionaries built by EntityService::InitMasterDictCache. A missing word or
    // identifier yields "key :" + Key + " is none!"; a missing parameter 0.
    std::string GetWord(const std::string& Key) const;
    std::string GetCommonWord(const std::string& Key) const;
    float GetParam(const std::string& Key) const;
    std::string GetSdkId(const std::string& Key) const;

    void ShowAlertPop(const std::string& Title, const std::string& Content);

    // The second half of start-up, run once per process by the data manager.
    void Init();

    void OnFirstActivate() override;
    void OnPause(bool Paused) override;
};
