// The "UiTest" scene drawn headless at two phone sizes: two stacked popups over a scrolling list. The
// pictures are written to the build folder (ui-shots/) for a look, and checked where the layout must put
// the shade, the panel and the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/FrameSystem.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "scenes/ui/UiTestScene.h"
#include "ui/popup/BasePopup.h"
#include "ui/popup/PopupCounter.h"

namespace {

struct Pixel {
    int r, g, b;
};

Pixel At(const lf::Texture& t, float fx, float fy) {  // fractions from the top-left
    int x = static_cast<int>(fx * (t.Width() - 1)), y = static_cast<int>(fy * (t.Height() - 1));
    const auto& p = t.Pixels();
    std::size_t i = (static_cast<std::size_t>(y) * t.Width() + x) * 4;
    return {p[i], p[i + 1], p[i + 2]};
}

class UiTestSceneShot : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(UiTestSceneShot, DrawsTwoStackedPopupsOverTheList) {
    auto [w, h] = GetParam();
    UiTestScene::Register();
    std::filesystem::path dir = std::filesystem::path(LINEFUSE_BINARY_DIR) / "ui-shots";
    std::filesystem::create_directories(dir);
    std::string file = (dir / ("ui" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
    lf::app::HeadlessConfig cfg;
    cfg.Width = w;
    cfg.Height = h;
    auto driverOwner = std::make_unique<lf::app::HeadlessDriver>(cfg);
    lf::app::HeadlessDriver& driver = *driverOwner;
    ASSERT_TRUE(driver.Start("UiTest"));
    // Canvas units from the centre to screen pixels (640 x 1136 expanded to the screen).
    const float scale = std::min(w / 640.0f, h / 1136.0f);
    auto screen = [&](float x, float y) { return glm::vec2(w * 0.5f + x * scale, h * 0.5f + y * scale); };
    driver.Step(58);
    ASSERT_NE(PopupCounter::Current(), nullptr);
    EXPECT_EQ(PopupCounter::Current()->PopupCount(), 2);
    // Hit-testing follows the layout: the top popup's panel where it lies, and the top popup's background
    // panel everywhere else, over the popup beneath and over the list.
    auto under = [](lf::SceneObject* o, const std::string& name) {
        for (; o; o = o->Parent())
            if (o->Name() == name) return true;
        return false;
    };
    auto hit = [&](float x, float y) { return lf::ui::EventSystem::RaycastTop(screen(x, y)); };
    lf::SceneObject* top = hit(0, -190);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(under(top, "Wrapper") && under(top, "PopupS")) << top->Name();
    for (glm::vec2 p : {glm::vec2(-150, 440), glm::vec2(-300, -540)}) {
        lf::SceneObject* o = hit(p.x, p.y);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Name(), "BgPanel");
        EXPECT_TRUE(under(o, "PopupS"));
    }
    // The picture: the software renderer is slow in debug builds, so the tall size is drawn only when
    // LINEFUSE_UI_SHOTS is set. Only the frames around the picture are drawn.
    const bool draw = w <= 540 || std::getenv("LINEFUSE_UI_SHOTS");
    if (draw) {
        lf::render::RenderSystem::RequestScreenshot(file, 60);
        driver.Step(2);
        EXPECT_TRUE(lf::render::RenderSystem::ScreenshotWritten());
        auto* rs = lf::app::FrameSystems::Find<lf::render::RenderSystem>();
        ASSERT_NE(rs, nullptr);
        ASSERT_NE(rs->Device(), nullptr);
        auto pic = rs->Device()->ReadPixels();
        ASSERT_NE(pic, nullptr);
        ASSERT_EQ(pic->Width(), w);
        auto fy = [&](float y) { return 0.5f - y * scale / h; };
        auto sum = [](Pixel p) { return p.r + p.g + p.b; };
        // The light background under two shades is dark.
        EXPECT_LT(sum(At(*pic, 0.02f, 0.99f)), 3 * 60);
        // The top popup (centred 190 below the middle) shows its light plate, undimmed.
        EXPECT_GT(sum(At(*pic, 0.5f, fy(-190 + 150))), 3 * 200);
        // The popup under it (centred 290 above) shows above it, dimmed by the top popup's shade only.
        int dimmed = sum(At(*pic, 0.3f, fy(290 + 150)));
        EXPECT_GT(dimmed, 3 * 70);
        EXPECT_LT(dimmed, 3 * 140);
    }
    lf::render::RenderSystem::RequestScreenshot("", 0);
    if (!draw) {  // (once drawn, every later frame would be drawn too: the check runs at the other size)
        // Closing the top popup uncovers the one beneath.
        top->GetComponentInParent<BasePopup>()->Hide(nullptr);
        driver.Step(30);
        EXPECT_EQ(PopupCounter::Current()->PopupCount(), 1);
        lf::SceneObject* lower = hit(-150, 440);
        ASSERT_NE(lower, nullptr);
        EXPECT_TRUE(under(lower, "PopupS-Btn")) << lower->Name();
    }
    driverOwner.reset();
    // Every popup's destruction took its count back.
    ASSERT_NE(PopupCounter::Current(), nullptr);
    EXPECT_EQ(PopupCounter::Current()->PopupCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UiTestSceneShot,
                         ::testing::Values(std::pair<int, int>{540, 960}, std::pair<int, int>{1080, 2160}));

}  // namespace
