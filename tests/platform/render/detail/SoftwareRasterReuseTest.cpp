// A frame whose first calls are the same as the last frames' takes the surface kept after them instead of
// drawing them again. Every frame of each sequence below must be the picture a device that draws every
// call gives, byte for byte (at its end and where it is read in the middle), and the calls left undrawn
// must be exactly those that were the same: a change of picture, picture content, vertex, clip, clear
// colour or size draws again from there on.
#include <gtest/gtest.h>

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
using lf::render::detail::ReusedCalls;
using lf::render::detail::SoftwareRasterOptions;

constexpr int kW = 97, kH = 151;

std::shared_ptr<Texture> Pattern(int w, int h, std::uint32_t seed) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        px[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    return std::make_shared<Texture>(w, h, std::move(px));
}

// One frame: the colour(s) it clears to, an optional clip for its first call, its layers (a layer is a
// picture, a blend and a placement; `shift` moves its vertices), and where the picture is read in the
// middle (after that many layers; -1: only at the end).
struct Layer {
    int picture;  // 0..2, or -1 for a flat colour
    int shift = 0;
};
struct FrameSpec {
    Color clear = Color::Black();
    bool clearTwice = false;  // black first, then `clear`, nothing drawn in between
    int clipLeft = 0;
    std::vector<Layer> layers;
    int readAfter = -1;
    bool touchPicture0 = false;  // picture 0 changed in place (and marked) before the frame
    int size = 0;                // 1: the surface is resized to kW + 8 before the frame
    std::size_t reused = 0;      // calls left undrawn
};

struct Pictures {
    std::shared_ptr<Texture> p[3] = {Pattern(12, 18, 5), Pattern(7, 9, 9), Pattern(30, 40, 21)};
};

void DrawLayer(RenderDevice& d, const Pictures& pics, const Layer& l, int index) {
    const float s = static_cast<float>(l.shift);
    const float x0 = -3 + 5.0f * index + s, y0 = -2 + 3.0f * index, x1 = kW * 0.8f + s, y1 = kH * 0.9f;
    const std::uint8_t a = static_cast<std::uint8_t>(index == 0 ? 255 : 150 - 20 * index);
    Vertex q[4] = {{x0, y0, 255, 230, 200, a, 0, 0},
                   {x1, y0, 255, 230, 200, a, 1, 0},
                   {x1, y1, 255, 230, 200, a, 1, 1},
                   {x0, y1, 255, 230, 200, a, 0, 1}};
    const int qi[6] = {0, 1, 2, 0, 2, 3};
    if (l.picture < 0) {
        d.DrawTriangles(nullptr, q, qi, BlendMode::Alpha);
        return;
    }
    const Texture* t = pics.p[l.picture].get();
    d.DrawTriangles(t, q, qi, index == 2 ? BlendMode::Additive : BlendMode::Alpha,
                    (x1 - x0) / static_cast<float>(t->Width()));
}

std::vector<std::uint8_t> Pixels(RenderDevice& d) {
    return d.ReadPixels()->Pixels();
}

void DrawFrame(RenderDevice& d, const Pictures& pics, const FrameSpec& f, std::vector<std::uint8_t>* middle) {
    if (f.clearTwice) d.Clear(Color::Black());
    d.Clear(f.clear);
    if (f.clipLeft) {
        const ClipRect clip{f.clipLeft, 0, kW, kH};
        d.SetClip(&clip);
    }
    for (std::size_t i = 0; i < f.layers.size(); ++i) {
        DrawLayer(d, pics, f.layers[i], static_cast<int>(i));
        if (i == 0 && f.clipLeft) d.SetClip(nullptr);
        if (middle && static_cast<int>(i) + 1 == f.readAfter) *middle = Pixels(d);
    }
}

struct Sequence {
    std::string name;
    std::vector<FrameSpec> frames;
};
void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

const std::vector<Layer> kStill = {{0}, {1}, {2}, {1}};
std::vector<Layer> With(std::vector<Layer> layers, std::size_t at, Layer l) {
    layers[at] = l;
    return layers;
}

