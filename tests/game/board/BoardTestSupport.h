#pragma once
// A headless game for the board tests: the stage sandbox (the application manager with its services and a
// data manager whose in-memory model holds the starter content read from content/: stage documents,
// stages, level colours, parameters), without a database or a content server. The in-game scene and its
// templates are registered; PlayDocument / PlayStage load a stage into the game state holder and open
// "InGame" as the stage select screen would. Frames last 1/60 s, as in the game's headless runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/verify/ContentFolder.h"
#include "app/verify/StageSandbox.h"
#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "game/GameObserver.h"
#include "game/GimmickManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/InGameScene.h"
#include "scenes/rig/RigLibrary.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/EngineTest.h"
#include "support/RunProgram.h"

namespace lf::testing::board {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::filesystem::path ContentDir() {
    return std::filesystem::path(LINEFUSE_SOURCE_DIR) / "content";
}

// The repository's content folder, read once per process.
inline const ContentFolder& StarterContent() {
    static const ContentFolder content = [] {
        ContentFolder c;
        std::string error;
        if (!ContentFolder::Load(ContentDir(), c, error)) ADD_FAILURE() << "content/: " << error;
        return c;
    }();
    return content;
}

// One stage of the starter content.
struct StarterStage {
    int Level = 0;
    int StageId = 0;
    int JsonId = 0;
    std::string Document;
};

inline const std::vector<StarterStage>& StarterStages() {
    static const std::vector<StarterStage> stages = [] {
        std::vector<StarterStage> out;
        for (const ContentStage& c : StarterContent().Stages)
            out.push_back({c.Entity.Level, c.Entity.StageId, c.Entity.JsonId, c.Document});
        return out;
    }();
    return stages;
}

// The recorded solution of a stage document (content/solutions/<json_id>.json).
inline std::filesystem::path SolutionPath(int jsonId) {
    return StarterContent().FileOf("solutions", jsonId);
}

class BoardTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        data_ = std::make_unique<ScratchDir>();
        io::Paths::SetDataDir(data_->Path());
        std::string error;
        ASSERT_TRUE(StageSandbox::Open(Driver(), StarterContent(), error)) << error;
    }

    void TearDown() override {
        EngineTest::TearDown();
        data_.reset();
    }

    // Loads a document as the stage (level, stageId) and opens "InGame"; after this the board is built.
    void PlayDocument(const std::string& text, int level = 1, int stageId = 1) {
        SVC::Stage().CurrentLevel = level;
        SVC::Stage().CurrentStageId = stageId;
        GIMMICK::I().LoadStageText(text);
        ASSERT_TRUE(SceneManager::LoadScene(InGameScene::Name));
        Step(2);  // the load at the end of the first frame, the build in the second
    }
    void PlayStarter(const StarterStage& s) { PlayDocument(s.Document, s.Level, s.StageId); }

    static SceneObject* Container(const char* name) { return SceneObject::Find(name); }
    static SceneObject* ContainerAny(const char* name) {
        for (SceneObject* o : SceneObject::All())
            if (o->Name() == name && !o->Parent() && !o->IsDestroying()) return o;
        return nullptr;
    }
    static GameObserver* Observer() {
        SceneObject* stage = SceneObject::Find("Stage");
        return stage ? stage->GetComponent<GameObserver>() : nullptr;
    }
    // Screen pixels of a world point under the in-game camera.
    static glm::vec2 ToScreen(glm::vec2 world) {
        return glm::vec2(Camera::Main()->WorldToScreenPoint(glm::vec3(world, 0.0f)));
    }

    // Steps until the stage is cleared (true) or `frames` ran.
    bool StepUntilCleared(int frames) {
        for (int f = 0; f < frames; ++f) {
            if (Observer() && Observer()->IsCleared()) return true;
            Step(1);
        }
        return Observer() && Observer()->IsCleared();
    }

    // Loads the stage and plays a script timed as single-stage runs time it: script frame 1 is the frame in
    // which the board is built. Returns that count of frames at the clear, or -1 when the stage did not
    // clear within maxFrames.
    int RunStage(const StarterStage& s, const ScriptedInput& script, int maxFrames) {
        // As the runner does; the scene load starts the stage on a whole physics step.
        SVC::Stage().CurrentLevel = s.Level;
        SVC::Stage().CurrentStageId = s.StageId;
        GIMMICK::I().LoadStageText(s.Document);
        if (!SceneManager::LoadScene(InGameScene::Name)) return -1;
        return PlayScript(script, maxFrames);
    }

    // Plays a script from the current frame on: script frame 1 is the next frame.
    // Returns the frames stepped until the stage cleared, or -1 when it did not within maxFrames.
    int PlayScript(const ScriptedInput& script, int maxFrames) {
        std::uint64_t last = 0;
        for (const auto& t : script.Touches()) last = std::max(last, t.Frame);
        for (int f = 1; f <= maxFrames; ++f) {
            for (const auto& t : script.Touches())
                if (t.Frame == static_cast<std::uint64_t>(f) && t.Phase != TouchPhase::Stationary)
                    Driver().Touch(t.Phase, t.Position, t.Finger);
            Step(1);
            if (Observer() && Observer()->IsCleared()) return f;
        }
        return -1;
    }

  private:
    std::unique_ptr<ScratchDir> data_;
};

}  // namespace lf::testing::board
