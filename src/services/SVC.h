#pragma once
// Static accessors through which the game reaches the long-lived managers and services. Each call reads
// the singleton afresh; calling them while the application manager does not exist is a programming error.
#include "core/TQGameManager.h"

class ShareService;
class TQDataManager;
class TQDataManagerModel;

struct SVC {
    static ::CommonService& Common() { return *TQGameManager::Instance()->CommonService; }
    static ::ShareService* Share();  // the share component, not a field of the manager (may be absent)
    static ::AdService& Ad() { return *TQGameManager::Instance()->AdService; }
    static ::AnalyticsService& Analytics() { return *TQGameManager::Instance()->AnalyticsService; }
    static ::PushService& Push() { return *TQGameManager::Instance()->PushService; }
    static ::EntityService& Entity() { return *TQGameManager::Instance()->EntityService; }
    static ::StageService& Stage() { return *TQGameManager::Instance()->StageService; }
};

struct GM {
    static TQGameManager* I() { return TQGameManager::Instance(); }
};

struct GD {
    static TQDataManager* I();
    static TQDataManagerModel& M();
};
