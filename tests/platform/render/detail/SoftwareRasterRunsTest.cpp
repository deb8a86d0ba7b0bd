// Filtered pictures drawn upright under one colour go by runs of pixels that share their texels; the
// picture must be the one sampling every pixel on its own gives, byte for byte. A table of textures (rows
// of one colour as shaded plates have, soft edges, noise with clear holes, blocks of one colour, a single
// column) drawn at the magnifications the game draws at, mirrored or not, over a noisy background, under
// tints whose opacity lands on either side of the blend's thresholds (not drawn below 0.5 of 255,
// covering from 0.999 on), drawn over and added.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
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

constexpr int kW = 97, kH = 131;

struct Lcg {
    std::uint32_t s;
    std::uint32_t Next() { return s = s * 1664525u + 1013904223u; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 24); }
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
};

enum class Kind { ShadedPlate, SoftDisc, Noise, Blocks, Column };

std::shared_ptr<Texture> Make(Kind kind) {
    const int w = kind == Kind::Column ? 1 : 16, h = kind == Kind::Column ? 9 : 20;
    Lcg rng{static_cast<std::uint32_t>(kind) * 7919u + 3};
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            switch (kind) {
                case Kind::ShadedPlate: {
                    // Rows of one colour in steps (a gentle gradient), a clear and a half-clear column at
                    // each side, nearly opaque rows among opaque ones.
                    const auto v = static_cast<std::uint8_t>(250 - (y / 3) * 7);
                    p[0] = v, p[1] = static_cast<std::uint8_t>(v - 20),
                    p[2] = static_cast<std::uint8_t>(v - 40);
                    const bool edge = x == 0 || x == w - 1, near = x == 1 || x == w - 2;
                    p[3] = edge ? 0 : near ? 128 : (y % 4 == 1 ? 253 : 255);
                    break;
                }
                case Kind::SoftDisc: {
                    const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f),
                                dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
                    const float r = std::sqrt(dx * dx + dy * dy);
                    p[0] = 255, p[1] = static_cast<std::uint8_t>(230 - y * 3), p[2] = 180;
                    p[3] = static_cast<std::uint8_t>(r >= 1 ? 0 : 255 * (1 - r));
                    break;
                }
                case Kind::Noise:
                    p[0] = rng.Byte(), p[1] = rng.Byte(), p[2] = rng.Byte();
                    p[3] = (x + y) % 5 == 0 ? 0 : rng.Byte();
                    break;
                case Kind::Blocks: {
                    const int b = (x / 5 + y / 4) % 3;
                    p[0] = b == 0 ? 240 : 30, p[1] = b == 1 ? 200 : 60, p[2] = 90;
                    p[3] = b == 2 ? 0 : 255;
                    break;
                }
                case Kind::Column:
                    p[0] = static_cast<std::uint8_t>(40 * y), p[1] = 100, p[2] = 200;
                    p[3] = static_cast<std::uint8_t>(y == 4 ? 0 : 255 - 20 * y);
                    break;
            }
        }
    auto t = std::make_shared<Texture>(w, h, std::move(px));
    t->Smooth = true;
    return t;
}

