// Thick line tessellation: coverage of round caps and joins measured on the offscreen renderer, and the
// handling of degenerate input.

#include "platform/render/LineMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/RenderDevice.h"

namespace lf::render {
namespace {

class LineMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device_ = RenderDevice::CreateOffscreen(200, 200);
        ASSERT_NE(device_, nullptr);
    }
    // Draws white on black and reads the picture back.
    std::shared_ptr<Texture> Draw(std::vector<glm::vec2> pts, float width) {
        LineMesh mesh;
        LineStyle style;
        style.StartWidth = style.EndWidth = width;
        EXPECT_EQ(TessellateLine(pts, style, mesh), LineResult::Ok);
        device_->Clear(Color::Black());
        device_->DrawTriangles(nullptr, mesh.Vertices, mesh.Indices);
        return device_->ReadPixels();
    }
    static bool Lit(const Texture& t, float x, float y) {
        return t.GetPixel(static_cast<int>(x), static_cast<int>(y)).r > 0.5f;
    }
    std::unique_ptr<RenderDevice> device_;
};

TEST_F(LineMeshTest, RoundCapsCoverTheDiscAtEachEndButNotTheSquareCorners) {
    auto t = Draw({{60, 100}, {140, 100}}, 40);  // radius 20
    struct Case {
        float x, y;
        bool lit;
    } cases[] = {
        {100, 100, true}, {100, 82, true},   {100, 118, true}, {100, 78, false},  // body edge
        {44, 100, true},  {156, 100, true},   // cap tips (16 beyond the ends)
        {36, 100, false}, {164, 100, false},  // beyond the caps
        {44, 85, false},  {156, 115, false},  // corners a square cap would fill
        {50, 92, true},   {150, 108, true},   // inside the round cap
    };
    for (const Case& c : cases) EXPECT_EQ(Lit(*t, c.x, c.y), c.lit) << c.x << "," << c.y;
}

TEST_F(LineMeshTest, RoundJoinFillsTheOuterCornerOfATurn) {
    // Right then down (y down): the outer side of the turn is up and to the right of (140, 60).
    auto t = Draw({{40, 60}, {140, 60}, {140, 160}}, 30);  // radius 15
    EXPECT_TRUE(Lit(*t, 150, 50));                         // within the radius, diagonal outside the corner
    EXPECT_FALSE(Lit(*t, 153, 47));  // beyond it: a mitre would fill this, a bevel would not reach (150, 50)
    EXPECT_TRUE(Lit(*t, 140, 60));
    EXPECT_TRUE(Lit(*t, 130, 70));  // inner side
}

TEST_F(LineMeshTest, WidthInterpolatesFromStartToEnd) {
    LineMesh mesh;
    LineStyle style;
    style.StartWidth = 10;
    style.EndWidth = 50;
    ASSERT_EQ(TessellateLine(std::vector<glm::vec2>{{40, 100}, {160, 100}}, style, mesh), LineResult::Ok);
    device_->Clear(Color::Black());
    device_->DrawTriangles(nullptr, mesh.Vertices, mesh.Indices);
    auto t = device_->ReadPixels();
    EXPECT_FALSE(Lit(*t, 50, 90));  // thin near the start (radius ~5.8)
    EXPECT_TRUE(Lit(*t, 150, 80));  // thick near the end (radius ~23)
}

TEST_F(LineMeshTest, GentleCurvesDrawEveryPixelOnce) {
    std::vector<glm::vec2> curve;
    for (int i = 0; i <= 60; ++i) curve.emplace_back(20 + i * 2.6f, 100 + 40 * std::sin(i * 0.09f));
    LineMesh mesh;
    LineStyle style;
    style.StartWidth = style.EndWidth = 16;
    style.StartColor = style.EndColor = Color(1, 1, 1, 0.5f);
    ASSERT_EQ(TessellateLine(curve, style, mesh), LineResult::Ok);
    device_->Clear(Color::Black());
    device_->DrawTriangles(nullptr, mesh.Vertices, mesh.Indices);
    auto t = device_->ReadPixels();
    int lit = 0, doubled = 0;
    for (int y = 0; y < t->Height(); ++y)
        for (int x = 0; x < t->Width(); ++x) {
            float v = t->GetPixel(x, y).r;
            lit += v > 0.3f;
            doubled += v > 0.6f;  // drawn twice: 0.75
        }
    EXPECT_GT(lit, 2000);
    EXPECT_LT(doubled, lit / 200);
}

TEST(LineMeshDegenerate, FewerThanTwoDistinctPointsDrawNothing) {
    const std::vector<std::vector<glm::vec2>> inputs = {{}, {{1, 1}}, {{1, 1}, {1, 1}, {1, 1}}};
    for (const auto& pts : inputs) {
        LineMesh mesh;
        EXPECT_EQ(TessellateLine(pts, LineStyle{}, mesh), LineResult::Empty);
        EXPECT_TRUE(mesh.Vertices.empty());
        EXPECT_TRUE(mesh.Indices.empty());
    }
}

TEST(LineMeshDegenerate, DuplicatePointsGiveTheSameMeshAsWithout) {
    LineMesh a, b;
    LineStyle style;
    style.StartWidth = style.EndWidth = 4;
    ASSERT_EQ(TessellateLine(std::vector<glm::vec2>{{0, 0}, {10, 0}, {10, 10}}, style, a), LineResult::Ok);
    ASSERT_EQ(TessellateLine(std::vector<glm::vec2>{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}}, style, b),
              LineResult::Ok);
    EXPECT_EQ(a.Vertices.size(), b.Vertices.size());
    EXPECT_EQ(a.Indices, b.Indices);
}

TEST(LineMeshDegenerate, NonFiniteInputRejectsTheWholeLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<glm::vec2>> inputs = {{{0, 0}, {nan, 1}, {2, 2}}, {{0, 0}, {1, inf}}};
    for (const auto& pts : inputs) {
        LineMesh mesh;
        EXPECT_EQ(TessellateLine(pts, LineStyle{}, mesh), LineResult::Rejected);
        EXPECT_TRUE(mesh.Vertices.empty());
    }
    LineMesh mesh;
    LineStyle bad;
    bad.StartWidth = nan;
    EXPECT_EQ(TessellateLine(std::vector<glm::vec2>{{0, 0}, {1, 1}}, bad, mesh), LineResult::Rejected);
}

TEST(LineMeshDegenerate, IndicesStayInsideTheVertexList) {
    LineMesh mesh;
    LineStyle style;
    style.Feather = 1;
    std::vector<glm::vec2> zigzag;
    for (int i = 0; i < 50; ++i) zigzag.emplace_back(i * 3.0f, (i % 2) * 5.0f);
    ASSERT_EQ(TessellateLine(zigzag, style, mesh), LineResult::Ok);
    ASSERT_EQ(mesh.Indices.size() % 3, 0u);
    for (int i : mesh.Indices) ASSERT_LT(static_cast<std::size_t>(i), mesh.Vertices.size());
}

}  // namespace
}  // namespace lf::render
