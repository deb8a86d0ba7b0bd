/*
 * Builds the settings screen in code and hands it to a SettingPresenter. Register stores Build
 * under the scene's name; when the scene is built, Build makes the camera, the canvas, the safe
 * area, the card and the links in that order. Row, Switch and Link each make one kind of piece and
 * return the label or button that the presenter needs. No click listener is attached here and no
 * saved setting is read: the link to behaviour is the set of handles filled in at the end of
 * Build.
 */
#include "scenes/SettingScene.h"

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scenes/DocumentScene.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "ui/screens/SettingPresenter.h"
#include "ui/widgets/SafeAreaBounds.h"
#include "ui/widgets/UiKit.h"

using lf::Color;
using lf::SceneObject;

namespace {

constexpr Color Backdrop = Color::FromHex(0xE8F1F8);
constexpr Color RowRule = Color::FromHex(0xE3E8F0);
constexpr Color MusicTint = Color::FromHex(0xFF8A5B);
constexpr Color SoundTint = Color::FromHex(0x4C8FE0);
constexpr Color NotiTint = Color::FromHex(0xF2B824);
constexpr Color LangTint = Color::FromHex(0x3CC58A);

// Shared by the card and the link buttons, so their left and right edges line up.
constexpr float CardWidth = 560;
constexpr float RowHeight = 118;

// Captions may be replaced later by longer ones, so the text stays on one line and may shrink to
// fit its box, down to size 18. It is no raycast target, so a tap on the words reaches the button
// behind them.
lf::ui::Label* Text(SceneObject* o, const std::string& text, float size, Color color, bool bold,
                    lf::render::TextAlign align) {
    auto* l = UiKit::AddLabel(o, text, size, color, bold);
    l->Alignment = align;
    l->Wrap = false;
    l->BestFit = true;
    l->MinFontSize = 18;
    l->RaycastTarget = false;
    return l;
}

// One row of the card: a round icon, the caption (returned) and room on the right for its control.
lf::ui::Label* Row(SceneObject* card, const std::string& name, int index, const std::string& glyph,
                   Color tint, const std::string& caption, SceneObject** row) {
    *row = UiKit::Box(card, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20 - index * RowHeight}, {-40, RowHeight});
    // The rule is centred on the row's own top edge, so it separates a row from the one above; the
    // first row has none.
    if (index > 0) {
        auto* rule = UiKit::Box(*row, "Rule", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 3});
        UiKit::AddImage(rule, "capsule", RowRule)->RaycastTarget = false;
    }
    auto* icon = UiKit::Box(*row, "Icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {44, 0}, {68, 68});
    UiKit::AddImage(icon, "circle", tint)->RaycastTarget = false;
    Text(UiKit::Stretch(icon, "Glyph", {0, 0, 0, 4}), glyph, 36, Color::White(), true,
         lf::render::TextAlign::MiddleCenter);
    // The caption runs from 96 to 96 + (520 - 290) = 326 in a 520 wide row. A switch begins at 520
    // - 8 - 150 = 362, which leaves 36 between them.
    auto* label = UiKit::Box(*row, "Text", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {96, 0}, {-290, 70});
    return Text(label, caption, 34, UiKit::Ink, true, lf::render::TextAlign::MiddleLeft);
}

// A pill switch: the "on" look (green, knob right) or the "off" look (grey, knob left).
lf::ui::Button* Switch(SceneObject* row, const std::string& name, bool on) {
    // Called twice per row, once for each look, with the same box. Both looks come out active and
    // overlap exactly, so just one of the pair can be shown at a time; hiding the other is left to
    // the holder of the handles.
    auto* o = UiKit::Box(row, name, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-8, 0}, {150, 66});
    UiKit::AddImage(o, "capsule", on ? UiKit::Accent : UiKit::Secondary);
    auto* button = o->AddComponent<lf::ui::Button>();
    // The knob's centre is 33 from the end of the pill, half of its height of 66, so the 54 wide
    // circle sits concentric with the rounded end and has a margin of 6.
    auto* knob = UiKit::Box(o, "Knob", {on ? 1.0f : 0.0f, 0.5f}, {on ? 1.0f : 0.0f, 0.5f}, {0.5f, 0.5f},
                            {on ? -33.0f : 33.0f, 0}, {54, 54});
    UiKit::AddImage(knob, "circle", Color::White())->RaycastTarget = false;
    knob->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -2};
    // The word moves 26 away from the knob's side, to the left for ON and to the right for OFF, so
    // that the two don't collide.
    auto* caption =
        UiKit::Box(o, "State", {0, 0}, {1, 1}, {0.5f, 0.5f}, {on ? -26.0f : 26.0f, 1}, {-70, -14});
    Text(caption, on ? "ON" : "OFF", 26, Color::White(), true, lf::render::TextAlign::MiddleCenter);
    return button;
}

