// Sprite, line and text renderers drawn by the render system into an offscreen surface and read back.

#include <gtest/gtest.h>

#include "platform/app/HeadlessDriver.h"
#include "platform/app/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/SceneObject.h"

namespace lf {
namespace {

// 200 × 200 output, 20 pixels per unit, world origin at the centre.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver_ = std::make_unique<app::HeadlessDriver>(app::HeadlessConfig{.Width = 200, .Height = 200});
        Screen::SetSize(200, 200);
        auto* obj = SceneObject::Create("Camera");
        cam_ = obj->AddComponent<Camera>();
        cam_->OrthographicSize = 5;
        cam_->BackgroundColor = Color::Black();
        device_ = render::RenderDevice::CreateOffscreen(200, 200);
    }
    SpriteRenderer* Sprite(const char* name, Color c, glm::vec2 pos, int order) {
        auto* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(glm::vec3(pos, 0));
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(render::SpriteLibrary::Get("white"));
        r->DrawMode = render::SpriteDrawMode::Sliced;
        r->Size = {4, 4};
        r->Tint = c;
        r->SortingOrder = order;
        return r;
    }
    std::shared_ptr<Texture> Frame() {
        render::RenderSystem::RenderFrame(*device_);
        return device_->ReadPixels();
    }
    // Output pixel of a world point.
    static Color At(const Texture& t, glm::vec2 world) {
        return t.GetPixel(static_cast<int>(100 + world.x * 20), static_cast<int>(100 - world.y * 20));
    }
    // Width in pixels of the lit run through row y (output pixels).
    static int LitWidth(const Texture& t, int y) {
        int n = 0;
        for (int x = 0; x < t.Width(); ++x) n += t.GetPixel(x, y).r > 0.5f;
        return n;
    }

    std::unique_ptr<app::HeadlessDriver> driver_;
    Camera* cam_ = nullptr;
    std::unique_ptr<render::RenderDevice> device_;
};

TEST_F(RendererTest, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
    auto* red = Sprite("Red", Color(1, 0, 0), {0, 0}, 5);
    auto* green = Sprite("Green", Color(0, 1, 0), {1, 0}, 2);
    auto t = Frame();
    EXPECT_EQ(At(*t, {0.5f, 0}), Color(1, 0, 0));  // overlap: red (5) over green (2)
    EXPECT_EQ(At(*t, {2.5f, 0}), Color(0, 1, 0));
    EXPECT_EQ(At(*t, {-4, 4}), Color::Black());
    green->SortingOrder = 9;
    t = Frame();
    EXPECT_EQ(At(*t, {0.5f, 0}), Color(0, 1, 0));
    // Equal orders: the later one draws on top.
    red->SortingOrder = green->SortingOrder;
    t = Frame();
    EXPECT_EQ(At(*t, {0.5f, 0}), Color(0, 1, 0));
    // A disabled renderer or an inactive object is not drawn.
    green->SetEnabled(false);
    t = Frame();
    EXPECT_EQ(At(*t, {0.5f, 0}), Color(1, 0, 0));
    red->Object().SetActive(false);
    t = Frame();
    EXPECT_EQ(At(*t, {0.5f, 0}), Color::Black());
}

TEST_F(RendererTest, CamerasDrawInDepthOrderAndTargetedRenderersOnlyWithTheirCamera) {
    Sprite("World", Color(1, 0, 0), {0, 0}, 0);
    auto* popupCam = SceneObject::Create("PopupCamera")->AddComponent<Camera>();
    popupCam->OrthographicSize = 5;
    popupCam->Depth = 10;
    popupCam->ClearFlags = CameraClearFlags::Nothing;
    popupCam->DrawsOnlyTargeted = true;
    auto* ui =
        Sprite("Panel", Color(0, 0, 1), {2, 0}, -100);  // a low order, yet over the world: later camera
    ui->SetTargetCamera(popupCam);
    auto t = Frame();
    EXPECT_EQ(At(*t, {1.5f, 0}), Color(0, 0, 1));
    EXPECT_EQ(At(*t, {-1.5f, 0}),
              Color(1, 0, 0));  // the world is still there under a camera that clears nothing
    popupCam->SetEnabled(false);
    t = Frame();
    EXPECT_EQ(At(*t, {1.5f, 0}), Color(1, 0, 0));  // its targeted renderer went with it
    EXPECT_EQ(At(*t, {3.5f, 0}), Color::Black());
}

