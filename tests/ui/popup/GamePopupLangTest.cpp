// The language popup: the five buttons store the choice in the player record, redraw which one is
// selected, run the caller's action and click, and leave the popup open.
#include <gtest/gtest.h>

#include <string>

#include "core/TQGameManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupLang.h"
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

}  // namespace
