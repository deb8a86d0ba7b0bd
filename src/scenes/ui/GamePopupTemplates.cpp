#include "scenes/ui/GamePopupTemplates.h"

#include <string>

#include "platform/rig/SkeletonAnimation.h"
#include "platform/rig/SkeletonData.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scenes/rig/RigLibrary.h"
#include "scenes/ui/UiTemplates.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupAdGift.h"
#include "ui/popup/PopupHint.h"
#include "ui/popup/PopupLang.h"
#include "ui/popup/PopupResult.h"
#include "ui/widgets/TouchEventPanel.h"
#include "ui/widgets/UiKit.h"

namespace GamePopupTemplates {

namespace {

constexpr lf::Color GemBlue = lf::Color::FromHex(0x38B6E8);
constexpr lf::Color VideoPlate = lf::Color::FromHex(0x4C8FE0);
constexpr lf::Color FrameInk = lf::Color::FromHex(0x1E2A40);

template <class T>
lf::Handle<T> H(T* p) {
    return lf::Handle<T>(p);
}

lf::ui::Label* CaptionOf(lf::ui::Button* b, const std::string& name) {
    lf::SceneObject* o = b->Object().FindChild(name);
    return o ? o->GetComponent<lf::ui::Label>() : nullptr;
}

// What every game popup shares: the root over the whole canvas with group alpha, the background panel,
// the panel ("Wrapper") with its title and rule, the close button, the show and hide clips.
struct Frame {
    lf::SceneObject* Wrapper = nullptr;
    lf::ui::Label* Title = nullptr;
    lf::ui::Button* Close = nullptr;
    TouchEventPanel* Bg = nullptr;
};

Frame BuildFrame(lf::SceneObject& root, glm::vec2 centre, glm::vec2 size, bool withTitle) {
    Frame f;
    lf::ui::EnsureRect(root)->StretchToParent();
    root.AddComponent<lf::ui::CanvasGroup>();
    f.Bg = UiKit::Stretch(&root, "BgPanel")->AddComponent<TouchEventPanel>();
    f.Wrapper = UiKit::Box(&root, "Wrapper", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, size);
    UiKit::AddImage(f.Wrapper, "panel", lf::Color::White())->BorderScale = 110;
    if (withTitle) {
        auto* title = UiKit::Box(f.Wrapper, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -34}, {-120, 64});
        f.Title = UiKit::AddLabel(title, "", 40, UiKit::Ink, true);
        f.Title->BestFit = true;
        f.Title->MinFontSize = 22;
        f.Title->Wrap = false;
        auto* rule = UiKit::Box(f.Wrapper, "Rule", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -112}, {120, 6});
        UiKit::AddImage(rule, "capsule", UiKit::Accent);
    }
    auto* clips = root.AddComponent<lf::ui::ClipPlayer>();
    clips->AddClip(UiTemplates::CommonPopupShow());
    clips->AddClip(UiTemplates::CommonPopupHide());
    return f;
}

// The close button, added last so that it is drawn and hit over everything else on the panel.
void AddClose(Frame& f) {
    auto* closeObj = UiKit::Box(f.Wrapper, "CloseButton", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-30, -30}, {68, 68});
    UiKit::AddImage(closeObj, "circle", UiKit::Warm);
    f.Close = closeObj->AddComponent<lf::ui::Button>();
    UiKit::AddLabel(UiKit::Stretch(closeObj, "Cross", {0, 0, 0, 4}), "\xC3\x97", 44, lf::Color::White(),
                    true);
    closeObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -3};
}

void Wire(BasePopup* p, Frame& f) {
    AddClose(f);
    p->_Title = H(f.Title);
    p->_CloseButton = H(f.Close);
    p->BgPanel = H(f.Bg);
}

// A gem: a diamond glyph with a light facet over it.
lf::ui::Label* AddGem(lf::SceneObject* parent, const std::string& name, glm::vec2 position, float size) {
    // The box leaves room around the glyph, whose ink reaches a little beyond its font size.
    auto* gem = UiKit::Box(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position,
                           {size * 1.25f, size * 1.25f});
    auto* label = UiKit::AddLabel(gem, "\xE2\x97\x86", size, GemBlue, true);  // U+25C6 black diamond
    label->Wrap = false;
    auto* shadow = gem->AddComponent<lf::ui::Shadow>();
    shadow->EffectColor = lf::Color(1, 1, 1, 0.9f);
    shadow->EffectDistance = {0, -size * 0.06f};
    return label;
}

