// The gallery scene builds and draws (and leaves its picture in the build folder to look at).

#include "scenes/GalleryScene.h"

#include <gtest/gtest.h>

#include "platform/app/HeadlessDriver.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace lf {
namespace {

// Runs the gallery scene headless for three steps at 540 × 960, with a screenshot requested before
// the driver starts, then loads the saved picture and checks its size. The inner scope destroys
// the driver before the file is looked at.
TEST(GalleryScene, DrawsEveryPartIntoTheScreenshot) {
    GalleryScene::Register();
    const std::string file = std::string(LINEFUSE_BINARY_DIR) + "/gallery-test.png";
    render::RenderSystem::RequestScreenshot(file, 3);
    {
        app::HeadlessDriver driver(app::HeadlessConfig{.Width = 540, .Height = 960});
        ASSERT_TRUE(driver.Start(GalleryScene::Name));
        driver.Step(3);
        EXPECT_NE(driver.Find("RigSpot"), nullptr);
        EXPECT_GE(SceneObject::Find("Gallery")->GetComponentsInChildren<SpriteRenderer>().size(), 18u);
    }
    EXPECT_TRUE(render::RenderSystem::ScreenshotWritten());
    auto shot = Texture::LoadFile(file);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Height(), 960);
    // The request was made on the class, not on the driver, so it is replaced here before other
    // tests run.
    render::RenderSystem::RequestScreenshot("", 0);
}

}  // namespace
}  // namespace lf
