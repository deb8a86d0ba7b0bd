#pragma once
// A frame-rate label: counts frames and, every time at least 0.5 s of real time have passed since the
// last update, shows frames / elapsed seconds as "{0:00.0} FPS" (e.g. "59.9 FPS", "07.5 FPS").
//
// FpsText is the label's text setter. When it is not set before first activation, the label of its own
// object is taken through FindLabel, which the interface layer sets once (given the object, it returns the
// setter of the object's text label, or an empty function when there is none). Without a label the
// component only counts.
// RealTime reads the real (unscaled) clock, lf::Time::RealTime by default; tests replace it.
#include <functional>
#include <string>

#include "platform/scene/Component.h"

class TQFpsCalculator : public lf::Component {
  public:
    std::function<void(const std::string&)> FpsText;
    int FrameCount = 0;
    float PrevTime = 0.0f;
    std::function<double()> RealTime;

    using TextSetter = std::function<void(const std::string&)>;
    static inline std::function<TextSetter(lf::SceneObject&)> FindLabel;

    // "{0:00.0} FPS": at least two integer digits, one decimal.
    static std::string FormatFps(float fps);

    // When first activated: empty the label, FrameCount = 0, PrevTime = 0.
    void OnFirstActivate() override;
    // Every frame: count, and refresh the label once 0.5 s of real time have passed.
    void OnFrame() override;

  private:
    double Now() const;
};
