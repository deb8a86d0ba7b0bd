/*
 * Keeps scheduled notifications and the badge count in a JSON file, which is the only copy: each
 * operation loads the record, changes it and writes it back, so the schedule survives a restart. A
 * frame system polls while the application is paused and hands due entries to the notifier, by
 * default a child process per notification. In-process state is limited to the two replaceable
 * hooks (notifier and clock) and the children still to be reaped.
 */
#include "platform/sdk/LocalNotifications.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/app/App.h"
#include "platform/app/FrameSystem.h"
#include "platform/app/Process.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/scene/EngineLog.h"

namespace lf::sdk {

namespace {

struct Record {
    int Badge = 0;
    std::vector<LocalNotification> Scheduled;
};

struct NotificationState {
    LocalNotifications::Notifier Show;
    std::function<std::int64_t()> Clock;
    std::vector<pid_t> Children;  // notify-send processes not yet reaped
};
// Built on first use, so the setters also work from another file's static initialisation.
NotificationState& State() {
    static NotificationState state;
    return state;
}

std::filesystem::path RecordFile() {
    return io::Paths::DataDir() / "local_notifications.json";
}

// Wall-clock seconds rather than a steady clock, because the due times are stored in a file and
// must still compare correctly after a restart.
std::int64_t DeviceNow() {
    if (State().Clock) return State().Clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A value of the wrong type counts as missing: 1.5 or "5" gives the fallback, without an
// exception.
std::int64_t IntOr(const nlohmann::json& Object, const char* Key, std::int64_t Fallback) {
    const auto it = Object.find(Key);
    return it != Object.end() && it->is_number_integer() ? it->get<std::int64_t>() : Fallback;
}
std::string TextOr(const nlohmann::json& Object, const char* Key) {
    const auto it = Object.find(Key);
    return it != Object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing or damaged record reads as empty: nothing scheduled, no badge.
Record Load() {
    Record record;
    const auto file = RecordFile();
    if (!io::Files::Exists(file)) return record;
    auto text = io::Files::ReadText(file, 4 << 20);
    if (!text) return record;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // leaves by the next check.
    const auto parsed = nlohmann::json::parse(text.Value(), nullptr, false);
    if (!parsed.is_object()) return record;
    record.Badge = static_cast<int>(IntOr(parsed, "badge", 0));
    const auto list = parsed.find("scheduled");
    if (list == parsed.end() || !list->is_array()) return record;
    for (const auto& item : *list) {
        // A bad entry is skipped on its own, so the rest of the schedule is kept.
        if (!item.is_object()) continue;
        LocalNotification n;
        n.Title = TextOr(item, "title");
        n.Message = TextOr(item, "message");
        n.Delay = IntOr(item, "delay", 0);
        n.RegisteredAt = IntOr(item, "registered_at", 0);
        // An entry without a due time gets it rebuilt from the other two: registered at 1000 with
        // delay 60 gives 1060.
        n.DueAt = IntOr(item, "due_at", n.RegisteredAt + n.Delay);
        record.Scheduled.push_back(std::move(n));
    }
    return record;
}

// Rewrites the whole file from the record. The ordered JSON type keeps the keys in the order they
// are set here.
void Save(const Record& record) {
    nlohmann::ordered_json out;
    out["badge"] = record.Badge;
    out["scheduled"] = nlohmann::ordered_json::array();
    for (const auto& n : record.Scheduled) {
        nlohmann::ordered_json item;
        item["title"] = n.Title;
        item["message"] = n.Message;
        item["delay"] = n.Delay;
        item["registered_at"] = n.RegisteredAt;
        item["due_at"] = n.DueAt;
        out["scheduled"].push_back(std::move(item));
    }
    // Titles and messages may hold invalid UTF-8. The replace handler writes a substitute
    // character where the default one would throw.
    const std::string text = out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (auto written = io::Files::WriteAtomic(RecordFile(), text); !written)
        detail::EngineWarning("local notifications: cannot record: " + written.Error());
}

// Polls each child without blocking. waitpid returns 0 while the child still runs, so it stays
// listed; its pid (finished) or -1 (nothing to wait for) removes it. Continuing from erase's
// result keeps the iterator valid.
void ReapChildren() {
    auto& children = State().Children;
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        const pid_t done = waitpid(*it, &status, WNOHANG);
        it = (done == 0) ? it + 1 : children.erase(it);
    }
}

// Shows one notification on the desktop: notify-send with the texts as separate arguments after "--",
// so that no text is taken for an option and nothing passes through a shell.
void DesktopNotifier(const std::string& Title, const std::string& Message) {
    ReapChildren();
    if (app::FindProgram("notify-send").empty()) {
        detail::EngineWarning("local notification (no desktop notifier): " + Title + ": " + Message);
        return;
    }
    std::string error;
    const pid_t pid = app::StartProgram({"notify-send", "--app-name=Linefuse", "--", Title, Message}, error);
    if (pid < 0) {
        detail::EngineWarning("local notification: " + error + ": " + Title + ": " + Message);
        return;
    }
    // Kept so that a later ReapChildren collects the exit status; until then a finished child
    // stays a zombie.
    State().Children.push_back(pid);
}

// Delivers due notifications while the running application is paused (in the background).
class LocalNotificationSystem : public app::FrameSystem {
  public:
    void OnBeginFrame() override {
        auto* app = app::App::Current();
        if (app && app->IsPaused()) {
            // Due times are whole seconds: look at the record once per second, not every frame.
            const std::int64_t now = DeviceNow();
            // Compares for difference, not for greater, so the check goes on when the device clock
            // is set back.
            if (now != lastCheck_) {
                lastCheck_ = now;
                LocalNotifications::DeliverDue(now);
            }
        }
        // Outside the pause test, so children started in the background are still collected after
        // the application resumes.
        if (!State().Children.empty()) ReapChildren();
    }

  private:
    // A value no real clock reads, so the first paused frame does a check.
    std::int64_t lastCheck_ = INT64_MIN;
};

}  // namespace

void LocalNotifications::Initialize() {
    // The lookup makes repeated calls add no second system.
    if (!app::FrameSystems::Find<LocalNotificationSystem>())
        app::FrameSystems::Add(std::make_shared<LocalNotificationSystem>());
}

void LocalNotifications::Register(std::int64_t Delay, const std::string& Message, const std::string& Title) {
    auto record = Load();
    LocalNotification n;
    n.Title = Title;
    n.Message = Message;
    n.Delay = Delay < 0 ? 0 : Delay;
    n.RegisteredAt = DeviceNow();
    n.DueAt = n.RegisteredAt + n.Delay;
    record.Scheduled.push_back(std::move(n));
    Save(record);
}

void LocalNotifications::CancelAll() {
    auto record = Load();
    // Skips the write when there is nothing to cancel. Without a file it goes on and creates an
    // empty record.
    if (record.Scheduled.empty() && io::Files::Exists(RecordFile())) return;
    record.Scheduled.clear();
    Save(record);
}

void LocalNotifications::ClearBadge() {
    auto record = Load();
    // Same rule as CancelAll: a badge already at 0 costs no write unless the file has yet to be
    // created.
    if (record.Badge == 0 && io::Files::Exists(RecordFile())) return;
    record.Badge = 0;
    Save(record);
}

std::vector<LocalNotification> LocalNotifications::Scheduled() {
    return Load().Scheduled;
}

int LocalNotifications::Badge() {
    return Load().Badge;
}

// Splits the schedule at Now, inclusive, keeping registration order in both halves. With Now 100
// and due times 130, 90 and 100, the entries for 90 and 100 are shown, 130 stays, and a badge of 2
// becomes 4.
int LocalNotifications::DeliverDue(std::int64_t Now) {
    if (!io::Files::Exists(RecordFile())) return 0;
    auto record = Load();
    std::vector<LocalNotification> due, pending;
    for (auto& n : record.Scheduled) (n.DueAt <= Now ? due : pending).push_back(std::move(n));
    if (due.empty()) return 0;
    record.Scheduled = std::move(pending);
    record.Badge += static_cast<int>(due.size());
    // Recorded before showing, so a notifier that fails cannot deliver the same one twice.
    Save(record);
    // A copy, so a notifier that calls SetNotifier does not destroy the function being run.
    const auto show = State().Show ? State().Show : Notifier(DesktopNotifier);
    for (const auto& n : due) show(n.Title, n.Message);
    return static_cast<int>(due.size());
}

void LocalNotifications::SetNotifier(Notifier Show) {
    State().Show = std::move(Show);
}

void LocalNotifications::SetClock(std::function<std::int64_t()> Now) {
    State().Clock = std::move(Now);
}

}  // namespace lf::sdk
