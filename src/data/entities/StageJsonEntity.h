#pragma once
// Master record "stage_json": one stage document per row, referenced by stage.json_id.
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct StageJsonEntity : TQEntityMaster {
    static constexpr const char* TableName = "stage_json";

    std::int32_t Id = 0;
    std::string File;
};
