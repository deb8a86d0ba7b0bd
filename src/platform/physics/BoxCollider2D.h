#pragma once
// A box-shaped collider: Size (width, height) in the object's space, centred on the offset.
#include "platform/physics/Collider2D.h"

namespace lf::physics {

class BoxCollider2D : public Collider2D {
  public:
    glm::vec2 Size() const { return size_; }
    void SetSize(glm::vec2 size);

  protected:
    bool BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                     std::string& error) const override;

  private:
    glm::vec2 size_{1.0f, 1.0f};
};

}  // namespace lf::physics
