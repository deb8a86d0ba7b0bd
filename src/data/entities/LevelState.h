#pragma once
// Progress state of a level; stored by member name ("Lock", "New", "Normal", "Clear").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LevelState : std::int32_t { Lock = 0, New = 1, Normal = 2, Clear = 3 };

// The stored name of a state ("Lock" ...); a value outside the members gives its decimal number.
std::string LevelStateName(LevelState State);
// The member with exactly this name, or none.
std::optional<LevelState> ParseLevelState(std::string_view Name);
