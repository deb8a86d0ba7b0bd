#pragma once
// Global constants of the application shell. (Only the design resolution so far; the shell adds the
// rest of its constants here.)
#include <glm/vec2.hpp>

struct GlobalParameter {
    // Reference resolution of the interface roots (portrait design size, pixels).
    static inline const glm::vec2 ScreenSize{640.0f, 1136.0f};
};
