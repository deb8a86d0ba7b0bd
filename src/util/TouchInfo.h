#pragma once
// Touch states as the game reads them; the numbers match the platform's touch phases, with NONE for
// "no finger down".

enum class TouchInfo : int {
    NONE = 99,
    BEGAN = 0,
    MOVED = 1,
    STATIONARY = 2,
    ENDED = 3,
    CANCELED = 4,
};
