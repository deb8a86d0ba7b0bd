/*
 * Turns game events into a name with one text parameter and sends them to the attribution and
 * social SDKs. The Send methods pick the name and value and pass them through LogEvent, while the
 * launch count is kept in the player data.
 */
#include "services/AnalyticsService.h"

#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/AttributionEventLog.h"
#include "platform/sdk/Social.h"
#include "services/SVC.h"

AnalyticsService::AnalyticsService() {
    lf::sdk::AttributionEventLog::SetClock([] { return TQTimeUtil::GetNow(); });
}

void AnalyticsService::LogEvent(const std::string& Name, const std::string& Param) {
    lf::sdk::Attribution::SendEvent(Name, {{ParamKey, Param}});
    if (!lf::sdk::Social::IsInitialized()) return;
    // The social event type is fixed, so Name fills both the content id and the description to
    // tell events apart: clearing stage 12 sends StageClear with the parameter 12.
    lf::sdk::Social::LogAppEvent(lf::sdk::Social::EventCompletedTutorial, std::nullopt,
                                 {{lf::sdk::Social::ParameterContentId, Name},
                                  {lf::sdk::Social::ParameterDescription, Name},
                                  {lf::sdk::Social::ParameterSuccess, Param}});
}

void AnalyticsService::SendLaunchAppLogEvent() {
    // The stored count is read as it stands, so IncreaseAnalyticsCount must run first if the
    // present launch is to be included.
    LogEvent(EventLaunchApp, std::to_string(GetAnalyticsCount(CountType::LaunchAppCount)));
}

void AnalyticsService::SendStageClearLogEvent(int StageId) {
    LogEvent(EventStageClear, std::to_string(StageId));
}

void AnalyticsService::SendShowHintLogEvent(int StageId) {
    LogEvent(EventShowHint, std::to_string(StageId));
}

void AnalyticsService::SendShareLogEvent(int ActivityType) {
    const std::string& name = ActivityType == ActivityTwitter ? EventShareTwitter
                              : ActivityType == ActivityLINE  ? EventShareLINE
                                                              : EventShareOther;
    LogEvent(name, "1");
}

void AnalyticsService::IncreaseAnalyticsCount(CountType Type, int IncreaseCount) {
    if (Type != CountType::LaunchAppCount) return;
    GD::M().PlayerAnalyticsEntity.Value().CountOfLaunchApp += IncreaseCount;
}

int AnalyticsService::GetAnalyticsCount(CountType Type) const {
    if (Type != CountType::LaunchAppCount) return 0;
    return GD::M().PlayerAnalyticsEntity.Peek().CountOfLaunchApp;
}
