// Pictures of the game's popups as a player sees them, in English and Japanese, at the 640 x 1136 design:
// the result (with the rectangle banner in the space it keeps free and the unlock telop), the hint offer
// with too few gems, the ad-gift offer and the language choice. The files go to the build folder
// (popup-shots/) for a look; the checks below catch what a broken layout would show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupAdGift.h"
#include "ui/popup/PopupHint.h"
#include "ui/popup/PopupLang.h"
#include "ui/popup/PopupResult.h"

namespace {

struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

class GamePopupShotsTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        auto* cam = lf::SceneObject::Create("Main Camera");
        cam->GetTransform().SetPosition(glm::vec3(0, 0, -10));
        auto* c = cam->AddComponent<lf::Camera>();
        c->IsMainCamera = true;
        c->OrthographicSize = 5.68f;
        c->BackgroundColor = lf::Color::FromHex(0xDDE6F3);
        dir_ = std::filesystem::path(LINEFUSE_BINARY_DIR) / "popup-shots";
        std::filesystem::create_directories(dir_);
    }
    template <class T>
    T* Make(Popup kind) {
        auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(kind));
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Draws the current frame, writes it, and keeps the picture for the checks.
    void Shot(const std::string& name) {
        auto device = lf::render::RenderDevice::CreateOffscreen(640, 1136);
        lf::render::RenderSystem::RenderFrame(*device);
        picture_ = device->ReadPixels();
        ASSERT_NE(picture_, nullptr);
        EXPECT_TRUE(picture_->SavePng((dir_ / (name + ".png")).string()));
    }
    // The colour at a design point (origin at the centre, y up).
    Rgb At(float x, float y) const {
        const int px = static_cast<int>(320 + x), py = static_cast<int>(568 - y);
        const auto& p = picture_->Pixels();
        const std::size_t i = (static_cast<std::size_t>(py) * picture_->Width() + px) * 4;
        return {p[i], p[i + 1], p[i + 2]};
    }
    // As leaving the result for another screen does: the popups go, the banner is hidden.
    void CloseAll() {
        for (auto* p : Popups<BasePopup>()) lf::SceneObject::Destroy(p->newCanvas.Get());
        SVC::Ad().HideRectangleBanner();
        Step();
    }

    std::filesystem::path dir_;
    std::shared_ptr<lf::Texture> picture_;
};

TEST_F(GamePopupShotsTest, EachPopupInEnglishAndJapanese) {
    for (int lang : {1, 0}) {
        const std::string suffix = lang == 1 ? "_en" : "_ja";
        SetLanguage(lang);

        // The result of a clear that opened level 2: the banner below the panel, the telop over the picture.
        SVC::Stage().IsUnlockedLevel = true;
        SVC::Stage().CurrentLevel = 1;
        SVC::Stage().CurrentStageId = 5;
        auto* result = Make<PopupResult>(Popup::Result);
        ASSERT_NE(result, nullptr);
        result->Init(1, 5);
        result->ShowClear();
        Step(130);  // the celebration, then the telop slides in
        Shot("result" + suffix);
        const Rgb banner = At(0, PopupResult::RectangleBannerCentre.y);
        const Rgb shade = At(-300, PopupResult::RectangleBannerCentre.y);
        EXPECT_GT(std::abs(banner.Sum() - shade.Sum()), 60) << "no banner in its space";
        EXPECT_GT(At(-200, 32).Sum(), 3 * 200);  // the panel's light plate beside the stars
        CloseAll();

        // The hint offer to a player who cannot pay: the gem button is fainter than the video button.
        SetParam("gem_of_hint", 10);
        Player().Gem = 3;
        auto* hint = Make<PopupHint>(Popup::Hint);
        ASSERT_NE(hint, nullptr);
        hint->Init(nullptr);
        hint->Show(nullptr);
        Step(30);
        Shot("hint_no_gems" + suffix);
        EXPECT_FALSE(hint->CanPayWithGems());
        CloseAll();

        auto* gift = Make<PopupAdGift>(Popup::Ad);
        ASSERT_NE(gift, nullptr);
        gift->Init(nullptr, nullptr);
        gift->Show(nullptr);
        Step(30);
        Shot("ad_gift" + suffix);
        CloseAll();

        auto* language = Make<PopupLang>(Popup::Lang);
        ASSERT_NE(language, nullptr);
        language->Init(nullptr);
        language->Show(nullptr);
        Step(30);
        Shot("language" + suffix);
        CloseAll();
    }
}

}  // namespace
