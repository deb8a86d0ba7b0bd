/*
 * Keeps the game's clocks in one static record that BeginFrame advances. The real duration is
 * capped first and scaled second, so the real total also grows by the capped value and falls
 * behind the wall clock after a stall. Scene time is the scaled total minus the mark left by
 * MarkSceneLoaded.
 */
#include "platform/app/Time.h"

#include <cmath>

#include "platform/scene/EngineLog.h"
#include "platform/scene/Runtime.h"

namespace lf {
namespace {
struct TimeState {
    float Delta = 0.0f;
    float Unscaled = 0.0f;
    double Scaled = 0.0;
    double Real = 0.0;
    double SceneStart = 0.0;
    float Scale = 1.0f;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::DeltaTime() {
    return S().Delta;
}
float Time::UnscaledDeltaTime() {
    return S().Unscaled;
}
double Time::ScaledTime() {
    return S().Scaled;
}
double Time::SceneTime() {
    return S().Scaled - S().SceneStart;
}
double Time::RealTime() {
    return S().Real;
}
std::uint64_t Time::FrameCount() {
    return Runtime::Get().Frame();
}
float Time::TimeScale() {
    return S().Scale;
}

void Time::SetTimeScale(float scale) {
    // NaN passes a plain "< 0" test and would turn the scaled total into NaN until Reset.
    if (!std::isfinite(scale) || scale < 0.0f) {
        detail::EngineWarning("time scale " + std::to_string(scale) + " refused (must be finite and >= 0)");
        return;
    }
    S().Scale = scale;
}

float Time::BeginFrame(float realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0.0f) realSeconds = 0.0f;
    if (realSeconds > MaxDeltaTime) realSeconds = MaxDeltaTime;
    auto& s = S();
    s.Unscaled = realSeconds;
    // A 2 s stall at scale 2 gives 1/3 s unscaled but 2/3 s scaled.
    s.Delta = realSeconds * s.Scale;
    s.Scaled += s.Delta;
    s.Real += realSeconds;
    return s.Delta;
}

void Time::MarkSceneLoaded() {
    S().SceneStart = S().Scaled;
}

void Time::Reset() {
    S() = TimeState();
}

}  // namespace lf
