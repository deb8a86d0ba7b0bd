#include "platform/app/Time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/scene/EngineLog.h"
#include "platform/scene/Runtime.h"

namespace lf {
namespace {
struct TimeState {
    Time::Ticks Delta = 0;     // scaled length of this frame
    Time::Ticks Unscaled = 0;  // real length of this frame
    Time::Ticks Scaled = 0;
    Time::Ticks Real = 0;
    Time::Ticks SceneStart = 0;
    Time::Ticks FixedLeftover = 0;
    std::uint64_t FixedSteps = 0;
    float Scale = 1.0f;
    double ScaleDecimal = 1.0;  // Scale as the decimal it names (see SecondsToTicks)
};
TimeState& S() {
    static TimeState s;
    return s;
}

constexpr double kMaxSeconds = 1e9;

// A float's value as the shortest decimal that reads back as that float ("0.3" for 0.3f).
double FloatAsDecimal(float f) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
    double d = static_cast<double>(f);
    if (written.ec == std::errc()) std::from_chars(buffer, written.ptr, d);
    return d;
}

// The divisors of TicksPerSecond (2^9 * 3^2 * 5^5 * 7^2), largest first: the grids of whole fractions of a
// second (1 s, 1/2 s, ..., 1/60 s, ..., one tick) that the unit holds exactly.
const std::vector<Time::Ticks>& DivisorsOfASecond() {
    static const std::vector<Time::Ticks> divisors = [] {
        std::vector<Time::Ticks> d;
        for (Time::Ticks i = 1; i * i <= Time::TicksPerSecond; ++i)
            if (Time::TicksPerSecond % i == 0) {
                d.push_back(i);
                if (i * i != Time::TicksPerSecond) d.push_back(Time::TicksPerSecond / i);
            }
        std::sort(d.rbegin(), d.rend());
        return d;
    }();
    return divisors;
}

// A non-negative float's seconds as ticks. The float stands for every time that rounds to it (its
// neighbours' midpoints bound them); of the tick counts among those, the one on the coarsest grid of
// DivisorsOfASecond is taken, nearest to the float's own value: 1.0f / 60 (0.01666666753...) is 1/60 s,
// 0.1f is 1/10 s. A float too narrow to hold a whole tick gives its value rounded.
Time::Ticks FloatSecondsToTicks(float f) {
    const double exact = static_cast<double>(f) * static_cast<double>(Time::TicksPerSecond);
    const double below = static_cast<double>(std::nextafter(f, -std::numeric_limits<float>::infinity()));
    const double above = static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity()));
    // Midpoints of two floats and their products with the unit are exact in double (24-bit mantissas).
    const double tps = static_cast<double>(Time::TicksPerSecond);
    const auto first = static_cast<Time::Ticks>(std::ceil((static_cast<double>(f) + below) * 0.5 * tps));
    const auto last = static_cast<Time::Ticks>(std::floor((static_cast<double>(f) + above) * 0.5 * tps));
    if (first > last) return static_cast<Time::Ticks>(std::llround(exact));
    for (const Time::Ticks d : DivisorsOfASecond()) {
        const Time::Ticks lowest = (first + d - 1) / d * d;  // first >= 0
        if (lowest > last) continue;
        const Time::Ticks highest = last / d * d;
        const auto nearest = static_cast<Time::Ticks>(std::llround(exact / static_cast<double>(d))) * d;
        return std::clamp(nearest, lowest, highest);
    }
    return static_cast<Time::Ticks>(std::llround(exact));  // not reached: d = 1 always fits
}
}  // namespace

float Time::DeltaTime() {
    return static_cast<float>(TicksToSeconds(S().Delta));
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(TicksToSeconds(S().Unscaled));
}
double Time::ScaledTime() {
    return TicksToSeconds(S().Scaled);
}
double Time::SceneTime() {
    return TicksToSeconds(S().Scaled - S().SceneStart);
}
double Time::RealTime() {
    return TicksToSeconds(S().Real);
}
std::uint64_t Time::FrameCount() {
    return Runtime::Get().Frame();
}

Time::Ticks Time::DeltaTicks() {
    return S().Delta;
}
Time::Ticks Time::UnscaledDeltaTicks() {
    return S().Unscaled;
}
Time::Ticks Time::ScaledTicks() {
    return S().Scaled;
}
Time::Ticks Time::SceneTicks() {
    return S().Scaled - S().SceneStart;
}
Time::Ticks Time::RealTicks() {
    return S().Real;
}
std::uint64_t Time::FixedStepCount() {
    return S().FixedSteps;
}
Time::Ticks Time::FixedStepLeftover() {
    return S().FixedLeftover;
}

Time::Ticks Time::SecondsToTicks(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    seconds = std::clamp(seconds, -kMaxSeconds, kMaxSeconds);
    const float f = static_cast<float>(seconds);
    if (static_cast<double>(f) == seconds)
        return f < 0.0f ? -FloatSecondsToTicks(-f) : FloatSecondsToTicks(f);
    return static_cast<Ticks>(std::llround(seconds * static_cast<double>(TicksPerSecond)));
}

float Time::TimeScale() {
    return S().Scale;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        detail::EngineWarning("time scale " + std::to_string(scale) + " refused (must be finite and >= 0)");
        return;
    }
    S().Scale = scale;
    S().ScaleDecimal = FloatAsDecimal(scale);
}

float Time::BeginFrame(float realSeconds) {
    auto& s = S();
    Ticks real = std::isfinite(realSeconds) && realSeconds > 0.0f ? SecondsToTicks(realSeconds) : 0;
    real = std::min(real, MaxDeltaTicks);
    Ticks scaled = real;
    if (s.ScaleDecimal != 1.0)
        scaled = static_cast<Ticks>(std::llround(static_cast<double>(real) * s.ScaleDecimal));
    s.Unscaled = real;
    s.Delta = scaled;
    s.Real += real;
    s.Scaled += scaled;
    s.FixedLeftover += scaled;
    return DeltaTime();
}

int Time::TakeFixedSteps(int maxSteps) {
    auto& s = S();
    const Ticks due = s.FixedLeftover / FixedStepTicks;
    const int steps = static_cast<int>(std::min<Ticks>(due, std::max(0, maxSteps)));
    // The backlog beyond the cap is dropped; the time past the last whole step is kept.
    s.FixedLeftover %= FixedStepTicks;
    s.FixedSteps += static_cast<std::uint64_t>(steps);
    return steps;
}

void Time::MarkSceneLoaded() {
    S().SceneStart = S().Scaled;
    S().FixedLeftover = 0;
}

void Time::Reset() {
    S() = TimeState();
}

}  // namespace lf
