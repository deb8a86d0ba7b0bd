#pragma once
// Player events reported to the attribution SDK (as retention events) and to the social-platform SDK
// (as its standard tutorial-completed event carrying the name and parameter), and the persistent launch
// counter (player_analytics.count_of_launch_app). A plain object owned by the application manager,
// reached as SVC::Analytics(). Its construction gives the SDK stand-ins' event log the game clock.
#include <string>

class AnalyticsService {
  public:
    static inline const std::string EventLaunchApp = "LaunchApp";
    static inline const std::string EventStageClear = "StageClear";
    static inline const std::string EventShowHint = "ShowHint";
    static inline const std::string EventShareTwitter = "ShareTwitter";
    static inline const std::string EventShareLINE = "ShareLINE";
    static inline const std::string EventShareOther = "ShareOther";

    // The name of the attribution event's one parameter.
    static inline const std::string ParamKey = "param";

    // Activity types of the share plug-in that have an event of their own; every other value is
    // "ShareOther" (the game passes 5, an unnamed activity, when it opens the share sheet).
    static constexpr int ActivityTwitter = 3;
    static constexpr int ActivityLINE = 4;
    static constexpr int ActivityOther = 5;

    enum class CountType { LaunchAppCount = 0 };

    AnalyticsService();

    // The attribution event always; the social event only once that SDK is initialised (not queued).
    void LogEvent(const std::string& Name, const std::string& Param);

    void SendLaunchAppLogEvent();
    void SendStageClearLogEvent(int StageId);
    void SendShowHintLogEvent(int StageId);
    void SendShareLogEvent(int ActivityType);

    // LaunchAppCount: adds to CountOfLaunchApp (saved with the player data); other types do nothing.
    void IncreaseAnalyticsCount(CountType Type, int IncreaseCount);
    // CountOfLaunchApp for LaunchAppCount, 0 otherwise.
    int GetAnalyticsCount(CountType Type) const;
};
