#pragma once
// Master record "stage": one row per stage: its level, its number within the level, its document and
// whether it opens with its hint shown. Column order: id, level, stage_id, json_id, is_hint_mode,
// start_date, end_date, version_ios, version_android.
#include <cstdint>
#include <string>

#include "data/entities/CommonUnlockEntity.h"

struct StageEntity : CommonUnlockEntity {
    static constexpr const char* TableName = "stage";

    std::int32_t Id = 0;
    std::int32_t Level = 0;
    std::int32_t StageId = 0;
    std::int32_t JsonId = 0;
    bool IsHintMode = false;
};
