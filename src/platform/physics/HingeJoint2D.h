#pragma once
// A hinge that pins the body on its object to the static world at a point, around which the body can turn
// (a seesaw on its pivot). The pivot is the object's point `Anchor` (object space), fixed in the world where
// it is when the hinge is made; optional limits keep the turn between two angles. The hinge is made at
// the next physics sync point once the object has a body, and is removed with the component, the body, or
// while either is disabled.
#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace lf::physics {

namespace detail {
struct JointRecord;
class World;
}  // namespace detail

class HingeJoint2D : public Component {
  public:
    ~HingeJoint2D() override;

    glm::vec2 Anchor() const { return anchor_; }
    void SetAnchor(glm::vec2 anchor);
    bool UseLimits() const { return useLimits_; }
    // Angles in degrees relative to the rotation when the hinge was made; lower <= upper.
    void SetLimits(float lowerDegrees, float upperDegrees);
    void SetUseLimits(bool use);
    float LowerAngle() const { return lower_; }
    float UpperAngle() const { return upper_; }
    // True while the hinge exists in the physics world.
    bool IsConnected() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class detail::World;
    void MarkChanged();
    detail::JointRecord* record_ = nullptr;
    glm::vec2 anchor_{0.0f};
    bool useLimits_ = false;
    float lower_ = 0.0f, upper_ = 0.0f;
};

}  // namespace lf::physics
