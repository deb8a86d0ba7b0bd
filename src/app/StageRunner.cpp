#include "app/StageRunner.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "data/cache/EntityService.h"
#include "data/entities/StageEntity.h"
#include "data/master/TQDataManager.h"
#include "data/stage/JsonToObjectUtil.h"
#include "game/GameObserver.h"
#include "game/GimmickManager.h"
#include "platform/app/App.h"
#include "platform/app/FrameSystem.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/Options.h"
#include "platform/app/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Files.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/InGameScene.h"
#include "services/SVC.h"
#include "services/StageService.h"

namespace {

constexpr std::size_t kMaxStageFileBytes = 16u << 20;
constexpr int kMaxAlignFrames = 120;

struct RunState {
    bool Installed = false;
    bool Started = false;
    bool NoStage = false;
    bool Cleared = false;
    std::uint64_t ClearFrame = 0;
    int Level = 1;
    int StageId = 1;
    std::optional<std::string> DocumentText;  // --stage-file
    std::optional<lf::ScriptedInput> Script;  // --input, timed from the stage's first frame
    std::uint64_t StageStartFrame = 0;        // the frame whose end loaded "InGame" (0: not yet)
    int LoadListener = -1;
    bool LoadPending = false;  // the stage waits for the fixed-step phase
    int WaitedFrames = 0;
};

RunState& Run() {
    static RunState state;
    return state;
}

void Report() {
    lf::app::HeadlessReport::Set("stageCleared", Run().Cleared);
    if (Run().Cleared) lf::app::HeadlessReport::Set("clearFrame", Run().ClearFrame);
}

// Starts the stage at the end of a frame after which no physics time is left over, so its fixed steps
// fall on the same frames however many frames start-up took (replays need that); then watches the
// in-game scene for the clear and ends the run there.
class ClearWatch : public lf::app::FrameSystem {
  public:
    void OnEndOfFrame() override {
        RunState& run = Run();
        if (run.LoadPending) {
            if (!StageRunner::IsFixedStepAligned() && ++run.WaitedFrames < kMaxAlignFrames) return;
            run.LoadPending = false;
            lf::SceneManager::LoadScene(InGameScene::Name);
            return;
        }
        if (run.Cleared) return;
        lf::SceneObject* stage = lf::SceneObject::Find("Stage");
        GameObserver* observer = stage ? stage->GetComponent<GameObserver>() : nullptr;
        if (!observer || !observer->IsCleared()) return;
        run.Cleared = true;
        run.ClearFrame = lf::Runtime::Get().Frame() - run.StageStartFrame;
        Report();
        if (lf::app::App* app = lf::app::App::Current()) app->Quit();
    }
};

}  // namespace

StageRunner::Mode StageRunner::Install(const lf::app::Options& options) {
    Reset();
    if (options.StageLevel <= 0 && options.StageFile.empty()) return Mode::NotRequested;
    RunState& run = Run();
    if (options.StageLevel > 0) {
        run.Level = options.StageLevel;
        run.StageId = options.StageId;
    }
    if (!options.StageFile.empty()) {
        auto text = lf::io::Files::ReadText(options.StageFile, kMaxStageFileBytes);
        if (!text) {
            std::fprintf(stderr, "linefuse: --stage-file '%s': %s\n", options.StageFile.c_str(),
                         text.Error().c_str());
            return Mode::Failed;
        }
        const std::string document = JsonToObjectUtil::StoredTextToDocumentText(text.Value());
        if (!JsonToObjectUtil::ParseDocument(document).is_object()) {
            std::fprintf(stderr, "linefuse: --stage-file '%s': not a stage document (a JSON object)\n",
                         options.StageFile.c_str());
            return Mode::Failed;
        }
        run.DocumentText = text.Value();
    }
    if (!options.InputFile.empty()) {
        lf::ScriptedInput script;
        std::string error;
        if (!lf::ScriptedInput::Load(options.InputFile, script, error)) {
            std::fprintf(stderr, "linefuse: %s\n", error.c_str());
            return Mode::Failed;
        }
        run.Script = std::move(script);
    }
    InGameScene::Register();
    TQDataManager::OnReadyOverride = [] { StageRunner::Start(); };
    run.Installed = true;
    Report();
    return Mode::Installed;
}

bool StageRunner::Start() {
    RunState& run = Run();
    if (!run.Installed || run.Started) return false;
    run.Started = true;
    StageService& stage = SVC::Stage();
    stage.CurrentLevel = run.Level;
    stage.CurrentStageId = run.StageId;
    if (run.DocumentText) {
        GIMMICK::I().LoadStageText(*run.DocumentText);
    } else {
        const StageEntity* entity = SVC::Entity().GetStageEntity(run.Level, run.StageId);
        if (!entity) {
            std::fprintf(stderr, "linefuse: --stage %d:%d: no such stage in the master data\n", run.Level,
                         run.StageId);
            run.NoStage = true;
            if (lf::app::App* app = lf::app::App::Current()) app->Quit();
            return false;
        }
        GIMMICK::I().LoadStageEntity(*entity);
    }
    if (!lf::app::FrameSystems::Find<ClearWatch>())
        lf::app::FrameSystems::Add(std::make_shared<ClearWatch>());
    run.LoadListener = lf::SceneManager::AddSceneLoadedListener([](const std::string& name) {
        RunState& r = Run();
        if (name == InGameScene::Name && r.StageStartFrame == 0)
            r.StageStartFrame = lf::Runtime::Get().Frame();
    });
    if (lf::app::App* app = lf::app::App::Current(); app && run.Script)
        app->SetInputFeeder([](std::uint64_t frame) {
            RunState& r = Run();
            if (r.Script && r.StageStartFrame != 0 && frame > r.StageStartFrame)
                r.Script->Feed(frame - r.StageStartFrame);
        });
    run.LoadPending = true;
    return true;
}

bool StageRunner::IsFixedStepAligned() {
    const double step = lf::Time::FixedStepSeconds;
    const double phase = std::fmod(lf::Time::ScaledTime(), step);
    return phase < 1e-6 || step - phase < 1e-6;
}

int StageRunner::Finish() {
    RunState& run = Run();
    if (run.NoStage) return ExitNoStage;
    if (run.Cleared) {
        std::fprintf(stdout, "cleared after %llu frames\n", static_cast<unsigned long long>(run.ClearFrame));
        std::fflush(stdout);
        return ExitCleared;
    }
    std::fputs("not cleared\n", stdout);
    std::fflush(stdout);
    return ExitNotCleared;
}

bool StageRunner::IsInstalled() {
    return Run().Installed;
}
bool StageRunner::IsCleared() {
    return Run().Cleared;
}
std::uint64_t StageRunner::ClearFrame() {
    return Run().ClearFrame;
}
void StageRunner::Reset() {
    if (Run().Installed) TQDataManager::OnReadyOverride = nullptr;
    if (Run().LoadListener >= 0) lf::SceneManager::RemoveSceneLoadedListener(Run().LoadListener);
    Run() = RunState{};
}
