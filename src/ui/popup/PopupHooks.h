#pragma once
// What popups need from the rest of the game: whether the player may draw lines (the stage service's
// CanDraw flag) and the sound-effect player, both through GameHooks (set by the application manager).
// Unset hooks do nothing.
#include <string>

#include "util/GameHooks.h"

struct PopupHooks {
    static void CanDraw(bool value) {
        if (const auto& Set = GameHooks::Current().SetCanDraw) Set(value);
    }
    static void SE(const std::string& name) {
        if (const auto& Play = GameHooks::Current().PlaySE) Play(name);
    }
};
