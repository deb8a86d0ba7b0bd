/*
 * Collects named values during a run and turns them into one JSON object at its end. Set stores
 * members in a process-wide object, Build puts them after the three standard members, and Line
 * writes the result as text. Clear must run between runs in one process, or old members carry
 * over.
 */
#include "platform/app/HeadlessReport.h"

#include "platform/scene/SceneManager.h"

namespace lf::app {
namespace {
nlohmann::ordered_json& Extra() {
    static nlohmann::ordered_json e = nlohmann::ordered_json::object();
    return e;
}
}  // namespace

void HeadlessReport::Set(const std::string& key, nlohmann::ordered_json value) {
    // Setting a key again replaces its value but keeps its original position.
    Extra()[key] = std::move(value);
}

bool HeadlessReport::Has(const std::string& key) {
    return Extra().contains(key);
}

const nlohmann::ordered_json& HeadlessReport::Extras() {
    return Extra();
}

void HeadlessReport::Clear() {
    Extra() = nlohmann::ordered_json::object();
}

// The standard names are reserved: after Set("frames", 5) the report still shows the frame count
// passed in here.
nlohmann::ordered_json HeadlessReport::Build(std::uint64_t frames) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["frames"] = frames;
    j["scenesLoaded"] = SceneManager::LoadedScenes();
    j["scene"] = SceneManager::ActiveScene().Name();
    for (auto it = Extra().begin(); it != Extra().end(); ++it)
        if (it.key() != "frames" && it.key() != "scenesLoaded" && it.key() != "scene")
            j[it.key()] = it.value();
    return j;
}

std::string HeadlessReport::Line(std::uint64_t frames) {
    // Invalid UTF-8 from a game string must not abort the report.
    return Build(frames).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lf::app
