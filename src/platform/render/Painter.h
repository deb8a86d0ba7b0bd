#pragma once
// Anti-aliased drawing into a texture from signed distance functions (negative inside, in texels).
// The procedural sprite library and the build-time art generator paint with it.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <glm/vec2.hpp>
#include <span>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace lf::paint {

// Draws colour `c` with opacity `alpha` over the RGBA8 texel `o` (source over, straight alpha).
inline void BlendOver(std::uint8_t* o, const Color& c, float alpha) {
    const float sa = std::clamp(alpha, 0.0f, 1.0f);
    if (sa <= 0) return;
    const float da = o[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto mix = [&](float s, std::uint8_t d) {
        return static_cast<std::uint8_t>(
            std::clamp((s * sa + d / 255.0f * da * (1 - sa)) / oa * 255.0f + 0.5f, 0.0f, 255.0f));
    };
    o[0] = mix(c.r, o[0]);
    o[1] = mix(c.g, o[1]);
    o[2] = mix(c.b, o[2]);
    o[3] = static_cast<std::uint8_t>(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f));
}

inline float Length(glm::vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
inline float Dot(glm::vec2 a, glm::vec2 b) {
    return a.x * b.x + a.y * b.y;
}

inline float Circle(glm::vec2 p, glm::vec2 c, float r) {
    return Length(p - c) - r;
}

// Box centred at c with half size h and corner radius r.
inline float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 h, float r) {
    glm::vec2 q(std::fabs(p.x - c.x) - h.x + r, std::fabs(p.y - c.y) - h.y + r);
    glm::vec2 m(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
    return Length(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Distance to the segment a-b minus r (a capsule).
inline float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    glm::vec2 pa = p - a, ba = b - a;
    float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}

// Convex or concave simple polygon (exact distance, sign by crossing count).
inline float Polygon(glm::vec2 p, std::span<const glm::vec2> v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        glm::vec2 e = v[j] - v[i], w = p - v[i];
        glm::vec2 b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Coverage of a pixel whose centre has distance d (one texel of anti-aliasing).
inline float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Composites colour(p) with coverage from sdf(p) over the texture ("source over", straight alpha).
// p is the texel centre, x right, y DOWN (texture rows).
template <class Sdf, class Shade>
requires std::invocable<Shade&, glm::vec2>
void Fill(Texture& tex, Sdf&& sdf, Shade&& shade) {
    auto& px = tex.MutablePixels();
    int w = tex.Width(), h = tex.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            float cov = Coverage(sdf(p));
            if (cov <= 0) continue;
            Color c = shade(p);
            BlendOver(&px[(static_cast<std::size_t>(y) * w + x) * 4], c, c.a * cov);
        }
    tex.MarkChanged();
}

template <class Sdf>
void Fill(Texture& tex, Sdf&& sdf, const Color& c) {
    Fill(tex, std::forward<Sdf>(sdf), [&](glm::vec2) { return c; });
}

// A soft shadow: coverage falls off over `blur` texels outside the shape.
template <class Sdf>
void Shadow(Texture& tex, Sdf&& sdf, const Color& c, float blur) {
    Fill(
        tex, [&](glm::vec2 p) { return sdf(p) <= 0 ? -1.0f : (sdf(p) >= blur ? 1.0f : -0.5f); },
        [&](glm::vec2 p) {
            float d = std::max(0.0f, sdf(p));
            float t = 1.0f - std::clamp(d / blur, 0.0f, 1.0f);
            return c.WithAlpha(c.a * t * t);
        });
}

}  // namespace lf::paint