struct Case {
    const char* name;
    Kind kind;
    float scale;    // output pixels per texel
    bool mirrored;  // u runs from right to left
    BlendMode blend;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Opacities either side of the thresholds, and ordinary ones: 255 and 254 cover or nearly (0.999 of 255
// is 254.7); with a faint tint the sample's opacity crosses 0.5 of 255 inside soft edges.
constexpr std::uint8_t kAlphas[] = {255, 254, 250, 200, 128, 46, 3, 2, 1};

void DrawCase(RenderDevice& d, const Case& c, const Texture& tex) {
    Lcg rng{static_cast<std::uint32_t>(c.scale * 1000) + static_cast<std::uint32_t>(c.kind) * 31u};
    // A noisy background, so every blend reads a different destination.
    std::vector<Vertex> bg;
    std::vector<int> bgIdx;
    for (int y = 0; y < kH; y += 3)
        for (int x = 0; x < kW; x += 3) {
            const int first = static_cast<int>(bg.size());
            Vertex v;
            v.r = rng.Byte(), v.g = rng.Byte(), v.b = rng.Byte(), v.a = 255;
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            for (const auto& [px, py] : {std::pair{fx, fy}, {fx + 3, fy}, {fx + 3, fy + 3}, {fx, fy + 3}}) {
                v.x = px, v.y = py;
                bg.push_back(v);
            }
            for (int i : {0, 1, 2, 0, 2, 3}) bgIdx.push_back(first + i);
        }
    d.Clear(Color::FromHex(0x102030));
    d.DrawTriangles(nullptr, bg, bgIdx);
    for (std::size_t k = 0; k < std::size(kAlphas); ++k) {
        // Each layer at its own fractional offset, reaching past the picture's edges, some clipped.
        const float w = static_cast<float>(tex.Width()) * c.scale,
                    h = static_cast<float>(tex.Height()) * c.scale;
        const float x0 = -0.37f * w + rng.Unit() * (kW - 0.26f * w),
                    y0 = -0.41f * h + rng.Unit() * (kH - 0.18f * h);
        Vertex base;
        base.r = k % 3 == 0 ? 255 : rng.Byte(), base.g = k % 3 == 0 ? 255 : rng.Byte();
        base.b = k % 3 == 0 ? 255 : rng.Byte(), base.a = kAlphas[k];
        const float uL = c.mirrored ? 1.0f : 0.0f, uR = c.mirrored ? 0.0f : 1.0f;
        Vertex q[4] = {base, base, base, base};
        q[0].x = x0, q[0].y = y0, q[0].u = uL, q[0].v = 0;
        q[1].x = x0 + w, q[1].y = y0, q[1].u = uR, q[1].v = 0;
        q[2].x = x0 + w, q[2].y = y0 + h, q[2].u = uR, q[2].v = 1;
        q[3].x = x0, q[3].y = y0 + h, q[3].u = uL, q[3].v = 1;
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        if (k % 4 == 3) {
            const ClipRect clip{static_cast<int>(rng.Next() % 30), static_cast<int>(rng.Next() % 40), 50, 70};
            d.SetClip(&clip);
        }
        d.DrawTriangles(&tex, q, idx, c.blend, c.scale);
        d.SetClip(nullptr);
    }
}

class SoftwareRasterRuns : public ::testing::TestWithParam<Case> {};

TEST_P(SoftwareRasterRuns, RunsDrawTheSamePictureAsSamplingEveryPixel) {
    const Case& c = GetParam();
    const auto tex = Make(c.kind);
    auto reference = CreateSoftwareDevice(kW, kH, {.Threads = 1, .TexelRuns = false});
    auto runs = CreateSoftwareDevice(kW, kH, {.Threads = 1, .TexelRuns = true});
    const std::size_t before = lf::render::detail::TexelRunSpans();
    DrawCase(*reference, c, *tex);
    ASSERT_EQ(lf::render::detail::TexelRunSpans(), before) << "the reference samples every pixel";
    DrawCase(*runs, c, *tex);
    EXPECT_GT(lf::render::detail::TexelRunSpans(), before) << "the filtered layers went by runs";
    const auto wantPicture = reference->ReadPixels(), gotPicture = runs->ReadPixels();
    const auto& want = wantPicture->Pixels();
    const auto& got = gotPicture->Pixels();
    ASSERT_EQ(want.size(), got.size());
    std::size_t differ = 0, first = want.size();
    for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) {
            ++differ;
            if (first == want.size()) first = i;
        }
    EXPECT_EQ(differ, 0u) << "first differing byte " << first % 4 << " of pixel (" << (first / 4) % kW << ", "
                          << (first / 4) / kW << "): " << int(want[first]) << " drawn as "
                          << int(got[first < got.size() ? first : 0]);
    // The layers drew something: the picture is not the background alone.
    auto background = CreateSoftwareDevice(kW, kH, {.Threads = 1});
    DrawCase(*background, {c.name, c.kind, c.scale, c.mirrored, c.blend}, Texture(1, 1));
    EXPECT_NE(background->ReadPixels()->Pixels(), want);
}

// Two texel rows of one colour each: along a span the filter's value is the same but for float rounding,
// which now and then tips one pixel's byte the other way (roughly once in a few hundred such layers). A
// thousand random layers from a fixed seed hold several of those pixels; each must come out as sampling
// it on its own gives.
TEST(SoftwareRasterRunsNearRounding, RowsOfOneColourRoundAsEveryPixelOnItsOwn) {
    Lcg rng{1};
    constexpr int kSize = 64;
    const std::size_t before = lf::render::detail::TexelRunSpans();
    int differing = 0, firstTrial = -1;
    for (int trial = 0; trial < 1000; ++trial) {
        std::uint8_t top[4] = {rng.Byte(), rng.Byte(), rng.Byte(), 255},
                     bottom[4] = {rng.Byte(), rng.Byte(), rng.Byte(), 255};
        if (trial % 3 != 0) top[3] = rng.Byte(), bottom[3] = rng.Byte();
        std::vector<std::uint8_t> px(16);
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c) px[x * 4 + c] = top[c], px[8 + x * 4 + c] = bottom[c];
        Texture tex(2, 2, std::move(px));
        Vertex base;
        base.r = rng.Byte(), base.g = rng.Byte(), base.b = rng.Byte();
        base.a = trial % 2 ? 255 : rng.Byte();
        const float scale = 20 + rng.Unit() * 60;
        const float x0 = -scale * 0.5f - rng.Unit() * scale, y0 = -scale * 0.5f - rng.Unit() * scale * 0.5f;
        Vertex q[4] = {base, base, base, base};
        q[0].x = x0, q[0].y = y0, q[0].u = 0, q[0].v = 0;
        q[1].x = x0 + 2 * scale, q[1].y = y0, q[1].u = 1, q[1].v = 0;
        q[2].x = x0 + 2 * scale, q[2].y = y0 + 2 * scale, q[2].u = 1, q[2].v = 1;
        q[3].x = x0, q[3].y = y0 + 2 * scale, q[3].u = 0, q[3].v = 1;
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        const Color background(rng.Unit(), rng.Unit(), rng.Unit(), 1);
        auto reference = CreateSoftwareDevice(kSize, kSize, {.Threads = 1, .TexelRuns = false});
        auto runs = CreateSoftwareDevice(kSize, kSize, {.Threads = 1, .TexelRuns = true});
        for (RenderDevice* d : {reference.get(), runs.get()}) {
            d->Clear(background);
            d->DrawTriangles(&tex, q, idx, BlendMode::Alpha, scale);
        }
        if (reference->ReadPixels()->Pixels() != runs->ReadPixels()->Pixels()) {
            ++differing;
            if (firstTrial < 0) firstTrial = trial;
        }
    }
    EXPECT_EQ(differing, 0) << "first at layer " << firstTrial;
    EXPECT_GT(lf::render::detail::TexelRunSpans(), before);
}