TEST_F(RendererTest, SlicedDrawingSizeIsIndependentOfScaleAndKeepsBorders) {
    auto* r = Sprite("Plate", Color::White(), {0, 0}, 0);
    r->SetSprite(render::SpriteLibrary::Get("rounded_rect"));  // 1 unit, borders of 36 texels (0.28 units)
    r->Size = {6, 2};
    auto t = Frame();
    EXPECT_NEAR(LitWidth(*t, 100), 120, 2);  // 6 units × 20 px
    EXPECT_EQ(r->Object().GetTransform().LocalScale(), glm::vec3(1));
    r->Object().GetTransform().SetLocalScale(glm::vec3(0.5f, 0.5f, 1));
    t = Frame();
    EXPECT_NEAR(LitWidth(*t, 100), 60, 2);  // the scale still applies to the drawn size
    r->Object().GetTransform().SetLocalScale(glm::vec3(1));
    // The corner radius does not stretch with the size: one pixel inside the top edge the lit run falls
    // short of the full width by the same amount at both sizes. (Zoomed in: 40 pixels per unit.)
    cam_->OrthographicSize = 2.5f;
    r->Size = {4, 2};
    t = Frame();
    int top4 = LitWidth(*t, 100 - 40 + 1), mid4 = LitWidth(*t, 100);
    r->Size = {3, 2};
    t = Frame();
    int top3 = LitWidth(*t, 100 - 40 + 1), mid3 = LitWidth(*t, 100);
    EXPECT_NEAR(mid4, 160, 2);
    EXPECT_NEAR(mid3, 120, 2);
    EXPECT_NEAR(mid4 - top4, mid3 - top3, 2);
    EXPECT_GT(mid4 - top4, 4);
}

TEST_F(RendererTest, ASpriteEnlargedThroughItsDrawingSizeKeepsItsDetail) {
    // 64 texels of 2-texel stripes, 64 texels per unit, on an object scaled down to a quarter but drawn
    // 32 units wide: 8 world units = 160 output pixels, so each stripe covers 5 pixels. Picking a smaller
    // texture level by the object's scale alone would average the stripes into grey.
    auto stripes = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) stripes->SetPixel(x, y, (x / 2) % 2 ? Color::Black() : Color::White());
    stripes->MarkChanged();
    auto* o = SceneObject::Create("Stripes");
    o->GetTransform().SetLocalScale(glm::vec2(0.25f, 0.25f));
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::FromTexture(stripes, 0.5f, 0.5f, 64.0f));
    r->DrawMode = render::SpriteDrawMode::Sliced;
    r->Size = {32, 32};
    auto t = Frame();
    int bright = 0, dark = 0;
    for (int x = 20; x < 180; ++x) {  // the sprite spans output pixels 20..179
        const float v = t->GetPixel(x, 100).r;
        bright += v > 0.8f;
        dark += v < 0.2f;
    }
    EXPECT_GE(bright, 40);
    EXPECT_GE(dark, 40);
}

