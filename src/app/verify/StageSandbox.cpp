/*
 * Brings up just enough of the game on a headless engine to load a stage from a content folder.
 * Open registers the scenes and templates, starts a small scene, then adds the data manager and
 * fills its model, returning false with a message at the first step that fails. PlayTrial calls it
 * before it installs the stage.
 */
#include "app/verify/StageSandbox.h"

#include <set>

#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/InGameScene.h"
#include "scenes/rig/RigLibrary.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "services/SVC.h"

namespace {

constexpr const char* kManagersName = "Managers";
constexpr int kStartFrames = 3;

void FillModel(TQDataManagerModel& model, const ContentFolder& content) {
    model.ParameterList = content.Parameters;
    model.StageColorList = content.Colors;
    std::set<int> documents;
    for (const ContentStage& s : content.Stages) {
        model.StageList.push_back(s.Entity);
        // Rows may share a JsonId, and the document is then added once. An unreadable row is
        // skipped before its id is recorded, so a later readable row with the same id still
        // supplies the document.
        if (!s.DocumentError.empty() || !documents.insert(s.Entity.JsonId).second) continue;
        StageJsonEntity json;
        json.Id = s.Entity.JsonId;
        json.File = s.Document;
        model.StageJsonList.push_back(std::move(json));
    }
}

}  // namespace

bool StageSandbox::Open(lf::app::HeadlessDriver& driver, const ContentFolder& content, std::string& error) {
    RigLibrary::RegisterAll();
    InGameScene::Register();
    GamePopupTemplates::Register();
    lf::SceneManager::RegisterScene(StartSceneName, [](lf::Scene&) {
        lf::SceneObject::Create(kManagersName)->AddComponent<TQGameManager>();
    });
    if (!driver.Start(StartSceneName)) {
        error = "the sandbox scene did not start";
        return false;
    }
    driver.Step(kStartFrames);
    lf::SceneObject* managers = lf::SceneObject::Find(kManagersName);
    if (GM::I() == nullptr || managers == nullptr) {
        error = "the application manager did not start";
        return false;
    }
    // Added only after the start frames have run: the application manager's start-up must find no
    // data manager, or it would carry on past the point where it stops here.
    managers->AddComponent<TQDataManager>();
    if (GD::I() == nullptr) {
        error = "the data manager did not start";
        return false;
    }
    TQDataManagerModel& model = GD::M();
    SVC::Entity().SetModel(&model);
    FillModel(model, content);
    // Comes after FillModel because the dictionaries are built from the model's lists.
    SVC::Entity().InitMasterDictCache();
    return true;
}
