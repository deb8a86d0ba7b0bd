#include "scenes/TitleScene.h"

#include <string>

#include <nlohmann/json.hpp>

#include "audio/TQAudioManager.h"
#include "core/GlobalSceneName.h"
#include "core/SVC.h"
#include "data/cache/EntityService.h"
#include "data/entities/LevelState.h"
#include "platform/app/HeadlessReport.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "scenes/ui/UiKit.h"
#include "services/StageService.h"

namespace {

using lf::Color;

const Color kBackground = Color::FromHex(0xF4F1EA);
const Color kLevelColors[] = {Color::FromHex(0xF27A8A), Color::FromHex(0x5DB8F0), Color::FromHex(0xF5C94E),
                              Color::FromHex(0x7ED6A0), Color::FromHex(0xB48CF2), Color::FromHex(0xFF9F5B)};

void Build(lf::Scene&) {
    auto* CamObj = lf::SceneObject::Create("Main Camera");
    CamObj->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* Camera = CamObj->AddComponent<lf::Camera>();
    Camera->IsMainCamera = true;
    Camera->OrthographicSize = 5.68f;
    Camera->BackgroundColor = kBackground;

    lf::ui::Canvas* Root = UiKit::Root("TitleCanvas", 0);
    Root->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    Root->SetWorldCamera(Camera);
    lf::SceneObject* Screen = &Root->Object();
    UiKit::AddImage(UiKit::Stretch(Screen, "Background"), "", kBackground);

    lf::SceneObject* Head =
        UiKit::Box(Screen, "Title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -110}, {560, 110});
    UiKit::AddLabel(Head, "Linefuse", 88, UiKit::Ink, true);
    lf::SceneObject* Sub =
        UiKit::Box(Screen, "Subtitle", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -215}, {560, 44});
    UiKit::AddLabel(Sub, "Choose a level", 30, UiKit::SubInk);

    nlohmann::ordered_json Report = nlohmann::ordered_json::array();
    TQGameManager* Manager = GM::I();
    if (!Manager || !Manager->EntityService) {
        lf::app::HeadlessReport::Set("titleLevels", Report);
        return;
    }
    EntityService& Entity = SVC::Entity();
    StageService& Stage = SVC::Stage();
    float Y = -300;
    int Index = 0;
    for (const LevelEntity* Level : Entity.GetLevelList()) {
        if (!Level) continue;
        const auto Progress = Entity.GetPlayerLevelEntity(Level->Level);
        const LevelState State = Progress ? Progress->State : LevelState::Lock;
        const int Cleared = Stage.GetClearStageCount(Level->Level);
        const int Count = static_cast<int>(Entity.GetStageList(Level->Level).ToList().size());
        const bool Locked = State == LevelState::Lock;
        const Color Tint = kLevelColors[Index % 6];

        lf::SceneObject* Card = UiKit::Box(Screen, "Level" + std::to_string(Level->Level), {0.5f, 1},
                                           {0.5f, 1}, {0.5f, 1}, {0, Y}, {540, 130});
        UiKit::AddImage(Card, "panel", Locked ? Color::FromHex(0xE6E1D6) : Color::White());
        lf::SceneObject* Badge =
            UiKit::Box(Card, "Badge", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {86, 86});
        UiKit::AddImage(Badge, Locked ? "lock" : "circle", Locked ? UiKit::Secondary : Tint);
        if (!Locked) {
            lf::SceneObject* Number = UiKit::Stretch(Badge, "Number", {0, 0, 0, 4});
            UiKit::AddLabel(Number, std::to_string(Level->Level), 40, Color::White(), true);
        }
        lf::SceneObject* Name =
            UiKit::Box(Card, "Name", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {130, 22}, {300, 50});
        auto* NameLabel = UiKit::AddLabel(Name, "Level " + std::to_string(Level->Level), 36,
                                          Locked ? UiKit::Secondary : UiKit::Ink, true);
        NameLabel->Alignment = lf::render::TextAlign::MiddleLeft;
        lf::SceneObject* Line =
            UiKit::Box(Card, "Progress", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {130, -24}, {300, 40});
        auto* LineLabel = UiKit::AddLabel(
            Line, Locked ? "Locked" : std::to_string(Cleared) + " / " + std::to_string(Count) + " cleared",
            26, UiKit::SubInk);
        LineLabel->Alignment = lf::render::TextAlign::MiddleLeft;
        lf::SceneObject* Tag =
            UiKit::Box(Card, "State", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {110, 48});
        UiKit::AddImage(Tag, "capsule", Locked ? Color::FromHex(0xD5CFC2) : Tint);
        UiKit::AddLabel(UiKit::Stretch(Tag, "Text", {6, 4, 6, 8}), LevelStateName(State), 24, Color::White(),
                        true);

        if (!Locked) {
            // Opens the level's stage list once that screen exists.
            auto* Open = Card->AddComponent<lf::ui::Button>();
            const std::int32_t Number = Level->Level;
            Open->OnClick.AddListener([Number] {
                if (!lf::SceneManager::HasScene(GlobalSceneName::StageSelect)) return;
                if (TQAudioManager* Audio = TQAudioManager::Instance()) Audio->PlaySE("se_tap");
                SVC::Stage().CurrentLevel = Number;
                SVC::Stage().CurrentPageIndex = Number - 1;
                lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
            });
        }
        Report.push_back({{"level", Level->Level},
                          {"state", LevelStateName(State)},
                          {"cleared", Cleared},
                          {"stages", Count}});
        Y -= 150;
        ++Index;
    }
    lf::app::HeadlessReport::Set("titleLevels", Report);
}

}  // namespace

void TitleScene::Register() {
    lf::SceneManager::RegisterScene(Name, Build);
}