std::vector<Case> Cases() {
    struct KindName {
        Kind kind;
        const char* name;
    };
    static std::vector<std::string> names;
    std::vector<Case> out;
    const KindName kinds[] = {{Kind::ShadedPlate, "plate"},
                              {Kind::SoftDisc, "disc"},
                              {Kind::Noise, "noise"},
                              {Kind::Blocks, "blocks"},
                              {Kind::Column, "column"}};
    // Just above the filter's threshold (1.3), and as backgrounds, plates and glows are drawn.
    const float scales[] = {1.35f, 2.2f, 4.156f, 9.375f, 20.3f, 80.0f};
    names.reserve(std::size(kinds) * std::size(scales) * 4);
    for (const auto& k : kinds)
        for (float s : scales)
            for (int variant = 0; variant < 4; ++variant) {
                const bool mirrored = variant & 1;
                const BlendMode blend = variant & 2 ? BlendMode::Additive : BlendMode::Alpha;
                names.push_back(std::string(k.name) + "_x" + std::to_string(static_cast<int>(s * 100)) +
                                (mirrored ? "_mirrored" : "") + (variant & 2 ? "_added" : "_over"));
                out.push_back({names.back().c_str(), k.kind, s, mirrored, blend});
            }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Layers, SoftwareRasterRuns, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
