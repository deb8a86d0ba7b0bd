#pragma once
// "UiTest": the interface kit at a glance. A scrolling list of stages on the scene's own root, and two
// stacked popups over it: a captioned-button popup ("PopupS-Btn") and, above it, a message popup
// ("PopupS") with a banner. Taps work as in the game (OK / Cancel / close / background close a popup).
struct UiTestScene {
    static constexpr const char* Name = "UiTest";
    // Registers the scene and the popup templates.
    static void Register();
};
