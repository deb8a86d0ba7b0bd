/*
 * Stamps each JSON object with the time and appends it to a file opened afresh for every call, so
 * nothing stays open between calls.
 */
#include "platform/sdk/AttributionEventLog.h"

#include <chrono>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/io/Paths.h"
#include "platform/scene/EngineLog.h"

namespace lf::sdk {

namespace {
AttributionEventLog::Clock& ClockSlot() {
    static AttributionEventLog::Clock clock;
    return clock;
}
}  // namespace

void AttributionEventLog::SetClock(Clock Now) {
    ClockSlot() = std::move(Now);
}

std::int64_t AttributionEventLog::Now() {
    // An empty function tests false, which selects the device clock in whole seconds since the
    // epoch.
    if (const auto& clock = ClockSlot()) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::filesystem::path AttributionEventLog::FilePath() {
    return io::Paths::DataDir() / "events.jsonl";
}

// Line must be an object or null, and an existing "time" member is overwritten. Invalid UTF-8 is
// replaced in the dump, where the default would throw.
void AttributionEventLog::Append(nlohmann::ordered_json Line) {
    Line["time"] = Now();
    const auto file = FilePath();
    if (auto made = io::Paths::EnsureDir(file.parent_path()); !made) {
        detail::EngineWarning("event log: " + made.Error());
        return;
    }
    // One write of the whole line (with its newline) in append mode keeps lines whole.
    const std::string text = Line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::ofstream out(file, std::ios::binary | std::ios::app);
    // The flush is part of the test because a buffered write may fail only then.
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
        detail::EngineWarning("event log: cannot append to " + file.string());
}

}  // namespace lf::sdk
