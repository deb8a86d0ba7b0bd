/*
 * Turns recorded clears into newly opened stages and levels, and works out the counts and number
 * ranges for the level select. A clear has to be stored with UpdateStageState first, because the
 * level check counts rows in the Clear state. UnLockNextStage opens stages and calls
 * UnLockNextLevelIfNeeded, which on opening a level calls UnLockNextStage for it, so the two
 * recurse upward until a level stays locked, is already open or does not exist.
 */
#include "services/StageService.h"

#include <climits>
#include <set>

#include "data/cache/EntityService.h"
#include "data/master/TQDataManagerModel.h"
#include "services/CommonService.h"
#include "services/SVC.h"
#include "util/ResourcesData.h"

namespace {
constexpr const char* kWhite = "#ffffff";

// A parameter truncated toward zero, clamped to the 32-bit range (NaN reads as 0).
std::int32_t IntParam(const char* Key) {
    const float value = SVC::GetParam(Key);
    if (!(value == value)) return 0;
    // Casting a float outside the 32-bit range is undefined, so the bounds are tested first.
    // 2147483520 is the largest float below 2^31; from there up the result is INT32_MAX.
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
}  // namespace

void StageService::UpdateStageState(std::int32_t Level, std::int32_t StageId, StageState State) {
    if (auto row = SVC::Entity().GetPlayerStage(Level, StageId)) row->State = State;
    GD::M().SavePlayerData();
}

void StageService::UnLockNextStage(std::int32_t Level, std::int32_t StageId) {
    const std::int32_t count = IntParam("count_of_unlock_stage");
    // With StageId 10 and a count of 3 this looks at 11, 12 and 13. Numbers without a row in Level
    // are passed over, and rows that are not locked keep their state.
    for (std::int32_t i = 1; i <= count; ++i) {
        auto row = SVC::Entity().GetPlayerStage(Level, StageId + i);
        if (row && row->State == StageState::Lock) row->State = StageState::New;
    }
    UnLockNextLevelIfNeeded(Level, false);
    GD::M().SavePlayerData();
}

bool StageService::UnLockNextLevelIfNeeded(std::int32_t Level, bool isForceUnLock) {
    const std::int32_t needed = IntParam("count_of_unlock_level");
    const std::int32_t next = Level + 1;
    auto& entity = SVC::Entity();
    if (!entity.GetLevelEntity(next)) return false;
    auto row = entity.GetPlayerLevelEntity(next);
    if (!row) return false;
    const auto cleared =
        static_cast<std::int64_t>(entity.GetPlayerStageList(Level, StageState::Clear).size());
    // Too few clears do not close a level that was opened earlier, by force for example, so the
    // answer is its present state.
    if (cleared < needed && !isForceUnLock) return row->State != LevelState::Lock;
    if (row->State != LevelState::Lock) return true;

    row->State = LevelState::New;
    // Opens the first stages of the new level and checks the level after it; saves the new level row.
    UnLockNextStage(next, GetFirstStageNumber(next) - 1);
    // Pages count from 0, so index Level shows level Level + 1. It is set after the recursive
    // call, so if further levels opened too, the page of this nearest one wins.
    CurrentPageIndex = Level;
    SVC::Common().StageSelectScrollPosY = 1.0f;
    if (Level >= 1) IsUnlockedLevel = true;
    return true;
}

const StageEntity* StageService::GetNextStageEntity(std::int32_t Level, std::int32_t StageId) {
    auto& entity = SVC::Entity();
    if (const StageEntity* same = entity.GetStageEntity(Level, StageId + 1)) {
        // The unlock must read CurrentStageId before it moves on. The lookup goes by the StageId
        // argument while the unlock and the cursor go by CurrentStageId, so callers need to pass
        // the current stage.
        UnLockNextStage(Level, CurrentStageId);
        CurrentStageId = CurrentStageId + 1;
        return same;
    }
    if (!UnLockNextLevelIfNeeded(Level, false)) return nullptr;
    const StageEntity* following = entity.GetStageEntity(Level + 1, StageId + 1);
    if (!following) return nullptr;
    UnLockNextStage(Level + 1, CurrentStageId);
    CurrentLevel = Level + 1;
    CurrentStageId = GetFirstStageNumber(Level + 1);
    return following;
}

std::int32_t StageService::GetClearStageCount(std::int32_t Level) {
    std::set<std::int32_t> stages;
    for (const auto& row : SVC::Entity().GetPlayerStageList(Level, StageState::Clear))
        stages.insert(row->StageId);
    return static_cast<std::int32_t>(stages.size());
}

std::int32_t StageService::GetAllClearStageCount() {
    std::int32_t count = 0;
    // The read-only view: counting must not mark the list for the next save.
    for (const auto& row : GD::M().PlayerStageList.ReusableCache())
        if (row && row->State == StageState::Clear) ++count;
    return count;
}

std::int32_t StageService::GetFirstStageNumber(std::int32_t Level) {
    const auto stages = SVC::Entity().GetStageList(Level);
    const auto first = stages.begin();
    return first == stages.end() ? 0 : first->StageId;
}

void StageService::CacheCellLevelInfoDict() {
    CellLevelInfoDict.clear();
    auto& entity = SVC::Entity();
    for (const LevelEntity* level : entity.GetLevelList()) {
        std::int32_t count = 0;
        for (const auto& stage : entity.GetStageList(level->Level)) {
            (void)stage;
            ++count;
        }
        const std::int32_t first = GetFirstStageNumber(level->Level);
        // A level starting at 21 with 20 visible stages gives 21, 40, 20; one with none gives 0,
        // -1, 0.
        CellLevelInfoDict[level->Level] = CacheCellLevelInfo{first, first + count - 1, count};
    }
}

// A level with no visible stages compares 0 with 0 and is passed over as complete. When every
// level is complete, CurrentPageIndex keeps its value.
void StageService::InitFirstCellLevel() {
    auto& entity = SVC::Entity();
    for (const LevelEntity* level : entity.GetLevelList()) {
        const auto visible = static_cast<std::int32_t>(entity.GetStageList(level->Level).ToList().size());
        if (GetClearStageCount(level->Level) != visible) {
            CurrentPageIndex = level->Level - 1;
            return;
        }
    }
}

void StageService::UpdateCanShowHintAnimIfNeeded() {
    const std::int32_t every = IntParam("retry_count_for_hint_anim");
    // A non-positive interval (a missing parameter) never flashes rather than dividing by zero.
    if (every <= 0) return;
    if (CurrentRetryCount % every == 0) CanShowHintAnim = true;
}

std::string StageService::GetStagePlayerColor(std::int32_t Level) {
    const StageColorEntity* colors = SVC::Entity().GetStageColorEntity(Level);
    if (!colors) return kWhite;
    const std::int32_t i = StageColorId % ResourcesData::ColorIdMax;
    std::string code;
    switch (i) {
        case 0:
            code = colors->Color1;
            break;
        case 1:
            code = colors->Color2;
            break;
        case 2:
            code = colors->Color3;
            break;
        case 3:
            code = colors->Color4;
            break;
        default:
            code = kWhite;
            break;
    }
    // The cursor grows without wrapping; only the remainder above picks the colour. The white
    // fallback for an index past 3 also uses up a step.
    StageColorId = StageColorId + 1;
    return code;
}
