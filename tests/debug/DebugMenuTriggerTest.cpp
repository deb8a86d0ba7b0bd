// How a tester reaches the menu: the trigger exists only with --debug, a long press in the top-left
// corner opens the menu over the loaded scene, and the entry component placed in scenes removes itself.
#include <filesystem>

#include <array>
#include "debug/DebugMenu.h"
#include "debug/DebugMenuFixture.h"
#include "platform/app/App.h"
#include "platform/app/Options.h"
#include "platform/app/Screen.h"
#include "platform/app/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/RectangleAds.h"
#include "services/AdService.h"
#include "services/SVC.h"

namespace debug_test {
namespace {

class DebugMenuTriggerTest : public DebugMenuFixture {
  protected:
    // Holds the pointer at `at` for `frames` frames (60 per second), then releases it.
    void Hold(glm::vec2 at, int frames) {
        Driver().Touch(lf::TouchPhase::Began, at);
        Step();
        Step(frames);
        Driver().Touch(lf::TouchPhase::Ended, at);
        Step();
    }
    glm::vec2 TopLeft() const { return {20.0f, static_cast<float>(lf::Screen::Height()) - 20.0f}; }
};

TEST_F(DebugMenuTriggerTest, InstallNeedsTheDebugOption) {
    const lf::app::Options saved = lf::app::CurrentOptions();
    lf::app::Options normal = saved;
    normal.Debug = false;
    lf::app::SetCurrentOptions(normal);
    Trigger->Object().Destroy(&Trigger->Object());
    Step();
    Trigger = nullptr;
    EXPECT_FALSE(DebugMenuTrigger::Install());
    EXPECT_EQ(DebugMenuTrigger::Instance(), nullptr);
    EXPECT_EQ(lf::SceneObject::Find("DebugMenuTrigger"), nullptr);

    lf::app::Options debug = saved;
    debug.Debug = true;
    lf::app::SetCurrentOptions(debug);
    EXPECT_TRUE(DebugMenuTrigger::Install());
    lf::app::SetCurrentOptions(saved);
    Trigger = DebugMenuTrigger::Instance();
    ASSERT_NE(Trigger, nullptr);
    EXPECT_EQ(DebugMenuTrigger::InstallAlways(), Trigger);  // one trigger only
    EXPECT_NE(OpenMenu(), nullptr);
}

// main() installs the trigger before the engine exists: it appears with the first scene load.
TEST(DebugMenuTriggerStartup, InstalledBeforeTheEngineAppearsWithTheFirstScene) {
    ASSERT_EQ(lf::app::App::Current(), nullptr);
    const lf::app::Options saved = lf::app::CurrentOptions();
    lf::app::Options debug = saved;
    debug.Debug = true;
    lf::app::SetCurrentOptions(debug);
    EXPECT_TRUE(DebugMenuTrigger::Install());
    lf::app::SetCurrentOptions(saved);
    lf::SceneManager::RegisterScene("DebugMenuStartScene",
                                    [](lf::Scene&) { lf::SceneObject::Create("Thing"); });
    {
        lf::app::HeadlessDriver driver;
        ASSERT_TRUE(driver.Start("DebugMenuStartScene"));
        driver.Step(2);
        DebugMenuTrigger* trigger = DebugMenuTrigger::Instance();
        ASSERT_NE(trigger, nullptr);
        EXPECT_NE(trigger->Open(), nullptr);
        driver.Step();
        EXPECT_TRUE(trigger->IsOpen());
    }
    EXPECT_EQ(DebugMenuTrigger::Instance(), nullptr);
}

TEST_F(DebugMenuTriggerTest, LongPressInTheTopLeftCornerOpensTheMenuOnce) {
    Hold(TopLeft(), 20);  // a third of a second: not yet
    EXPECT_FALSE(Trigger->IsOpen());
    Hold({320, 568}, 80);  // long, but in the middle of the screen
    EXPECT_FALSE(Trigger->IsOpen());
    Hold(TopLeft(), 70);
    ASSERT_TRUE(Trigger->IsOpen());
    DebugMenuRoot* menu = Trigger->Menu();
    Hold(TopLeft(), 70);  // while open the corner does nothing
    EXPECT_EQ(Trigger->Menu(), menu);
    EXPECT_EQ(OpenWindowCount(), 1);
}

TEST_F(DebugMenuTriggerTest, F12OpensTheMenuOnce) {
    lf::Input::EnqueueKey(lf::TypedKey::Escape);
    Step();
    EXPECT_FALSE(Trigger->IsOpen());
    lf::Input::EnqueueKey(lf::TypedKey::F12);
    Step();
    ASSERT_TRUE(Trigger->IsOpen());
    lf::Input::EnqueueKey(lf::TypedKey::F12);
    Step();
    EXPECT_EQ(OpenWindowCount(), 1);
}

TEST_F(DebugMenuTriggerTest, MenuSurvivesASceneLoad) {
    OpenMenu();
    TapRow("時刻");
    lf::SceneManager::RegisterScene("DebugMenuTestScene",
                                    [](lf::Scene&) { lf::SceneObject::Create("Thing"); });
    ASSERT_TRUE(lf::SceneManager::LoadScene("DebugMenuTestScene"));
    Step(3);
    ASSERT_NE(DebugMenuTrigger::Instance(), nullptr);
    EXPECT_TRUE(Trigger->IsOpen());
    EXPECT_EQ(OpenWindowCount(), 2);
}

TEST_F(DebugMenuTriggerTest, EntryComponentRemovesItsOwnObject) {
    lf::SceneObject* entry = lf::SceneObject::Create("DebugEntry");
    entry->AddComponent<DebugMenu>();
    lf::Handle<lf::SceneObject> h = entry->GetHandle();
    Step(2);
    EXPECT_EQ(h.Get(), nullptr);
}

// Pictures of the main list and of the manual time list, written under the build folder.
TEST_F(DebugMenuTriggerTest, ScreenshotsOfTheMainListAndTheManualTimeList) {
    const auto dir = std::filesystem::path(LINEFUSE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    const std::string shots[2] = {(dir / "debug_main_list.png").string(),
                                  (dir / "debug_manual_time.png").string()};
    DebugMenuRoot* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 2; ++i) {
        // (Once drawing has begun every frame is drawn, slowly: the lists open without taps.)
        if (i == 1) {
            ASSERT_NE(menu->OpenManualTimeList(), nullptr);
        }
        std::filesystem::remove(shots[i]);
        lf::render::RenderSystem::RequestScreenshot(shots[i], static_cast<int>(lf::Time::FrameCount()) + 1);
        Step();
        EXPECT_TRUE(lf::render::RenderSystem::ScreenshotWritten()) << shots[i];
        auto pic = lf::Texture::LoadFile(shots[i]);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->Width(), lf::Screen::Width());
    }
    lf::render::RenderSystem::RequestScreenshot("", 0);
}

// A stage cleared while the menu is open shows the result's 300 x 250 banner: the menu stays on top of it.
TEST_F(DebugMenuTriggerTest, TheMenuStaysOverTheResultsBanner) {
    static_assert(DebugMenuTrigger::SortingOrder > lf::sdk::AdOverlay::SortingOrder);
    auto* cam = lf::SceneObject::Create("Main Camera");
    cam->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* c = cam->AddComponent<lf::Camera>();
    c->IsMainCamera = true;
    c->OrthographicSize = 5.68f;
    ASSERT_NE(OpenMenu(), nullptr);
    auto device = lf::render::RenderDevice::CreateOffscreen(640, 1136);
    auto pixelAtBanner = [&] {
        Step(2);
        lf::render::RenderSystem::RenderFrame(*device);
        auto picture = device->ReadPixels();
        // The banner's centre: design (0, -338) from the screen's centre.
        const std::size_t i = (static_cast<std::size_t>(568 + 338) * 640 + 320) * 4;
        return std::array<int, 3>{picture->Pixels()[i], picture->Pixels()[i + 1], picture->Pixels()[i + 2]};
    };
    const auto menuOnly = pixelAtBanner();
    // As the result shows it after a clear.
    if (!SVC::Ad().RectangleBanner) SVC::Ad().LoadRectangleBanner();
    SVC::Ad().ShowRectangleBanner();
    for (int i = 0; i < 120 && lf::sdk::RectangleBanner::VisibleBanners().empty(); ++i) Step();
    ASSERT_EQ(lf::sdk::RectangleBanner::VisibleBanners().size(), 1u);
    EXPECT_EQ(pixelAtBanner(), menuOnly) << "the banner was drawn over the menu";
    SVC::Ad().HideRectangleBanner();
}

}  // namespace
}  // namespace debug_test
