/*
 * Assembles the play scene from code. Register supplies the piece and gimmick templates and hands
 * Build to the scene manager. Build makes the camera and backdrop, then passes one StageObjects
 * bundle along: CreateStageObjects fills it, AddPlay hangs the stage model and line drawer on its
 * "Stage" object, and the observer and the screen's buttons take their containers from it. The
 * bundle has to be filled before AddPlay, which copies the generator and board pointers out of it.
 */
#include "scenes/InGameScene.h"

#include <string>

#include "game/DrawLine.h"
#include "game/GameObserver.h"
#include "game/GimmickModel.h"
#include "game/ObjectGenerator.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/game/GimmickTemplates.h"
#include "scenes/game/PieceTemplates.h"
#include "ui/screens/ClearSequence.h"
#include "ui/screens/InGamePresenter.h"
#include "ui/widgets/CustomCamera.h"

using lf::Color;
using lf::SceneObject;

namespace {

// Typed keys of the desktop build until the screen's buttons exist: R retries, H shows the hints.
void AddBackground() {
    // A deep blue field with a lighter band behind the middle of the board.
    SceneObject* bg = SceneObject::Create("Background");
    // The camera sits at z -10, so z 5 puts the backdrop behind objects at z 0.
    bg->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    struct Band {
        glm::vec2 Position, Scale;
        Color Tint;
    } bands[] = {{{0.0f, 0.0f}, {14.0f, 26.0f}, Color::FromHex(0x17203A)},
                 {{0.0f, 1.0f}, {12.0f, 12.0f}, Color(0.26f, 0.36f, 0.62f, 0.18f)},
                 {{0.0f, -0.5f}, {7.5f, 7.5f}, Color(0.34f, 0.46f, 0.78f, 0.14f)}};
    // Runs -30, -29, -28 through the array, so a later band sorts above an earlier one. The same
    // value picks the sprite below: only the first pass still equals -30 and gets the square, so a
    // new start value must be changed in that comparison too.
    int order = -30;
    for (const Band& b : bands) {
        SceneObject* o = SceneObject::Create("Band", bg);
        o->GetTransform().SetLocalPosition(b.Position);
        o->GetTransform().SetLocalScale(b.Scale);
        auto* r = o->AddComponent<lf::SpriteRenderer>();
        r->SetSprite(lf::render::SpriteLibrary::Get(order == -30 ? "square" : "circle"));
        r->SetColor(b.Tint);
        r->SortingOrder = order++;
    }
}

void Build(lf::Scene&) {
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->OrthographicSize = InGameScene::CameraSize;
    camera->IsMainCamera = true;
    camera->BackgroundColor = Color::FromHex(0x121A30);
    cameraObject->AddComponent<CustomCamera>();

    AddBackground();

    const InGameScene::StageObjects objects = InGameScene::CreateStageObjects(true, true);
    InGameScene::AddPlay(objects);

    auto* observer = objects.Stage->AddComponent<GameObserver>();
    observer->Colors = objects.Colors;
    // The callback captures nothing and works on the observer it is handed, so it holds no pointer
    // to this scene's objects.
    observer->OnClear = [](GameObserver& Observer) { ClearSequence::Run(Observer); };

    // The screen furniture: stage number, retry, hint and share buttons.
    InGamePresenter::Build(objects.Hints);
}

}  // namespace

// Without a board, Board stays null, and AddPlay would pass that null on to DrawLine. The
// containers are created without a parent, so they are siblings of "Stage", not children, and the
// generator reaches them only through the pointers set here.
InGameScene::StageObjects InGameScene::CreateStageObjects(bool hideHints, bool withBoard) {
    StageObjects o;
    o.Gimmicks = SceneObject::Create("Gimmicks");
    o.Colors = SceneObject::Create("Colors");
    o.Hints = SceneObject::Create("Hints");
    if (hideHints) o.Hints->SetActive(false);
    if (withBoard) o.Board = SceneObject::Create("Board");
    o.Stage = SceneObject::Create("Stage");
    o.Generator = o.Stage->AddComponent<ObjectGenerator>();
    o.Generator->Gimmicks = o.Gimmicks;
    o.Generator->Colors = o.Colors;
    o.Generator->Hints = o.Hints;
    return o;
}

DrawLine* InGameScene::AddPlay(const StageObjects& objects) {
    auto* model = objects.Stage->AddComponent<GimmickModel>();
    model->ObjectGen = objects.Generator;
    auto* draw = objects.Stage->AddComponent<DrawLine>();
    draw->line = lf::Material::Create("Sprites/Default");
    draw->board = objects.Board;
    draw->lineColor = Color::FromHex(0xEAF6FF);
    return draw;
}

void InGameScene::Register() {
    PieceTemplates::Register();
    GimmickTemplates::Register();
    // The check makes a repeated call skip the scene, while both template registrations above run
    // on every call.
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
}
