#pragma once
// The desktop stand-ins of the attribution and social-platform SDKs write what they are told as one JSON
// line per call to "events.jsonl" in the private data folder, so a tester can follow the analytics of a
// run with `tail -f`. Each line is an object with the members "sdk", "name", "parameters" and "time"
// (seconds of the clock set with SetClock: the game installs its server-corrected clock; until then the
// device clock), plus "value" for social events that carry a value to sum.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

namespace lf::sdk {

class AttributionEventLog {
  public:
    using Clock = std::function<std::int64_t()>;

    // Appends one line. A file that cannot be written costs the line and one warning, nothing else.
    static void Append(nlohmann::ordered_json Line);

    // The time source of the "time" member; an empty function returns to the device clock.
    static void SetClock(Clock Now);
    static std::int64_t Now();

    // DataDir()/"events.jsonl".
    static std::filesystem::path FilePath();
};

}  // namespace lf::sdk
