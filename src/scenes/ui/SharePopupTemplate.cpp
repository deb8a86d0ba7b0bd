/*
 * Assembles the share popup's object tree in code and connects the share service to it. Register
 * stores the builder under the popup's path and gives ShareService a function that opens
 * PopupShare with the success and cancel callbacks. Build works from back to front, keeps pointers
 * to the widgets the popup needs and hands them over as handles in its last step. The common show
 * and hide clips animate the child named "Wrapper" and the root's alpha, so that name and the
 * root's canvas group must stay.
 */
#include "scenes/ui/SharePopupTemplate.h"

#include <string>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ui/UiTemplates.h"
#include "services/GemService.h"
#include "services/ShareService.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupShare.h"
#include "ui/widgets/TouchEventPanel.h"
#include "ui/widgets/UiKit.h"

namespace SharePopupTemplate {

namespace {

constexpr lf::Color FrameInk = lf::Color::FromHex(0x1E2A40);

template <class T>
lf::Handle<T> H(T* p) {
    return lf::Handle<T>(p);
}

void Build(lf::SceneObject& root) {
    lf::ui::EnsureRect(root)->StretchToParent();
    root.AddComponent<lf::ui::CanvasGroup>();
    // Created before the panel, so it lies behind it; being outside "Wrapper", it keeps its size
    // while the clips scale the panel.
    auto* bg = UiKit::Stretch(&root, "BgPanel")->AddComponent<TouchEventPanel>();
    auto* w = UiKit::Box(&root, "Wrapper", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {580, 860});
    UiKit::AddImage(w, "panel", lf::Color::White())->BorderScale = 110;

    // Anchored to both top corners, so the width is relative to the panel: 580 - 120 = 460 units.
    // The box ends 98 below the top edge, and the rule begins at 109.
    auto* titleObj = UiKit::Box(w, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -34}, {-120, 64});
    lf::ui::Label* title = UiKit::AddLabel(titleObj, "", 40, UiKit::Ink, true);
    title->BestFit = true;
    title->MinFontSize = 22;
    title->Wrap = false;
    auto* rule = UiKit::Box(w, "Rule", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -112}, {120, 6});
    UiKit::AddImage(rule, "capsule", UiKit::Accent);