// ---- the result ----

void BuildResult(lf::SceneObject& root) {
    // The panel spans y -150 .. +490 of the design; the banner keeps the space below it.
    Frame f = BuildFrame(root, {0, 170}, {580, 640}, false);
    lf::SceneObject* w = f.Wrapper;

    auto* frame = UiKit::Box(w, "PictureFrame", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {532, 380});
    auto* frameImage = UiKit::AddImage(frame, "rounded_rect", FrameInk);
    frameImage->BorderScale = 60;
    frameImage->RaycastTarget = false;
    auto* window = UiKit::Stretch(frame, "Window", {6, 6, 6, 6});
    window->AddComponent<lf::ui::RectMask>();
    // The level art is portrait (640 x 1136): drawn at the frame's width, the window shows its middle.
    auto* bg =
        UiKit::Box(window, "PopupBgGra", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {520, 923});
    auto* bgImage = UiKit::AddImage(bg, "", lf::Color::White());
    bgImage->RaycastTarget = false;
    // A soft shade at the bottom of the window, under the stars' row.
    auto* foot = UiKit::Box(window, "Foot", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 90});
    UiKit::AddImage(foot, "", lf::Color(0.05f, 0.07f, 0.12f, 0.28f))->RaycastTarget = false;

    // The celebration bursts from the picture's centre, over the frame and the panel.
    auto* effectSpot =
        UiKit::Box(w, "ClearEffectSpot", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -214}, {0, 0});
    auto* effect =
        lf::SkeletonAnimation::Create(lf::SkeletonData::Load(RigLibrary::ClearEffectPath), effectSpot);
    effect->GetTransform().SetLocalScale(glm::vec3(0.95f, 0.95f, 1));

    // Over the picture: the title of the moment, white with a soft shade under it.
    // It sits on the shaded band at the picture's foot, clear of the unlock telop over its middle.
    auto* clearTitle =
        UiKit::Box(w, "ClearTitleText", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -352}, {480, 84});
    auto* clearLabel = UiKit::AddLabel(clearTitle, "", 64, lf::Color::White(), true);
    clearLabel->Wrap = false;
    clearLabel->BestFit = true;
    clearLabel->MinFontSize = 30;
    auto* clearShadow = clearTitle->AddComponent<lf::ui::Shadow>();
    clearShadow->EffectColor = lf::Color(0.12f, 0.06f, 0.22f, 0.45f);
    clearShadow->EffectDistance = {0, -5};

    // Under the picture: what was cleared, the stage's number after the level's star.
    auto* stageNumber =
        UiKit::Box(w, "StageNumText", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -458}, {460, 76});
    auto* stageLabel = UiKit::AddLabel(stageNumber, "", 46, UiKit::Ink, true);
    stageLabel->Wrap = false;
    stageLabel->BestFit = true;
    stageLabel->MinFontSize = 24;

    auto* okObj = UiKit::Box(w, "OkButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {62, 80}, {340, 104});
    lf::ui::Button* ok = UiKit::AddButton(okObj, UiKit::Accent, "Next", "OkText", 38);
    okObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -4};

    // The level list: a grid of four tiles on a quiet plate.
    auto* noObj = UiKit::Box(w, "NoButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-186, 80}, {120, 104});
    UiKit::AddImage(noObj, "button", UiKit::Secondary);
    lf::ui::Button* no = noObj->AddComponent<lf::ui::Button>();
    auto* grid = UiKit::Box(noObj, "Grid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {52, 52});
    for (int i = 0; i < 4; ++i) {
        auto* tile = UiKit::Box(grid, "Tile" + std::to_string(i + 1), {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0.5f, 0.5f}, {i % 2 ? 14.0f : -14.0f, i < 2 ? 14.0f : -14.0f}, {22, 22});
        UiKit::AddImage(tile, "rounded_rect", lf::Color::White())->RaycastTarget = false;
    }

    auto* popup = root.AddComponent<PopupResult>();
    Wire(popup, f);
    popup->_OkButton = H(ok);
    popup->_OkText = H(CaptionOf(ok, "OkText"));
    popup->_NoButton = H(no);
    popup->PopupBgGra = H(bgImage);
    popup->ClearTitleText = H(clearLabel);
    popup->StageNumText = H(stageLabel);
    popup->ClearEffect = H(effect);
}

// ---- the hint offer ----

void BuildHint(lf::SceneObject& root) {
    Frame f = BuildFrame(root, {0, 20}, {560, 470}, true);
    lf::SceneObject* w = f.Wrapper;

    // The video button: a play mark and its caption.
    auto* noObj = UiKit::Box(w, "NoButton", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -200}, {440, 110});
    lf::ui::Button* video = UiKit::AddButton(noObj, VideoPlate, "", "NoText", 34);
    noObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -4};
    lf::ui::Label* movieText = CaptionOf(video, "NoText");
    lf::ui::EnsureRect(movieText->Object())->SetAnchoredPosition({30, -4});
    lf::ui::EnsureRect(movieText->Object())->SetSizeDelta({-130, -20});
    auto* play = UiKit::Box(noObj, "Play", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {60, 4}, {56, 56});
    UiKit::AddImage(play, "circle", lf::Color(1, 1, 1, 0.25f))->RaycastTarget = false;
    UiKit::AddLabel(UiKit::Stretch(play, "Mark", {6, 0, 0, 2}), "\xE2\x96\xB6", 28, lf::Color::White(), true);

    // The gem button: plate, gem icon and a caption with a shadow, all dimmed together when unaffordable.
    // A grey well under the gem button: when the button is dimmed it shows through, so the white caption
    // still reads; a live button covers it.
    auto* well = UiKit::Box(w, "GemWell", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -340}, {440, 110});
    UiKit::AddImage(well, "button", lf::Color::FromHex(0x9AA6B8))->RaycastTarget = false;
    auto* okObj = UiKit::Box(w, "OkButton", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -340}, {440, 110});
    lf::ui::Button* gem = UiKit::AddButton(okObj, UiKit::Accent, "", "OkText", 34);
    lf::ui::Image* plate = okObj->GetComponent<lf::ui::Image>();
    lf::ui::Label* gemText = CaptionOf(gem, "OkText");
    lf::ui::EnsureRect(gemText->Object())->SetAnchoredPosition({30, -4});
    lf::ui::EnsureRect(gemText->Object())->SetSizeDelta({-130, -20});
    auto* shadow = gemText->Object().AddComponent<lf::ui::Shadow>();
    shadow->EffectColor = lf::Color(0.06f, 0.35f, 0.22f, 0.55f);
    shadow->EffectDistance = {0, -3};
    auto* gemIcon = UiKit::Box(okObj, "GemIcon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {60, 4}, {56, 56});
    lf::ui::Image* gemBack = UiKit::AddImage(gemIcon, "circle", lf::Color::White());
    gemBack->RaycastTarget = false;
    AddGem(gemIcon, "Gem", {0, 2}, 40);

    auto* popup = root.AddComponent<PopupHint>();
    Wire(popup, f);
    popup->_OkButton = H(gem);
    popup->_OkText = H(gemText);
    popup->_NoButton = H(video);
    popup->_NoText = H(movieText);
    popup->MovieText = H(movieText);
    popup->GemText = H(gemText);
    popup->GemImage = H(gemBack);
    popup->BtnImage = H(plate);
    popup->BtnShadow = H(shadow);
}

