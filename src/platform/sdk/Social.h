#pragma once
// The social-platform SDK: initialisation, the app-activation report and its standard app events. The
// desktop stand-in completes its initialisation on the main thread at the next routine pass (as the
// phone SDK calls back later) and records every event as a line of events.jsonl (AttributionEventLog.h).
#include <functional>
#include <optional>
#include <string>

#include "platform/sdk/Attribution.h"

namespace lf::sdk {

class Social {
  public:
    // Names of the SDK's standard event and parameters.
    static constexpr const char* EventCompletedTutorial = "completed_tutorial";
    static constexpr const char* ParameterContentId = "content_id";
    static constexpr const char* ParameterDescription = "description";
    static constexpr const char* ParameterSuccess = "success";

    static bool IsInitialized();

    // Starts the SDK. OnInitComplete runs once it is initialised. OnVisibilityChanged(IsGameShown) runs
    // with false when the SDK covers the game with its own screen and with true when the game is shown
    // again (the stand-in never covers the game). A second call while starting or started only
    // replaces the callbacks.
    static void Initialize(std::function<void()> OnInitComplete,
                           std::function<void(bool IsGameShown)> OnVisibilityChanged);

    // Reports that the application was activated; ignored before initialisation.
    static void ActivateApp();

    // One app event with an optional value to sum; ignored before initialisation.
    static void LogAppEvent(const std::string& EventName, std::optional<float> ValueToSum,
                            const EventParameters& Parameters);

    // Completes a pending initialisation at once (tests without a main loop) ...
    static void CompleteInitializationForTests();
    // ... and forgets everything.
    static void ResetForTests();
};

}  // namespace lf::sdk