// A wide link button: caption on the left, a chevron on the right.
lf::ui::Button* Link(SceneObject* parent, const std::string& name, float y, lf::ui::Label** caption) {
    // The y is the top edge of the button, measured from the top of the parent, because anchor and
    // pivot are both at the top. The caption starts empty and goes out through the pointer, to be
    // filled in by the presenter's side.
    auto* o = UiKit::Box(parent, name, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {CardWidth, 100});
    UiKit::AddImage(o, "button", Color::White());
    auto* button = o->AddComponent<lf::ui::Button>();
    auto* shadow = o->AddComponent<lf::ui::Shadow>();
    shadow->EffectColor = Color(0.1f, 0.16f, 0.3f, 0.16f);
    shadow->EffectDistance = {0, -4};
    // The text box spans 36 to 486 of the 560, ending 10 before the chevron's box, which starts at
    // 496.
    auto* text = UiKit::Box(o, "Text", {0, 0}, {1, 1}, {0, 0.5f}, {36, 4}, {-110, -20});
    *caption = Text(text, "", 32, UiKit::Ink, true, lf::render::TextAlign::MiddleLeft);
    auto* chevron = UiKit::Box(o, "Chevron", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-44, 4}, {40, 60});
    Text(chevron, "\xE2\x80\xBA", 52, UiKit::SubInk, true, lf::render::TextAlign::MiddleCenter);  // U+203A
    return button;
}

