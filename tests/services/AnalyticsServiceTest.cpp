// Analytics events as the SDK stand-ins record them in events.jsonl, and the launch counter.
#include "services/AnalyticsService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/sdk/Social.h"
#include "services/SVC.h"
#include "support/GameHarness.h"

namespace {

using lf::testing::GameHarness;
using Json = nlohmann::ordered_json;
using Event = std::pair<std::string, std::string>;

// Each test starts the game anew through its harness member, then reads the recorded events back
// from the file in that harness's data directory.
class AnalyticsServiceTest : public ::testing::Test {
  protected:
    // Reads the whole file again on each call and keeps the order in which the events were
    // written. A line that is not valid JSON throws and so fails the test.
    std::vector<Json> Lines(const std::string& Sdk) {
        std::vector<Json> lines;
        std::ifstream in(Game.DataDir() + "/events.jsonl");
        for (std::string line; std::getline(in, line);) {
            Json event = Json::parse(line);
            if (event["sdk"] == Sdk) lines.push_back(std::move(event));
        }
        return lines;
    }
    // Name and parameter of every attribution event other than the SDK's own start and sessions.
    std::vector<std::pair<std::string, std::string>> Events() {
        // The harness's own start-up leaves events here too, so the tests look at the end of the
        // list and not at its total length.
        std::vector<std::pair<std::string, std::string>> events;
        for (auto& line : Lines("attribution"))
            if (line["parameters"].contains("param"))
                events.emplace_back(line["name"], line["parameters"]["param"]);
        return events;
    }
    // Completes the initialisation by hand, so the caller can send social events straight
    // afterwards. A failed ASSERT leaves only this helper, and the calling test runs on.
    void StartSocial() {
        if (!lf::sdk::Social::IsInitialized()) {
            lf::sdk::Social::Initialize({}, {});
            lf::sdk::Social::CompleteInitializationForTests();
        }
        ASSERT_TRUE(lf::sdk::Social::IsInitialized());
    }

    GameHarness Game;
};

TEST_F(AnalyticsServiceTest, TheThirdLaunchReportsThreeAndTheCountIsSaved) {
    auto& analytics = SVC::Analytics();
    // The harness's start-up was the first launch.
    EXPECT_EQ(analytics.GetAnalyticsCount(AnalyticsService::CountType::LaunchAppCount), 1);
    for (int launch = 2; launch <= 3; ++launch) {
        // The counter goes up before the event is sent, because the event reports the current
        // count: 2 in the first pass, 3 in the second.
        analytics.IncreaseAnalyticsCount(AnalyticsService::CountType::LaunchAppCount, 1);
        analytics.SendLaunchAppLogEvent();
    }
    const auto events = Events();
    ASSERT_GE(events.size(), 3u);
    // Third from the end is the launch reported during the harness's start-up, ahead of the two
    // sent here.
    EXPECT_EQ(events[events.size() - 3], Event("LaunchApp", "1"));
    EXPECT_EQ(events.back(), Event("LaunchApp", "3"));

    // The count is checked in the stored table as well as in memory, so it has to be saved first.
    Game.Model().SavePlayerData();
    const auto rows = Game.DataManager()->GetBaseDAO(PlayerAnalyticsEntity::TableName).GetAllData().Rows;
    ASSERT_EQ(rows.size(), 1u);
    const ResultValue* count = rows[0].Find("count_of_launch_app");
    ASSERT_NE(count, nullptr);
    // std::get throws if the column holds another type, so this also checks that the count is
    // stored as an integer.
    EXPECT_EQ(std::get<std::int64_t>(*count), 3);
}

TEST_F(AnalyticsServiceTest, UnknownCountersDoNothing) {
    auto& analytics = SVC::Analytics();
    // A value that matches no counter: raising it is ignored and reading it gives 0. The launch
    // count must not pick up the 5.
    const auto other = static_cast<AnalyticsService::CountType>(7);
    analytics.IncreaseAnalyticsCount(other, 5);
    EXPECT_EQ(analytics.GetAnalyticsCount(other), 0);
    EXPECT_EQ(analytics.GetAnalyticsCount(AnalyticsService::CountType::LaunchAppCount), 1);
}

TEST_F(AnalyticsServiceTest, EventsCarryTheirParameterAndReachTheSocialSdkOnlyOnceItIsStarted) {
    // Puts the social SDK back to not started, so the first event below really comes before it.
    lf::sdk::Social::ResetForTests();
    auto& analytics = SVC::Analytics();
    analytics.SendStageClearLogEvent(7);  // before the social SDK: attribution only
    StartSocial();
    // Moves the game clock a million seconds ahead of the device clock, so the stamp shows which
    // of the two was used.
    TQTimeUtil::SetDiffTimeFromServer(1'000'000);
    analytics.SendShowHintLogEvent(12);
    analytics.SendShareLogEvent(AnalyticsService::ActivityOther);  // the share sheet is requested
    analytics.SendShareLogEvent(AnalyticsService::ActivityLINE);   // ... and reports LINE
    analytics.SendShareLogEvent(AnalyticsService::ActivityTwitter);
    // An activity of 0 is reported as ShareOther, which is why that name appears twice in the
    // expected list.
    analytics.SendShareLogEvent(0);

    auto events = Events();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"StageClear", "7"}, {"ShowHint", "12"},    {"ShareOther", "1"},
        {"ShareLINE", "1"},  {"ShareTwitter", "1"}, {"ShareOther", "1"}};
    ASSERT_GE(events.size(), expected.size());
    // Keeps only the last six events. The size check above must come first, or the iterator would
    // land before the beginning.
    events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(events, expected);

    std::vector<Json> social;
    for (auto& line : Lines("social"))
        if (line["name"] == lf::sdk::Social::EventCompletedTutorial) social.push_back(line);
    // Six events were sent and the first preceded the start, which leaves five. Index 0 is
    // therefore ShowHint and index 2 ShareLINE.
    ASSERT_EQ(social.size(), 5u);  // StageClear came too early
    // The JSON type keeps keys in their order of insertion, so comparing the text checks the order
    // of the keys too.
    EXPECT_EQ(social[0]["parameters"].dump(),
              R"({"content_id":"ShowHint","description":"ShowHint","success":"12"})");
    EXPECT_FALSE(social[0].contains("value"));
    EXPECT_EQ(social[2]["parameters"]["content_id"], "ShareLINE");
    // Stamped with the game clock.
    const std::int64_t time = social[0]["time"];
    EXPECT_LE(std::llabs(time - TQTimeUtil::GetNow()), 5);
    // The device clock moves on between sending and checking, hence ten seconds of slack. A stamp
    // from the device clock would miss this by almost a million.
    EXPECT_GE(time, TQTimeUtil::GetDeviceNow() + 999'990);
}

}  // namespace
