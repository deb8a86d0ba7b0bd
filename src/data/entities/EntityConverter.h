#pragma once
// Turns one result row into an entity record. ConvertToEntity<T> dispatches on T to the converter of
// its table; each converter reads its columns by name and yields none when a column is missing, holds
// a value of the wrong kind, or a state text names no member. A type without a converter yields none.
// The data model exposes these as its own (it derives from this class).
//
// Column reading rules:
//   int32 field   an integer value (low 32 bits, as a 32-bit column read gives)
//   int64 field   an integer value at its full width (time stamps after 2038 read back intact)
//   text field    a text value; NULL reads as an empty text
//   bool field    integer non-zero / real non-zero / "True" / "False" (any case, surrounding blanks
//                 allowed); NULL is false
//   float field   a real, an integer, or a numeric text; NULL is 0
//   state         the exact member name of LevelState / StageState
//   gem           an integer, wrapped into an AntiCheatInt
#include <optional>
#include <type_traits>

#include "data/dao/ResultTable.h"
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

class EntityConverter {
  public:
    template <typename T>
    static std::optional<T> ConvertToEntity(const ResultRow& Row) {
        if constexpr (std::is_same_v<T, PlayerEntity>) {
            return ConvertToPlayerEntity(Row);
        } else if constexpr (std::is_same_v<T, PlayerLevelEntity>) {
            return ConvertToPlayerLevelEntity(Row);
        } else if constexpr (std::is_same_v<T, PlayerStageEntity>) {
            return ConvertToPlayerStageEntity(Row);
        } else if constexpr (std::is_same_v<T, PlayerAnalyticsEntity>) {
            return ConvertToPlayerAnalyticsEntity(Row);
        } else if constexpr (std::is_same_v<T, VersionEntity>) {
            return ConvertToVersionEntity(Row);
        } else if constexpr (std::is_same_v<T, StageJsonEntity>) {
            return ConvertToStageJsonEntity(Row);
        } else if constexpr (std::is_same_v<T, LevelEntity>) {
            return ConvertToLevelEntity(Row);
        } else if constexpr (std::is_same_v<T, StageEntity>) {
            return ConvertToStageEntity(Row);
        } else if constexpr (std::is_same_v<T, StageColorEntity>) {
            return ConvertToStageColorEntity(Row);
        } else if constexpr (std::is_same_v<T, WordEntity>) {
            return ConvertToWordEntity(Row);
        } else if constexpr (std::is_same_v<T, WordCommonEntity>) {
            return ConvertToWordCommonEntity(Row);
        } else if constexpr (std::is_same_v<T, ParameterEntity>) {
            return ConvertToParameterEntity(Row);
        } else if constexpr (std::is_same_v<T, PushEntity>) {
            return ConvertToPushEntity(Row);
        } else if constexpr (std::is_same_v<T, SdkIdsEntity>) {
            return ConvertToSdkIdsEntity(Row);
        } else {
            return std::nullopt;
        }
    }

    static std::optional<PlayerEntity> ConvertToPlayerEntity(const ResultRow& Row);
    static std::optional<PlayerLevelEntity> ConvertToPlayerLevelEntity(const ResultRow& Row);
    static std::optional<PlayerStageEntity> ConvertToPlayerStageEntity(const ResultRow& Row);
    static std::optional<PlayerAnalyticsEntity> ConvertToPlayerAnalyticsEntity(const ResultRow& Row);
    static std::optional<VersionEntity> ConvertToVersionEntity(const ResultRow& Row);
    static std::optional<StageJsonEntity> ConvertToStageJsonEntity(const ResultRow& Row);
    static std::optional<LevelEntity> ConvertToLevelEntity(const ResultRow& Row);
    static std::optional<StageEntity> ConvertToStageEntity(const ResultRow& Row);
    static std::optional<StageColorEntity> ConvertToStageColorEntity(const ResultRow& Row);
    static std::optional<WordEntity> ConvertToWordEntity(const ResultRow& Row);
    static std::optional<WordCommonEntity> ConvertToWordCommonEntity(const ResultRow& Row);
    static std::optional<ParameterEntity> ConvertToParameterEntity(const ResultRow& Row);
    static std::optional<PushEntity> ConvertToPushEntity(const ResultRow& Row);
    static std::optional<SdkIdsEntity> ConvertToSdkIdsEntity(const ResultRow& Row);
};
