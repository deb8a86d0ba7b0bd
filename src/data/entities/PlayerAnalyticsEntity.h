#pragma once
// Player record "player_analytics": the single analytics row (Id 1).
#include <cstdint>
#include <string>
#include <vector>

#include "data/entities/TQPlayerEntityBase.h"

struct PlayerAnalyticsEntity : TQPlayerEntityBase {
    static constexpr const char* TableName = "player_analytics";

    std::int32_t Id = 1;
    std::int32_t CountOfLaunchApp = 0;

    // Stored forms in column order (id, count_of_launch_app).
    std::vector<std::string> GetColumnTexts() const;
};
