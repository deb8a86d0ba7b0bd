/*
 * Supplies the basic popup templates (dimming layer, message panel in two forms, telop) and the
 * animation clips they play; the show and hide clips are public, so other popup builders can reuse
 * them. Register ties each builder to its popup path and also gives the frame-rate counter a way
 * to write into an interface label. Clips find their targets by child name, with "" for the root,
 * so a builder must keep the names "Wrapper" or "Ribbon" and put a canvas group on the root for
 * the alpha curve.
 */
#include "scenes/ui/UiTemplates.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupTelop.h"
#include "ui/widgets/TouchEventPanel.h"
#include "ui/widgets/UiKit.h"
#include "util/TQFpsCalculator.h"

namespace UiTemplates {

using lf::ui::ClipProperty;
using lf::ui::Ease;

// Each key is a time in seconds, a value and the easing towards the next key, so the last key
// needs none. The panel grows from 0.6 to 1.06 at 0.18 s and settles at 1 by 0.28 s, while the
// whole popup is opaque from 0.14 s. ScaleX and ScaleY must carry the same keys, or the panel is
// distorted on the way.
lf::ui::AnimationClip CommonPopupShow() {
    lf::ui::AnimationClip c;
    c.Name = "CommonPopupShow";
    c.Curve("Wrapper", ClipProperty::ScaleX,
            {{0, 0.6f, Ease::OutQuad}, {0.18f, 1.06f, Ease::InOutSine}, {0.28f, 1}})
        .Curve("Wrapper", ClipProperty::ScaleY,
               {{0, 0.6f, Ease::OutQuad}, {0.18f, 1.06f, Ease::InOutSine}, {0.28f, 1}})
        .Curve("", ClipProperty::Alpha, {{0, 0, Ease::OutQuad}, {0.14f, 1}});
    return c;
}

// Starts from the pose in which the show clip ends, so there is no jump. It leaves the panel at
// scale 0.7 and alpha 0; showing the popup again works because the show clip sets its own first
// keys for both.
lf::ui::AnimationClip CommonPopupHide() {
    lf::ui::AnimationClip c;
    c.Name = "CommonPopupHide";
    c.Curve("Wrapper", ClipProperty::ScaleX, {{0, 1, Ease::InQuad}, {0.16f, 0.7f}})
        .Curve("Wrapper", ClipProperty::ScaleY, {{0, 1, Ease::InQuad}, {0.16f, 0.7f}})
        .Curve("", ClipProperty::Alpha, {{0, 1, Ease::InQuad}, {0.16f, 0}});
    return c;
}

// At x 720 the 520 wide ribbon has its left edge at 460, outside the 640 wide root, which ends at
// 320. OutBack carries it slightly past the centre before it rests at 0. The clip has no way out:
// it ends with the telop fully visible.
lf::ui::AnimationClip TelopClip() {
    lf::ui::AnimationClip c;
    c.Name = "Telop";
    c.Curve("Ribbon", ClipProperty::PositionX, {{0, 720, Ease::OutBack}, {0.4f, 0}})
        .Curve("", ClipProperty::Alpha, {{0, 0, Ease::OutQuad}, {0.2f, 1}});
    return c;
}

namespace {

void BuildShadow(lf::SceneObject& root) {
    auto* rt = lf::ui::EnsureRect(root);
    rt->StretchToParent();  // the whole root, which covers the screen
    UiKit::AddImage(&root, "", lf::Color(0.05f, 0.07f, 0.12f, 0.62f));
}

// The common message panel; `captioned`: one wide OK button carrying a caption, no No button.
void BuildCommon(lf::SceneObject& root, bool captioned) {
    auto* rt = lf::ui::EnsureRect(root);
    rt->StretchToParent();
    root.AddComponent<lf::ui::CanvasGroup>();

    // A sibling of the wrapper and created first, so it stays behind the panel and is not scaled
    // with it.
    auto* bg = UiKit::Stretch(&root, "BgPanel");
    auto* bgPanel = bg->AddComponent<TouchEventPanel>();

    auto* wrapper =
        UiKit::Box(&root, "Wrapper", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {560, 420});
    auto* plate = UiKit::AddImage(wrapper, "panel", lf::Color::White());
    plate->BorderScale = 110;

    auto* title = UiKit::Box(wrapper, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -34}, {-80, 64});
    auto* titleLabel = UiKit::AddLabel(title, "", 40, UiKit::Ink, true);
    titleLabel->BestFit = true;
    titleLabel->MinFontSize = 24;
    titleLabel->Wrap = false;

    auto* accent = UiKit::Box(wrapper, "Rule", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -112}, {120, 6});
    UiKit::AddImage(accent, "capsule", UiKit::Accent);

    // The description follows the panel's height: 130 above it, 150 below it for the buttons.
    auto* desc = UiKit::Stretch(wrapper, "Description", {48, 130, 48, 150});
    // In the 420 high panel this leaves 140 units for the text, from 15 below the rule to 18 above
    // the buttons, whose tops are at 84 + 48 = 132.
    auto* descLabel = UiKit::AddLabel(desc, "", 30, UiKit::SubInk);
    descLabel->LineSpacing = 1.15f;

