#pragma once
// Names of the game's scenes.
#include <string>

struct GlobalSceneName {
    // The first scene: it holds the managers that live for the whole run.
    static inline const std::string Loading = "Loading";
    // The level select.
    static inline const std::string Title = "Title";
    // The stage list of one level.
    static inline const std::string StageSelect = "StageSelect";
    // The play scene (also reloaded for a retry).
    static inline const std::string InGame = "InGame";
};
