#pragma once
// Fits its own rectangle into the device's safe area when created: the safe area (pixels) is made 50
// pixels taller at the top (into the notch), and the rectangle's minimum and maximum anchors are clamped,
// each coordinate separately, into that area as fractions of the screen. Anchors already inside stay.
//
// On the desktop the safe area is the whole window, unless the setting LINEFUSE_SAFE_AREA_INSETS (an
// environment variable "left,top,right,bottom" in pixels, e.g. "0,88,0,68") gives insets, so the notch
// behaviour can be seen and tested; ApplyInsetsSetting reads it.
#include <string>

#include "platform/scene/Component.h"

class SafeAreaBounds : public lf::Component {
  public:
    static constexpr float NOTCH_EXTRA = 50.0f;

    void OnCreate() override;

    // Sets lf::Screen's safe area from "left,top,right,bottom" insets; false (nothing changed) when the
    // text is not four non-negative numbers that leave a non-empty area.
    static bool ApplyInsets(const std::string& insets);
    // ApplyInsets with the environment setting, when it is set.
    static bool ApplyInsetsSetting();
};
