#include "game/GameObserver.h"

#include "data/entities/StageState.h"
#include "game/GimmickManager.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/SceneObject.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/screens/ClearSequence.h"

void GameObserver::OnFrame() {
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
    // Records the clear, then the notification prompt, review request or interstitial by their rules,
    // then the result popup.
    ::ClearSequence::Run(*this);
}

void GameObserver::ShowPopupResult(std::int32_t Level, std::int32_t StageId) {
    ::ClearSequence::ShowPopupResult(*this, Level, StageId);
}

void GameObserver::ShowReviewPopup() {
    ::ClearSequence::ShowReviewPopup(*this);
}
