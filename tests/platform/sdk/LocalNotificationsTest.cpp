// The local-notification stand-in: the record in the private folder, delivery of due notifications while
// the application is paused, and the desktop notifier started without a shell.
#include "platform/sdk/LocalNotifications.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/io/IoTestSupport.h"
#include "platform/io/Paths.h"
#include "support/EngineTest.h"

namespace {

using lf::sdk::LocalNotifications;
using Shown = std::vector<std::pair<std::string, std::string>>;

// Covers the notification record from registration to delivery, with time and display both in the
// hands of the test. Register writes an entry due at the clock's time plus the delay; DeliverDue,
// called directly or by the running engine while it is paused, passes the due ones to the
// notifier, drops them from the record and raises the badge. Here the notifier appends to a list,
// while the derived fixture puts the desktop one back and catches what it starts with a script.
class LocalNotificationsTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        lf::io::Paths::SetDataDir(Dir.Path());
        LocalNotifications::SetClock([this] { return Now; });
        LocalNotifications::SetNotifier([this](const std::string& Title, const std::string& Message) {
            Seen.emplace_back(Title, Message);
        });
    }
    void TearDown() override {
        // Both lambdas capture this fixture, so they are removed before it is destroyed; otherwise
        // the static class would keep calling into a dead object.
        LocalNotifications::SetNotifier({});
        LocalNotifications::SetClock({});
        lf::io::Paths::SetDataDir({});
        EngineTest::TearDown();
    }
    lf::io::test::TempFolder Dir;
    std::int64_t Now = 1000;
    Shown Seen;
};

TEST_F(LocalNotificationsTest, RegisteredNotificationsAreRecordedWithTheirDueTimeAndCancelledTogether) {
    // Register takes the message before the title, while the notifier receives the title first.
    // This entry falls due at 1000 + 60 = 1060.
    LocalNotifications::Register(60, "Come back", "Linefuse");
    LocalNotifications::Register(-5, "Now", "Soon");
    const auto scheduled = LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].Title, "Linefuse");
    EXPECT_EQ(scheduled[0].Message, "Come back");
    EXPECT_EQ(scheduled[0].Delay, 60);
    EXPECT_EQ(scheduled[0].RegisteredAt, 1000);
    EXPECT_EQ(scheduled[0].DueAt, 1060);
    EXPECT_EQ(scheduled[1].DueAt, 1000);  // a negative delay counts as none
    EXPECT_TRUE(std::filesystem::exists(Dir / "local_notifications.json"));

    LocalNotifications::CancelAll();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(LocalNotificationsTest, DueNotificationsAreShownOnceInOrderAndCountedOnTheBadge) {
    LocalNotifications::Register(10, "b", "B");
    LocalNotifications::Register(5, "a", "A");
    LocalNotifications::Register(100, "c", "C");

    // The earliest entry is due at 1000 + 5 = 1005, so one second before that nothing is shown.
    EXPECT_EQ(LocalNotifications::DeliverDue(1004), 0);
    EXPECT_EQ(LocalNotifications::DeliverDue(1010), 2);
    // Entries due together come in the order they were registered, not by due time: B (1010)
    // precedes A (1005). B also shows that an entry is due at its exact second.
    EXPECT_EQ(Seen, (Shown{{"B", "b"}, {"A", "a"}}));
    EXPECT_EQ(LocalNotifications::DeliverDue(1050), 0);  // already delivered ones do not come again
    EXPECT_EQ(LocalNotifications::Badge(), 2);
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_EQ(LocalNotifications::Scheduled()[0].Title, "C");

    LocalNotifications::ClearBadge();
    EXPECT_EQ(LocalNotifications::Badge(), 0);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);  // clearing the badge cancels nothing
}

