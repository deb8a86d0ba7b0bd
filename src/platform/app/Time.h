#pragma once
// Frame time, scene time, real time and the time scale.
//
// Scaled (follow the time scale): DeltaTime, ScaledTime, SceneTime (restarts at 0 on every scene load)
// and the fixed steps (one every 0.02 s of scaled time, each advancing physics by FixedDeltaTime()).
// Unscaled: UnscaledDeltaTime, RealTime. In headless runs every frame lasts exactly the driver's --dt,
// so all of these are deterministic. A frame's delta is capped at MaxDeltaTime (1/3 s) so a stall does
// not explode into dozens of fixed steps. Values are read on the main thread.
#include <cstdint>

namespace lf {

class Time {
  public:
    static constexpr float FixedStepSeconds = 0.02f;
    static constexpr float MaxDeltaTime = 1.0f / 3.0f;

    static float DeltaTime();          // scaled duration of this frame
    static float UnscaledDeltaTime();  // real duration of this frame
    static double ScaledTime();        // scaled seconds since start-up
    static double SceneTime();         // scaled seconds since the loaded scene was loaded
    static double RealTime();          // unscaled seconds since start-up
    static float FixedDeltaTime() { return FixedStepSeconds; }
    static std::uint64_t FrameCount();  // frames begun since start-up (the first frame is 1)

    static float TimeScale();
    // Negative or non-finite values are refused (logged); 0 freezes scaled time.
    static void SetTimeScale(float scale);

    // ---- driven by the main loop ----
    // Starts a frame lasting `realSeconds` (capped); returns the scaled delta.
    static float BeginFrame(float realSeconds);
    static void MarkSceneLoaded();
    static void Reset();  // back to zero, time scale 1
};

}  // namespace lf
