#pragma once
// The one JSON line a headless run prints on standard output when it ends:
//   {"frames":120,"scenesLoaded":["Demo"],"scene":"Demo", ...members set by the game...}
// The first three members are filled by the driver; other layers add theirs with Set (e.g.
// Set("stageCleared", true); Set("clearFrame", 314)). Members keep the order they were first set in.
#include <nlohmann/json.hpp>
#include <string>

namespace lf::app {

class HeadlessReport {
  public:
    static void Set(const std::string& key, nlohmann::ordered_json value);
    static bool Has(const std::string& key);
    static const nlohmann::ordered_json& Extras();
    static void Clear();
    // The whole line (without the newline).
    static std::string Line(std::uint64_t frames);
    static nlohmann::ordered_json Build(std::uint64_t frames);
};

}  // namespace lf::app
