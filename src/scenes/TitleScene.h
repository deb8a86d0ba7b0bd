#pragma once
// Scene "Title": a plain placeholder of the level select that lists the levels and the player's progress
// in each (state and cleared stages); tapping an open level opens its stage list (scene "StageSelect",
// when registered). The level select screen replaces it.
struct TitleScene {
    static constexpr const char* Name = "Title";
    static void Register();
};
