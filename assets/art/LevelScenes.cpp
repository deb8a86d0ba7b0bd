#include "LevelScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Painter.h"

namespace art {
namespace {

using lf::Color;
using lf::Texture;
using V2 = glm::vec2;
namespace paint = lf::paint;

constexpr int W = 640, H = 1136;
constexpr float Pi = 3.14159265f;

Color Hex(std::uint32_t v) {
    return Color::FromHex(v);
}
Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}
const Color White = Color(1, 1, 1, 1);

struct Rng {
    std::uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

float Hash(int i, std::uint32_t seed) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 374761393u + seed * 668265263u;
    x = (x ^ (x >> 13)) * 1274126177u;
    return static_cast<float>((x ^ (x >> 16)) & 0xFFFFFFu) / 16777216.0f;
}

// Smooth value noise in 0..1.
float Noise(float x, std::uint32_t seed) {
    const float f = std::floor(x);
    const float t = x - f;
    const float s = t * t * (3 - 2 * t);
    const int i = static_cast<int>(f);
    return Hash(i, seed) * (1 - s) + Hash(i + 1, seed) * s;
}

// Layered noise in 0..1: soft hills.
float Fbm(float x, std::uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(x, seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        x *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Ridged noise in 0..1: sharp peaks.
float Ridged(float x, std::uint32_t seed, int octaves = 5) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const float n = 1.0f - std::fabs(2.0f * Noise(x, seed + static_cast<std::uint32_t>(o) * 131u) - 1.0f);
        sum += amp * n * n;
        norm += amp;
        x *= 2.1f;
        amp *= 0.48f;
    }
    return sum / norm;
}

std::uint8_t* At(Texture& t, int x, int y) {
    return &t.MutablePixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.Width()) +
                               static_cast<std::size_t>(x)) *
                              4];
}

// paint::Fill limited to a box (the scenes have many small shapes).
template <class Sdf, class Shade>
requires std::invocable<Shade&, V2>
void FillBox(Texture& t, V2 lo, V2 hi, Sdf&& sdf, Shade&& shade) {
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
    const int x1 = std::min(t.Width() - 1, static_cast<int>(std::ceil(hi.x)) + 1);
    const int y1 = std::min(t.Height() - 1, static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const V2 p(x + 0.5f, y + 0.5f);
            const float cov = paint::Coverage(sdf(p));
            if (cov <= 0) continue;
            const Color c = shade(p);
            paint::BlendOver(At(t, x, y), c, c.a * cov);
        }
}

template <class Sdf>
void FillBox(Texture& t, V2 lo, V2 hi, Sdf&& sdf, const Color& c) {
    FillBox(t, lo, hi, std::forward<Sdf>(sdf), [&](V2) { return c; });
}

// A soft disc of light (no edge): alpha falls off from the centre.
void Glow(Texture& t, V2 c, float r, const Color& col, float strength) {
    FillBox(
        t, c - V2(r), c + V2(r), [&](V2 p) { return paint::Length(p - c) - r; },
        [&](V2 p) {
            const float d = paint::Length(p - c) / r;
            const float a = std::max(0.0f, 1 - d);
            return col.WithAlpha(strength * a * a);
        });
}

struct Light {
    V2 At;
    float Radius;
    Color Tint;
    float Strength;
};

// The sky: top to middle to the horizon colour (at HorizonY and below), lit around the light.
void Sky(Texture& t, const Color& top, const Color& mid, const Color& horizon, float horizonY, const Light& l) {
    for (int y = 0; y < H; ++y) {
        const float g = std::clamp((y + 0.5f) / horizonY, 0.0f, 1.0f);
        const Color row = g < 0.55f ? Mix(top, mid, g / 0.55f) : Mix(mid, horizon, (g - 0.55f) / 0.45f);
        for (int x = 0; x < W; ++x) {
            const float d = paint::Length(V2(x + 0.5f, y + 0.5f) - l.At) / l.Radius;
            const float glow = l.Strength * std::exp(-d * d * 0.9f) + 0.35f * l.Strength * std::exp(-d * 0.9f);
            const Color c = Mix(row, l.Tint, std::min(1.0f, glow));
            std::uint8_t* o = At(t, x, y);
            o[0] = c.R8();
            o[1] = c.G8();
            o[2] = c.B8();
            o[3] = 255;
        }
    }
}

// A layer of land (or cloud, or sea) whose top edge is Top(x) (y down): filled from the edge to the
// bottom, coloured Shade(x, y, depth below the edge), the edge anti-aliased.
template <class TopFn, class ShadeFn>
void Layer(Texture& t, TopFn&& Top, ShadeFn&& Shade) {
    for (int x = 0; x < W; ++x) {
        const float top = Top(x + 0.5f);
        for (int y = std::max(0, static_cast<int>(std::floor(top)) - 1); y < H; ++y) {
            const float d = y + 0.5f - top;
            const float cov = std::clamp(d + 0.5f, 0.0f, 1.0f);
            if (cov <= 0) continue;
            const Color c = Shade(x + 0.5f, y + 0.5f, std::max(0.0f, d));
            paint::BlendOver(At(t, x, y), c, c.a * cov);
        }
    }
}

