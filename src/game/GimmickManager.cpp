/*
 * Keeps a plain pointer to the current holder and loads a stage into a holder in one order: a
 * fresh Stop value, the JSON parsed from the text, then the records read from that JSON.
 */
#include "game/GimmickManager.h"

#include <string>

#include "data/cache/EntityService.h"
#include "data/entities/StageEntity.h"
#include "data/entities/StageJsonEntity.h"
#include "data/stage/JsonToObjectUtil.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "util/TQAdvancedDebugLog.h"

namespace {
GimmickManager* gCurrent = nullptr;
}  // namespace

GimmickManager* GimmickManager::Current() {
    return gCurrent;
}

void GimmickManager::SetCurrent(GimmickManager* Holder) {
    gCurrent = Holder;
}

GimmickManager& GIMMICK::I() {
    // Dereferences without a test, so SetCurrent must have stored a live holder first.
    return *GimmickManager::Current();
}

GimmickManager& GimmickManager::I() {
    return GIMMICK::I();
}

void GimmickManager::LoadStageEntity(const StageEntity& Stage) {
    const StageJsonEntity* json = SVC::Entity().GetStageJsonEntity(Stage.JsonId);
    if (!json) {
        TQAdvancedDebugLog::LogWarning("stage document " + std::to_string(Stage.JsonId) +
                                       " is missing; the stage is built empty");
        // Goes through the same loader, so the previous stage's JSON and records are replaced
        // rather than left in place.
        LoadStageText("0");
        return;
    }
    LoadStageText(json->File);
}

void GimmickManager::LoadStageText(const std::string& Text) {
    GameState = std::make_shared<StateValue>(State::Stop);
    StageJson = JsonToObjectUtil::ParseDocument(JsonToObjectUtil::StoredTextToDocumentText(Text));
    Document = StageDocument::Read(StageJson);
}

std::shared_ptr<PlayerStageEntity> GimmickManager::CurrentPlayerStageEntity() const {
    // Goes by the level and stage id in SVC::Stage(), not by the loaded document.
    return SVC::Entity().GetPlayerStage(SVC::Stage().CurrentLevel, SVC::Stage().CurrentStageId);
}
