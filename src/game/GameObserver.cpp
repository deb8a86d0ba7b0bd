/*
 * Watches the pieces container frame by frame; the state becomes Clear before the hand-over, so
 * OnClear's handler already finds the stage cleared.
 */
#include "game/GameObserver.h"

#include "data/entities/StageState.h"
#include "game/GimmickManager.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/SceneObject.h"

void GameObserver::OnFrame() {
    // Counted ahead of the Play test, so frames outside Play count too.
    if (!cleared_) ++framesUntilClear_;
    GimmickManager& manager = GIMMICK::I();
    if (!manager.IsPlay()) return;
    lf::SceneObject* colors = Colors.Get();
    if (!colors || colors->ChildCount() != 0) return;
    manager.GameState->SetValue(GimmickManager::State::Clear);
    cleared_ = true;
    ClearSequence();
}

void GameObserver::ClearSequence() {
    if (OnClear) OnClear(*this);
}
