// Pictures of the settings screen and of the share popup over it, in English and Japanese, at the
// 640 x 1136 design and on a small (540 x 960) and a tall (1080 x 2400) phone. The files go to the build
// folder (setting-shots/) for a look; the checks catch what a broken layout would show: the card and the
// switches where the layout puts them, the captured picture inside the popup's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/app/Screen.h"
#include "platform/render/Texture.h"
#include "platform/sdk/ShareSheet.h"
#include "scenes/SettingScene.h"
#include "scenes/ui/SharePopupTemplate.h"
#include "services/ShareService.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/PopupShare.h"
#include "ui/screens/SettingPresenter.h"

namespace {

class SettingShotsTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        SettingScene::Register();
        SharePopupTemplate::Register();
        lf::sdk::ShareSheet::ResetForTests();
        dir_ = std::filesystem::path(LINEFUSE_BINARY_DIR) / "setting-shots";
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        lf::Screen::SetSize(640, 1136);
        GamePopupFixture::TearDown();
    }
    std::shared_ptr<lf::Texture> Shot(const std::string& name) {
        auto picture = ShareService::CaptureScreen();
        if (picture) {
            EXPECT_TRUE(picture->SavePng((dir_ / (name + ".png")).string()));
        }
        return picture;
    }
    // The centre of an object's rectangle in screen coordinates (bottom-left origin, as touches).
    glm::ivec2 CentreOf(lf::SceneObject& o) {
        lf::ui::UiSystem::LayoutNow();
        glm::vec3 c[4];
        o.GetComponent<lf::ui::RectTransform>()->GetWorldCorners(c);
        const glm::vec2 s = lf::ui::Canvas::RootFor(o)->WorldToScreen((c[0] + c[2]) * 0.5f);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    // The same as a pixel of a picture (top-left origin).
    glm::ivec2 PixelOf(lf::SceneObject& o, int height) {
        const glm::ivec2 c = CentreOf(o);
        return {c.x, height - 1 - c.y};
    }
    std::filesystem::path dir_;
};

TEST_F(SettingShotsTest, SettingsAndSharePopupAtThreeSizes) {
    for (const auto& [w, h] : {std::pair<int, int>{640, 1136}, {540, 960}, {1080, 2400}})
        for (int lang : {1, 0}) {
            if (lang == 0 && w != 640) continue;  // Japanese at the design size only
            lf::Screen::SetSize(w, h);
            const std::string tag =
                std::string(lang == 1 ? "en" : "ja") + "_" + std::to_string(w) + "x" + std::to_string(h);
            SetLanguage(lang);
            Player().BgmVolume = 0.6f;
            Player().SeVolume = 0.0f;
            Player().EnableNoti = true;
            lf::SceneManager::LoadScene(SettingScene::Name);
            Step(3);
            auto* p = lf::SceneObject::Find("Presenter")->GetComponent<SettingPresenter>();
            ASSERT_NE(p, nullptr);
            auto shot = Shot("setting_" + tag);
            ASSERT_TRUE(shot);
            ASSERT_EQ(shot->Width(), w);
            // The music switch shows its green "on" plate, the effects switch its grey "off" plate.
            // Sampled just inside the pills' lower edge, clear of the caption and the knob.
            const float scale = std::min(w / 640.0f, h / 1136.0f);
            const glm::ivec2 on = PixelOf(p->BgmOn->Object(), h);
            const lf::Color onColour = shot->GetPixel(on.x, on.y + static_cast<int>(26 * scale));
            EXPECT_GT(onColour.g, onColour.r + 0.2f) << tag << " at " << on.x << "," << on.y;
            const glm::ivec2 off = PixelOf(p->SeOff->Object(), h);
            const lf::Color offColour = shot->GetPixel(off.x, off.y + static_cast<int>(26 * scale));
            EXPECT_LT(std::abs(offColour.r - offColour.b), 0.2f) << tag;
            // Every switch row lies inside the screen.
            for (auto* b :
                 {p->BgmOn.Get(), p->SeOff.Get(), p->NotiOn.Get(), p->BtnLang.Get(), p->BtnLicense.Get()}) {
                const glm::ivec2 c = CentreOf(b->Object());
                EXPECT_TRUE(c.x > 0 && c.x < w && c.y > 0 && c.y < h) << tag << " " << b->Object().Name();
            }

            // The share popup over it, with a capture of this screen.
            ShareService& s = *SVC::Share();
            s.StartRoutine(s.LoadScreenshot());
            Step();
            Player().ShareEffectAt = 0;
            s.ShowPopup(nullptr, nullptr);
            Step(3);
            auto* popup = dynamic_cast<PopupShare*>(s.LastPopup.Get());
            ASSERT_NE(popup, nullptr);
            auto withPopup = Shot("share_" + tag);
            ASSERT_TRUE(withPopup);
            // The picture's centre shows the settings card behind the dimming (white there, not the frame's
            // ink).
            const glm::ivec2 pic = PixelOf(popup->ScreenShot->Object(), h);
            const lf::Color centre = withPopup->GetPixel(pic.x, pic.y);
            EXPECT_GT(centre.r + centre.g + centre.b, 1.5f) << tag;
            lf::SceneObject::Destroy(popup->newCanvas.Get());
            Step();
        }
}

}  // namespace
