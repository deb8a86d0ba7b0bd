// Labels filled with a face texture, read back from the offscreen renderer: the glyph coverage masks the
// picture (which covers the rectangle keeping its aspect), colour and alpha multiply, and a label without
// a material draws as before.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/app/FrameSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiFixture.h"

namespace {

using namespace lf;
using namespace lf::ui;

// A picture `w` x `h` whose texel colour is `f(x, y)`.
template <class F>
std::shared_ptr<Texture> Picture(int w, int h, F f) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, f(x, y));
    return t;
}

std::shared_ptr<Material> FaceMaterial(std::shared_ptr<Texture> face) {
    auto m = Material::Create("UI/Text");
    m->SetTexture("_FaceTex", std::move(face));
    return m;
}

struct Px {
    int r, g, b;
};

class LabelFaceTextureTest : public lf::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        render::RenderSystem::SetOffscreenOutput(true);
        SceneObject::Create("Cam")->AddComponent<Camera>()->BackgroundColor = Color::Black();
        root_ = MakeRoot();
    }
    void TearDown() override {
        render::RenderSystem::SetOffscreenOutput(false);
        UiTest::TearDown();
    }
    // A label 400 x 200 in the middle of the 640 x 1136 screen, rectangle x 120..520, y 468..668.
    Label* MakeLabel(const std::string& text) {
        auto* o = MakeBox(&root_->Object(), "Num", {0, 0}, {400, 200}, false);
        auto* l = o->AddComponent<Label>();
        l->SetText(text);
        l->FontSize = 180;
        return l;
    }
    // The last frame, row 0 at the bottom of the screen.
    std::vector<Px> Frame() {
        auto* rs = app::FrameSystems::Find<render::RenderSystem>();
        EXPECT_NE(rs, nullptr);
        auto pic = rs->Device()->ReadPixels();
        w_ = pic->Width();
        h_ = pic->Height();
        std::vector<Px> out(static_cast<std::size_t>(w_) * h_);
        const auto& p = pic->Pixels();
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                std::size_t i = (static_cast<std::size_t>(h_ - 1 - y) * w_ + x) * 4;
                out[static_cast<std::size_t>(y) * w_ + x] = {p[i], p[i + 1], p[i + 2]};
            }
        return out;
    }
    // The frame of `label` drawn once without and once with `material` (same text, same place).
    void DrawBoth(Label* label, std::shared_ptr<Material> material, std::vector<Px>& plain,
                  std::vector<Px>& filled) {
        Step(2);
        plain = Frame();
        label->SetMaterial(std::move(material));
        Step(2);
        filled = Frame();
    }
    static bool Black(const Px& p) { return p.r < 8 && p.g < 8 && p.b < 8; }
    Canvas* root_ = nullptr;
    int w_ = 0, h_ = 0;
};

TEST_F(LabelFaceTextureTest, GlyphsMaskATwoColourPictureAndNothingShowsOutsideThem) {
    Label* label = MakeLabel("00");
    // Left half red, right half blue, the rectangle's aspect (2:1): it covers the rectangle exactly.
    auto face = Picture(16, 8, [](int x, int) { return x < 8 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1); });
    std::vector<Px> plain, filled;
    DrawBoth(label, FaceMaterial(face), plain, filled);
    ASSERT_EQ(plain.size(), filled.size());

    int inked = 0, red = 0, blue = 0, leaks = 0, unfilled = 0;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Px& a = plain[static_cast<std::size_t>(y) * w_ + x];
            const Px& b = filled[static_cast<std::size_t>(y) * w_ + x];
            if (Black(a)) {
                leaks += !Black(b);
                continue;
            }
            if (a.r < 250) continue;  // glyph edges: partial coverage
            ++inked;
            // Full coverage: the picture's colour, and never the label's own white.
            bool isRed = b.r > 240 && b.g < 10 && b.b < 10 && x < 300;
            bool isBlue = b.b > 240 && b.g < 10 && b.r < 10 && x > 340;
            red += isRed;
            blue += isBlue;
            unfilled += b.g > 10;
        }
    EXPECT_GT(inked, 2000);  // the digits were drawn without the material
    EXPECT_GT(red, 500);
    EXPECT_GT(blue, 500);
    EXPECT_EQ(leaks, 0);
    EXPECT_EQ(unfilled, 0);
}

