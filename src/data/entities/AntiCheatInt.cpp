#include "data/entities/AntiCheatInt.h"

#include <random>

std::uint32_t AntiCheatInt::NextMask() {
    // One generator per thread, seeded from the system's entropy once, so masks differ per run.
    thread_local std::mt19937 Generator{std::random_device{}()};
    return static_cast<std::uint32_t>(Generator());
}
