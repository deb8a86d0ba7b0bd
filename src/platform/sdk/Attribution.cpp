/*
 * Turns attribution calls into JSON objects and hands them to AttributionEventLog. Two static
 * flags drop repeated starts and ends; SendEvent checks neither, so events are logged in any
 * state.
 */
#include "platform/sdk/Attribution.h"

#include "platform/sdk/AttributionEventLog.h"

namespace lf::sdk {

namespace {
struct AttributionState {
    bool Initialized = false;
    bool SessionActive = false;
};
AttributionState& State() {
    static AttributionState state;
    return state;
}

void Record(const std::string& Name, const EventParameters& Parameters) {
    nlohmann::ordered_json line;
    line["sdk"] = "attribution";
    line["name"] = Name;
    // Starting from an explicit object makes an event without parameters log {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Parameters keep their given order. A repeated key keeps its first place but takes the last
    // value.
    for (const auto& [key, value] : Parameters) params[key] = value;
    line["parameters"] = std::move(params);
    AttributionEventLog::Append(std::move(line));
}
}  // namespace

void Attribution::Initialize() {
    if (State().Initialized) return;
    State().Initialized = true;
    Record("initialize", {});
}

bool Attribution::IsInitialized() {
    return State().Initialized;
}

void Attribution::StartSession() {
    if (State().SessionActive) return;
    State().SessionActive = true;
    Record("session_start", {});
}

void Attribution::EndSession() {
    if (!State().SessionActive) return;
    State().SessionActive = false;
    Record("session_end", {});
}

bool Attribution::IsSessionActive() {
    return State().SessionActive;
}

void Attribution::SendEvent(const std::string& Name, const EventParameters& Parameters) {
    Record(Name, Parameters);
}

void Attribution::ResetForTests() {
    // Clears the flags without writing a session_end line.
    State() = {};
}

}  // namespace lf::sdk
