#pragma once
// The share popup template "Prefabs/Popup/PopupShare", authored at the 640 x 1136 design: a panel with the
// title and its rule, the captured picture in a dark frame that PopupShare fits to the picture, a
// save-to-gallery button (a download mark on a quiet plate) and a wide share button with the reward
// balloon (gem and amount) riding on its corner, a close button; the common show and hide clips.
namespace SharePopupTemplate {

// Registers the template (and the interface templates it builds on) and makes it the share service's
// popup (ShareService::OpenPopup). Safe to call more than once.
void Register();

}  // namespace SharePopupTemplate
