/*
 * Converts level and stage states to and from their stored names. Both public pairs go through one
 * table indexed by the state's number, so naming is an array lookup and parsing a search of the
 * same table.
 */
#include <array>

#include "data/entities/LevelState.h"
#include "data/entities/StageState.h"

namespace {

// Position is the number: LevelState::Normal is 2 and reads entry 2, so reordering would change
// what stored names mean.
constexpr std::array<std::string_view, 4> kStateNames = {"Lock", "New", "Normal", "Clear"};

std::string StateName(std::int32_t Value) {
    if (Value >= 0 && Value < static_cast<std::int32_t>(kStateNames.size())) {
        return std::string(kStateNames[static_cast<std::size_t>(Value)]);
    }
    // A number such as 7 becomes "7", which ParseState does not accept back.
    return std::to_string(Value);
}

std::optional<std::int32_t> ParseState(std::string_view Name) {
    for (std::size_t i = 0; i < kStateNames.size(); ++i) {
        if (kStateNames[i] == Name) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string LevelStateName(LevelState State) {
    return StateName(static_cast<std::int32_t>(State));
}

std::optional<LevelState> ParseLevelState(std::string_view Name) {
    auto Value = ParseState(Name);
    if (!Value) return std::nullopt;
    return static_cast<LevelState>(*Value);
}

std::string StageStateName(StageState State) {
    return StateName(static_cast<std::int32_t>(State));
}

std::optional<StageState> ParseStageState(std::string_view Name) {
    auto Value = ParseState(Name);
    if (!Value) return std::nullopt;
    return static_cast<StageState>(*Value);
}
