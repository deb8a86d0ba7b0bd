#pragma once
// Global constants of the application shell.
#include <glm/vec2.hpp>

struct GlobalParameter {
    // Time-out of the server-time and master-data requests, in seconds.
    static constexpr int TimeOutSeconds = 10;
    // Reference resolution of the interface roots (portrait design size, pixels).
    static inline const glm::vec2 ScreenSize{640.0f, 1136.0f};
};
