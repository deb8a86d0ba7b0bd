#pragma once
// Sorting layers of full-screen interface roots. Popups that must appear above everything (alerts,
// forced update, master-data load error) take AlertPopup; ordinary popups use their stacking count.
enum class GlobalSortOrder : int {
    Normal = 0,
    PreChangeSceneUI = 500,
    SceneFadeInOut = 1000,
    AlertPopup = 2000,
    LoadingUI = 3000,
};

constexpr int ToInt(GlobalSortOrder order) {
    return static_cast<int>(order);
}
