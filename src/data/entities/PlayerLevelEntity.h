#pragma once
// Player record "player_level": one row per level the player has reached; Id is 1-based in order of
// creation. The state is stored by name.
#include <cstdint>
#include <string>
#include <vector>

#include "data/entities/LevelState.h"
#include "data/entities/TQPlayerEntityBase.h"

struct PlayerLevelEntity : TQPlayerEntityBase {
    static constexpr const char* TableName = "player_level";

    std::int32_t Id = 0;
    std::int32_t Level = 0;
    LevelState State = LevelState::Lock;

    // Stored forms in column order (id, level, state).
    std::vector<std::string> GetColumnTexts() const;
};
