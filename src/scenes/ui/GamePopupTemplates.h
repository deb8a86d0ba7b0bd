#pragma once
// The game's own popup templates, authored at the 640 x 1136 design:
//   "Prefabs/Popup/PopupResult"  the stage result: the level's picture in a frame with the clear
//                                celebration over it, three stars, a wide "next" button (OK), a level-list
//                                button (No), a close button to the stage list; the space below the panel
//                                is kept free for the rectangle banner (PopupResult::RectangleBanner...).
//   "Prefabs/Popup/PopupHint"    the hint offer: a video button (No) and a gem button (OK) with its gem
//                                icon, plate and caption shadow, a close button.
//   "Prefabs/Popup/PopupAd"      the ad-gift offer: a gem picture, the OK button with the animated "free"
//                                badge of "Spine/UI/AdGift_SkeletonData", a close button.
//   "Prefabs/Popup/PopupLang"    the language choice: five buttons captioned in their own languages, in
//                                a button area that moves up when there is no title, a close button.
// Every one has the common show and hide clips. Captions are filled in by the popups from the word tables;
// the language buttons carry their languages' own names.
namespace GamePopupTemplates {

// Registers the four templates (and the interface templates and skeletal data they build on). Safe to
// call more than once.
void Register();

}  // namespace GamePopupTemplates
