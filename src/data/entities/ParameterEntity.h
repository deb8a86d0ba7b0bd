#pragma once
// Master record "parameter": a numeric tuning value looked up by keyword.
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct ParameterEntity : TQEntityMaster {
    static constexpr const char* TableName = "parameter";

    std::int32_t Id = 0;
    std::string Keyword;
    float Number = 0.0f;
};