// ---- the ad-gift offer ----

void BuildAdGift(lf::SceneObject& root) {
    Frame f = BuildFrame(root, {0, 20}, {560, 560}, true);
    lf::SceneObject* w = f.Wrapper;

    // A heap of gems on a light disc.
    auto* art = UiKit::Box(w, "Art", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -250}, {210, 210});
    UiKit::AddImage(art, "circle", lf::Color::FromHex(0xE3F5FC))->RaycastTarget = false;
    AddGem(art, "Gem1", {-44, -22}, 76);
    AddGem(art, "Gem2", {46, -26}, 70);
    AddGem(art, "Gem3", {0, 30}, 96);
    auto* spark = UiKit::Box(art, "Sparkle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {70, 70}, {34, 34});
    UiKit::AddImage(spark, "star", lf::Color::FromHex(0xFFD84D))->RaycastTarget = false;

    auto* okObj = UiKit::Box(w, "OkButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 84}, {440, 110});
    lf::ui::Button* ok = UiKit::AddButton(okObj, UiKit::Accent, "", "OkText", 36);
    okObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -4};
    // The "free" badge rides on the button's top-right corner.
    auto* badgeSpot = UiKit::Box(okObj, "BadgeSpot", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-46, -2}, {0, 0});
    auto* badgePlate =
        UiKit::Box(badgeSpot, "Plate", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {116, 44});
    UiKit::AddImage(badgePlate, "capsule", UiKit::Warm)->RaycastTarget = false;
    auto* badge = lf::SkeletonAnimation::Create(lf::SkeletonData::Load(RigLibrary::AdGiftPath), badgeSpot);
    badge->GetTransform().SetLocalScale(glm::vec3(0.9f, 0.9f, 1));

    auto* popup = root.AddComponent<PopupAdGift>();
    Wire(popup, f);
    popup->_OkButton = H(ok);
    popup->_OkText = H(CaptionOf(ok, "OkText"));
    popup->Badge = H(badge);
}

