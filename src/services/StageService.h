#pragma once
// Where the player is (current level, stage, retry count, level page) and how clears become progress:
// marking stages cleared, opening the next stages a few at a time, opening the next level once enough
// stages of the current one are cleared. It also holds the flags that the in-game and select screens
// share, the per-level stage number ranges for the level select cells, and the palette cursor of stage
// building. A plain object owned by the application manager, reached as SVC::Stage().
//
// Progress lives in the player tables (player_level, player_stage) reached through SVC::Entity(); every
// change of progress is written to the database at once (GD::M().SavePlayerData()). Tuning comes from
// the parameters "count_of_unlock_stage", "count_of_unlock_level" and "retry_count_for_hint_anim",
// truncated toward zero; a missing one reads as 0. Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "data/entities/StageState.h"

struct StageEntity;

class StageService {
  public:
    // Stage number range of one level (assumes the level's stage numbers are consecutive).
    struct CacheCellLevelInfo {
        std::int32_t FirstStageNum = 0;
        std::int32_t LastStageNum = 0;
        std::int32_t StageCount = 0;
    };

    std::int32_t CurrentPageIndex = 0;  // level select page (0-based: level - 1)
    bool IsOpenedLevel = false;         // set and cleared by the level select
    std::int32_t CurrentLevel = 1;
    std::int32_t CurrentStageId = 1;  // stage numbers are global, running on across levels
    std::int32_t CurrentRetryCount = 0;
    bool IsDrawn = false;          // a line has been finished in the current in-game scene
    bool CanDraw = true;           // false while a popup is open
    bool IsUnlockedLevel = false;  // a level has just been opened by play (read and cleared by the result)
    bool CanShowHintAnim = false;  // the hint button flashes
    std::map<std::int32_t, CacheCellLevelInfo> CellLevelInfoDict;
    std::int32_t StageColorId = 0;  // palette cursor

    // The player-stage row of (Level, StageId) takes State; saves player data.
    void UpdateStageState(std::int32_t Level, std::int32_t StageId, StageState State);
    // Opens the "count_of_unlock_stage" stages after StageId that are still locked, checks the next
    // level, saves player data.
    void UnLockNextStage(std::int32_t Level, std::int32_t StageId);
    // Opens level Level + 1 when "count_of_unlock_level" stages of Level are cleared (or when forced);
    // answers whether that level is open. False when it has no visible master row.
    bool UnLockNextLevelIfNeeded(std::int32_t Level, bool isForceUnLock);
    // The stage numbered StageId + 1, in Level or else in the next level once that is open; moves the
    // current level and stage on to it. Null at the end of the content or when the next level is locked.
    const StageEntity* GetNextStageEntity(std::int32_t Level, std::int32_t StageId);

    // Distinct cleared stages of Level.
    std::int32_t GetClearStageCount(std::int32_t Level);
    // Cleared stage rows over all levels.
    std::int32_t GetAllClearStageCount();
    // StageId of the first visible stage of Level, 0 when it has none.
    std::int32_t GetFirstStageNumber(std::int32_t Level);

    void CacheCellLevelInfoDict();
    // The level select opens on the first level that is not complete.
    void InitFirstCellLevel();
    // Sets CanShowHintAnim after every "retry_count_for_hint_anim"-th retry; never clears it.
    void UpdateCanShowHintAnimIfNeeded();

    // The next palette entry of Level's stage colours ("#ffffff" without a colour record); advances
    // the cursor StageColorId except when the level has no colour record.
    std::string GetStagePlayerColor(std::int32_t Level);
};
