/*
 * Does the affine maths and the polygon checks that stand between raw vertices and Box2D.
 * CheckPolygon takes vertices in body space and returns the first objection as text, an empty text
 * meaning accepted. MakePolygon turns accepted vertices into a counter-clockwise ShapeDesc and
 * checks nothing itself.
 */
#include "platform/physics/detail/Geometry.h"

#include <algorithm>
#include <cmath>

namespace lf::physics::detail {

// The product applies b first and then a: a.L * (b.L * p + b.T) + a.T, so the order of the
// operands matters.
Affine2 operator*(const Affine2& a, const Affine2& b) {
    return Affine2{a.L * b.L, a.L * b.T + a.T};
}

bool NearlyEqual(const Affine2& a, const Affine2& b, float tolerance) {
    // Written as a negated <= so that a NaN in either matrix counts as a difference.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            if (!(std::abs(a.L[c][r] - b.L[c][r]) <= tolerance)) return false;
    // The translation tolerance grows with a.T: at x = 500 and tolerance 1e-5 a difference of
    // 0.005 still counts as equal.
    const float scale = std::max(1.0f, std::max(std::abs(a.T.x), std::abs(a.T.y)));
    return std::abs(a.T.x - b.T.x) <= tolerance * scale && std::abs(a.T.y - b.T.y) <= tolerance * scale;
}

bool Finite(float v) {
    return std::isfinite(v);
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool ValidPosition(glm::vec2 p) {
    return Finite(p) && std::abs(p.x) <= MaxCoordinate && std::abs(p.y) <= MaxCoordinate;
}

namespace {
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Distance from p to the line through a and b.
float LineDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 e = b - a;
    const float len = glm::length(e);
    return len > 0.0f ? std::abs(Cross(e, p - a)) / len : glm::length(p - a);
}
}  // namespace

std::string CheckPolygon(const std::vector<glm::vec2>& v, float minSize, float maxSize) {
    const int n = static_cast<int>(v.size());
    if (n < 3) return "a polygon needs at least 3 points";
    if (n > 8) return "a polygon has at most 8 points";
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto p : v) {
        // Has to come first: comparisons with NaN are false, so the range, size and spacing tests
        // below would let it through.
        if (!Finite(p)) return "a point is not a finite number";
        if (std::abs(p.x) > MaxCoordinate || std::abs(p.y) > MaxCoordinate) return "a point is too far out";
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec2 ext = hi - lo;
    if (ext.x > maxSize || ext.y > maxSize) return "the shape is larger than the largest accepted size";
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (glm::length(v[static_cast<std::size_t>(i)] - v[static_cast<std::size_t>(j)]) < minSize)
                return "two points are closer than the smallest accepted size";
    // Convex: every turn in the same direction, and no point (almost) on the line of its neighbours.
    float sign = 0.0f;
    double area2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = v[static_cast<std::size_t>(i)];
        const glm::vec2 b = v[static_cast<std::size_t>((i + 1) % n)];
        const glm::vec2 c = v[static_cast<std::size_t>((i + 2) % n)];
        const float turn = Cross(b - a, c - b);
        if (LineDistance(b, a, c) < minSize * 0.5f) return "the polygon is degenerate (points in a line)";
        // The first corner sets the direction and the later ones must match it; a turn of exactly
        // 0 fails the next test as well.
        if (sign == 0.0f) sign = turn > 0.0f ? 1.0f : -1.0f;
        if (turn * sign <= 0.0f) return "the polygon is not convex";
        area2 += static_cast<double>(Cross(a, b));
    }
    // The turns agree but the outline may still wind around more than once (a star).
    double turning = 0.0;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = v[static_cast<std::size_t>(i)];
        const glm::vec2 b = v[static_cast<std::size_t>((i + 1) % n)];
        const glm::vec2 c = v[static_cast<std::size_t>((i + 2) % n)];
        // Sums the signed corner angles: a simple convex outline gives 360 degrees, a five-pointed
        // star 5 * 144 = 720.
        turning += std::atan2(Cross(b - a, c - b), glm::dot(b - a, c - b));
    }
    if (std::abs(std::abs(turning) - 2.0 * 3.14159265358979) > 0.01) return "the polygon is not convex";
    if (std::abs(area2) * 0.5 < static_cast<double>(minSize) * minSize) return "the polygon has no area";
    return "";
}

ShapeDesc MakePolygon(const std::vector<glm::vec2>& v) {
    ShapeDesc s;
    s.Type = ShapeDesc::Kind::Polygon;
    s.Count = static_cast<int>(v.size());
    double area2 = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i)
        area2 += static_cast<double>(Cross(v[i], v[(i + 1) % v.size()]));
    // A negative area2 means clockwise input, which is copied back to front. Vertices holds 8
    // points, so v must not be longer.
    for (std::size_t i = 0; i < v.size(); ++i) s.Vertices[i] = area2 >= 0.0 ? v[i] : v[v.size() - 1 - i];
    return s;
}

}  // namespace lf::physics::detail