void Build(lf::Scene&) {
    GamePopupTemplates::Register();
    // Registered here rather than in Register, so the scene exists before a link on this screen
    // can be tapped.
    DocumentScene::Register();  // where the policy and the licences are read

    auto* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->IsMainCamera = true;
    camera->OrthographicSize = 5.68f;
    camera->BackgroundColor = Backdrop;

    // The canvas is drawn through a camera, which is why the camera is created first.
    lf::ui::Canvas* root = UiKit::Root("SettingCanvas", 0);
    root->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    root->SetWorldCamera(camera);
    SceneObject* screen = &root->Object();

    // Two soft discs in the backdrop's corners.
    auto* discA = UiKit::Box(screen, "DiscA", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-40, -120}, {420, 420});
    UiKit::AddImage(discA, "circle", Color(1, 1, 1, 0.45f))->RaycastTarget = false;
    auto* discB = UiKit::Box(screen, "DiscB", {0, 0}, {0, 0}, {0.5f, 0.5f}, {60, 160}, {360, 360});
    UiKit::AddImage(discB, "circle", Color(0.24f, 0.77f, 0.54f, 0.10f))->RaycastTarget = false;

    // The discs above hang on the screen itself and may reach its physical edges. The header, card
    // and links hang on this child instead, so the safe area moves them together.
    SceneObject* safe = UiKit::Stretch(screen, "SafeArea");
    safe->AddComponent<SafeAreaBounds>();

    // Header: the back button and a gear badge.
    SceneObject* header = UiKit::Box(safe, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 190});
    auto* back = UiKit::AddBackButton(header);
    SceneObject* badge = UiKit::Box(header, "Gear", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -92}, {124, 124});
    UiKit::AddImage(badge, "circle", UiKit::Ink)->RaycastTarget = false;
    badge->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -4};
    SceneObject* gear = UiKit::Box(badge, "Mark", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {76, 76});
    UiKit::AddImage(gear, "gear", Color::White())->RaycastTarget = false;

    // The card of switches.
    const float cardHeight = 40 + 4 * RowHeight;
    // The height is 40 + 4 * 118 = 512: four rows and a margin of 20 above and below them. A fifth
    // row needs the factor raised; the links are placed from the same value and follow. The top at
    // -210 leaves 20 under the 190 high header.
    SceneObject* card =
        UiKit::Box(safe, "Card", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -210}, {CardWidth, cardHeight});
    UiKit::AddImage(card, "panel", Color::White())->BorderScale = 110;
    auto* cardShadow = card->AddComponent<lf::ui::Shadow>();
    cardShadow->EffectColor = Color(0.1f, 0.16f, 0.3f, 0.16f);
    cardShadow->EffectDistance = {0, -6};

    SceneObject *rowBgm = nullptr, *rowSe = nullptr, *rowNoti = nullptr, *rowLang = nullptr;
    lf::ui::Label* bgmText = Row(card, "RowBgm", 0, "\xE2\x99\xAA", MusicTint, "BGM", &rowBgm);  // U+266A
    lf::ui::Label* seText = Row(card, "RowSe", 1, "\xE2\x99\xAB", SoundTint, "SE", &rowSe);      // U+266B
    // The notification and language captions are blank at this point, while BGM and SE carry fixed
    // text. All four labels are passed to the presenter.
    lf::ui::Label* notiText = Row(card, "RowNoti", 2, "!", NotiTint, "", &rowNoti);
    lf::ui::Label* langText = Row(card, "RowLang", 3, "\xE6\x96\x87", LangTint, "", &rowLang);  // U+6587

    lf::ui::Button* bgmOn = Switch(rowBgm, "BgmOn", true);
    lf::ui::Button* bgmOff = Switch(rowBgm, "BgmOff", false);
    lf::ui::Button* seOn = Switch(rowSe, "SeOn", true);
    lf::ui::Button* seOff = Switch(rowSe, "SeOff", false);
    lf::ui::Button* notiOn = Switch(rowNoti, "NotiOn", true);
    lf::ui::Button* notiOff = Switch(rowNoti, "NotiOff", false);

    auto* langObject = UiKit::Box(rowLang, "BtnLang", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-8, 0}, {220, 70});
    UiKit::AddImage(langObject, "capsule", LangTint);
    auto* lang = langObject->AddComponent<lf::ui::Button>();
    langObject->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -3};
    // The name's box is 156 wide and shifted left by 12, so it covers 20 to 176 of the 220 wide
    // button and stops just before the chevron's box at 177.
    auto* langCaption =
        UiKit::Box(langObject, "BtnLangText", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-12, 2}, {-64, -16});
    lf::ui::Label* langName =
        Text(langCaption, "", 28, Color::White(), true, lf::render::TextAlign::MiddleCenter);
    auto* langChevron =
        UiKit::Box(langObject, "Chevron", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-28, 3}, {30, 50});
    Text(langChevron, "\xE2\x80\xBA", 42, Color::White(), true, lf::render::TextAlign::MiddleCenter);

    // The links under the card.
    lf::ui::Label *policyText = nullptr, *licenseText = nullptr;
    // The card ends at -210 - 512 = -722, so this button starts 40 lower, at -762.
    lf::ui::Button* policy = Link(safe, "BtnPolicy", -210 - cardHeight - 40, &policyText);
    // One step is 124: the button's height of 100 and a gap of 24, which gives -886.
    lf::ui::Button* license = Link(safe, "BtnLicense", -210 - cardHeight - 40 - 124, &licenseText);

    // Made last, when every control it refers to exists. AddComponent returns before the handles
    // are assigned, so the presenter can't use them while it is being constructed.
    SceneObject* presenterObject = SceneObject::Create("Presenter", screen);
    auto* p = presenterObject->AddComponent<SettingPresenter>();
    p->BgmOn = lf::MakeHandle(bgmOn);
    p->BgmOff = lf::MakeHandle(bgmOff);
    p->SeOn = lf::MakeHandle(seOn);
    p->SeOff = lf::MakeHandle(seOff);
    p->NotiOn = lf::MakeHandle(notiOn);
    p->NotiOff = lf::MakeHandle(notiOff);
    p->BtnLang = lf::MakeHandle(lang);
    p->BtnLangText = lf::MakeHandle(langName);
    p->BtnPolicy = lf::MakeHandle(policy);
    p->BtnLicense = lf::MakeHandle(license);
    p->BgmText = lf::MakeHandle(bgmText);
    p->SeText = lf::MakeHandle(seText);
    p->NotiText = lf::MakeHandle(notiText);
    p->LangText = lf::MakeHandle(langText);
    p->PolicyText = lf::MakeHandle(policyText);
    p->LicenseText = lf::MakeHandle(licenseText);
    p->BtnBack = lf::MakeHandle(back);
}

}  // namespace

// A repeated call registers the popup templates again but leaves an already registered scene
// alone.
void SettingScene::Register() {
    GamePopupTemplates::Register();
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
}
