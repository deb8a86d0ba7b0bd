// Topic subscription and the local notifications scheduled from the notification table.
#include "services/PushService.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/master/TQDataManagerModel.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/Push.h"
#include "services/SVC.h"
#include "support/GameHarness.h"

namespace {

using lf::sdk::LocalNotifications;
using lf::testing::GameHarness;

// Runs the push service against a real game harness whose master PushList holds two rows with
// texts in five languages. The tests switch notifications on, pick the player's language, call
// SetLocalPush and DeleteLocalPush or pause the app, then read back what LocalNotifications and
// the push SDK recorded. Those two are reached through static calls and outlive a single test, so
// the fixture puts them into a known state on entry and resets them on exit.
class PushServiceTest : public ::testing::Test {
  protected:
    PushServiceTest() {
        // A notifier that does nothing takes the deliveries; a test that wants to see them
        // installs its own.
        LocalNotifications::SetNotifier([](const std::string&, const std::string&) {});
        auto& list = Game.Model().PushList;
        list.clear();
        // Row 2, for example, gets a delay of 7200 seconds and texts such as "en title 2", so
        // language, row and delay can all be told from the result.
        for (int i = 1; i <= 2; ++i) {
            const std::string n = std::to_string(i);
            PushEntity row;
            row.Id = i;
            row.Time = 3600 * i;
            row.TitleJa = "ja title " + n, row.DescJa = "ja desc " + n;
            row.TitleEn = "en title " + n, row.DescEn = "en desc " + n;
            row.TitleZhHant = "hant title " + n, row.DescZhHant = "hant desc " + n;
            row.TitleZhHans = "hans title " + n, row.DescZhHans = "hans desc " + n;
            row.TitleKo = "ko title " + n, row.DescKo = "ko desc " + n;
            list.push_back(row);
        }
        // The tests compare exact counts, so anything already scheduled has to go first.
        LocalNotifications::CancelAll();
    }
    // The background test installs lambdas that refer to its local variables. Those are gone when
    // this runs, so both callbacks must be dropped before anything calls them again.
    ~PushServiceTest() override {
        LocalNotifications::SetNotifier({});
        LocalNotifications::SetClock({});
        lf::sdk::Push::ResetForTests();
    }
    PlayerEntity& Player() { return Game.Model().PlayerEntity.Value(); }

    GameHarness Game;
};

TEST_F(PushServiceTest, NotificationsAreScheduledInThePlayersLanguageWithTheTablesDelays) {
    SVC::Push().EnableNoti(true);
    const std::pair<int, std::string> cases[] = {{0, "ja"}, {1, "en"}, {2, "hant"}, {3, "hans"}, {4, "ko"}};
    for (const auto& [language, prefix] : cases) {
        Player().LanguageType = language;
        // Removes the previous language's pair, so that the count of 2 belongs to this language
        // alone.
        SVC::Push().DeleteLocalPush();
        SVC::Push().SetLocalPush();
        const auto scheduled = LocalNotifications::Scheduled();
        ASSERT_EQ(scheduled.size(), 2u) << prefix;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(scheduled[i].Title, prefix + " title " + std::to_string(i + 1));
            EXPECT_EQ(scheduled[i].Message, prefix + " desc " + std::to_string(i + 1));
            EXPECT_EQ(scheduled[i].Delay, 3600 * (i + 1));
        }
    }
    // A language outside the five schedules nothing.
    Player().LanguageType = 5;
    // The "ko" pair from the last pass is still scheduled and would spoil the empty check.
    SVC::Push().DeleteLocalPush();
    SVC::Push().SetLocalPush();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(PushServiceTest, WithNotificationsOffNothingIsScheduledButEarlierOnesAndTheBadgeGo) {
    SVC::Push().EnableNoti(true);
    Game.Model().PushList.front().Time = 0;  // due at once
    SVC::Push().SetLocalPush();
    // INT64_MAX / 2 lies past both due times, so both rows are delivered and the badge rises to 2.
    ASSERT_EQ(LocalNotifications::DeliverDue(INT64_MAX / 2), 2);
    // Scheduling again gives the steps below something to remove, and shows that SetLocalPush
    // leaves the badge alone.
    SVC::Push().SetLocalPush();
    ASSERT_EQ(LocalNotifications::Badge(), 2);

    SVC::Push().EnableNoti(false);
    SVC::Push().DeleteLocalPush();
    SVC::Push().SetLocalPush();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_EQ(LocalNotifications::Badge(), 0);
}

TEST_F(PushServiceTest, SubscriptionFollowsTheSwitchAndSwitchingOnAlwaysEnablesNotifications) {
    EXPECT_FALSE(SVC::Push().EnableNoti());
    SVC::Push().SetSubscribe(true);
    EXPECT_EQ(lf::sdk::Push::SubscribedTopics(), std::vector<std::string>{"common"});
    EXPECT_FALSE(SVC::Push().EnableNoti());  // subscribing alone does not switch them on
    SVC::Push().SetSubscribe(false);
    EXPECT_TRUE(lf::sdk::Push::SubscribedTopics().empty());

    SVC::Push().SetSubscribeAll(false);
    EXPECT_TRUE(SVC::Push().EnableNoti());
    SVC::Push().SetSubscribeAll(true);
    EXPECT_EQ(lf::sdk::Push::SubscribedTopics(), std::vector<std::string>{"common"});
    // The same two handlers however often it subscribes.
    EXPECT_EQ(lf::sdk::Push::TokenReceivedHandlerCount(), 1u);
    EXPECT_EQ(lf::sdk::Push::MessageReceivedHandlerCount(), 1u);
}

TEST_F(PushServiceTest, GoingToTheBackgroundSchedulesThemAndTheyAreShownWhenDueUntilTheGameReturns) {
    // With this start the two rows fall due at 13600 and 17200.
    std::int64_t now = 10'000;
    // Captured by reference, so adding to the variable moves the clock.
    LocalNotifications::SetClock([&now] { return now; });
    std::vector<std::string> shown;
    LocalNotifications::SetNotifier(
        [&shown](const std::string& Title, const std::string&) { shown.push_back(Title); });
    SVC::Push().EnableNoti(true);
    Player().LanguageType = 1;

    auto& app = Game.Driver().GetApp();
    // Pausing is what schedules here; the test does not call SetLocalPush itself.
    app.SetPaused(true);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 2u);
    now += 3600;  // the first one falls due while the game is away
    Game.Step(2);
    EXPECT_EQ(shown, std::vector<std::string>{"en title 1"});
    EXPECT_EQ(LocalNotifications::Badge(), 1);

    // Resuming withdraws the second notification, which is still waiting, and clears the badge.
    app.SetPaused(false);
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_EQ(LocalNotifications::Badge(), 0);
    // The clock is now at 20800, past 17200, so the second row would have been shown had it stayed
    // scheduled.
    now += 7200;
    Game.Step(2);
    EXPECT_EQ(shown.size(), 1u);  // nothing fires in the foreground
}

TEST_F(PushServiceTest, ThePermissionIsAskedOncePerInstallation) {
    // Asking has a side effect: the first call answers true and marks the player as asked, which
    // turns the next answer to false.
    EXPECT_TRUE(SVC::Push().ShouldShowPushPermission());
    EXPECT_TRUE(Player().IsPushOnAppealed);
    EXPECT_FALSE(SVC::Push().ShouldShowPushPermission());
}

}  // namespace