// A plain layer: Edge at its highest point turning to Base over Fade pixels further down (by height, so
// that a jagged edge does not streak the layer), with a rim of light RimWidth deep along its edge.
template <class TopFn>
void Land(Texture& t, TopFn&& Top, const Color& edge, const Color& base, float fade, const Color& rim = Color(),
          float rimWidth = 0) {
    float highest = 1e9f;
    for (int x = 0; x < W; ++x) highest = std::min(highest, Top(x + 0.5f));
    Layer(t, Top, [&](float, float y, float d) {
        Color c = Mix(edge, base, (y - highest) / fade);
        if (rimWidth > 0 && d < rimWidth) c = Mix(rim, c, d / rimWidth);
        return c;
    });
}

// A band of mist across the picture, thickest at CentreY.
void Mist(Texture& t, float centreY, float half, const Color& c, float alpha) {
    const int y0 = std::max(0, static_cast<int>(centreY - half)), y1 = std::min(H - 1, static_cast<int>(centreY + half));
    for (int y = y0; y <= y1; ++y) {
        const float k = 1 - std::fabs((y + 0.5f - centreY) / half);
        const float a = alpha * k * k;
        if (a <= 0) continue;
        for (int x = 0; x < W; ++x) paint::BlendOver(At(t, x, y), c, a);
    }
}

// A fluffy cloud: puffs over a flat base, lit from above.
void Cloud(Texture& t, V2 c, float size, const Color& lit, const Color& shade, float alpha, std::uint32_t seed) {
    Rng rng{seed};
    std::array<glm::vec3, 7> puffs{};
    for (std::size_t i = 0; i < puffs.size(); ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(puffs.size() - 1);
        const float x = c.x + (k - 0.5f) * size * 2.2f;
        const float r = size * (0.38f + 0.42f * std::sin(k * Pi)) * rng.Range(0.8f, 1.1f);
        puffs[i] = {x, c.y - r * 0.55f, r};
    }
    const float base = c.y + size * 0.15f;
    auto sdf = [&](V2 p) {
        float d = 1e9f;
        for (const auto& q : puffs) d = std::min(d, paint::Length(p - V2(q.x, q.y)) - q.z);
        return std::max(d, p.y - base);
    };
    FillBox(t, c - V2(size * 1.8f, size * 1.3f), c + V2(size * 1.8f, size * 0.3f), sdf, [&](V2 p) {
        const float k = std::clamp((p.y - (c.y - size)) / (size * 1.15f), 0.0f, 1.0f);
        return Mix(lit, shade, k * k).WithAlpha(alpha);
    });
}

// A long thin cloud lit from below (evening skies).
void Streak(Texture& t, V2 a, V2 b, float r, const Color& body, const Color& under, float alpha) {
    FillBox(
        t, V2(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r), V2(std::max(a.x, b.x) + r, std::max(a.y, b.y) + r),
        [&](V2 p) { return paint::Capsule(p, a, b, r); },
        [&](V2 p) {
            const float k = std::clamp((p.y - (std::min(a.y, b.y) - r)) / (2 * r + std::fabs(a.y - b.y)), 0.0f, 1.0f);
            return Mix(body, under, k).WithAlpha(alpha);
        });
}

// A bird far away: two thin wings.
void Bird(Texture& t, V2 c, float s, const Color& col) {
    const V2 l = c + V2(-s, -s * 0.45f), r = c + V2(s, -s * 0.45f);
    const float w = std::max(0.9f, s * 0.12f);
    FillBox(
        t, c - V2(s * 1.2f), c + V2(s * 1.2f),
        [&](V2 p) { return std::min(paint::Capsule(p, l, c, w), paint::Capsule(p, c, r, w)); }, col);
}

// A pine: three stacked tiers on a trunk, the side towards the light lighter.
void Pine(Texture& t, V2 foot, float h, const Color& dark, const Color& lit, float lightSide) {
    const float w = h * 0.36f;
    FillBox(
        t, foot - V2(w * 0.1f, h * 0.16f), foot + V2(w * 0.1f, 2),
        [&](V2 p) { return paint::RoundBox(p, foot - V2(0, h * 0.07f), V2(w * 0.07f, h * 0.09f), 1); }, dark);
    for (int k = 0; k < 3; ++k) {
        const float base = foot.y - h * (0.12f + 0.25f * k), top = base - h * (0.5f - 0.08f * k);
        const float half = w * (1.0f - 0.22f * k);
        const std::array<V2, 3> tri = {V2(foot.x, top), V2(foot.x + half, base), V2(foot.x - half, base)};
        FillBox(
            t, V2(foot.x - half, top), V2(foot.x + half, base), [&](V2 p) { return paint::Polygon(p, tri); },
            [&](V2 p) { return (p.x - foot.x) * lightSide > 0 ? lit : dark; });
    }
}