TEST_F(LocalNotificationsTest, ADamagedRecordReadsAsEmpty) {
    // The array is cut off, so parsing fails. The record then counts as empty, and the next
    // Register starts a new one instead of failing too.
    std::ofstream(Dir / "local_notifications.json") << "[1, 2";
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_EQ(LocalNotifications::Badge(), 0);
    LocalNotifications::Register(1, "m", "t");
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
}

TEST_F(LocalNotificationsTest, NotificationsFallDueOnlyWhileTheApplicationIsPaused) {
    LocalNotifications::Initialize();
    LocalNotifications::Initialize();  // one delivery system, not two
    LocalNotifications::Register(1, "msg", "title");
    // The entry was due at 1001, so from here on only the foreground state holds it back.
    Now = 2000;
    Step(2);
    EXPECT_TRUE(Seen.empty());  // in the foreground nothing is shown

    Driver().GetApp().SetPaused(true);
    Step(2);
    // One entry, although Initialize ran twice and two frames passed while paused.
    EXPECT_EQ(Seen, (Shown{{"title", "msg"}}));
}

// The desktop notifier with a stand-in notify-send on PATH that records its arguments.
class DesktopNotifierTest : public LocalNotificationsTest {
  protected:
    void SetUp() override {
        LocalNotificationsTest::SetUp();
        // An empty notifier replaces the recording one of the base fixture, so delivery goes
        // through the desktop path.
        LocalNotifications::SetNotifier({});
        // Copied into a string because the tests change PATH, and the pointer from getenv need not
        // survive that.
        if (const char* path = std::getenv("PATH")) OldPath = path;
        Bin = Dir / "bin";
        std::filesystem::create_directories(Bin);
        Out = Dir / "args.txt";
        const auto script = Bin / "notify-send";
        // The script writes to a temporary name and renames it at the end, so ReadOut, which waits
        // for the final name, cannot read half the arguments. It calls mv by its full path because
        // the test's PATH holds nothing but this folder.
        std::ofstream(script)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LF_NOTIFY_OUT.tmp\"\n"
               "/bin/mv \"$LF_NOTIFY_OUT.tmp\" \"$LF_NOTIFY_OUT\"\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("LF_NOTIFY_OUT", Out.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", OldPath.c_str(), 1);
        ::unsetenv("LF_NOTIFY_OUT");
        LocalNotificationsTest::TearDown();
    }
    // The notifier runs as a process of its own, so its output may come after DeliverDue returns.
    // This waits at most 300 × 10 ms = 3 s and yields an empty string if the file never appears.
    std::string ReadOut() {
        for (int i = 0; i < 300 && !std::filesystem::exists(Out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(Out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string OldPath;
    std::filesystem::path Bin, Out;
};

TEST_F(DesktopNotifierTest, TextsReachNotifySendAsSeparateArgumentsAfterTheEndOfOptions) {
    ::setenv("PATH", Bin.c_str(), 1);
    // A shell would run both the $(...) and the backticks; the first would leave the file "pwned"
    // behind.
    const std::string hostile = "$(touch " + (Dir / "pwned").string() + "); `id`";
    LocalNotifications::Register(0, hostile, "--help");
    EXPECT_EQ(LocalNotifications::DeliverDue(Now), 1);

    // The script prints one argument per line. The "--" before the title is what makes "--help" a
    // text and not an option.
    EXPECT_EQ(ReadOut(), "--app-name=Linefuse\n--\n--help\n" + hostile + "\n");
    EXPECT_FALSE(std::filesystem::exists(Dir / "pwned"));
}

TEST_F(DesktopNotifierTest, WithoutNotifySendTheNotificationIsOnlyLogged) {
    ::setenv("PATH", (Dir / "empty").c_str(), 1);
    LocalNotifications::Register(0, "m", "t");
    // Nothing can be started from that PATH, yet the entry counts as delivered and leaves the
    // record, so it is not tried again.
    EXPECT_EQ(LocalNotifications::DeliverDue(Now), 1);
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_FALSE(std::filesystem::exists(Out));
}

}  // namespace
