#pragma once
// Scene "Title": the level select. Builds the screen (camera, interface root, per-page backgrounds, the
// carousel of level cards, page dots, the gem balance, the ad gift button, the settings button) around a
// LevelSelectPresenter, and registers the card template "Prefabs/UI/Cell/CellLevel".
struct TitleScene {
    static constexpr const char* Name = "Title";
    static inline const char* CellLevelPath = "Prefabs/UI/Cell/CellLevel";
    static inline const char* SettingSceneName = "Setting";
    // Carousel geometry (design units of the 640 x 1136 layout).
    static constexpr float PAGE_WIDTH = 500;
    static constexpr float CARD_HEIGHT = 700;
    static constexpr int DOT_COUNT = 10;
    static void Register();
};
