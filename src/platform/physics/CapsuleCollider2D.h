#pragma once
// A capsule collider: Size (width, height) in the object's space, rounded at both ends along Direction.
// Built as a box and two circles on the same body; a capsule whose length is not above its thickness is a
// single circle of that thickness.
#include "platform/physics/Collider2D.h"

namespace lf::physics {

enum class CapsuleDirection { Vertical, Horizontal };

class CapsuleCollider2D : public Collider2D {
  public:
    glm::vec2 Size() const { return size_; }
    void SetSize(glm::vec2 size);
    CapsuleDirection Direction() const { return direction_; }
    void SetDirection(CapsuleDirection direction);

  protected:
    bool BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                     std::string& error) const override;

  private:
    glm::vec2 size_{0.5f, 1.0f};
    CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

}  // namespace lf::physics
