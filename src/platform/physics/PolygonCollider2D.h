#pragma once
// A convex polygon collider of 3 to 8 points in the object's space (either winding). Non-convex,
// degenerate or oversized point lists are refused (SetPoints returns false and logs; the previous points
// stay).
#include "platform/physics/Collider2D.h"

namespace lf::physics {

class PolygonCollider2D : public Collider2D {
  public:
    static constexpr int MaxPoints = 8;

    const std::vector<glm::vec2>& Points() const { return points_; }
    bool SetPoints(std::vector<glm::vec2> points);

    // Checks a point list in the object's space (count, finite, convex, not degenerate). "" when valid.
    static std::string Validate(const std::vector<glm::vec2>& points);

  protected:
    bool BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                     std::string& error) const override;

  private:
    // A unit square until points are given.
    std::vector<glm::vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace lf::physics
