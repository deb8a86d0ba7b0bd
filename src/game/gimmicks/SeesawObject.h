#pragma once
// Prepares a seesaw's bar: when first activated the rotation of the 2D body on its object is unfrozen, so
// that the bar can tilt about its hinge. The template keeps the rotation frozen until then, so nothing
// tips while the stage is being built.
#include "platform/scene/Component.h"

class SeesawObject : public lf::Component {
  public:
    void OnFirstActivate() override;
};