    lf::ui::Button* ok = nullptr;
    // Stays null in the captioned form; the popup then gets a null No button handle and its
    // _NoText is not assigned.
    lf::ui::Button* no = nullptr;
    if (captioned) {
        auto* okObj = UiKit::Box(wrapper, "OkButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 84}, {360, 96});
        ok = UiKit::AddButton(okObj, UiKit::Accent, "OK", "OkText");
    } else {
        // The two buttons cover x 12 .. 232 and -232 .. -12: a gap of 24 between them and 48 to
        // the panel's edges, in line with the description.
        auto* okObj =
            UiKit::Box(wrapper, "OkButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {122, 84}, {220, 96});
        ok = UiKit::AddButton(okObj, UiKit::Accent, "OK", "OkText");
        auto* noObj =
            UiKit::Box(wrapper, "NoButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-122, 84}, {220, 96});
        no = UiKit::AddButton(noObj, UiKit::Secondary, "Cancel", "NoText");
    }
    // Created after the panel's other children, so it is drawn over them. Its centre is 30 inside
    // the corner and its radius 34, so it sticks out by 4.
    auto* closeObj = UiKit::Box(wrapper, "CloseButton", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-30, -30}, {68, 68});
    UiKit::AddImage(closeObj, "circle", UiKit::Warm);
    auto* close = closeObj->AddComponent<lf::ui::Button>();
    auto* cross = UiKit::Stretch(closeObj, "Cross", {0, 0, 0, 4});
    UiKit::AddLabel(cross, "\xC3\x97", 44, lf::Color::White(), true);  // a multiplication sign
    closeObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -3};

    auto* clips = root.AddComponent<lf::ui::ClipPlayer>();
    clips->AddClip(CommonPopupShow());
    clips->AddClip(CommonPopupHide());

    auto* popup = root.AddComponent<PopupCommon>();
    popup->_Title = lf::Handle<lf::ui::Label>(titleLabel);
    popup->_Description = lf::Handle<lf::ui::Label>(descLabel);
    popup->_OkButton = lf::Handle<lf::ui::Button>(ok);
    popup->_NoButton = lf::Handle<lf::ui::Button>(no);
    popup->_CloseButton = lf::Handle<lf::ui::Button>(close);
    // Both forms create the OK button with a child of this name, so the lookup serves either one.
    popup->_OkText =
        lf::Handle<lf::ui::Label>(ok->Object().FindChild("OkText")->GetComponent<lf::ui::Label>());
    if (no)
        popup->_NoText =
            lf::Handle<lf::ui::Label>(no->Object().FindChild("NoText")->GetComponent<lf::ui::Label>());
    popup->BgPanel = lf::Handle<TouchEventPanel>(bgPanel);
    popup->Wrapper = wrapper->GetHandle();
}

// Unlike the popups above, the root does not cover the screen: it is a 640 x 120 strip centred 330
// above the middle. The ribbon is a separate child so that the clip can slide it while the root
// stays in place.
void BuildTelop(lf::SceneObject& root) {
    auto* rt = lf::ui::EnsureRect(root);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({640, 120});
    rt->SetAnchoredPosition({0, 330});
    root.AddComponent<lf::ui::CanvasGroup>();
    auto* ribbon = UiKit::Box(&root, "Ribbon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 96});
    UiKit::AddImage(ribbon, "capsule", UiKit::Warm);
    auto* text = UiKit::Stretch(ribbon, "TelopText", {30, 8, 30, 12});
    auto* label = UiKit::AddLabel(text, "", 40, lf::Color::White(), true);
    label->BestFit = true;
    label->Wrap = false;
    text->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -3};
    auto* clips = root.AddComponent<lf::ui::ClipPlayer>();
    clips->AddClip(TelopClip());
    auto* telop = root.AddComponent<PopupTelop>();
    telop->TelopText = lf::Handle<lf::ui::Label>(label);
}

}  // namespace

void Register() {
    // The frame-rate label writes into the interface label of its object.
    TQFpsCalculator::FindLabel = [](lf::SceneObject& o) -> TQFpsCalculator::TextSetter {
        auto* label = o.GetComponent<lf::ui::Label>();
        // Without a label on the object the caller gets an empty setter.
        if (!label) return {};
        lf::Handle<lf::ui::Label> h(label);
        // The setter can outlive the label, so it keeps a handle and resolves it on each call;
        // once the label is gone, the text is dropped.
        return [h](const std::string& text) {
            if (lf::ui::Label* l = h.Get()) l->SetText(text);
        };
    };
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Shadow), BuildShadow);
    // A builder receives just the root, so the lambdas fix which form of the panel each path gets.
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Common),
                            [](lf::SceneObject& r) { BuildCommon(r, false); });
    lf::Templates::Register(PopupExt::ObtainPath(Popup::CommonBtn),
                            [](lf::SceneObject& r) { BuildCommon(r, true); });
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Telop), BuildTelop);
}

}  // namespace UiTemplates
