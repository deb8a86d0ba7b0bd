#pragma once
// The in-memory copy of every table that the rest of the game reads instead of the database: the
// player rows in change-tracking holders and the master tables as plain lists in storage order.
// The data manager's model derives from it (it fills the lists at start-up and implements the save);
// EntityService answers the game's queries over it.
#include <memory>
#include <vector>

#include "data/cache/EntityCollectionObserver.h"
#include "data/cache/EntityObserver.h"
#include "data/entities/LevelEntity.h"
#include "data/entities/ParameterEntity.h"
#include "data/entities/PlayerAnalyticsEntity.h"
#include "data/entities/PlayerEntity.h"
#include "data/entities/PlayerLevelEntity.h"
#include "data/entities/PlayerStageEntity.h"
#include "data/entities/PushEntity.h"
#include "data/entities/SdkIdsEntity.h"
#include "data/entities/StageColorEntity.h"
#include "data/entities/StageEntity.h"
#include "data/entities/StageJsonEntity.h"
#include "data/entities/VersionEntity.h"
#include "data/entities/WordCommonEntity.h"
#include "data/entities/WordEntity.h"

// Inside the class the type names of the three single holders are spelt with "::", because the fields
// carry the same names.
class EntityCacheModel {
  public:
    virtual ~EntityCacheModel() = default;

    // Writes the player holders that need it to the database (player_info and player_analytics always,
    // the level and stage lists when touched, clearing their flags).
    virtual void SavePlayerData() = 0;

    EntityObserver<::PlayerEntity> PlayerEntity;
    EntityCollectionObserver<PlayerLevelEntity> PlayerLevelList;
    EntityCollectionObserver<PlayerStageEntity> PlayerStageList;
    EntityObserver<::PlayerAnalyticsEntity> PlayerAnalyticsEntity;

    ::VersionEntity VersionEntity;
    std::vector<StageJsonEntity> StageJsonList;
    std::vector<LevelEntity> LevelList;
    std::vector<StageEntity> StageList;
    std::vector<StageColorEntity> StageColorList;
    std::vector<WordEntity> WordList;
    std::vector<WordCommonEntity> WordCommonList;
    std::vector<ParameterEntity> ParameterList;
    std::vector<PushEntity> PushList;
    std::vector<SdkIdsEntity> SdkIdsList;
};
