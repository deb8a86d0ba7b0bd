#pragma once
// Marks a belt conveyor. It does nothing of its own: the belt's effect comes from the conveyor surface on
// the same object (speed, speed variation and force scale, set by stage building).
#include "platform/scene/Component.h"

class BeltConveyorObject : public lf::Component {
  public:
    void OnFirstActivate() override {}
};
