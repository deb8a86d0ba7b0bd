// Orthographic cameras: screen-to-world and back, under a resized screen and a partial viewport.

#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/app/HeadlessDriver.h"
#include "platform/app/Screen.h"
#include "platform/scene/SceneObject.h"

namespace lf {
namespace {

// Checks how an orthographic camera maps pixels to world units and back on a headless screen. Each
// test starts with a new driver and one marked camera at (1, 2), changes the screen size, viewport
// or camera settings, and reads the result without running a frame. The screen size outlives the
// fixture's members, so it is put back after each test.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver_ = std::make_unique<app::HeadlessDriver>(app::HeadlessConfig{.Width = 640, .Height = 1136});
        auto* obj = SceneObject::Create("Main Camera");
        obj->GetTransform().SetPosition(glm::vec3(1, 2, -10));
        cam_ = obj->AddComponent<Camera>();
        // Half the visible height in world units: 1136 / (2 * 5.68) gives 100 pixels per unit.
        cam_->OrthographicSize = 5.68f;
        cam_->IsMainCamera = true;
    }
    void TearDown() override { Screen::SetSize(640, 1136); }
    std::unique_ptr<app::HeadlessDriver> driver_;
    Camera* cam_ = nullptr;
};

TEST_F(CameraTest, DesignScreenShowsTheBoard) {
    Screen::SetSize(640, 1136);
    EXPECT_EQ(Camera::Main(), cam_);
    EXPECT_NEAR(cam_->PixelsPerUnit(), 100.0f, 1e-3);
    glm::vec2 centre = cam_->ScreenToWorldPoint(glm::vec2(320, 568));
    EXPECT_NEAR(centre.x, 1, 1e-4);
    EXPECT_NEAR(centre.y, 2, 1e-4);
    glm::vec2 corner = cam_->ScreenToWorldPoint(glm::vec2(0, 0));  // bottom-left
    EXPECT_NEAR(corner.x, 1 - 3.2f, 1e-4);
    EXPECT_NEAR(corner.y, 2 - 5.68f, 1e-4);
}

TEST_F(CameraTest, ResizedScreenKeepsTheHeightAndChangesTheWidth) {
    struct Case {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}, {750, 1000}, {300, 1200}};
    for (const Case& s : sizes) {
        Screen::SetSize(s.w, s.h);
        // Height alone sets the scale: 540 x 960 gives 960 / 11.36, about 84.5 pixels per unit,
        // and a half width of 270 / 84.5, about 3.2 units.
        float ppu = s.h / (2 * 5.68f);
        EXPECT_NEAR(cam_->PixelsPerUnit(), ppu, 1e-3) << s.w << "x" << s.h;
        glm::vec2 topRight = cam_->ScreenToWorldPoint(glm::vec2(s.w, s.h));
        EXPECT_NEAR(topRight.y, 2 + 5.68f, 1e-3);
        EXPECT_NEAR(topRight.x, 1 + s.w / 2.0f / ppu, 1e-3);
        // And back, for points all over the screen.
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(s.w * 0.3f, s.h * 0.8f), glm::vec2(s.w, 17)}) {
            glm::vec3 back = cam_->WorldToScreenPoint(cam_->ScreenToWorldPoint(glm::vec3(p, 10)));
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
            EXPECT_NEAR(back.z, 10, 1e-4);
        }
    }
}

TEST_F(CameraTest, ViewportMapsIntoItsPartOfTheScreen) {
    Screen::SetSize(600, 1000);
    cam_->Viewport = {0.5f, 0.0f, 0.5f, 0.5f};  // the bottom-right quarter
    // The viewport spans x 300 to 600 and y 0 to 500, so its middle pixel shows the camera's
    // position.
    glm::vec2 centre = cam_->ScreenToWorldPoint(glm::vec2(450, 250));
    EXPECT_NEAR(centre.x, 1, 1e-4);
    EXPECT_NEAR(centre.y, 2, 1e-4);
    // The scale follows the viewport's 500 pixels of height, not the screen's 1000.
    EXPECT_NEAR(cam_->PixelsPerUnit(), 500 / (2 * 5.68f), 1e-3);
    glm::vec2 vp = cam_->ScreenToViewportPoint(glm::vec2(450, 250));
    EXPECT_NEAR(vp.x, 0.5f, 1e-5);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5);
}

TEST_F(CameraTest, MainCameraIsTheMarkedOneElseTheLowestDepth) {
    auto* other = SceneObject::Create("Other")->AddComponent<Camera>();
    other->Depth = -5;
    EXPECT_EQ(Camera::Main(), cam_);
    cam_->IsMainCamera = false;
    // With no camera marked, depth -5 wins; this relies on the fixture camera's default Depth
    // being higher.
    EXPECT_EQ(Camera::Main(), other);
    other->SetEnabled(false);
    // A disabled camera is passed over despite its lower depth.
    EXPECT_EQ(Camera::Main(), cam_);
}

}  // namespace
}  // namespace lf
