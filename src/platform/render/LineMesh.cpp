#include "platform/render/LineMesh.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lf::render {

namespace {

constexpr float kDuplicateEpsilon = 1e-5f;

struct Builder {
    LineMesh& out;
    float feather;
    float maxChord;

    int Add(glm::vec2 p, const Color& c) {
        out.Vertices.push_back(Vertex::Make(p.x, p.y, c));
        return static_cast<int>(out.Vertices.size()) - 1;
    }
    void Tri(int a, int b, int c) {
        out.Indices.push_back(a);
        out.Indices.push_back(b);
        out.Indices.push_back(c);
    }
    void Quad(int a, int b, int c, int d) {  // a-b-c-d around
        Tri(a, b, c);
        Tri(a, c, d);
    }

    int Steps(float radius, float sweep) const {
        float r = std::max(radius + feather, 1e-4f);
        float ratio = std::clamp(1.0f - maxChord / r, -1.0f, 1.0f);
        float step = std::max(2.0f * std::acos(ratio), 0.05f);
        return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, 128);
    }

    // A circular wedge around `c` from angle `a0` through `sweep` radians.
    void Arc(glm::vec2 c, float r, const Color& col, float a0, float sweep) {
        int steps = Steps(r, sweep);
        int center = Add(c, col);
        Color faded = col.WithAlpha(0);
        int prevIn = -1, prevOut = -1;
        for (int k = 0; k <= steps; ++k) {
            float a = a0 + sweep * static_cast<float>(k) / static_cast<float>(steps);
            glm::vec2 dir(std::cos(a), std::sin(a));
            int in = Add(c + dir * r, col);
            int outer = feather > 0 ? Add(c + dir * (r + feather), faded) : -1;
            if (k > 0) {
                Tri(center, prevIn, in);
                if (feather > 0) Quad(prevIn, prevOut, outer, in);
            }
            prevIn = in;
            prevOut = outer;
        }
    }

    // A quad from p0 to p1 whose sides are offset by o0 and o1 (the offset of the stroke's edge; the feather
    // edge lies at the same direction scaled by (r + feather) / r).
    void Segment(glm::vec2 p0, float r0, glm::vec2 o0, const Color& c0, glm::vec2 p1, float r1, glm::vec2 o1,
                 const Color& c1) {
        int l0 = Add(p0 + o0, c0), rr0 = Add(p0 - o0, c0);
        int l1 = Add(p1 + o1, c1), rr1 = Add(p1 - o1, c1);
        Quad(l0, l1, rr1, rr0);
        if (feather > 0) {
            glm::vec2 f0 = r0 > 0 ? o0 * ((r0 + feather) / r0) : o0,
                      f1 = r1 > 0 ? o1 * ((r1 + feather) / r1) : o1;
            int fl0 = Add(p0 + f0, c0.WithAlpha(0)), fl1 = Add(p1 + f1, c1.WithAlpha(0));
            int fr0 = Add(p0 - f0, c0.WithAlpha(0)), fr1 = Add(p1 - f1, c1.WithAlpha(0));
            Quad(l0, fl0, fl1, l1);
            Quad(rr0, rr1, fr1, fr0);
        }
    }
};

float Angle(glm::vec2 v) {
    return std::atan2(v.y, v.x);
}

}  // namespace

LineResult TessellateLine(std::span<const glm::vec2> points, const LineStyle& style, LineMesh& out) {
    if (!std::isfinite(style.StartWidth) || !std::isfinite(style.EndWidth) || !std::isfinite(style.Feather) ||
        !std::isfinite(style.MaxChordError)) {
        SDL_Log("line: width is not finite; line skipped");
        return LineResult::Rejected;
    }
    for (const glm::vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            SDL_Log("line: position is not finite; line skipped");
            return LineResult::Rejected;
        }

    std::vector<glm::vec2> pts;
    pts.reserve(points.size());
    for (const glm::vec2& p : points) {
        if (!pts.empty()) {
            glm::vec2 d = p - pts.back();
            if (d.x * d.x + d.y * d.y <= kDuplicateEpsilon * kDuplicateEpsilon) continue;
        }
        pts.push_back(p);
    }
    if (pts.size() < 2) return LineResult::Empty;

    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i) {
        glm::vec2 d = pts[i] - pts[i - 1];
        along[i] = along[i - 1] + std::sqrt(d.x * d.x + d.y * d.y);
    }
    float total = along.back();
    auto radius = [&](std::size_t i) {
        float t = total > 0 ? along[i] / total : 0;
        return std::max(0.0f, (style.StartWidth + (style.EndWidth - style.StartWidth) * t) * 0.5f);
    };
    auto colour = [&](std::size_t i) {
        return Color::Lerp(style.StartColor, style.EndColor, total > 0 ? along[i] / total : 0);
    };

    Builder b{out, std::max(0.0f, style.Feather), std::max(1e-3f, style.MaxChordError)};
    const float pi = std::numbers::pi_v<float>;
    std::size_t n = pts.size();
    std::vector<glm::vec2> dirs(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        glm::vec2 d = pts[i + 1] - pts[i];
        dirs[i] = d / std::sqrt(d.x * d.x + d.y * d.y);
    }
    auto perp = [](glm::vec2 d) { return glm::vec2(-d.y, d.x); };

    // Gentle turns (a pen stroke's curve) share one mitred edge between both segments, so that nothing is
    // drawn twice; sharper turns end each segment square and fill the outer corner with a round wedge.
    constexpr float kSmoothTurn = 0.6f;  // radians
    std::vector<float> turns(n, 0.0f);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        glm::vec2 d0 = dirs[i - 1], d1 = dirs[i];
        turns[i] = std::atan2(d0.x * d1.y - d0.y * d1.x, d0.x * d1.x + d0.y * d1.y);
    }
    auto smooth = [&](std::size_t i) { return i > 0 && i + 1 < n && std::fabs(turns[i]) < kSmoothTurn; };
    auto mitre = [&](std::size_t i) {
        glm::vec2 n0 = perp(dirs[i - 1]), n1 = perp(dirs[i]);
        glm::vec2 m = n0 + n1;
        m /= std::sqrt(m.x * m.x + m.y * m.y);
        float c = m.x * n0.x + m.y * n0.y;  // cos(turn / 2), at least cos(0.3)
        return m * (radius(i) / c);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        glm::vec2 nrm = perp(dirs[i]);
        glm::vec2 o0 = smooth(i) ? mitre(i) : nrm * radius(i);
        glm::vec2 o1 = smooth(i + 1) ? mitre(i + 1) : nrm * radius(i + 1);
        b.Segment(pts[i], radius(i), o0, colour(i), pts[i + 1], radius(i + 1), o1, colour(i + 1));
    }

    // Start cap: from the left normal round the back to the right normal.
    b.Arc(pts[0], radius(0), colour(0), Angle(perp(dirs[0])), pi);
    // End cap: from the right normal round the front to the left normal.
    b.Arc(pts[n - 1], radius(n - 1), colour(n - 1), Angle(-perp(dirs[n - 2])), pi);

    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (smooth(i) || std::fabs(turns[i]) < 1e-4f) continue;
        float side = turns[i] > 0 ? -1.0f : 1.0f;  // the outer side of the turn
        glm::vec2 from = perp(dirs[i - 1]) * side;
        b.Arc(pts[i], radius(i), colour(i), Angle(from), turns[i]);
    }
    return LineResult::Ok;
}

}  // namespace lf::render
