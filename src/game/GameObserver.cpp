#include "game/GameObserver.h"

#include "core/SVC.h"
#include "data/entities/StageState.h"
#include "game/GimmickManager.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/SceneObject.h"
#include "services/StageService.h"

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
    StageService& stage = SVC::Stage();
    const int level = stage.CurrentLevel;
    const int stageId = stage.CurrentStageId;
    stage.UpdateStageState(level, stageId, StageState::Clear);
    ShowClearMessage();
}

void GameObserver::ShowClearMessage() {
    lf::SceneObject* message = lf::SceneObject::Create(ClearMessageName);
    message->GetTransform().SetPosition(glm::vec3(0.0f, 1.2f, 0.0f));
    auto* text = message->AddComponent<lf::TextRenderer>();
    text->Text = "clear";
    text->FontSize = 1.1f;
    text->TextColor = lf::Color(1.0f, 1.0f, 1.0f, 0.95f);
    text->Alignment = lf::render::TextAlign::MiddleCenter;
    text->Pivot = {0.5f, 0.5f};
    text->SortingOrder = 30;
}
