#pragma once
// The local-notification plug-in: notifications scheduled with a delay in seconds, cancelled all at
// once, and the application icon's badge. The desktop stand-in keeps the scheduled notifications in
// "local_notifications.json" in the private data folder:
//   {"badge": n, "scheduled": [{"title", "message", "delay", "registered_at", "due_at"}, ...]}
// (times in seconds of the device clock). While the application is paused, a notification that falls
// due is handed to the notifier and counted on the badge; the default notifier shows it with the
// desktop's notify-send when it is on PATH (started directly with an argument vector, no shell) and
// otherwise writes a log line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lf::sdk {

struct LocalNotification {
    std::string Title;
    std::string Message;
    std::int64_t Delay = 0;
    std::int64_t RegisteredAt = 0;
    std::int64_t DueAt = 0;
};

class LocalNotifications {
  public:
    using Notifier = std::function<void(const std::string& Title, const std::string& Message)>;

    // Starts the plug-in (once): from then on, due notifications are delivered while the running
    // application is paused.
    static void Initialize();

    // Schedules one notification, Delay seconds from now (a negative delay counts as 0).
    static void Register(std::int64_t Delay, const std::string& Message, const std::string& Title);
    static void CancelAll();
    static void ClearBadge();

    static std::vector<LocalNotification> Scheduled();
    static int Badge();

    // Delivers and removes every scheduled notification due at Now (device seconds); returns how many.
    // Called each frame while the application is paused; callable directly.
    static int DeliverDue(std::int64_t Now);

    // Replaces the notifier; an empty function restores the desktop one. Tests set their own so that
    // nothing pops up.
    static void SetNotifier(Notifier Show);
    // The device clock used for due times (seconds); an empty function restores it.
    static void SetClock(std::function<std::int64_t()> Now);
};

}  // namespace lf::sdk
