#pragma once
// The game timer, a plain object owned by the application manager: when the application was launched
// (wall clock) and the engine's game time at that moment.
#include <chrono>

class TQTimer {
  public:
    std::chrono::system_clock::time_point ApplicationLaunchRealTime{};
    float CurrentGameTime = 0.0f;  // engine seconds (scaled time since start-up)

    // Start step: ApplicationLaunchRealTime = now, CurrentGameTime = the engine's time.
    void Start();
};
