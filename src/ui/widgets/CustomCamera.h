#pragma once
// Widens the main camera on screens narrower than the 640 x 1136 design, so the whole design width stays
// visible: when created, f = 1 / ((width / height) / 0.5633803); if f >= 1 the main camera's orthographic
// size is multiplied by f. Wider screens keep the size.
#include "platform/scene/Component.h"

class CustomCamera : public lf::Component {
  public:
    static constexpr float DESIGN_ASPECT = 0.5633803f;  // 640 / 1136
    // The factor for a screen (0 when a side is not positive).
    static float Factor(float width, float height);
    void OnCreate() override;
};
