/*
 * Moves from idle through starting to initialised, and turns events into JSON records for
 * AttributionEventLog. Initialize posts Complete to the main thread; until it has run, ActivateApp
 * and LogAppEvent drop their events rather than queue them. All state sits in one static object.
 */
#include "platform/sdk/Social.h"

#include <memory>
#include <utility>

#include "platform/scene/MainThread.h"
#include "platform/sdk/AttributionEventLog.h"

namespace lf::sdk {

namespace {
struct SocialState {
    bool Initialized = false;
    bool Starting = false;
    // Bumped by ResetForTests so that a completion queued before a reset is dropped.
    int Generation = 0;
    std::function<void()> OnInitComplete;
    std::function<void(bool)> OnVisibilityChanged;
};
SocialState& State() {
    static SocialState state;
    return state;
}

void Record(const std::string& Name, std::optional<float> Value, const EventParameters& Parameters) {
    nlohmann::ordered_json line;
    line["sdk"] = "social";
    line["name"] = Name;
    // A missing value leaves the key out, so it stays distinct from a recorded 0.
    if (Value) line["value"] = *Value;
    // Made an object explicitly, so that an event without parameters records {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : Parameters) params[key] = value;
    line["parameters"] = std::move(params);
    AttributionEventLog::Append(std::move(line));
}

void Complete(int Generation) {
    auto& state = State();
    // Starting guards against a second completion: after CompleteInitializationForTests the posted
    // call still has the right generation but finds Starting false.
    if (Generation != state.Generation || !state.Starting) return;
    state.Starting = false;
    // Set before the callback runs, so that the callback can already log events.
    state.Initialized = true;
    Record("initialize", std::nullopt, {});
    // The callback may call back into the SDK; run a copy.
    auto done = state.OnInitComplete;
    if (done) done();
}
}  // namespace

bool Social::IsInitialized() {
    return State().Initialized;
}

void Social::Initialize(std::function<void()> OnInitComplete,
                        std::function<void(bool IsGameShown)> OnVisibilityChanged) {
    auto& state = State();
    // Replaced before the early return: while starting, the newest OnInitComplete is the one that
    // runs; once initialised, a new one is stored but not called.
    state.OnInitComplete = std::move(OnInitComplete);
    state.OnVisibilityChanged = std::move(OnVisibilityChanged);
    if (state.Initialized || state.Starting) return;
    state.Starting = true;
    const int generation = state.Generation;
    MainThread::Post([generation] { Complete(generation); });
}

void Social::ActivateApp() {
    if (!State().Initialized) return;
    Record("activate_app", std::nullopt, {});
}

void Social::LogAppEvent(const std::string& EventName, std::optional<float> ValueToSum,
                         const EventParameters& Parameters) {
    if (!State().Initialized) return;
    Record(EventName, ValueToSum, Parameters);
}

void Social::CompleteInitializationForTests() {
    Complete(State().Generation);
}

void Social::ResetForTests() {
    // Taken before the reset clears it. From generation 0 the state ends at 1, so a completion
    // posted with 0 no longer matches.
    const int next = State().Generation + 1;
    State() = {};
    State().Generation = next;
}

}  // namespace lf::sdk
