#pragma once
// Frame time, scene time, real time, the time scale and the fixed physics steps, kept as exact counts.
//
// Game time is counted in ticks of 1/705,600,000 s (TicksPerSecond), a unit that divides exactly the frame
// times of every common rate (24, 25, 30, 48, 50, 60, 90, 100, 120, 144, 240 Hz) and the 0.02 s physics
// step. Each frame lasts a whole number of ticks (BeginFrame rounds its seconds once, SecondsToTicks) and
// every clock is an integer sum of frames; the seconds that code reads are derived from those sums. So a
// decision made on time (a physics step taken, a routine woken, a delayed call run) depends only on the
// frames that were run and their lengths, never on a float sum, and a headless run replays the same on
// any machine under any load.
//
// Scaled (follow the time scale): DeltaTime, ScaledTime, SceneTime (restarts at 0 on every scene load)
// and the fixed steps. A frame's scaled length is its real length times the time scale, rounded to the
// nearest tick; time scale 0 freezes scaled time and the fixed steps. Unscaled: UnscaledDeltaTime,
// RealTime (ads and audio run on it). A frame's length is capped at MaxDeltaTime (1/3 s) so a stall does
// not explode into dozens of fixed steps.
//
// Fixed steps: the scaled ticks of every frame go into an accumulator; each whole FixedStepTicks (0.02 s)
// in it is one physics step (TakeFixedSteps, at most the loop's cap per frame; a backlog beyond the cap is
// dropped, its phase kept). A scene load empties the accumulator: every scene starts on a whole step, so
// a scene's fixed steps fall on the same of its frames whatever ran before it (with 1/60 s frames: none
// in the scene's first frame, then one in each of the next five, and so on every six frames).
//
// Values are read on the main thread.
#include <cstdint>

namespace lf {

class Time {
  public:
    using Ticks = std::int64_t;
    static constexpr Ticks TicksPerSecond = 705'600'000;
    static constexpr Ticks FixedStepTicks = TicksPerSecond / 50;  // 0.02 s
    static constexpr Ticks MaxDeltaTicks = TicksPerSecond / 3;    // 1/3 s
    static constexpr float FixedStepSeconds = 0.02f;
    static constexpr float MaxDeltaTime = 1.0f / 3.0f;

    static float DeltaTime();          // scaled duration of this frame
    static float UnscaledDeltaTime();  // real duration of this frame
    static double ScaledTime();        // scaled seconds since start-up
    static double SceneTime();         // scaled seconds since the loaded scene was loaded
    static double RealTime();          // unscaled seconds since start-up
    static float FixedDeltaTime() { return FixedStepSeconds; }
    static std::uint64_t FrameCount();  // frames begun since start-up (the first frame is 1)

    // The same clocks as exact counts.
    static Ticks DeltaTicks();              // scaled length of this frame
    static Ticks UnscaledDeltaTicks();      // real length of this frame
    static Ticks ScaledTicks();             // since start-up
    static Ticks SceneTicks();              // since the loaded scene was loaded
    static Ticks RealTicks();               // since start-up
    static std::uint64_t FixedStepCount();  // physics steps taken since start-up
    static Ticks FixedStepLeftover();       // scaled ticks in the accumulator, less than one step

    // Seconds as ticks, rounded to the nearest tick. A value that is exactly a float (a float argument
    // widened to double, such as the frame time or a routine's Seconds) stands for every time that rounds
    // to that float; of those, the one on the coarsest whole fraction of a second is taken, so 1.0f / 60
    // and 0.1f mean 1/60 s and 1/10 s as written, not their binary approximations. Non-finite values
    // give 0; magnitudes are clamped to 10^9 s.
    static Ticks SecondsToTicks(double seconds);
    static double TicksToSeconds(Ticks ticks) {
        return static_cast<double>(ticks) / static_cast<double>(TicksPerSecond);
    }

    static float TimeScale();
    // Negative or non-finite values are refused (logged); 0 freezes scaled time.
    static void SetTimeScale(float scale);

    // ---- driven by the main loop ----
    // Starts a frame lasting `realSeconds` (as SecondsToTicks, capped; negative or non-finite: 0); returns
    // the scaled delta.
    static float BeginFrame(float realSeconds);
    // The physics steps due in this frame, at most `maxSteps`; takes them out of the accumulator (and
    // drops any backlog beyond the cap, keeping the phase).
    static int TakeFixedSteps(int maxSteps);
    // Scene time restarts at 0 and the fixed-step accumulator empties.
    static void MarkSceneLoaded();
    static void Reset();  // back to zero, time scale 1
};

}  // namespace lf