TEST_F(RendererTest, TiledDrawingRepeatsAtNativeSize) {
    auto sprite = render::SpriteLibrary::Get("hint_dash");  // 0.5 × 0.25 units
    for (float width : {2.0f, 3.25f}) {
        auto pieces = render::SpritePieces(*sprite, render::SpriteDrawMode::Tiled, {width, 0.25f});
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(std::ceil(width / 0.5f)));
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_NEAR(pieces[i].Local.z, 0.5f, 1e-5);
        float sum = 0;
        for (auto& p : pieces) sum += p.Local.z;
        EXPECT_NEAR(sum, width, 1e-4);
        EXPECT_NEAR(pieces.back().Texels.z, 64 * (pieces.back().Local.z / 0.5f),
                    1e-3);  // cropped, not squeezed
    }
    auto sliced =
        render::SpritePieces(*render::SpriteLibrary::Get("panel"), render::SpriteDrawMode::Sliced, {3, 2});
    ASSERT_EQ(sliced.size(), 9u);
    EXPECT_NEAR(sliced[0].Local.z, 44 / 128.0f, 1e-5);  // corner at native size
    // Smaller than both borders: they shrink together and nothing is left between.
    auto tiny = render::SpritePieces(*render::SpriteLibrary::Get("panel"), render::SpriteDrawMode::Sliced,
                                     {0.2f, 0.2f});
    float w = 0;
    for (auto& p : tiny)
        if (p.Local.y == tiny[0].Local.y) w += p.Local.z;
    EXPECT_NEAR(w, 0.2f, 1e-5);
}

TEST_F(RendererTest, LineRendererDrawsALocalSpaceStrokeWithAGlowingHalo) {
    auto* o = SceneObject::Create("LineGroup");
    o->GetTransform().SetPosition(glm::vec3(0, 1, 0));
    auto* line = o->AddComponent<LineRenderer>();
    line->UseWorldSpace = false;
    line->StartWidth = line->EndWidth = 0.5f;  // 10 px
    line->StartColor = line->EndColor = Color(0, 0.5f, 1);
    line->SetPositionCount(2);
    line->SetPosition(0, {-3, 0, 0});
    line->SetPosition(1, {3, 0, 0});
    line->SetSharedMaterial(Material::Create("Sprites/Default"));
    line->GetMaterial().EnableKeyword("_EMISSION");
    line->GetMaterial().SetColor("_EmissionColor", Color(1, 0, 0));
    auto t = Frame();
    EXPECT_NEAR(At(*t, {0, 1}).b, 1.0f, 0.02f);  // the stroke, in local space moved up by 1
    EXPECT_GT(At(*t, {3.15f, 1}).b, 0.9f);       // the round cap beyond the end
    Color halo = At(*t, {0, 1 + 0.45f});         // just outside the stroke
    EXPECT_GT(halo.r, 0.1f);                     // red glow
    EXPECT_EQ(At(*t, {0, 3}), Color::Black());
    EXPECT_FALSE(line->SharedMaterial()->IsKeywordEnabled("_NOPE"));
    line->GetMaterial().DisableKeyword("_EMISSION");
    t = Frame();
    EXPECT_LT(At(*t, {0, 1 + 0.45f}).r, 0.02f);
}

TEST_F(RendererTest, HueShiftMaterialTurnsTheSpriteColour) {
    auto* r = Sprite("Hue", Color(1, 0, 0), {0, 0}, 0);
    r->SetSharedMaterial(Material::Create("Custom/HsvUI"));
    r->GetMaterial().SetFloat("_Hue", 120);
    auto t = Frame();
    Color c = At(*t, {0, 0});
    EXPECT_LT(c.r, 0.05f);
    EXPECT_GT(c.g, 0.95f);
}

TEST_F(RendererTest, TextRendererPreferredHeightIsInLocalUnits) {
    auto* o = SceneObject::Create("Label");
    auto* label = o->AddComponent<TextRenderer>();
    if (!Font::Default()->IsUsable()) GTEST_SKIP() << "no font";
    label->FontSize = 0.5f;
    label->Language = TextLanguage::En;
    label->Text = "Preferred height for a width";
    float one = label->PreferredHeight(100);
    EXPECT_GT(one, 0.5f);
    EXPECT_LT(one, 0.9f);
    float w = label->PreferredWidth();
    EXPECT_NEAR(label->PreferredHeight(w / 2.2f), 3 * one, 0.05f);
    label->TextColor = Color(1, 1, 0);
    auto t = Frame();
    int lit = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 90; y < 110; ++y) lit += t->GetPixel(x, y).g > 0.5f;
    EXPECT_GT(lit, 100);
}

}  // namespace
}  // namespace lf
