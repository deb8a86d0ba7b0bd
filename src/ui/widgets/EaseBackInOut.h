#pragma once
// Pop-in effect: the object's scale is 0 when the component is created; every frame UpdateTime grows by
// the frame time times Speed and the uniform scale follows the back-ease-in-out curve at UpdateTime;
// when UpdateTime reaches 1 the component removes itself, leaving the scale as last set. With the
// defaults the effect lasts 0.3 s and starts 40 % into the curve, overshooting past 1 near its end.
#include "platform/scene/Component.h"

class EaseBackInOut : public lf::Component {
  public:
    float UpdateTime = 0.4f;
    float Speed = 2.0f;

    void OnCreate() override;
    void OnFrame() override;
};
