// The language popup: the five buttons store the choice in the player record, redraw which one is
// selected, run the caller's action and click, and leave the popup open.
#include <gtest/gtest.h>

#include <string>

#include "core/TQGameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupLang.h"
#include "ui/widgets/UiKit.h"
#include "util/TQResourceCommon.h"

namespace {

class GamePopupLangTest : public popups_test::GamePopupFixture {
  protected:
    PopupLang* Open(std::function<void()> cb) {
        auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Lang));
        EXPECT_NE(o, nullptr);
        auto* p = o ? o->GetComponent<PopupLang>() : nullptr;
        if (!p) return nullptr;
        p->Init(std::move(cb));
        p->Show(nullptr);
        Step(30);
        return p;
    }
    // Which language buttons show the selected plate.
    std::string Selected(PopupLang* p) {
        auto selected = TQResourceCommon::LoadTexture(p->SelectedImgPath);
        std::string out;
        for (int lang = 0; lang < 5; ++lang) {
            auto* img = p->ButtonFor(lang)->GetComponent<lf::ui::Image>();
            EXPECT_NE(img->GetSprite(), nullptr);
            if (img->GetSprite() && img->GetSprite()->GetTexture() == selected) out += std::to_string(lang);
        }
        return out;
    }
};

TEST_F(GamePopupLangTest, EachButtonStoresItsLanguageThenRunsTheActionThenClicks) {
    SetLanguage(1);
    int selects = 0;
    std::vector<int> seen;
    PopupLang* p = Open([&] {
        ++selects;
        seen.push_back(Player().LanguageType);  // already stored when the action runs
        Sounds.push_back("select");
    });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Selected(p), "1");
    EXPECT_EQ(p->Title()->GetText(), "Choose a language");
    const struct {
        lf::ui::Button* Button;
        int Language;
    } cases[] = {{p->BtnJa.Get(), 0},     {p->BtnKo.Get(), 4}, {p->BtnZhHant.Get(), 2},
                 {p->BtnZhHans.Get(), 3}, {p->BtnEn.Get(), 1}, {p->BtnEn.Get(), 1}};  // the last: again
    int n = 0;
    for (const auto& c : cases) {
        Sounds.clear();
        TapOn(c.Button);
        ++n;
        EXPECT_EQ(Player().LanguageType, c.Language);
        EXPECT_EQ(Selected(p), std::to_string(c.Language));
        ASSERT_EQ(selects, n);
        EXPECT_EQ(seen.back(), c.Language);
        // The action first, then the click.
        ASSERT_EQ(Sounds.size(), 2u);
        EXPECT_EQ(Sounds[0], "select");
        EXPECT_EQ(Sounds[1], "se_tap");
    }
    // The title follows the new language once the popup is opened again; this one stays open.
    EXPECT_FALSE(p->IsHiding());
    EXPECT_EQ(GM::I()->PopupCount(), 1);
    // Close hides it as any popup.
    TapOn(p->CloseButton());
    Step(30);
    EXPECT_EQ(GM::I()->PopupCount(), 0);
}

TEST_F(GamePopupLangTest, TitleInThePlayersLanguageAndNoSelectionOutsideTheRange) {
    SetLanguage(0);
    PopupLang* ja = Open(nullptr);
    ASSERT_NE(ja, nullptr);
    EXPECT_EQ(ja->Title()->GetText(),
              "\xE8\xA8\x80\xE8\xAA\x9E\xE3\x82\x92\xE9\x81\xB8\xE6\x8A\x9E");  // 言語を選択
    SetLanguage(7);
    ja->RefreshButtons();
    EXPECT_EQ(Selected(ja), "");
}

