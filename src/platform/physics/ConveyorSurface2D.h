#pragma once
// A conveyor surface: drives bodies that touch the colliders of its object along the surface.
//
// The surface moves at Speed (world units per second; positive runs clockwise around the shape, so a body
// resting on top of an unrotated belt is carried towards +x), plus a random amount between 0 and
// SpeedVariation drawn per contact and step from the world's seeded generator (deterministic replays).
// ForceScale (0..1) scales the friction through which the surface drives a body: 1 drives with the full
// friction of the two shapes, 0 not at all. Bodies touching a running surface are kept awake.
#include "platform/scene/Component.h"

namespace lf::physics {

class ConveyorSurface2D : public Component {
  public:
    float Speed() const { return speed_; }
    void SetSpeed(float speed);
    float SpeedVariation() const { return speedVariation_; }
    void SetSpeedVariation(float variation);
    float ForceScale() const { return forceScale_; }
    void SetForceScale(float scale);  // clamped to 0..1

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float speed_ = 0.0f;
    float speedVariation_ = 0.0f;
    float forceScale_ = 1.0f;
};

}  // namespace lf::physics
