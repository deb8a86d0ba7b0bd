#pragma once
// Static accessors through which the game reaches the long-lived services. The application manager
// (core/TQGameManager) creates the services once, owns them, and registers them here for as long as it
// lives; every accessor reads what is registered at the call. The reference accessors while nothing is
// registered are a programming error; Registered() says what is there (every pointer null before the
// manager has created its services and after it is gone).
//
// The master-data lookups answer from the registered entity service's dictionaries exactly as the
// manager's GetWord, GetCommonWord, GetParam and GetSdkId do: a missing word or identifier (also while
// nothing is registered) yields "key :" + Key + " is none!", a missing parameter 0.
#include <string>

#include "data/master/GD.h"

class AdService;
class AnalyticsService;
class CommonService;
class EntityService;
class PushService;
class ShareService;
class StageService;
struct MakerData;

struct SVC {
    // What the application manager lends; it keeps ownership.
    struct Services {
        ::CommonService* Common = nullptr;
        ::PushService* Push = nullptr;
        ::EntityService* Entity = nullptr;
        ::StageService* Stage = nullptr;
        ::AdService* Ad = nullptr;
        ::AnalyticsService* Analytics = nullptr;
        ::MakerData* Maker = nullptr;
    };

    static ::CommonService& Common() { return *Registered().Common; }
    static ::ShareService* Share();  // the share component, not a field of the manager (may be absent)
    static ::AdService& Ad() { return *Registered().Ad; }
    static ::AnalyticsService& Analytics() { return *Registered().Analytics; }
    static ::PushService& Push() { return *Registered().Push; }
    static ::EntityService& Entity() { return *Registered().Entity; }
    static ::StageService& Stage() { return *Registered().Stage; }
    // The designer flags (null while nothing is registered).
    static ::MakerData* Maker() { return Registered().Maker; }

    static std::string GetWord(const std::string& Key);
    static std::string GetCommonWord(const std::string& Key);
    static float GetParam(const std::string& Key);
    static std::string GetSdkId(const std::string& Key);

    static const Services& Registered();
    // Owner: the object that lends them; Unregister by another owner leaves them registered.
    static void Register(const Services& Lent, const void* Owner);
    static void Unregister(const void* Owner);
};
