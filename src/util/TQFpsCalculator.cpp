/*
 * Counts frames and, once at least half a second has passed, shows their average rate and starts a
 * new window.
 */
#include "util/TQFpsCalculator.h"

#include <cmath>
#include <cstdio>

#include "platform/app/Time.h"

std::string TQFpsCalculator::FormatFps(float fps) {
    if (!std::isfinite(fps) || fps < 0.0f) fps = 0.0f;
    char buf[64];
    // Pads to four characters with zeros: 9.5 becomes "09.5 FPS".
    std::snprintf(buf, sizeof buf, "%04.1f FPS", static_cast<double>(fps));
    return buf;
}

double TQFpsCalculator::Now() const {
    // A clock set in RealTime replaces the platform's.
    return RealTime ? RealTime() : lf::Time::RealTime();
}

void TQFpsCalculator::OnFirstActivate() {
    if (!FpsText && FindLabel) FpsText = FindLabel(Object());
    if (FpsText) FpsText("");
    FrameCount = 0;
    PrevTime = 0.0f;
}

void TQFpsCalculator::OnFrame() {
    ++FrameCount;
    const float now = static_cast<float>(Now());
    const float elapsed = now - PrevTime;
    if (elapsed >= 0.5f) {
        // 30 frames in 0.5 seconds give "60.0 FPS".
        if (FpsText) FpsText(FormatFps(static_cast<float>(FrameCount) / elapsed));
        FrameCount = 0;
        PrevTime = now;
    }
}
