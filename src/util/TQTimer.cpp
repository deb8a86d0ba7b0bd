/*
 * Stamps wall-clock launch time and the engine's scaled time together.
 */
#include "util/TQTimer.h"

#include "platform/app/Time.h"

void TQTimer::Start() {
    ApplicationLaunchRealTime = std::chrono::system_clock::now();
    CurrentGameTime = static_cast<float>(lf::Time::ScaledTime());
}
