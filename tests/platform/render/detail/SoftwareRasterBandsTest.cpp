// Drawing shared out over bands of rows must give the picture one thread gives, byte for byte: a busy
// frame (magnified filtered layers, nearest and tinted textures, smooth colours, additive glows, clip
// rectangles, triangles across band edges, bad indices and non-finite vertices) drawn with 1 band and with
// several, and from two threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/SoftwareRaster.h"

namespace {

using lf::Color;
using lf::Texture;
using lf::render::BlendMode;
using lf::render::ClipRect;
using lf::render::RenderDevice;
using lf::render::Vertex;
using lf::render::detail::CreateSoftwareDevice;
using lf::render::detail::SoftwareRasterOptions;

constexpr int kW = 203, kH = 317;

struct Lcg {
    std::uint32_t s;
    std::uint32_t Next() { return s = s * 1664525u + 1013904223u; }
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 24); }
};

std::shared_ptr<Texture> Pattern(int w, int h, bool smooth, std::uint32_t seed) {
    Lcg rng{seed};
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Blocks of one colour (the filter's one-colour shortcut) among noisy texels and clear holes.
            const bool block = ((x / 4) + (y / 4)) % 3 == 0;
            p[0] = block ? 200 : rng.Byte();
            p[1] = block ? 120 : rng.Byte();
            p[2] = block ? 40 : rng.Byte();
            p[3] = block ? 255 : ((x + y) % 5 == 0 ? 0 : rng.Byte());
        }
    auto t = std::make_shared<Texture>(w, h, std::move(px));
    t->Smooth = smooth;
    return t;
}

struct Textures {
    std::shared_ptr<Texture> filtered = Pattern(16, 24, true, 7);
    std::shared_ptr<Texture> nearest = Pattern(9, 13, false, 11);
    std::shared_ptr<Texture> large = Pattern(256, 256, true, 13);
};

void DrawBusyFrame(RenderDevice& d, const Textures& tx) {
    Lcg rng{12345};
    d.Clear(Color::FromHex(0x203040));
    auto colour = [&](Vertex& v, bool opaque) {
        v.r = rng.Byte(), v.g = rng.Byte(), v.b = rng.Byte();
        v.a = opaque ? 255 : rng.Byte();
    };
    for (int call = 0; call < 60; ++call) {
        const Texture* tex = nullptr;
        float texelScale = 1;
        switch (call % 5) {
            case 0:
                tex = tx.filtered.get(), texelScale = 12;
                break;  // an enlarged layer: filtered
            case 1:
                tex = tx.nearest.get(), texelScale = 1;
                break;  // near 1:1: nearest texels
            case 2:
                tex = tx.large.get(), texelScale = 0.3f;
                break;  // drawn small: a smaller level
            default:
                break;  // no texture
        }
        const BlendMode blend = call % 7 == 3 ? BlendMode::Additive : BlendMode::Alpha;
        if (call % 9 == 4) {
            const ClipRect clip{static_cast<int>(rng.Next() % 80), static_cast<int>(rng.Next() % 150), 90,
                                140};
            d.SetClip(&clip);
        } else if (call % 9 == 6) {
            d.SetClip(nullptr);
        }
        std::vector<Vertex> v;
        std::vector<int> idx;
        const bool flat = call % 2 == 0;
        const int quads = call % 4 == 0 ? 1 : 6;
        for (int q = 0; q < quads; ++q) {
            // Rotated quads of every size up to more than the whole picture, some reaching past its edges.
            const float cx = rng.Unit() * kW, cy = rng.Unit() * kH;
            const float hw = 4 + rng.Unit() * (quads == 1 ? 160 : 60),
                        hh = 4 + rng.Unit() * (quads == 1 ? 220 : 60);
            const float ang = rng.Unit() * 6.2832f, c = std::cos(ang), s = std::sin(ang);
            Vertex base;
            colour(base, call % 3 == 0);
            const int first = static_cast<int>(v.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners) {
                Vertex p = base;
                if (!flat) colour(p, false);
                p.x = cx + k[0] * hw * c - k[1] * hh * s;
                p.y = cy + k[0] * hw * s + k[1] * hh * c;
                p.u = (k[0] + 1) * 0.5f, p.v = (k[1] + 1) * 0.5f;
                v.push_back(p);
            }
            for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(first + i);
        }
        if (call == 17) {
            idx.insert(idx.end(), {0, 1, 99, -1, 0, 1});  // bad indices are skipped
            Vertex bad = v[0];
            bad.x = std::numeric_limits<float>::quiet_NaN();
            v.push_back(bad);
            idx.insert(idx.end(), {0, 1, static_cast<int>(v.size()) - 1});
            idx.insert(idx.end(), {0, 0, 1});  // degenerate
        }
        d.DrawTriangles(tex, v, idx, blend, texelScale);
    }
    d.SetClip(nullptr);
    // A full-picture upright layer last, as backgrounds and popup plates are drawn.
    Vertex a{0, 0, 255, 255, 255, 180, 0, 0}, b{kW, 0, 255, 255, 255, 180, 1, 0},
        c{kW, kH, 255, 255, 255, 180, 1, 1}, e{0, kH, 255, 255, 255, 180, 0, 1};
    const Vertex quad[4] = {a, b, c, e};
    const int qi[6] = {0, 1, 2, 0, 2, 3};
    d.DrawTriangles(tx.filtered.get(), quad, qi, BlendMode::Alpha, 15);
}

