#pragma once
// Spins a conveyor's gear wheel: every frame its object turns about the world z axis by
// 360 x frame time x Speed degrees (Speed in turns per second, positive counter-clockwise). Purely visual:
// a gear carries no body or shape of its own.
//
// Stage building sets Speed from the conveyor's p2 (negated on the plain belt, as is on the hook conveyor).
#include "platform/scene/Component.h"

class GearObject : public lf::Component {
  public:
    float Speed = 1.0f;

    void OnFrame() override;
};
