#include "game/HintTimer.h"

#include <cmath>

#include "data/stage/GlobalTag.h"
#include "data/stage/HintsFromSolution.h"
#include "platform/app/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

const lf::Color HintTimer::NowColor = lf::Color::FromHex(0xFFD93D);

namespace {

int FinishedLines() {
    int n = 0;
    for (lf::SceneObject* line : lf::SceneObject::FindAllWithTag(GlobalTag::LineGroup))
        n += line->GetComponent<lf::physics::Rigidbody2D>() != nullptr;
    return n;
}

}  // namespace

HintTimer::Phase HintTimer::PhaseAt(double now, int lines, double anchor) const {
    if (lines > AfterLines) return Phase::Shown;  // drawn (or the player has moved on)
    if (lines < AfterLines) return Phase::Waiting;
    double t = now - (AfterLines == 0 ? 0.0 : anchor) - Seconds;  // 0 at the moment
    if (Period > 0.0f && t > HintsFromSolution::WindowAfter) {
        // The same moment a whole number of periods later: the next window to come, or the open one.
        t -= Period * std::floor((t + HintsFromSolution::WindowBefore) / Period);
        if (t > HintsFromSolution::WindowAfter) t -= Period;
    }
    if (t < -HintsFromSolution::WindowBefore) return Phase::Waiting;
    if (t <= HintsFromSolution::WindowAfter) return Phase::Now;
    return Phase::Shown;
}

void HintTimer::OnFrame() {
    const double now = lf::Time::SceneTime();
    const int lines = FinishedLines();
    // The anchor is the first frame that sees the AfterLines-th line finished (or, for a hint first shown
    // when it already was, the first frame this hint runs).
    if (lines >= AfterLines && (lines_ < AfterLines)) anchor_ = now;
    lines_ = lines;
    phase_ = PhaseAt(now, lines, anchor_);

    auto* sprite = Object().GetComponent<lf::SpriteRenderer>();
    if (!sprite) return;
    if (baseSize_.y <= 0.0f) baseSize_ = sprite->Size;
    sprite->Size = baseSize_;
    switch (phase_) {
        case Phase::Waiting:
            sprite->SetColor(lf::Color(1.0f, 1.0f, 1.0f, WaitingAlpha));
            break;
        case Phase::Now: {
            // Pulses about three times a second between 0.6 and 1.
            const float pulse = 0.8f + 0.2f * static_cast<float>(std::sin(now * 2.0 * 3.14159265358979 * 3.0));
            lf::Color c = NowColor;
            c.a = pulse;
            sprite->SetColor(c);
            sprite->Size.y = baseSize_.y * (1.0f + 2.0f * (pulse - 0.6f));  // up to 1.8 times as thick
            break;
        }
        case Phase::Shown:
            sprite->SetColor(lf::Color(1.0f, 1.0f, 1.0f, ShownAlpha));
            break;
    }
}