    // The picture area spans y -280 .. +290 of the panel; the frame starts landscape so that a portrait
    // capture is drawn at the full height of 505 units.
    auto* mask =
        UiKit::Box(w, "ScreenShotMask", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 6}, {420, 300});
    lf::ui::Image* maskImage = UiKit::AddImage(mask, "rounded_rect", FrameInk);
    maskImage->BorderScale = 24;
    maskImage->RaycastTarget = false;
    mask->AddComponent<lf::ui::RectMask>();
    mask->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -5};
    // Three units smaller than the frame each way, which leaves a dark edge of 1.5 units around
    // the picture.
    auto* shotObj =
        UiKit::Box(mask, "ScreenShot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {417, 297});
    lf::ui::Image* shot = UiKit::AddImage(shotObj, "", lf::Color::White());
    shot->RaycastTarget = false;

    // Save to the gallery: a download mark on a quiet plate.
    auto* saveObj =
        UiKit::Box(w, "SaveImageButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-186, 80}, {120, 104});
    UiKit::AddImage(saveObj, "button", UiKit::Secondary);
    lf::ui::Button* save = saveObj->AddComponent<lf::ui::Button>();
    auto* arrow = UiKit::Stretch(saveObj, "Mark", {0, 0, 0, 18});
    UiKit::AddLabel(arrow, "\xE2\x86\x93", 50, lf::Color::White(), true)->Wrap = false;  // U+2193
    auto* tray = UiKit::Box(saveObj, "Tray", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 28}, {48, 8});
    UiKit::AddImage(tray, "capsule", lf::Color::White())->RaycastTarget = false;
    saveObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -4};

    // The save button covers x -246 .. -126 and this one -108 .. 232, a gap of 18. Both end 132
    // above the panel's bottom (y -298), 18 below the picture area.
    auto* shareObj = UiKit::Box(w, "ShareButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {62, 80}, {340, 104});
    lf::ui::Button* share = UiKit::AddButton(shareObj, UiKit::Accent, "Share", "ShareButtonText", 36);
    // The caption is looked up by the name given to AddButton, so the two strings must stay equal.
    lf::ui::Label* shareText = shareObj->FindChild("ShareButtonText")->GetComponent<lf::ui::Label>();
    shareText->BestFit = true;
    shareText->MinFontSize = 20;
    shareObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -4};

    // The reward balloon on the share button's top-right corner, with a small tail pointing at it.
    auto* balloon = UiKit::Box(shareObj, "ShareBalloon", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-40, 6}, {128, 50});
    UiKit::AddImage(balloon, "capsule", UiKit::Warm)->RaycastTarget = false;
    auto* tail = UiKit::Box(balloon, "Tail", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-20, -2}, {18, 18});
    // Turned by 45 degrees, the 18 unit square is about 25 across its diagonal, so its lower
    // corner shows some 15 units below the balloon while the rest merges with the plate.
    tail->GetTransform().SetLocalEulerAngles(glm::vec3(0, 0, 45));
    UiKit::AddImage(tail, "square", UiKit::Warm)->RaycastTarget = false;
    auto* amount = UiKit::Stretch(balloon, "Amount", {8, 2, 8, 6});
    // The amount is read once, while the tree is built: 5 gives "+5" and the gem. The colour tags
    // need RichText, set below.
    const std::string text = "<color=#FFFFFF>+" + std::to_string(GemService().ShareAmount()) + "</color> " +
                             "<color=#D9F4FF>\xE2\x97\x86</color>";  // U+25C6, the gem
    lf::ui::Label* amountLabel = UiKit::AddLabel(amount, text, 30, lf::Color::White(), true);
    amountLabel->Wrap = false;
    amountLabel->RichText = true;
    balloon->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -3};

    auto* clips = root.AddComponent<lf::ui::ClipPlayer>();
    clips->AddClip(UiTemplates::CommonPopupShow());
    clips->AddClip(UiTemplates::CommonPopupHide());

    // The close button last, so that it is drawn and hit over the panel.
    auto* closeObj = UiKit::Box(w, "CloseButton", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-30, -30}, {68, 68});
    UiKit::AddImage(closeObj, "circle", UiKit::Warm);
    lf::ui::Button* close = closeObj->AddComponent<lf::ui::Button>();
    UiKit::AddLabel(UiKit::Stretch(closeObj, "Cross", {0, 0, 0, 4}), "\xC3\x97", 44, lf::Color::White(),
                    true);
    closeObj->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -3};

    // Added once all its widgets exist, so each handle below can be filled straight away.
    auto* popup = root.AddComponent<PopupShare>();
    popup->_Title = H(title);
    popup->_CloseButton = H(close);
    popup->BgPanel = H(bg);
    popup->ShareButton = H(share);
    popup->SaveImageButton = H(save);
    popup->ScreenShot = H(shot);
    popup->ScreenShotMask = H(maskImage);
    popup->ShareBalloon = balloon->GetHandle();
    popup->ShareButtonText = H(shareText);
}

}  // namespace

void Register() {
    UiTemplates::Register();
    // The callbacks arrive by value and are moved on, so they must not be used here after the
    // call.
    ShareService::OpenPopup = [](ShareService& Service, ShareService::Callback SuccessEvent,
                                 ShareService::Callback CancelEvent) -> lf::Component* {
        return PopupShare::OpenFor(Service, std::move(SuccessEvent), std::move(CancelEvent));
    };
    lf::Templates::Register(PopupExt::ObtainPath(Popup::Share), Build);
}

}  // namespace SharePopupTemplate
