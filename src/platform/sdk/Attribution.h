#pragma once
// The attribution SDK: sessions and retention events of the player. The desktop stand-in records every
// call as a line of events.jsonl (AttributionEventLog.h); nothing leaves the machine.
#include <string>
#include <utility>
#include <vector>

namespace lf::sdk {

// Event parameters in the order given.
using EventParameters = std::vector<std::pair<std::string, std::string>>;

class Attribution {
  public:
    // Starts the SDK (once; later calls do nothing). Events sent before are still recorded.
    static void Initialize();
    static bool IsInitialized();

    // A session runs while the application is in the foreground: start it on resume, end it on pause.
    static void StartSession();
    static void EndSession();
    static bool IsSessionActive();

    // One retention event with its parameters.
    static void SendEvent(const std::string& Name, const EventParameters& Parameters);

    // Forgets the started state and session (tests).
    static void ResetForTests();
};

}  // namespace lf::sdk