TEST_F(GamePopupLangTest, AShortTitleMovesTheButtonsToTheirNoTitlePlace) {
    for (const char* title : {"", "X", "\xE8\xA8\x80", "Language"}) {  // "言" is one character
        auto& words = (*SVC::Entity().WordDict)[1];
        words["language_popup_title"] = title;
        SetLanguage(1);
        auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Lang));
        auto* p = o->GetComponent<PopupLang>();
        lf::ui::UiSystem::LayoutNow();
        const glm::vec3 before = p->BtnArea->GetTransform().LocalPosition();
        const glm::vec3 target = p->NoTitlePoint->GetTransform().LocalPosition();
        ASSERT_GT(glm::length(before - target), 1.0f);
        p->Init(nullptr);
        Step();
        lf::ui::UiSystem::LayoutNow();
        const glm::vec3 after = p->BtnArea->GetTransform().LocalPosition();
        const bool moves = std::string(title) != "Language";
        EXPECT_EQ(glm::length(after - target) < 0.01f, moves) << title;
        EXPECT_EQ(glm::length(after - before) < 0.01f, !moves) << title;
        lf::SceneObject::Destroy(p->newCanvas.Get());
        Step();
    }
}

// The language tapped in the popup reaches the font: "直骨" (whose strokes differ between the Japanese
// and the simplified Chinese face of Noto Sans CJK) is drawn with other pixels after choosing simplified
// Chinese, and with the same pixels again after choosing Japanese. The buttons' own captions keep their
// language's face whatever is chosen.
TEST_F(GamePopupLangTest, TheChosenLanguageChoosesTheFontFace) {
    if (!lf::Font::Default()->IsUsable()) GTEST_SKIP() << "Noto Sans CJK is not installed";
    auto* cam = lf::SceneObject::Create("Main Camera");
    cam->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* c = cam->AddComponent<lf::Camera>();
    c->IsMainCamera = true;
    c->OrthographicSize = 5.68f;
    c->BackgroundColor = lf::Color::White();
    lf::ui::Canvas* root = UiKit::Root("Sample", 3000);
    auto* box = UiKit::Box(&root->Object(), "Text", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 120});
    UiKit::AddLabel(box, "\xE7\x9B\xB4\xE9\xAA\xA8", 100, lf::Color::Black());  // 直骨

    SetLanguage(1);
    PopupLang* p = Open(nullptr);
    ASSERT_NE(p, nullptr);
    auto device = lf::render::RenderDevice::CreateOffscreen(640, 1136);
    // The sample's pixels (design x 170..470, 40..160 from the bottom) and one button's caption.
    auto shot = [&](lf::ui::Button* button) {
        Step(2);
        lf::render::RenderSystem::RenderFrame(*device);
        auto picture = device->ReadPixels();
        std::vector<int> sample, caption;
        for (int y = 1136 - 160; y < 1136 - 40; ++y)
            for (int x = 170; x < 470; ++x) sample.push_back(picture->Pixels()[(y * 640 + x) * 4]);
        lf::ui::UiSystem::LayoutNow();
        glm::vec3 corners[4];
        button->GetComponent<lf::ui::RectTransform>()->GetWorldCorners(corners);
        const glm::vec2 a = lf::ui::Canvas::RootFor(button->Object())->WorldToScreen(corners[0]);
        const glm::vec2 b = lf::ui::Canvas::RootFor(button->Object())->WorldToScreen(corners[2]);
        for (int y = 1136 - static_cast<int>(b.y); y < 1136 - static_cast<int>(a.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
                caption.push_back(picture->Pixels()[(y * 640 + x) * 4 + 1]);
        return std::make_pair(sample, caption);
    };
    auto differing = [](const std::vector<int>& a, const std::vector<int>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += std::abs(a[i] - b[i]) > 40;
        return n;
    };
    TapOn(p->BtnJa.Get());
    EXPECT_EQ(lf::Font::CurrentLanguage(), lf::TextLanguage::Ja);
    const auto japanese = shot(p->BtnZhHant.Get());
    TapOn(p->BtnZhHans.Get());
    EXPECT_EQ(lf::Font::CurrentLanguage(), lf::TextLanguage::ZhHans);
    const auto chinese = shot(p->BtnZhHant.Get());
    TapOn(p->BtnJa.Get());
    const auto again = shot(p->BtnZhHant.Get());

    EXPECT_GT(differing(japanese.first, chinese.first), 150) << "the same glyph forms in both languages";
    EXPECT_EQ(differing(japanese.first, again.first), 0);
    // "繁體中文" on its button: the traditional face in a Japanese and in a simplified Chinese interface.
    EXPECT_EQ(differing(japanese.second, chinese.second), 0);
}

}  // namespace
