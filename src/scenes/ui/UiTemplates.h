#pragma once
// The popup templates and clips the popup framework uses: "Prefabs/Popup/PopupShadow" (a full-screen
// dimming shade that also takes the pointer), "Prefabs/Popup/PopupS" (a rounded panel with title,
// description, OK and No buttons and a close button), "Prefabs/Popup/PopupS-Btn" (the same with one
// captioned OK button), "Prefabs/Popup/Telop" (a banner that slides in), and the clips "CommonPopupShow"
// (the panel pops in with a slight overshoot and fades in), "CommonPopupHide" (it shrinks and fades out)
// and "Telop". The button captions here are the built-in texts shown before master data exists; callers
// set the player-facing texts from the word tables.
namespace lf::ui {
struct AnimationClip;
}

namespace UiTemplates {

// Registers the templates (safe to call more than once), and lets the frame-rate label (TQFpsCalculator)
// find the interface label of its object.
void Register();

lf::ui::AnimationClip CommonPopupShow();
lf::ui::AnimationClip CommonPopupHide();
lf::ui::AnimationClip TelopClip();

}  // namespace UiTemplates