TEST_F(LabelFaceTextureTest, WithoutAMaterialTheLabelDrawsInItsColour) {
    Label* label = MakeLabel("00");
    label->Tint = Color(0, 1, 0, 1);
    Step(2);
    std::vector<Px> f = Frame();
    int green = 0, other = 0;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Px& p = f[static_cast<std::size_t>(y) * w_ + x];
            bool inside = x >= 120 && x < 520 && y >= 468 && y < 668;
            if (!Black(p) && !inside) ++other;
            if (p.r > 10 || p.b > 10) ++other;
            green += p.g > 250;
        }
    EXPECT_GT(green, 2000);
    EXPECT_EQ(other, 0);
    // A material without a face texture changes nothing.
    label->SetMaterial(Material::Create("UI/Text"));
    Step(2);
    std::vector<Px> g = Frame();
    int differ = 0;
    for (std::size_t i = 0; i < f.size(); ++i)
        differ += f[i].r != g[i].r || f[i].g != g[i].g || f[i].b != g[i].b;
    EXPECT_EQ(differ, 0);
}

TEST_F(LabelFaceTextureTest, PictureKeepsItsAspectCoveringTheRectangleCentred) {
    // A square picture in bands: green at the top, red in the middle, blue at the bottom. Over the 2:1
    // rectangle it is scaled to 400 x 400 and centred, so only its middle half (red) shows; stretched,
    // the digits' tops would be green and their feet blue.
    Label* label = MakeLabel("00");
    auto face = Picture(16, 16, [](int, int y) {
        return y < 3 ? Color(0, 1, 0, 1) : y < 13 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
    });
    std::vector<Px> plain, filled;
    DrawBoth(label, FaceMaterial(face), plain, filled);
    int red = 0, other = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (Black(plain[i])) continue;
        red += filled[i].r > 0;
        other += filled[i].g > 0 || filled[i].b > 0;
    }
    EXPECT_GT(red, 2000);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelFaceTextureTest, LabelColourAndAlphaMultiplyThePicture) {
    struct Case {
        Color tint;
        float groupAlpha;
        int expectR, expectB;  // in the fully covered red / blue parts
    };
    const Case cases[] = {
        {Color(1, 1, 1, 1), 1.0f, 255, 255}, {Color(0.5f, 1, 1, 1), 1.0f, 128, 255},
        {Color(1, 1, 0, 1), 1.0f, 255, 0},   {Color(1, 1, 1, 0.5f), 1.0f, 128, 128},
        {Color(1, 1, 1, 1), 0.5f, 128, 128},
    };
    auto face = Picture(16, 8, [](int x, int) { return x < 8 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1); });
    auto material = FaceMaterial(face);
    Label* label = MakeLabel("00");
    label->SetMaterial(material);
    auto* group = label->Object().AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        label->Tint = c.tint;
        group->Alpha = c.groupAlpha;
        Step(2);
        std::vector<Px> f = Frame();
        int maxR = 0, maxB = 0, maxG = 0;
        for (int y = 468; y < 668; ++y)
            for (int x = 120; x < 520; ++x) {
                const Px& p = f[static_cast<std::size_t>(y) * w_ + x];
                if (x < 300) maxR = std::max(maxR, p.r);
                if (x > 340) maxB = std::max(maxB, p.b);
                maxG = std::max(maxG, p.g);
            }
        EXPECT_NEAR(maxR, c.expectR, 3)
            << c.tint.r << "," << c.tint.b << "," << c.tint.a << "," << c.groupAlpha;
        EXPECT_NEAR(maxB, c.expectB, 3)
            << c.tint.r << "," << c.tint.b << "," << c.tint.a << "," << c.groupAlpha;
        EXPECT_EQ(maxG, 0);
    }
    // A new picture in the same material is picked up on the next draw.
    label->Tint = Color::White();
    group->Alpha = 1;
    material->SetTexture("_FaceTex", Picture(16, 8, [](int, int) { return Color(0, 1, 0, 1); }));
    Step(2);
    std::vector<Px> f = Frame();
    int green = 0, red = 0;
    for (const Px& p : f) {
        green += p.g > 250;
        red += p.r > 10;
    }
    EXPECT_GT(green, 2000);
    EXPECT_EQ(red, 0);
}

}  // namespace
