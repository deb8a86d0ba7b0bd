#pragma once
// Swings a moving block to and fro along a straight line by driving the velocity of the 2D body on its
// object (the template makes that body kinematic, so it follows the velocity it is given exactly).
//
// When first activated: the body's rotation is frozen and its angular velocity set to 0. Every frame:
//   sumTime  <- sumTime + frame time x Speed x 0.5
//   theta    <- InitPhase + pi x sumTime                     (radians)
//   velocity <- (DegreeOfVibrationX x cos theta, DegreeOfVibrationY x cos theta)
// so one full cycle takes 4 / Speed seconds and the block swings 2 x DegreeOfVibrationX / (pi x Speed)
// either side of the centre of its path along x (likewise along y). Without a body it does nothing.
//
// Stage building sets Speed, DegreeOfVibrationX, DegreeOfVibrationY and InitPhase from the "MoveBlock"
// entry's parameters p0 to p3 before the component is first activated.
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf::physics {
class Rigidbody2D;
}

class ThereAndBackObject : public lf::Component {
  public:
    float Speed = 1.0f;
    float DegreeOfVibrationX = 10.0f;
    float DegreeOfVibrationY = 10.0f;
    float InitPhase = 0.0f;  // radians
    float sumTime = 0.0f;

    void OnFirstActivate() override;
    void OnFrame() override;

    // The velocity for the current sumTime (what the body is given every frame).
    glm::vec2 CurrentVelocity() const;

  private:
    lf::Handle<lf::physics::Rigidbody2D> body_;
};
