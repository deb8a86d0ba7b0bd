/*
 * Turns the loaded document into scene objects through the generator and then starts play, keeping
 * a count of entries that did not make it.
 */
#include "game/GimmickModel.h"

#include "data/stage/StageDocument.h"
#include "game/GimmickManager.h"
#include "game/ObjectGenerator.h"

void GimmickModel::OnFirstActivate() {
    CreateStage();
}

void GimmickModel::CreateStage() {
    GimmickManager& manager = GIMMICK::I();
    const StageDocument& document = manager.Document;
    // Assigned, not added, so a retry starts afresh: 2 entries refused at load and 1 unbuildable
    // give 3.
    skipped_ = static_cast<int>(document.Refused.size());
    for (const ObjectVO& record : document.Colors) CreateColorGimmick(record);
    for (const ObjectVO& record : document.Gimmicks) CreateGimmick(record);
    for (const ObjectVO& record : document.Hints) CreateHint(record);

    if (ObjectGenerator* gen = ObjectGen.Get()) gen->SetColorGimmicksColor();
    // Set last because GameObserver, while in Play, takes an empty pieces container for a clear.
    manager.GameState = std::make_shared<GimmickManager::StateValue>(GimmickManager::State::Play);
}

void GimmickModel::CreateColorGimmick(const ObjectVO& record) {
    ObjectGenerator* gen = ObjectGen.Get();
    if (!gen || !gen->CreateColorGimmick(record)) ++skipped_;
}

void GimmickModel::CreateGimmick(const ObjectVO& record) {
    ObjectGenerator* gen = ObjectGen.Get();
    if (!gen || !gen->CreateGimmick(record)) ++skipped_;
}

void GimmickModel::CreateHint(const ObjectVO& record) {
    ObjectGenerator* gen = ObjectGen.Get();
    if (!gen || !gen->CreateHint(record)) ++skipped_;
}
