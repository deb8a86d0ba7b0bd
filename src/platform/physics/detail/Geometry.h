#pragma once
// Engine-internal: plain geometry of shapes handed from the colliders to the world, and the checks that
// keep degenerate or non-finite numbers away from Box2D (whose assertions abort the process).
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace lf::physics::detail {

// 2D affine map p' = L p + T (L column-major: L[0] is the image of x).
struct Affine2 {
    glm::mat2 L{1.0f};
    glm::vec2 T{0.0f};
    glm::vec2 Apply(glm::vec2 p) const { return L * p + T; }
    // Length of the images of the unit axes.
    glm::vec2 AxisScale() const { return {glm::length(L[0]), glm::length(L[1])}; }
};
Affine2 operator*(const Affine2& a, const Affine2& b);
bool NearlyEqual(const Affine2& a, const Affine2& b, float tolerance = 1e-5f);

struct ShapeDesc {
    enum class Kind { Circle, Polygon } Type = Kind::Polygon;
    glm::vec2 Center{0.0f};  // circle
    float Radius = 0.0f;     // circle
    std::array<glm::vec2, 8> Vertices{};
    int Count = 0;  // polygon
};

// Largest coordinate accepted anywhere in the world.
constexpr float MaxCoordinate = 100000.0f;

bool Finite(float v);
bool Finite(glm::vec2 v);
// Position accepted by the world (finite, within MaxCoordinate).
bool ValidPosition(glm::vec2 p);

// "" when the convex polygon (already in body space) is one Box2D accepts: 3..8 vertices, finite, convex,
// no two vertices closer than `minSize`, every extent between minSize and maxSize.
std::string CheckPolygon(const std::vector<glm::vec2>& vertices, float minSize, float maxSize);
// Makes a polygon description (counter-clockwise) from checked vertices.
ShapeDesc MakePolygon(const std::vector<glm::vec2>& vertices);

}  // namespace lf::physics::detail
