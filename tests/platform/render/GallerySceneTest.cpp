// The gallery scene builds and draws (and leaves its picture in the build folder to look at); its
// frame (every sprite kind, sliced and tiled plates drawn large, text, glows) comes out the same byte for
// byte from the offscreen rasteriser as it draws by default and from its reference form (one thread,
// every filtered pixel sampled on its own).

#include "scenes/GalleryScene.h"

#include <gtest/gtest.h>

#include "platform/app/HeadlessDriver.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/detail/SoftwareRaster.h"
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

TEST(GalleryScene, TheFrameIsTheReferenceRasterisersByteForByte) {
    GalleryScene::Register();
    app::HeadlessDriver driver(app::HeadlessConfig{.Width = 540, .Height = 960});
    ASSERT_TRUE(driver.Start(GalleryScene::Name));
    driver.Step(3);
    auto reference = render::detail::CreateSoftwareDevice(540, 960, {.Threads = 1, .TexelRuns = false});
    // Eight bands, every call shared out: the way a large frame is drawn on a machine with many cores.
    auto drawn = render::detail::CreateSoftwareDevice(540, 960, {.Threads = 8, .ParallelMinPixels = 0});
    render::RenderSystem::RenderFrame(*reference);
    const std::size_t before = render::detail::TexelRunSpans();
    render::RenderSystem::RenderFrame(*drawn);
    EXPECT_GT(render::detail::TexelRunSpans(), before) << "the frame has filtered pictures drawn by runs";
    const auto want = reference->ReadPixels(), got = drawn->ReadPixels();
    ASSERT_EQ(want->Pixels().size(), got->Pixels().size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < want->Pixels().size(); ++i) differ += want->Pixels()[i] != got->Pixels()[i];
    EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace lf