struct Frame {
    std::vector<std::uint8_t> pixels;
    std::size_t triangles = 0;
};

Frame Render(const SoftwareRasterOptions& options, const Textures& tx) {
    auto d = CreateSoftwareDevice(kW, kH, options);
    DrawBusyFrame(*d, tx);
    return {d->ReadPixels()->Pixels(), d->TrianglesDrawn()};
}

void ExpectSame(const Frame& want, const Frame& got) {
    ASSERT_EQ(want.pixels.size(), got.pixels.size());
    EXPECT_EQ(want.triangles, got.triangles);
    std::size_t differ = 0, first = want.pixels.size();
    for (std::size_t i = 0; i < want.pixels.size(); ++i)
        if (want.pixels[i] != got.pixels[i]) {
            ++differ;
            first = std::min(first, i);
        }
    EXPECT_EQ(differ, 0u) << "first differing byte at pixel (" << (first / 4) % kW << ", " << (first / 4) / kW
                          << ")";
}

TEST(SoftwareRasterBands, BusyFrameIsByteIdenticalForEveryBandCount) {
    const Textures tx;
    const Frame one = Render({1, 0}, tx);
    // The frame is not trivially uniform: the test would catch a band that draws nothing.
    std::size_t distinct = 0;
    for (std::size_t i = 4; i < one.pixels.size(); i += 4) distinct += one.pixels[i] != one.pixels[i - 4];
    ASSERT_GT(distinct, static_cast<std::size_t>(kW * kH / 4));
    for (int bands : {2, 3, 5, 8}) {
        SCOPED_TRACE("bands " + std::to_string(bands));
        const std::size_t before = lf::render::detail::BandedCalls();
        ExpectSame(one, Render({bands, 0}, tx));  // every call shared out
        EXPECT_GT(lf::render::detail::BandedCalls(), before);
    }
    // The built-in threshold: only the large calls are shared out, the rest drawn on the caller.
    ExpectSame(one, Render({8, -1}, tx));
}

TEST(SoftwareRasterBands, DevicesDrawingOnTwoThreadsAtOnceEachGetTheirOwnPicture) {
    const Textures tx;
    const Frame one = Render({1, 0}, tx);
    Frame a, b;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i) a = Render({4, 0}, tx);
    });
    for (int i = 0; i < 3; ++i) b = Render({4, 0}, tx);
    other.join();
    ExpectSame(one, a);
    ExpectSame(one, b);
}

// A process forked after the pool has started (its threads stay in the parent) draws alone, gets the
// same picture, and exits without waiting on threads it does not have.
TEST(SoftwareRasterBandsDeathTest, AChildForkedAfterDrawingDrawsAloneAndExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const Textures tx;
    const Frame one = Render({1, 0}, tx);
    ExpectSame(one, Render({4, 0}, tx));
    EXPECT_EXIT(
        {
            const Frame f = Render({4, 0}, tx);
            std::exit(f.pixels == one.pixels ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
