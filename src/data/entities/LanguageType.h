#pragma once
// Display language; stored as its number in player_info.language_type. `Min` and `Max` are range
// sentinels and never stored.
#include <cstdint>

enum class LanguageType : std::int32_t { Min = -1, Ja = 0, En = 1, ZhHant = 2, ZhHans = 3, Ko = 4, Max = 5 };

// True for the five real languages (Ja .. Ko).
constexpr bool IsValidLanguageType(std::int32_t Value) {
    return Value > static_cast<std::int32_t>(LanguageType::Min) &&
           Value < static_cast<std::int32_t>(LanguageType::Max);
}
