// What the interface draws, read back from the offscreen renderer: images in their rectangles, clipping
// by a mask, group alpha, the drop shadow, and a camera root drawn by its camera.
#include <gtest/gtest.h>

#include "platform/app/FrameSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiFixture.h"

namespace {

using namespace lf;
using namespace lf::ui;

class DrawingTest : public lf::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        render::RenderSystem::SetOffscreenOutput(true);
        auto* cam = SceneObject::Create("Cam")->AddComponent<Camera>();
        cam->BackgroundColor = Color::Black();
    }
    void TearDown() override {
        render::RenderSystem::SetOffscreenOutput(false);
        UiTest::TearDown();
    }
    // The pixel at screen point (x, y) (origin bottom-left) of the last frame.
    glm::ivec4 Px(int x, int y) {
        auto* rs = app::FrameSystems::Find<render::RenderSystem>();
        EXPECT_NE(rs, nullptr);
        auto pic = rs->Device()->ReadPixels();
        int row = pic->Height() - 1 - y;
        const auto& p = pic->Pixels();
        std::size_t i = (static_cast<std::size_t>(row) * pic->Width() + x) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
};

TEST_F(DrawingTest, ImagesMasksAlphaAndShadow) {
    Canvas* root = MakeRoot();
    auto* red = MakeBox(&root->Object(), "Red", {-200, 300}, {100, 100})->GetComponent<Image>();
    red->Tint = Color(1, 0, 0, 1);
    // A mask 100 wide with a child 300 wide: only the middle shows.
    auto* mask = MakeBox(&root->Object(), "Mask", {0, 0}, {100, 100}, false);
    mask->AddComponent<RectMask>();
    MakeBox(mask, "Wide", {0, 0}, {300, 50})->GetComponent<Image>()->Tint = Color(0, 1, 0, 1);
    // Half alpha through a group.
    auto* group = MakeBox(&root->Object(), "Group", {200, 300}, {100, 100}, false);
    group->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    MakeBox(group, "Blue", {0, 0}, {100, 100})->GetComponent<Image>()->Tint = Color(0, 0, 1, 1);
    // A white box with a shadow 20 right, 20 down.
    auto* lit = MakeBox(&root->Object(), "Lit", {0, -300}, {100, 100});
    auto* sh = lit->AddComponent<Shadow>();
    sh->EffectColor = Color(1, 1, 0, 1);
    sh->EffectDistance = {20, -20};
    Step(2);
    // Red centre at (120, 868); outside it black.
    EXPECT_EQ(Px(120, 868), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(120, 930), glm::ivec4(0, 0, 0, 255));
    // Mask: green inside x 270..370, clipped at x 390 although the child reaches 470.
    EXPECT_EQ(Px(320, 568).y, 255);
    EXPECT_EQ(Px(390, 568).y, 0);
    // Group alpha: blue at half strength.
    EXPECT_NEAR(Px(520, 868).z, 128, 2);
    // The box is white; the shadow shows to its lower right only.
    EXPECT_EQ(Px(320, 268), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(Px(380, 208), glm::ivec4(255, 255, 0, 255));
    EXPECT_EQ(Px(260, 328), glm::ivec4(0, 0, 0, 255));
}

TEST_F(DrawingTest, CameraRootDrawsThroughItsOwnCamera) {
    auto* camObj = SceneObject::Create("RootCam");
    camObj->GetTransform().SetPosition(glm::vec3(50, 50, -200));
    auto* cam = camObj->AddComponent<Camera>();
    cam->ClearFlags = CameraClearFlags::Nothing;
    cam->DrawsOnlyTargeted = true;
    Canvas* root = MakeRoot("CamRoot", 1);
    root->Mode = RenderMode::ScreenSpaceCamera;
    root->SetWorldCamera(cam);
    MakeBox(&root->Object(), "Box", {0, 0}, {200, 200})->GetComponent<Image>()->Tint = Color(0, 1, 1, 1);
    Step(2);
    EXPECT_EQ(Px(320, 568), glm::ivec4(0, 255, 255, 255));  // centred on the screen wherever the camera is
    EXPECT_EQ(Px(320, 700), glm::ivec4(0, 0, 0, 255));
    cam->SetEnabled(false);  // a popup's camera before first activation: nothing drawn
    Step();
    EXPECT_EQ(Px(320, 568), glm::ivec4(0, 0, 0, 255));
}

}  // namespace
