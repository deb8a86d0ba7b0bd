#pragma once
// Master record "sdk_ids": an advertising or plug-in identifier looked up by keyword (this platform
// uses Android).
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct SdkIdsEntity : TQEntityMaster {
    static constexpr const char* TableName = "sdk_ids";

    std::int32_t Id = 0;
    std::string Keyword;
    std::string IOS;
    std::string Android;
};
