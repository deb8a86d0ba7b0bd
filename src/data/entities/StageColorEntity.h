#pragma once
// Master record "stage_color": the colour codes of the four piece tags of one level.
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct StageColorEntity : TQEntityMaster {
    static constexpr const char* TableName = "stage_color";

    std::int32_t Id = 0;
    std::int32_t Level = 0;
    std::string Color1;
    std::string Color2;
    std::string Color3;
    std::string Color4;
};