// Frame 1 records its calls; frame 2, the same, keeps the surface after each of them; frame 3 on takes
// what was kept (at most the first four calls).
std::vector<Sequence> Sequences() {
    const Color blue{0.1f, 0.2f, 0.6f, 1};
    std::vector<Layer> moving = kStill;
    moving.push_back({-1});
    return {
        {"StillFramesReuseTheirFirstFourCalls",
         {{.layers = moving}, {.layers = moving}, {.layers = moving, .reused = 4}, {.layers = moving, .reused = 4}}},
        {"ALastLayerThatMovesIsDrawnEveryFrame",
         {{.layers = With(kStill, 3, {1, 0})},
          {.layers = With(kStill, 3, {1, 1})},
          {.layers = With(kStill, 3, {1, 2}), .reused = 3},
          {.layers = With(kStill, 3, {1, 3}), .reused = 3}}},
        {"AMiddleLayerThatMovesDrawsAgainFromThere",
         {{.layers = kStill},
          {.layers = kStill},
          {.layers = With(kStill, 1, {1, 4}), .reused = 1},
          {.layers = With(kStill, 1, {1, 4}), .reused = 1},
          {.layers = With(kStill, 1, {1, 4}), .reused = 4}}},
        {"APictureChangedInPlaceIsDrawnAgain",
         {{.layers = kStill},
          {.layers = kStill},
          {.layers = kStill, .touchPicture0 = true},
          {.layers = kStill},
          {.layers = kStill, .reused = 4}}},
        {"AnotherPictureInTheSamePlaceIsDrawn",
         {{.layers = kStill}, {.layers = kStill}, {.layers = With(kStill, 0, {2}), .reused = 0}}},
        {"AnotherClearColourDrawsEverything",
         {{.layers = kStill},
          {.layers = kStill},
          {.clear = blue, .layers = kStill},
          {.clear = blue, .layers = kStill},
          {.clear = blue, .layers = kStill, .reused = 4},
          {.layers = kStill}}},
        {"ASecondClearWithNothingDrawnBetweenKeepsTheReuse",
         {{.clear = blue, .clearTwice = true, .layers = kStill},
          {.clear = blue, .clearTwice = true, .layers = kStill},
          {.clear = blue, .clearTwice = true, .layers = kStill, .reused = 4}}},
        {"AnotherClipOnTheFirstCallDrawsEverything",
         {{.layers = kStill},
          {.layers = kStill},
          {.clipLeft = 20, .layers = kStill},
          {.clipLeft = 20, .layers = kStill},
          {.clipLeft = 20, .layers = kStill, .reused = 4}}},
        {"ReadInTheMiddleAfterCallsNotDrawn",
         {{.layers = kStill},
          {.layers = kStill},
          {.layers = kStill, .readAfter = 2, .reused = 2},
          {.layers = kStill, .readAfter = 1, .reused = 1},
          {.layers = kStill, .readAfter = 4, .reused = 4}}},
        {"AShorterFrameThenTheLongerOneAgain",
         {{.layers = kStill},
          {.layers = kStill},
          {.layers = {{0}, {1}}, .reused = 2},
          {.layers = kStill, .reused = 2},
          {.layers = kStill, .reused = 2},
          {.layers = kStill, .reused = 4}}},
        {"ANewSizeDrawsEverything",
         {{.layers = kStill},
          {.layers = kStill},
          {.layers = kStill, .size = 1},
          {.layers = kStill},
          {.layers = kStill, .reused = 4}}},
    };
}

class SoftwareRasterReuse : public ::testing::TestWithParam<Sequence> {};

TEST_P(SoftwareRasterReuse, EveryFrameIsThePictureOfDrawingEveryCall) {
    const Pictures pics;
    SoftwareRasterOptions reuse, every;
    reuse.Threads = every.Threads = 1;
    every.ReuseUnchangedCalls = false;
    auto a = CreateSoftwareDevice(kW, kH, reuse), b = CreateSoftwareDevice(kW, kH, every);
    int frame = 0;
    for (const FrameSpec& f : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(++frame));
        if (f.touchPicture0) {
            std::vector<std::uint8_t>& px = pics.p[0]->MutablePixels();
            for (std::size_t i = 0; i < px.size(); i += 4) px[i] = static_cast<std::uint8_t>(px[i] ^ 0x5a);
            pics.p[0]->MarkChanged();
        }
        if (f.size) a->Resize(kW + 8, kH), b->Resize(kW + 8, kH);
        std::vector<std::uint8_t> middleA, middleB;
        const std::size_t before = ReusedCalls();
        DrawFrame(*a, pics, f, &middleA);
        const std::size_t reused = ReusedCalls() - before;
        DrawFrame(*b, pics, f, &middleB);
        EXPECT_EQ(reused, f.reused);
        EXPECT_EQ(ReusedCalls() - before, f.reused) << "the device that draws every call left some undrawn";
        EXPECT_EQ(a->TrianglesDrawn(), b->TrianglesDrawn());
        if (f.readAfter > 0) {
            ASSERT_FALSE(middleB.empty());
            EXPECT_TRUE(middleA == middleB) << "the picture read after " << f.readAfter << " calls differs";
        }
        const std::vector<std::uint8_t> pa = Pixels(*a), pb = Pixels(*b);
        ASSERT_EQ(pa.size(), pb.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < pa.size(); ++i) differ += pa[i] != pb[i];
        EXPECT_EQ(differ, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, SoftwareRasterReuse, ::testing::ValuesIn(Sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// The layers are not uniform (a frame drawn wrong would show), and the kept surface is the frame's own:
// a frame that reuses must still show its moving top layer where it now is.
TEST(SoftwareRasterReuse, TheMovingTopLayerShowsWhereItIsNow) {
    const Pictures pics;
    SoftwareRasterOptions options;
    options.Threads = 1;
    auto d = CreateSoftwareDevice(kW, kH, options);
    std::vector<std::vector<std::uint8_t>> shown;
    for (int shift : {0, 0, 0, 6}) {
        std::vector<Layer> layers = kStill;
        layers.push_back({-1, shift});
        DrawFrame(*d, pics, {.layers = layers}, nullptr);
        shown.push_back(Pixels(*d));
    }
    std::size_t distinct = 0;
    for (std::size_t i = 4; i < shown[0].size(); i += 4) distinct += shown[0][i] != shown[0][i - 4];
    EXPECT_GT(distinct, static_cast<std::size_t>(kW * kH / 4));
    EXPECT_TRUE(shown[2] == shown[0]);
    EXPECT_FALSE(shown[3] == shown[2]);
}

}  // namespace