// A round tree: a crown of three discs on a trunk, lit on one side.
void RoundTree(Texture& t, V2 foot, float h, const Color& leaf, const Color& lit, const Color& trunk, float lightSide) {
    const float r = h * 0.3f;
    FillBox(
        t, foot - V2(r, h), foot + V2(r, 2),
        [&](V2 p) { return paint::RoundBox(p, foot - V2(0, h * 0.2f), V2(h * 0.045f, h * 0.2f), 1); }, trunk);
    const std::array<glm::vec3, 3> discs = {glm::vec3(foot.x, foot.y - h * 0.62f, r),
                                            glm::vec3(foot.x - r * 0.55f, foot.y - h * 0.45f, r * 0.75f),
                                            glm::vec3(foot.x + r * 0.55f, foot.y - h * 0.47f, r * 0.72f)};
    auto sdf = [&](V2 p) {
        float d = 1e9f;
        for (const auto& q : discs) d = std::min(d, paint::Length(p - V2(q.x, q.y)) - q.z);
        return d;
    };
    const V2 lightAt(foot.x + lightSide * r * 0.9f, foot.y - h * 0.95f);
    FillBox(t, foot - V2(r * 1.5f, h), foot + V2(r * 1.5f, 0), sdf, [&](V2 p) {
        const float k = std::clamp(paint::Length(p - lightAt) / (r * 2.2f), 0.0f, 1.0f);
        return Mix(lit, leaf, k);
    });
}

