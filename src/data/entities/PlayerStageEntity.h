#pragma once
// Player record "player_stage": one row per stage the player has reached; Id is 1-based in order of
// creation. The state is stored by name.
#include <cstdint>
#include <string>
#include <vector>

#include "data/entities/StageState.h"
#include "data/entities/TQPlayerEntityBase.h"

struct PlayerStageEntity : TQPlayerEntityBase {
    static constexpr const char* TableName = "player_stage";

    std::int32_t Id = 0;
    std::int32_t Level = 0;
    std::int32_t StageId = 0;
    StageState State = StageState::Lock;

    // Stored forms in column order (id, level, stage_id, state).
    std::vector<std::string> GetColumnTexts() const;
};
