/*
 * Keeps a borrowed pointer to the current hooks, so whoever sets it must clear it before that
 * structure dies.
 */
#include "util/GameHooks.h"

namespace {
GameHooks& Shared() {
    static GameHooks Hooks;
    return Hooks;
}
GameHooks* gCurrent = nullptr;
}  // namespace

GameHooks& GameHooks::Current() {
    return gCurrent ? *gCurrent : Shared();
}

void GameHooks::SetCurrent(GameHooks* Hooks) {
    gCurrent = Hooks;
}

void GameHooks::ResetForTests() {
    Shared() = GameHooks{};
    gCurrent = nullptr;
}
