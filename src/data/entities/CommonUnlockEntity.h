#pragma once
// The availability window and minimum application versions shared by levels and stages. Dates are
// texts "yyyy-M-d H:mm:ss"; the text "null" (or, for versions, an empty text) means "no bound".
#include <string>

#include "data/entities/TQEntityMaster.h"

struct CommonUnlockEntity : TQEntityMaster {
    std::string StartDate;
    std::string EndDate;
    std::string VersionIOS;
    std::string VersionAndroid;
};
