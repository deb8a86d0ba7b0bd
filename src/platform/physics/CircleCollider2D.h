#pragma once
// A circle collider: Radius in the object's space (scaled by the larger of the x and y world scales).
#include "platform/physics/Collider2D.h"

namespace lf::physics {

class CircleCollider2D : public Collider2D {
  public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    bool BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                     std::string& error) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace lf::physics
