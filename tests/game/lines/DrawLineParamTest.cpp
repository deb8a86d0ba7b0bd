// Line width from the master data: the game's managers over the bundled content (GameHarness).
#include <gtest/gtest.h>

#include "core/TQGameManager.h"
#include "game/DrawLine.h"
#include "game/GimmickManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/GameHarness.h"

namespace lf::testing {
namespace {

// Draws a short line in a scene with the main camera and DrawLine; returns the thickness of its first
// segment box, or -1 when no line was finished.
float DrawAndMeasure(GameHarness& game) {
    SceneManager::RegisterScene("DrawLineParamBoard", [](Scene&) {
        SceneObject* camera = SceneObject::Create("Main Camera");
        camera->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        auto* cam = camera->AddComponent<Camera>();
        cam->OrthographicSize = 5.68f;
        cam->IsMainCamera = true;
        SceneObject* board = SceneObject::Create("Board");
        SceneObject::Create("DrawLine")->AddComponent<DrawLine>()->board = board;
    });
    SceneManager::LoadScene("DrawLineParamBoard");
    game.Step(2);
    GIMMICK::I().GameState = std::make_shared<GimmickManager::StateValue>(GimmickManager::State::Play);
    auto& driver = game.Driver();
    driver.Touch(TouchPhase::Began, {300, 500});
    game.Step(1);
    for (float x : {310.0f, 330.0f, 350.0f}) {
        driver.Touch(TouchPhase::Moved, {x, 500});
        game.Step(1);
    }
    driver.Touch(TouchPhase::Ended, {350, 500});
    game.Step(1);
    SceneObject* line = SceneObject::Find("Board/LineGroup");
    if (line == nullptr) return -1.0f;
    EXPECT_FLOAT_EQ(line->GetComponent<LineRenderer>()->StartWidth,
                    SceneObject::Find("DrawLine")->GetComponent<DrawLine>()->LineWidth);
    return line->GetChild(0)->GetComponent<physics::BoxCollider2D>()->Size().y;
}

// The bundled content says 0.1; the scene takes whatever the parameter table holds when it starts.
TEST(DrawLineParamTest, LineWidthComesFromTheParameterTable) {
    GameHarness game({.Params = {{"line_width", 0.16f}}});
    EXPECT_FLOAT_EQ(DrawAndMeasure(game), 0.16f);
    EXPECT_TRUE(SVC::Stage().IsDrawn);
}

}  // namespace
}  // namespace lf::testing