// ---- the language choice ----

void BuildLang(lf::SceneObject& root) {
    Frame f = BuildFrame(root, {0, 20}, {560, 520}, true);
    lf::SceneObject* w = f.Wrapper;

    // The button area sits under the title; without a title it moves up to NoTitlePoint.
    auto* area = UiKit::Box(w, "BtnArea", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {480, 320});
    auto* point = UiKit::Box(w, "NoTitlePoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {480, 320});
    struct Entry {
        const char* Name;
        const char* Caption;
        glm::vec2 Position;
        lf::TextLanguage Language;
    };
    // Each language in its own words and in its own glyph forms: Japanese and English, the two Chinese
    // scripts, Korean.
    const Entry entries[5] = {
        {"BtnJa", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {-122, 110}, lf::TextLanguage::Ja},
        {"BtnEn", "English", {122, 110}, lf::TextLanguage::En},
        {"BtnZhHant",
         "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87",
         {-122, 0},
         lf::TextLanguage::ZhHant},
        {"BtnZhHans", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87", {122, 0}, lf::TextLanguage::ZhHans},
        {"BtnKo", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", {0, -110}, lf::TextLanguage::Ko},
    };
    lf::ui::Button* buttons[5] = {};
    for (int i = 0; i < 5; ++i) {
        auto* o = UiKit::Box(area, entries[i].Name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                             entries[i].Position, {220, 84});
        UiKit::AddImage(o, "", lf::Color::White());
        buttons[i] = o->AddComponent<lf::ui::Button>();
        auto* text = UiKit::Stretch(o, "Text", {10, 4, 10, 14});
        auto* label = UiKit::AddLabel(text, entries[i].Caption, 32, UiKit::Ink, true);
        label->Language = entries[i].Language;
        label->BestFit = true;
        label->MinFontSize = 18;
        label->Wrap = false;
    }

    auto* popup = root.AddComponent<PopupLang>();
    Wire(popup, f);
    popup->BtnJa = H(buttons[0]);
    popup->BtnEn = H(buttons[1]);
    popup->BtnZhHant = H(buttons[2]);
    popup->BtnZhHans = H(buttons[3]);
    popup->BtnKo = H(buttons[4]);
    popup->BtnArea = area->GetHandle();
    popup->NoTitlePoint = point->GetHandle();
    popup->NonSelectTextColor = UiKit::Ink;
    popup->SelectedTextColor = lf::Color::White();
}

}  // namespace

void Register() {
    UiTemplates::Register();
    RigLibrary::RegisterAll();
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Result), BuildResult);
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Hint), BuildHint);
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Ad), BuildAdGift);
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Lang), BuildLang);
}

}  // namespace GamePopupTemplates
