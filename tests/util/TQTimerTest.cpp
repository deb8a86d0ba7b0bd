/*
 * Checks that starting the timer records both the system clock and the engine's scaled time, which
 * is global and therefore reset before and after.
 */
#include "util/TQTimer.h"

#include <gtest/gtest.h>

#include "platform/app/Time.h"

namespace {

TEST(TQTimer, StartTakesTheWallClockAndTheEngineTime) {
    lf::Time::Reset();
    lf::Time::BeginFrame(0.25f);
    lf::Time::SetTimeScale(2.0f);
    lf::Time::BeginFrame(0.25f);  // 0.25 + 0.5 scaled seconds
    TQTimer timer;
    // Readings on both sides of Start bound the stored time without needing an exact value.
    const auto before = std::chrono::system_clock::now();
    timer.Start();
    const auto after = std::chrono::system_clock::now();
    EXPECT_FLOAT_EQ(timer.CurrentGameTime, static_cast<float>(lf::Time::ScaledTime()));
    EXPECT_FLOAT_EQ(timer.CurrentGameTime, 0.75f);
    EXPECT_GE(timer.ApplicationLaunchRealTime, before);
    EXPECT_LE(timer.ApplicationLaunchRealTime, after);
    lf::Time::Reset();
}

}  // namespace
