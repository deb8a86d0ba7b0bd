#pragma once
// Master record "level": one row per level; the inherited window and versions gate its visibility.
// Column order: id, level, start_date, end_date, version_ios, version_android.
#include <cstdint>
#include <string>

#include "data/entities/CommonUnlockEntity.h"

struct LevelEntity : CommonUnlockEntity {
    static constexpr const char* TableName = "level";

    std::int32_t Id = 0;
    std::int32_t Level = 0;
};
