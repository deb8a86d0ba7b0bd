#pragma once
// When to draw a hint drawing's line, on a stage about timing: the hint carries the moment of its stroke
// in the recorded solution (HintsFromSolution: seconds, counted from the stage's start or from the finish
// of the player's n-th line, repeating after a period), and shows it. Before the moment the drawing is
// faint; from WindowBefore before it to WindowAfter after it, the window the verifier proves, it turns
// bright yellow and pulses, thicker ("draw now"); after it, or once the player's lines are past it, it looks like
// any hint again. With a period the moment comes round again, and the drawing waits faint in between.
// The line count is the board's finished lines (objects tagged "LineGroup" that carry a body).
#include "platform/render/Color.h"
#include "platform/scene/Component.h"

class HintTimer : public lf::Component {
  public:
    enum class Phase { Waiting, Now, Shown };

    float Seconds = 0.0f;
    int AfterLines = 0;
    float Period = 0.0f;

    static const lf::Color NowColor;   // the pulse's colour
    static constexpr float WaitingAlpha = 0.18f;
    static constexpr float ShownAlpha = 0.55f;  // the hint template's own look

    void OnFrame() override;

    Phase Current() const { return phase_; }
    // The phase at scene time `now` with `lines` finished lines, the AfterLines-th of them finished at
    // `anchor` (ignored while lines < AfterLines).
    Phase PhaseAt(double now, int lines, double anchor) const;

  private:
    Phase phase_ = Phase::Waiting;
    int lines_ = -1;        // finished lines seen on the last frame (-1: none looked at yet)
    double anchor_ = 0.0;   // scene time at which the AfterLines-th line was seen finished
    glm::vec2 baseSize_{0.0f};  // the drawing's size as stage building set it
};
