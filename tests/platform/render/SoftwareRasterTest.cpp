// The offscreen rasteriser's per-colour and per-tint tables: they hold a few colours at a time, so a
// frame with many more colours than that must still draw every one of them with its own colour, and
// what the tables give must be the blend a pixel gets drawn on its own (straight alpha "over": the
// colour times its opacity plus what was there times the rest, rounded; "additive": what was there plus
// the colour times its opacity, capped).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"

namespace {

using lf::Color;
using lf::Texture;
using lf::render::BlendMode;
using lf::render::RenderDevice;
using lf::render::Vertex;

struct Rgba {
    int r, g, b;
};

// An axis-aligned quad of one vertex colour over cell (cx, cy) of 10 x 10 pixels.
void Quad(RenderDevice& d, const Texture* tex, int cx, int cy, Rgba c, int a, BlendMode blend,
          float texelScale = 1.0f) {
    const float x0 = cx * 10.0f, y0 = cy * 10.0f, x1 = x0 + 10, y1 = y0 + 10;
    auto v = [&](float x, float y, float u, float w) {
        Vertex out{x, y};
        out.r = static_cast<std::uint8_t>(c.r), out.g = static_cast<std::uint8_t>(c.g);
        out.b = static_cast<std::uint8_t>(c.b), out.a = static_cast<std::uint8_t>(a);
        out.u = u, out.v = w;
        return out;
    };
    const Vertex vs[4] = {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    d.DrawTriangles(tex, vs, idx, blend, texelScale);
}

// The blend of one pixel, as documented for the software backend.
int Over(int d, float s, int a) {
    const float al = std::min(static_cast<float>(a), 255.0f) * (1.0f / 255);
    if (al >= 0.999f) return static_cast<int>(std::clamp(s + 0.5f, 0.0f, 255.0f));
    return static_cast<int>(std::clamp(s * al + d * (1 - al) + 0.5f, 0.0f, 255.0f));
}
int Add(int d, float s, int a) {
    const float al = std::min(static_cast<float>(a), 255.0f) * (1.0f / 255);
    return static_cast<int>(std::min(255.0f, d + s * al + 0.5f));
}

// Pairs of colours that differ in blue only, so no channel alone tells them apart.
Rgba Colour(int i) {
    return {(i / 2 * 37) % 256, (i / 2 * 91 + 40) % 256, (i * 53 + 200) % 256};
}

struct Case {
    const char* name;
    bool textured;
    bool magnified;  // drawn four times its texture size: filtered
    BlendMode blend;
    int alpha;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SoftwareRaster : public ::testing::TestWithParam<Case> {};

TEST_P(SoftwareRaster, ManyColoursInOneFrameEachDrawnWithItsOwnBlend) {
    const Case& c = GetParam();
    auto device = RenderDevice::CreateOffscreen(100, 100);
    device->Clear(Color::FromHex(0x204060));
    // A texture of one grey, so texel × colour is known: 0.6 of the vertex colour.
    auto tex = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color::FromHex(0x999999));
    const float texel = 153.0f / 255;
    // 60 colours, far more than the tables keep at a time, and each drawn twice (the second time it is
    // found again in, or evicted from, the tables).
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 60; ++i)
            if (pass == 0 || i % 3 == 0)
                Quad(*device, c.textured ? tex.get() : nullptr, i % 10, i / 10, Colour(i), c.alpha, c.blend,
                     c.magnified ? 2.5f : 1.0f);
    auto shot = device->ReadPixels();
    ASSERT_NE(shot, nullptr);
    const Rgba bg{0x20, 0x40, 0x60};
    for (int i = 0; i < 60; ++i) {
        const Rgba col = Colour(i);
        auto shade = [&](int v) { return c.textured ? v * texel : static_cast<float>(v); };
        auto expect = [&](int base, int v) {
            int d = base;
            for (int pass = 0; pass < (i % 3 == 0 ? 2 : 1); ++pass)
                d = c.blend == BlendMode::Additive ? Add(d, shade(v), c.alpha) : Over(d, shade(v), c.alpha);
            return d;
        };
        const Color got = shot->GetPixel((i % 10) * 10 + 5, (i / 10) * 10 + 5);
        SCOPED_TRACE(std::string(c.name) + ", colour " + std::to_string(i));
        // Within one level: the texel product is computed in floating point either way.
        EXPECT_NEAR(got.R8(), expect(bg.r, col.r), 1);
        EXPECT_NEAR(got.G8(), expect(bg.g, col.g), 1);
        EXPECT_NEAR(got.B8(), expect(bg.b, col.b), 1);
    }
    // The quads cover their cells exactly: the last row of cells (60..99) is untouched.
    const Color empty = shot->GetPixel(55, 85);
    EXPECT_EQ(empty.R8(), bg.r);
    EXPECT_EQ(empty.B8(), bg.b);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SoftwareRaster,
    ::testing::Values(Case{"flat opaque", false, false, BlendMode::Alpha, 255},
                      Case{"flat translucent", false, false, BlendMode::Alpha, 140},
                      Case{"flat additive", false, false, BlendMode::Additive, 120},
                      Case{"tinted texture", true, false, BlendMode::Alpha, 255},
                      Case{"tinted translucent texture", true, false, BlendMode::Alpha, 100},
                      Case{"tinted additive texture", true, false, BlendMode::Additive, 200},
                      Case{"filtered texture", true, true, BlendMode::Alpha, 255},
                      Case{"filtered translucent texture", true, true, BlendMode::Alpha, 90}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

}  // namespace
