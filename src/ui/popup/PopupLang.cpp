/*
 * Draws the five language buttons, marks the one stored in the player record and reacts to taps.
 * Init sets the callback and title, moves the buttons up when the title is practically empty, and
 * adds one listener per button that leads to Select. Select writes the record, applies the
 * language and has RefreshButtons redraw from that record, so the record is the single source for
 * which button looks selected. Init adds listeners on each call, so it belongs once to each popup.
 */
#include "ui/popup/PopupLang.h"

#include <memory>

#include "data/entities/LanguageType.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/DisplayLanguage.h"
#include "services/SVC.h"
#include "ui/popup/PopupHooks.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"
#include "util/TQUtil.h"

namespace {

// Makes a sprite covering the full texture, with its pivot at 0, 0. A texture that cannot be
// loaded gives null, which RefreshButtons hands on to SetSprite.
std::shared_ptr<lf::Sprite> WholeTexture(const std::string& path) {
    std::shared_ptr<lf::Texture> texture = TQResourceCommon::LoadTexture(path);
    if (!texture) return nullptr;
    return lf::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, 0.0f,
        0.0f);
}

lf::ui::Image* ImageOf(lf::ui::Button* button) {
    return button ? button->GetComponent<lf::ui::Image>() : nullptr;
}

lf::ui::Label* CaptionOf(lf::ui::Button* button) {
    return button ? button->GetComponentInChildren<lf::ui::Label>() : nullptr;
}

}  // namespace

// Maps through the enum's names rather than by position, so the order in which the button fields
// are declared does not matter. The result is also null when the matching handle is empty, so
// callers check it.
lf::ui::Button* PopupLang::ButtonFor(int LanguageType) const {
    switch (LanguageType) {
        case static_cast<int>(::LanguageType::Ja):
            return BtnJa.Get();
        case static_cast<int>(::LanguageType::En):
            return BtnEn.Get();
        case static_cast<int>(::LanguageType::ZhHant):
            return BtnZhHant.Get();
        case static_cast<int>(::LanguageType::ZhHans):
            return BtnZhHans.Get();
        case static_cast<int>(::LanguageType::Ko):
            return BtnKo.Get();
        default:
            return nullptr;
    }
}

// All five are reset first and the current one is painted last; in the other order the reset would
// wipe out the selection. Buttons, images or captions that are absent are skipped one by one.
void PopupLang::RefreshButtons() {
    std::shared_ptr<lf::Sprite> plain = WholeTexture(NonSelectImgPath);
    for (int lang = 0; lang < 5; ++lang) {
        if (lf::ui::Image* img = ImageOf(ButtonFor(lang))) img->SetSprite(plain);
        if (lf::ui::Label* caption = CaptionOf(ButtonFor(lang))) caption->Tint = NonSelectTextColor;
    }
    std::shared_ptr<lf::Sprite> selected = WholeTexture(SelectedImgPath);
    lf::ui::Button* current = ButtonFor(GD::M().PlayerEntity.Value().LanguageType);
    if (lf::ui::Image* img = ImageOf(current)) img->SetSprite(selected);
    if (lf::ui::Label* caption = CaptionOf(current)) caption->Tint = SelectedTextColor;
}

void PopupLang::Init(std::function<void()> SelectCB) {
    selectCB_ = std::move(SelectCB);
    RefreshButtons();
    const std::string title = SVC::GetWord("language_popup_title");
    if (lf::ui::Label* t = Title()) t->SetText(title);
    // A title of at most one character (counted in code points) leaves the title row empty: the buttons
    // move up into it.
    std::size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the three bytes E8
    // A8 80 count as one character.
    for (unsigned char c : title) characters += (c & 0xC0) != 0x80;
    if (characters <= 1) {
        lf::SceneObject* area = BtnArea.Get();
        lf::SceneObject* point = NoTitlePoint.Get();
        if (area && point) {
            // Written through the rectangle so that the layout keeps it. Siblings (the authored case)
            // share their parent's space; otherwise the point's world position is taken into the area's
            // parent space.
            lf::ui::RectTransform* rect = lf::ui::EnsureRect(*area);
            glm::vec3 local = point->GetTransform().LocalPosition();
            if (point->Parent() != area->Parent()) {
                lf::Transform* parent = area->GetTransform().Parent();
                const glm::vec3 world = point->GetTransform().Position();
                local = parent ? parent->InverseTransformPoint(world) : world;
            }
            // Only x and y move to the point; the area keeps its own depth.
            local.z = area->GetTransform().LocalPosition().z;
            rect->SetLocalPosition(local);
        }
    }
    lf::Handle<lf::Component> self = GetHandle();
    for (int lang = 0; lang < 5; ++lang) {
        lf::ui::Button* b = ButtonFor(lang);
        if (!b) continue;
        // The loop's value is captured by copy, so each listener keeps its own language, and the
        // handle turns a tap into nothing once the popup is gone.
        b->OnClick.AddListener([self, lang] {
            if (auto* p = dynamic_cast<PopupLang*>(self.Get())) p->Select(lang);
        });
    }
}

// The order matters: the record is written before RefreshButtons, which reads it, and the language
// is applied before the callback, so that code run by selectCB_ already meets the new choice.
void PopupLang::Select(int LanguageType) {
    GD::M().PlayerEntity.Value().LanguageType = LanguageType;
    DisplayLanguage::Apply(LanguageType);
    RefreshButtons();
    TQUtil::SafeCall(selectCB_);
    PopupHooks::SE(ResourcesData::SeTap);
}
