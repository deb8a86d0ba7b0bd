#pragma once
// What popups need from the rest of the game, set once by the application shell: whether the player may
// draw lines (the stage service's CanDraw flag) and the sound-effect player. Unset hooks do nothing.
#include <functional>
#include <string>

struct PopupHooks {
    static inline std::function<void(bool)> SetCanDraw;
    static inline std::function<void(const std::string&)> PlaySE;

    static void CanDraw(bool value) {
        if (SetCanDraw) SetCanDraw(value);
    }
    static void SE(const std::string& name) {
        if (PlaySE) PlaySE(name);
    }
};