void Stars(Texture& t, int count, float maxY, const Color& col, std::uint32_t seed) {
    Rng rng{seed};
    for (int i = 0; i < count; ++i) {
        const V2 c(rng.Next() * W, rng.Next() * rng.Next() * maxY + 6);
        const float r = 0.6f + rng.Next() * rng.Next() * 2.0f;
        const float a = 0.35f + 0.6f * rng.Next() * (1 - c.y / maxY * 0.6f);
        FillBox(t, c - V2(r + 1), c + V2(r + 1), [&](V2 p) { return paint::Circle(p, c, r); }, col.WithAlpha(a));
        if (r > 1.9f) {  // the brightest twinkle
            Glow(t, c, r * 6, col, 0.35f);
            FillBox(
                t, c - V2(r * 5), c + V2(r * 5),
                [&](V2 p) {
                    return std::min(paint::Capsule(p, c - V2(r * 4.5f, 0), c + V2(r * 4.5f, 0), 0.5f),
                                    paint::Capsule(p, c - V2(0, r * 4.5f), c + V2(0, r * 4.5f), 0.5f));
                },
                col.WithAlpha(0.6f));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Dawn: a sun rising behind misty ridges, pines on the near hill, birds.
void Dawn(Texture& t, const Palette& pal) {
    const Color peach = Hex(pal.top), pink = Hex(pal.middle), violet = Hex(pal.bottom), light = Hex(pal.accent);
    const Color horizon = Mix(peach, light, 0.55f);
    const V2 sun(420, 560);
    Sky(t, Mix(violet, pink, 0.3f), Mix(pink, peach, 0.35f), horizon, 700, {sun, 230, Mix(light, White, 0.4f), 0.85f});
    Streak(t, V2(60, 250), V2(300, 232), 9, Mix(pink, light, 0.3f), Mix(light, White, 0.3f), 0.55f);
    Streak(t, V2(340, 330), V2(600, 318), 7, Mix(pink, light, 0.25f), Mix(light, White, 0.3f), 0.5f);
    Streak(t, V2(120, 420), V2(260, 412), 5, Mix(pink, light, 0.4f), light, 0.45f);
    FillBox(t, sun - V2(64), sun + V2(64), [&](V2 p) { return paint::Circle(p, sun, 62); }, Mix(light, White, 0.6f));
    Glow(t, sun, 150, Mix(light, White, 0.5f), 0.55f);
    for (auto [c, s] : {std::pair{V2(210, 520), 9.0f}, {V2(240, 500), 7.0f}, {V2(262, 530), 6.0f}})
        Bird(t, c, s, Mix(violet, Hex(0x3E3566), 0.5f));

    const Color far = Mix(horizon, violet, 0.32f);
    Land(t, [](float x) { return 690 - 210 * Ridged(x / 240 + 3.1f, 11); }, Mix(far, light, 0.25f), far, 220,
         Mix(light, White, 0.3f), 3);
    Mist(t, 700, 70, horizon, 0.55f);
    const Color mid = Mix(horizon, violet, 0.55f);
    Land(t, [](float x) { return 780 - 150 * Ridged(x / 190 + 7.3f, 23); }, Mix(mid, pink, 0.2f), mid, 200,
         Mix(light, pink, 0.3f), 2.5f);
    Mist(t, 800, 60, Mix(horizon, pink, 0.3f), 0.45f);
    const Color nearC = Mix(violet, Hex(0x4B3D7C), 0.35f);
    Land(t, [](float x) { return 880 - 90 * Fbm(x / 170 + 1.7f, 37); }, Mix(nearC, pink, 0.25f), nearC, 160);
    Mist(t, 900, 40, Mix(pink, violet, 0.4f), 0.3f);
    const Color front = Mix(violet, Hex(0x3B2F66), 0.55f);
    auto frontTop = [](float x) { return 990 - 80 * Fbm(x / 260 + 4.2f, 41) - 30 * std::sin(x / 150); };
    Land(t, frontTop, Mix(front, pink, 0.18f), Mix(front, Hex(0x2E2552), 0.4f), 160);
    Rng rng{77};
    for (int i = 0; i < 14; ++i) {
        const float x = 20 + i * 45 + rng.Range(-12, 12);
        const float h = rng.Range(60, 120) * (i % 3 == 0 ? 1.25f : 1.0f);
        Pine(t, V2(x, frontTop(x) + 8), h, Mix(front, Hex(0x2A2149), 0.5f), Mix(front, pink, 0.3f), 1);
    }
}

// The sea: islands on the horizon, a sail, the sun's path on the water, waves and rocks near by.
void Sea(Texture& t, const Palette& pal) {
    const Color turq = Hex(pal.top), blue = Hex(pal.middle), deep = Hex(pal.bottom), light = Hex(pal.accent);
    const float horizonY = 640;
    const V2 sun(190, 300);
    const Color horizon = Mix(turq, light, 0.6f);
    Sky(t, Mix(blue, deep, 0.25f), Mix(blue, turq, 0.55f), horizon, horizonY, {sun, 260, Mix(light, White, 0.5f), 0.6f});
    FillBox(t, sun - V2(48), sun + V2(48), [&](V2 p) { return paint::Circle(p, sun, 44); }, Mix(light, White, 0.7f));
    Cloud(t, V2(470, 220), 70, White, Mix(light, blue, 0.35f), 0.92f, 5);
    Cloud(t, V2(120, 470), 46, White, Mix(light, blue, 0.3f), 0.85f, 9);
    Cloud(t, V2(560, 430), 34, White, Mix(light, blue, 0.3f), 0.8f, 13);
    // Islands, hazy with distance.
    const Color isle = Mix(horizon, deep, 0.42f);
    Land(t,
         [&](float x) {
             float hgt = 0;
             if (x > 380 && x < 640) hgt = 70 * std::pow(std::sin(Pi * (x - 380) / 300), 0.8f) * (0.8f + 0.4f * Fbm(x / 40, 3));
             if (x > 20 && x < 150) hgt = std::max(hgt, 26 * std::pow(std::sin(Pi * (x - 20) / 130), 0.9f));
             return hgt > 0.5f ? horizonY - hgt : horizonY + 2;
         },
         Mix(isle, light, 0.15f), isle, 60);
    // The water: brighter at the horizon, the sun's path glittering on it.
    const Color water0 = Mix(horizon, blue, 0.45f), water1 = Mix(deep, Hex(0x1F3E7A), 0.3f);
    Layer(t, [&](float) { return horizonY; },
          [&](float x, float y, float d) {
              Color c = Mix(water0, water1, std::pow(d / (H - horizonY), 0.7f));
              const float spread = 12 + d * 0.35f;
              const float path = std::exp(-std::pow((x - sun.x) / spread, 2.0f));
              const float glitter = std::pow(Noise(x / 5 + std::floor(y / 3) * 7.3f, 71), 3.0f);
              c = Mix(c, Mix(light, White, 0.5f), path * glitter * 0.9f * (1 - d / (H - horizonY) * 0.7f));
              return c;
          });
    // Wave crests, further apart as they come near.
    for (int k = 1; k < 16; ++k) {
        const float y0 = horizonY + std::pow(static_cast<float>(k), 1.8f) * 2.4f;
        const float amp = 1.2f + k * 0.35f, thick = 0.6f + k * 0.13f;
        const float freq = 0.05f / (1 + k * 0.08f);
        const Color crest = Mix(light, White, 0.3f).WithAlpha(0.16f + 0.01f * k);
        Rng rng{static_cast<std::uint32_t>(300 + k)};
        for (int seg = 0; seg < 3; ++seg) {
            const float x0 = rng.Range(-40, 640), len = 30 + k * 6.0f * rng.Range(0.6f, 1.2f);
            FillBox(
                t, V2(x0, y0 - amp - thick), V2(x0 + len, y0 + amp + thick),
                [&](V2 p) {
                    const float u = (p.x - x0) / len;
                    if (u < 0 || u > 1) return 1.0f;
                    const float cy = y0 + std::sin(p.x * freq * 6 + k) * amp;
                    return std::fabs(p.y - cy) - thick * std::sin(u * Pi);
                },
                crest);
        }
    }
    // A sail on the way out.
    const V2 boat(430, 700);
    const std::array<V2, 4> hull = {boat + V2(-30, 0), boat + V2(30, 0), boat + V2(20, 9), boat + V2(-22, 9)};
    FillBox(t, boat - V2(32, 2), boat + V2(32, 10), [&](V2 p) { return paint::Polygon(p, hull); }, Mix(deep, Hex(0x1B2A55), 0.5f));
    const std::array<V2, 3> sail = {boat + V2(-2, -66), boat + V2(-2, -4), boat + V2(-34, -6)};
    const std::array<V2, 3> jib = {boat + V2(3, -58), boat + V2(26, -6), boat + V2(3, -6)};
    FillBox(t, boat - V2(36, 68), boat + V2(28, 0), [&](V2 p) { return paint::Polygon(p, sail); }, Mix(White, light, 0.3f));
    FillBox(t, boat - V2(0, 60), boat + V2(28, 0), [&](V2 p) { return paint::Polygon(p, jib); }, Mix(White, turq, 0.25f));
    FillBox(t, boat - V2(8, 30), boat + V2(40, 20), [&](V2 p) { return paint::Capsule(p, boat + V2(-26, 12), boat + V2(26, 12), 1.2f); },
            Mix(light, White, 0.4f).WithAlpha(0.5f));
    // Rocks in the front corners.
    const Color rock = Mix(deep, Hex(0x173064), 0.45f);
    Land(t,
         [&](float x) {
             const float l = 1150 - 190 * std::exp(-std::pow(x / 110, 2.0f)) - 40 * Fbm(x / 30, 91);
             const float r = 1150 - 110 * std::exp(-std::pow((W - x) / 80, 2.0f)) - 30 * Fbm(x / 26, 93);
             return std::min(l, r);
         },
         Mix(rock, turq, 0.35f), rock, 90, Mix(light, turq, 0.4f), 2.5f);
    Mist(t, 1120, 50, Mix(White, light, 0.5f), 0.18f);  // spray
}

// A meadow: rolling hills, round trees, a cottage, flowers in the near grass.
void Meadow(Texture& t, const Palette& pal) {
    const Color leaf = Hex(pal.top), green = Hex(pal.middle), deep = Hex(pal.bottom), light = Hex(pal.accent);
    const V2 sun(520, 170);
    const Color skyTop = Mix(Hex(0x5FB2E2), deep, 0.12f);
    const Color horizon = Mix(light, White, 0.35f);
    Sky(t, skyTop, Mix(skyTop, Hex(0xBFE6F2), 0.55f), horizon, 640, {sun, 240, Hex(0xFFF6D6), 0.75f});
    Glow(t, sun, 90, Hex(0xFFFBEA), 0.9f);
    Cloud(t, V2(170, 250), 74, White, Mix(Hex(0xCFE8F2), skyTop, 0.2f), 0.95f, 21);
    Cloud(t, V2(470, 400), 52, White, Mix(Hex(0xCFE8F2), skyTop, 0.2f), 0.9f, 27);
    Cloud(t, V2(80, 500), 30, White, Hex(0xDDEFF5), 0.8f, 29);
    const Color far = Mix(horizon, Mix(green, Hex(0x4A8FA0), 0.5f), 0.45f);
    Land(t, [](float x) { return 640 - 70 * Fbm(x / 280 + 2.5f, 51); }, Mix(far, light, 0.2f), far, 120);
    Mist(t, 650, 36, horizon, 0.35f);
    const Color hill1 = Mix(leaf, green, 0.35f);
    auto top1 = [](float x) { return 735 - 70 * (0.5f + 0.5f * std::sin(x / 120 + 0.8f)) - 18 * Fbm(x / 90, 53); };
    Land(t, top1, Mix(hill1, light, 0.35f), Mix(hill1, green, 0.5f), 140, light, 3);
    for (float x : {70.0f, 110.0f, 300.0f, 560.0f, 600.0f})
        RoundTree(t, V2(x, top1(x) + 4), 46 + std::fmod(x, 17.0f), Mix(green, deep, 0.35f), Mix(leaf, light, 0.2f),
                  Mix(deep, Hex(0x4B3A2A), 0.6f), 1);
    // The cottage on the hill.
    const V2 home(430, top1(430) + 6);
    FillBox(t, home - V2(30, 40), home + V2(30, 0),
            [&](V2 p) { return paint::RoundBox(p, home - V2(0, 17), V2(26, 17), 1); }, Hex(0xFFF3E0));
    FillBox(t, home - V2(30, 40), home + V2(0, 0),
            [&](V2 p) { return paint::RoundBox(p, home - V2(-13, 17), V2(13, 17), 1); }, Hex(0xF1DCC0));
    const std::array<V2, 3> roof = {home + V2(-34, -32), home + V2(34, -32), home + V2(0, -58)};
    FillBox(t, home - V2(36, 60), home + V2(36, -30), [&](V2 p) { return paint::Polygon(p, roof); }, Hex(0xE0685A));
    FillBox(t, home - V2(10, 22), home + V2(10, 0), [&](V2 p) { return paint::RoundBox(p, home + V2(-10, -10), V2(5, 9), 1); },
            Hex(0x9A5A3C));
    FillBox(t, home - V2(0, 30), home + V2(22, 0), [&](V2 p) { return paint::RoundBox(p, home + V2(12, -18), V2(5, 5), 1); },
            Hex(0xFFD66B));
    const Color hill2 = Mix(green, leaf, 0.25f);
    auto top2 = [](float x) { return 860 - 80 * (0.5f + 0.5f * std::sin(x / 160 + 3.4f)) - 14 * Fbm(x / 70, 57); };
    Land(t, top2, Mix(hill2, light, 0.3f), Mix(green, deep, 0.35f), 180, Mix(light, leaf, 0.3f), 3);
    for (float x : {200.0f, 240.0f, 500.0f})
        RoundTree(t, V2(x, top2(x) + 5), 70 + std::fmod(x, 13.0f), Mix(green, deep, 0.5f), Mix(leaf, light, 0.1f),
                  Mix(deep, Hex(0x3E2F22), 0.6f), 1);
    const Color front = Mix(green, deep, 0.45f);
    auto top3 = [](float x) { return 985 - 60 * (0.5f + 0.5f * std::sin(x / 210 + 1.2f)) - 12 * Fbm(x / 60, 59); };
    Land(t, top3, Mix(front, leaf, 0.35f), Mix(front, deep, 0.6f), 150);
    Rng rng{61};
    const Color petals[] = {Hex(0xFFFFFF), Hex(0xFFE27A), Hex(0xF7A1B5), Hex(0xC9B6FF)};
    for (int i = 0; i < 120; ++i) {
        const float x = rng.Next() * W;
        const float y = top3(x) + 10 + rng.Next() * rng.Next() * (H - top3(x) - 20);
        const float r = 1.6f + (y - 950) / 190 * 2.2f;
        const V2 c(x, y);
        FillBox(t, c - V2(r + 1), c + V2(r + 1), [&](V2 p) { return paint::Circle(p, c, r); },
                petals[i % 4].WithAlpha(0.9f));
    }
}

// Sunset over the desert: a low striped sun, mesas, dunes with lit crests, cacti near by.
void Sunset(Texture& t, const Palette& pal) {
    const Color gold = Hex(pal.top), orange = Hex(pal.middle), rose = Hex(pal.bottom), light = Hex(pal.accent);
    const float horizonY = 770;
    const V2 sun(330, 760);
    const Color horizon = Mix(gold, light, 0.45f);
    Sky(t, Mix(rose, Hex(0x6A3F8E), 0.45f), Mix(rose, orange, 0.55f), horizon, horizonY, {sun, 320, Mix(light, gold, 0.3f), 0.9f});
    Streak(t, V2(40, 300), V2(330, 286), 10, Mix(rose, Hex(0x8A4C8C), 0.4f), Mix(orange, gold, 0.5f), 0.7f);
    Streak(t, V2(300, 390), V2(620, 380), 8, Mix(rose, orange, 0.4f), Mix(gold, light, 0.5f), 0.6f);
    Streak(t, V2(80, 470), V2(250, 462), 6, Mix(rose, orange, 0.6f), light, 0.55f);
    Streak(t, V2(430, 540), V2(610, 534), 5, Mix(orange, gold, 0.4f), light, 0.5f);
    FillBox(
        t, sun - V2(135), sun + V2(135), [&](V2 p) { return paint::Circle(p, sun, 130); },
        [&](V2 p) { return Mix(Mix(light, White, 0.4f), gold, (p.y - (sun.y - 130)) / 260); });
    for (auto [c, s] : {std::pair{V2(150, 600), 8.0f}, {V2(178, 585), 6.5f}, {V2(520, 640), 7.0f}})
        Bird(t, c, s, Mix(rose, Hex(0x4A2550), 0.6f));
    const Color mesa = Mix(horizon, rose, 0.5f);
    Land(t,
         [&](float x) {
             auto plateau = [](float x, float a, float b, float h) {
                 const float l = std::clamp((x - a) / 24, 0.0f, 1.0f), r = std::clamp((b - x) / 30, 0.0f, 1.0f);
                 return h * std::min(l, r);
             };
             const float hgt = std::max({plateau(x, -20, 150, 120), plateau(x, 180, 240, 60), plateau(x, 470, 640, 150)});
             return horizonY + 4 - hgt - 6 * Fbm(x / 20, 101);
         },
         Mix(mesa, gold, 0.3f), mesa, 150);
    Mist(t, horizonY + 6, 30, Mix(light, gold, 0.4f), 0.5f);
    const Color dune1 = Mix(orange, rose, 0.45f);
    Layer(t, [](float x) { return 850 - 60 * (0.5f + 0.5f * std::sin(x / 140 + 0.6f)); },
          [&](float x, float, float d) {
              const float lit = 0.5f + 0.5f * std::cos(x / 140 + 0.6f);  // the slope that faces the sun
              return Mix(Mix(dune1, gold, 0.35f * lit + 0.1f), Mix(dune1, rose, 0.4f), d / 120);
          });
    const Color dune2 = Mix(rose, Hex(0x7C3A6C), 0.4f);
    auto top2 = [](float x) { return 950 - 80 * (0.5f + 0.5f * std::sin(x / 190 + 2.4f)); };
    Layer(t, top2, [&](float x, float, float d) {
        const float lit = 0.5f + 0.5f * std::cos(x / 190 + 2.4f);
        Color c = Mix(Mix(dune2, orange, 0.45f * lit), Mix(dune2, Hex(0x5A2A58), 0.5f), d / 160);
        if (d < 3) c = Mix(Mix(light, gold, 0.4f), c, d / 3);
        return c;
    });
    const Color front = Mix(rose, Hex(0x4C2352), 0.6f);
    auto top3 = [](float x) { return 1050 - 40 * Fbm(x / 120, 107); };
    Land(t, top3, Mix(front, orange, 0.25f), Mix(front, Hex(0x3A1A40), 0.5f), 100);
    // Cacti: a trunk and arms.
    for (auto [x, h] : {std::pair{90.0f, 120.0f}, {540.0f, 90.0f}, {600.0f, 50.0f}}) {
        const V2 f(x, top3(x) + 6);
        const Color cactus = Mix(front, Hex(0x2C1530), 0.4f);
        const float r = h * 0.09f;
        FillBox(
            t, f - V2(h * 0.5f, h + r), f + V2(h * 0.5f, r),
            [&](V2 p) {
                float d = paint::Capsule(p, f, f - V2(0, h), r);
                d = std::min(d, paint::Capsule(p, f - V2(0, h * 0.45f), f - V2(h * 0.3f, h * 0.45f), r * 0.8f));
                d = std::min(d, paint::Capsule(p, f - V2(h * 0.3f, h * 0.45f), f - V2(h * 0.3f, h * 0.75f), r * 0.8f));
                d = std::min(d, paint::Capsule(p, f - V2(0, h * 0.6f), f - V2(-h * 0.26f, h * 0.6f), r * 0.75f));
                d = std::min(d, paint::Capsule(p, f - V2(-h * 0.26f, h * 0.6f), f - V2(-h * 0.26f, h * 0.85f), r * 0.75f));
                return d;
            },
            cactus);
    }
}

// Twilight: a crescent moon and stars over snowy peaks, a pine forest, a cabin with a lit window.
void Twilight(Texture& t, const Palette& pal) {
    const Color lilac = Hex(pal.top), violet = Hex(pal.middle), indigo = Hex(pal.bottom), light = Hex(pal.accent);
    const V2 moon(470, 230);
    const Color horizon = Mix(lilac, light, 0.3f);
    Sky(t, Mix(indigo, Hex(0x1E2558), 0.6f), Mix(violet, indigo, 0.45f), horizon, 730, {moon, 220, light, 0.35f});
    Stars(t, 150, 620, Mix(light, White, 0.5f), 131);
    // A ribbon of aurora.
    Layer(t, [](float x) { return 380 + 60 * std::sin(x / 120 + 1) - 40 * Fbm(x / 80, 141); },
          [&](float, float, float d) {
              const float k = d < 110 ? std::sin(Pi * d / 110) : 0.0f;  // soft above and below
              const float a = 0.22f * k * k;
              return Mix(Hex(0x9FF2D8), light, d / 110).WithAlpha(a);
          });
    Glow(t, moon, 110, light, 0.45f);
    FillBox(
        t, moon - V2(44), moon + V2(44),
        [&](V2 p) { return std::max(paint::Circle(p, moon, 40), -paint::Circle(p, moon + V2(16, -12), 34)); },
        Mix(light, White, 0.6f));
    auto snowy = [&](float base, float amp, float scale, std::uint32_t seed, const Color& rock, const Color& snow,
                     float snowLine) {
        Layer(t, [&](float x) { return base - amp * Ridged(x / scale, seed); },
              [&](float x, float y, float) {
                  const float line = snowLine + 30 * Fbm(x / 50, seed + 7);
                  const Color c = Mix(rock, Mix(rock, indigo, 0.35f), (y - (base - amp)) / (amp + 120));
                  if (y >= line) return c;
                  // Snow on the peaks, its shaded side towards the right.
                  const float side = 0.5f + 0.5f * std::sin(x / 23 + seed);
                  const Color cap = Mix(snow, Mix(snow, rock, 0.45f), side * 0.6f);
                  return Mix(c, cap, std::clamp((line - y) / 10, 0.0f, 1.0f));
              });
    };
    snowy(720, 330, 140, 157, Mix(horizon, violet, 0.45f), Mix(light, White, 0.3f), 540);
    Mist(t, 720, 60, horizon, 0.45f);
    snowy(830, 220, 110, 163, Mix(violet, indigo, 0.45f), Mix(light, lilac, 0.35f), 700);
    Mist(t, 830, 40, Mix(horizon, violet, 0.4f), 0.35f);
    const Color forest = Mix(indigo, Hex(0x23285E), 0.55f);
    auto ground = [](float x) { return 1000 - 30 * Fbm(x / 150, 171); };
    Rng rng{173};
    for (int row = 0; row < 2; ++row) {
        const Color c = row == 0 ? Mix(forest, violet, 0.35f) : forest;
        for (int i = 0; i < 20; ++i) {
            const float x = i * 34 + rng.Range(-10, 10) + row * 17;
            const float h = rng.Range(70, 130) * (row == 0 ? 0.8f : 1.0f);
            Pine(t, V2(x, 930 + row * 40 + rng.Range(-8, 8)), h, c, Mix(c, lilac, 0.25f), -1);
        }
    }
    // The cabin and its warm window.
    const V2 cabin(200, ground(200) + 4);
    Glow(t, cabin - V2(0, 24), 80, Hex(0xFFD98A), 0.35f);
    FillBox(t, cabin - V2(34, 40), cabin + V2(34, 0),
            [&](V2 p) { return paint::RoundBox(p, cabin - V2(0, 18), V2(30, 18), 1); }, Mix(indigo, Hex(0x3A2E5A), 0.5f));
    const std::array<V2, 3> roof = {cabin + V2(-38, -34), cabin + V2(38, -34), cabin + V2(0, -62)};
    FillBox(t, cabin - V2(40, 64), cabin + V2(40, -32), [&](V2 p) { return paint::Polygon(p, roof); },
            Mix(light, White, 0.35f));
    FillBox(t, cabin - V2(20, 32), cabin + V2(0, -10),
            [&](V2 p) { return paint::RoundBox(p, cabin + V2(-11, -20), V2(7, 6), 1); }, Hex(0xFFD27A));
    const Color snow = Mix(violet, light, 0.5f);
    Layer(t, ground, [&](float x, float, float d) {
        const float shade = 0.5f + 0.5f * std::sin(x / 90);
        return Mix(Mix(snow, light, 0.3f * shade), Mix(violet, indigo, 0.3f), d / 180);
    });
}

// Above the clouds: banks of cloud to the horizon, hot-air balloons, the sun high on the left.
void CloudSea(Texture& t, const Palette& pal) {
    const Color sky = Hex(pal.top), blue = Hex(pal.middle), deep = Hex(pal.bottom), light = Hex(pal.accent);
    const V2 sun(140, 250);
    const Color horizon = Mix(sky, light, 0.7f);
    Sky(t, Mix(blue, deep, 0.45f), Mix(blue, sky, 0.55f), horizon, 860, {sun, 300, Mix(light, White, 0.6f), 0.6f});
    Glow(t, sun, 80, White, 0.9f);
    // Balloons: the far ones small and hazy.
    struct Balloon {
        V2 At;
        float R;
        std::uint32_t A, B;
        float Haze;
    };
    const Balloon balloons[] = {{V2(520, 520), 26, 0xF7C86B, 0xEF8A76, 0.45f},
                                {V2(120, 640), 18, 0x9EE6C4, 0xFFFFFF, 0.55f},
                                {V2(400, 300), 62, 0xF58FA8, 0xFFE08A, 0.0f}};
    for (const Balloon& b : balloons) {
        const Color a = Mix(Hex(b.A), horizon, b.Haze), c = Mix(Hex(b.B), horizon, b.Haze);
        const V2 top = b.At;
        auto envelope = [&](V2 p) {
            const V2 q = (p - top) / V2(1.0f, 1.15f);
            const float d = paint::Length(q) - b.R;
            const float tip = paint::Capsule(p, top + V2(0, b.R * 0.6f), top + V2(0, b.R * 1.25f), b.R * 0.22f);
            return std::min(d, tip);
        };
        FillBox(t, top - V2(b.R * 1.1f, b.R * 1.3f), top + V2(b.R * 1.1f, b.R * 1.5f), envelope, [&](V2 p) {
            const float u = (p.x - top.x) / b.R;
            const int stripe = static_cast<int>(std::floor((std::asin(std::clamp(u, -0.999f, 0.999f)) / Pi + 0.5f) * 6));
            Color col = stripe % 2 == 0 ? a : c;
            const float shade = std::clamp(0.5f + 0.5f * u, 0.0f, 1.0f);  // lit from the sun on the left
            return Mix(Mix(col, White, 0.25f * (1 - shade)), Mix(col, deep, 0.25f), shade * 0.8f);
        });
        const V2 basket = top + V2(0, b.R * 1.75f);
        const Color rope = Mix(Hex(0x6B4A3A), horizon, b.Haze);
        FillBox(t, top + V2(-b.R * 0.3f, b.R), basket + V2(b.R * 0.3f, b.R * 0.2f),
                [&](V2 p) {
                    return std::min(paint::Capsule(p, top + V2(-b.R * 0.2f, b.R * 1.3f), basket + V2(-b.R * 0.14f, 0), 0.6f),
                                    paint::Capsule(p, top + V2(b.R * 0.2f, b.R * 1.3f), basket + V2(b.R * 0.14f, 0), 0.6f));
                },
                rope);
        FillBox(t, basket - V2(b.R * 0.2f, 0), basket + V2(b.R * 0.2f, b.R * 0.24f),
                [&](V2 p) { return paint::RoundBox(p, basket + V2(0, b.R * 0.1f), V2(b.R * 0.15f, b.R * 0.1f), 1.5f); },
                Mix(Hex(0x9A6A48), horizon, b.Haze));
    }
    for (auto [c, s] : {std::pair{V2(250, 720), 6.0f}, {V2(272, 708), 5.0f}}) Bird(t, c, s, Mix(deep, blue, 0.3f));
    // Banks of cloud: rows of puffs, the near ones larger and brighter, each lit on top.
    auto bank = [&](float base, float puff, std::uint32_t seed, const Color& lit, const Color& shade, float fade) {
        Rng rng{seed};
        std::vector<glm::vec3> puffs;
        for (float x = -puff; x < W + puff; x += puff * rng.Range(0.7f, 1.2f))
            puffs.push_back({x, base + rng.Range(-0.3f, 0.5f) * puff, puff * rng.Range(0.7f, 1.35f)});
        auto top = [&](float x) {
            float y = 1e9f;
            for (const auto& q : puffs)
                if (std::fabs(x - q.x) < q.z) y = std::min(y, q.y - std::sqrt(q.z * q.z - (x - q.x) * (x - q.x)));
            return std::min(y, base + puff);
        };
        Layer(t, top, [&](float, float, float d) {
            return Mix(lit, shade, std::min(1.0f, d / fade));
        });
    };
    bank(850, 16, 181, Mix(horizon, White, 0.5f), Mix(horizon, blue, 0.2f), 50);
    Mist(t, 860, 30, horizon, 0.4f);
    bank(930, 30, 191, Mix(White, light, 0.45f), Mix(light, blue, 0.35f), 80);
    Mist(t, 950, 30, Mix(horizon, light, 0.5f), 0.3f);
    bank(1040, 52, 201, Mix(White, light, 0.35f), Mix(blue, light, 0.3f), 100);
}

}  // namespace

std::unique_ptr<Texture> PaintLevelScene(int level, const Palette& palette) {
    auto owned = std::make_unique<Texture>(W, H);
    Texture& t = *owned;
    switch (level % 6) {
        case 0:
            Dawn(t, palette);
            break;
        case 1:
            Sea(t, palette);
            break;
        case 2:
            Meadow(t, palette);
            break;
        case 3:
            Sunset(t, palette);
            break;
        case 4:
            Twilight(t, palette);
            break;
        default:
            CloudSea(t, palette);
            break;
    }
    t.MarkChanged();
    return owned;
}

}  // namespace art
