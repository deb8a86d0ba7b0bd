#pragma once
// The data manager's in-memory model (GD::M()): every table's rows, the download bookkeeping of one
// start-up and the save of player data. A component on the data manager's object.
#include <cstdint>
#include <string>

#include "data/cache/EntityCacheModel.h"
#include "data/entities/EntityConverter.h"
#include "data/master/DownloadTypes.h"
#include "platform/scene/Component.h"

class TQDataManagerModel : public lf::Component, public EntityCacheModel, public EntityConverter {
  public:
    // Writes player_info, the touched level and stage rows and player_analytics.
    void SavePlayerData() override;
    void SavePlayerEntity();
};
