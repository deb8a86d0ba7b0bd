#pragma once
// Master record "version_info": the master-data versions, the lowest application version allowed to run
// and its store link, and whether every start downloads the game and stage masters (EveryTimeUpdate 1).
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct VersionEntity : TQEntityMaster {
    static constexpr const char* TableName = "version_info";

    std::int32_t Id = 0;
    std::int32_t GameVersion = 0;
    std::int32_t StageVersion = 0;
    std::string MinVersionIos;
    std::string MinVersionAndroid;
    std::string ForceUpdateLinkIos;
    std::string ForceUpdateLinkAndroid;
    std::int32_t EveryTimeUpdate = 0;
};
