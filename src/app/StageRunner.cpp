/*
 * Carries a single-stage run through one process-wide state that the static methods, a scene-load
 * listener, an input feeder and an end-of-frame watcher share. Install checks the options and
 * hooks Start into the data manager; Start fills the game state, registers the callbacks and
 * requests the scene; the listener then notes the frame from which play is counted. From there the
 * watcher looks for the clear and quits the app, WantsFrame tells the caller whether to step
 * again, and Finish turns the flags into an exit code. Install has to come first, because it
 * resets the state and Start does nothing without it.
 */
#include "app/StageRunner.h"

#include <algorithm>
#include <cstdio>
#include <limits>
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
#include "platform/input/ScriptedInput.h"
#include "platform/io/Files.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/InGameScene.h"
#include "services/SVC.h"
#include "services/StageService.h"

namespace {

constexpr std::size_t kMaxStageFileBytes = 16u << 20;

struct RunState {
    bool Installed = false;
    bool Started = false;
    bool NoStage = false;
    bool Cleared = false;
    // Counted from StageStartFrame, not from program start, and meaningful only with Cleared set.
    std::uint64_t ClearFrame = 0;
    // 1:1 stands unless --stage is given, so a run with only --stage-file is played as that stage.
    int Level = 1;
    int StageId = 1;
    std::optional<std::string> DocumentText;  // --stage-file
    std::optional<lf::ScriptedInput> Script;  // --input, timed from the stage's first frame
    std::uint64_t StageStartFrame = 0;        // the frame whose end loaded "InGame" (0: not yet)
    // A negative value means that no listener is registered; Reset removes only from 0 up.
    int LoadListener = -1;
    std::string Screenshot;  // --screenshot with --screenshot-frame: taken at that frame of the stage
    int ScreenshotFrame = 0;
    bool StartupGaveUp = false;
    std::string StartupEnd;  // why start-up gave up
};

RunState& Run() {
    static RunState state;
    return state;
}

// Install calls this too, so the report holds "stageCleared" as false even when the stage is never
// reached. "clearFrame" appears only after a clear.
void Report() {
    lf::app::HeadlessReport::Set("stageCleared", Run().Cleared);
    if (Run().Cleared) lf::app::HeadlessReport::Set("clearFrame", Run().ClearFrame);
}

// Counts the stage's frames in the report, watches the in-game scene for the clear and ends the run there.
class ClearWatch : public lf::app::FrameSystem {
  public:
    void OnEndOfFrame() override {
        RunState& run = Run();
        // Stopping here after the clear keeps ClearFrame and the reported "stageFrames" at the
        // values of the clearing frame.
        if (run.Cleared) return;
        if (run.StageStartFrame != 0) lf::app::HeadlessReport::Set("stageFrames", StageRunner::StageFrames());
        lf::SceneObject* stage = lf::SceneObject::Find("Stage");
        GameObserver* observer = stage ? stage->GetComponent<GameObserver>() : nullptr;
        if (!observer || !observer->IsCleared()) return;
        run.Cleared = true;
        // With the scene loaded at the end of frame 300 and the clear seen at the end of frame
        // 420, this gives 120.
        run.ClearFrame = lf::Runtime::Get().Frame() - run.StageStartFrame;
        Report();
        if (lf::app::App* app = lf::app::App::Current()) app->Quit();
    }
};

}  // namespace

StageRunner::Mode StageRunner::Install(const lf::app::Options& options) {
    // Runs even when no stage is requested, so nothing of an earlier run in the same process stays
    // active.
    Reset();
    if (options.StageLevel <= 0 && options.StageFile.empty()) return Mode::NotRequested;
    RunState& run = Run();
    if (!options.Screenshot.empty() && options.ScreenshotFrame > 0) {
        // --screenshot-frame counts from the stage's first frame, as --frames and the script do: the
        // picture is asked for again once the stage starts (and not during start-up).
        run.Screenshot = options.Screenshot;
        run.ScreenshotFrame = options.ScreenshotFrame;
        lf::render::RenderSystem::RequestScreenshot(options.Screenshot, std::numeric_limits<int>::max());
    }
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
        // The converted text serves only this check. What is kept below is the text as stored,
        // which is the form handed to LoadStageText.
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
    // Hooked only after the files have been read, so a Failed return leaves no override behind and
    // Installed stays false, which makes WantsFrame refuse frames.
    TQDataManager::OnReadyOverride = [] { StageRunner::Start(); };
    run.Installed = true;
    Report();
    return Mode::Installed;
}

bool StageRunner::Start() {
    RunState& run = Run();
    // Started blocks a second hand-over, which would load the stage again and register a second
    // listener.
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
            // Started is already true here; together with NoStage it makes WantsFrame stop and
            // Finish return ExitNoStage.
            run.NoStage = true;
            if (lf::app::App* app = lf::app::App::Current()) app->Quit();
            return false;
        }
        GIMMICK::I().LoadStageEntity(*entity);
    }
    // Reset does not remove the watcher, so a later run finds and reuses it. That works because it
    // reads the shared state afresh on each call.
    if (!lf::app::FrameSystems::Find<ClearWatch>())
        lf::app::FrameSystems::Add(std::make_shared<ClearWatch>());
    // Registered before LoadScene is called, so the load cannot be missed. Only the first load of
    // the in-game scene sets the clock; the check for 0 ignores later ones.
    run.LoadListener = lf::SceneManager::AddSceneLoadedListener([](const std::string& name) {
        RunState& r = Run();
        if (name != InGameScene::Name || r.StageStartFrame != 0) return;
        r.StageStartFrame = lf::Runtime::Get().Frame();
        if (!r.Screenshot.empty())
            lf::render::RenderSystem::RequestScreenshot(
                r.Screenshot, static_cast<int>(r.StageStartFrame) + r.ScreenshotFrame);
    });
    if (lf::app::App* app = lf::app::App::Current(); app && run.Script)
        app->SetInputFeeder([](std::uint64_t frame) {
            RunState& r = Run();
            // The frame after the load is script frame 1: with a start at 300, frame 301 feeds 1.
            // The script is read from the shared state rather than captured, so after a Reset the
            // feeder feeds nothing.
            if (r.Script && r.StageStartFrame != 0 && frame > r.StageStartFrame)
                r.Script->Feed(frame - r.StageStartFrame);
        });
    // The load lands at the end of this frame (or before the next one, outside a frame); the scene load
    // starts the stage's clock and its physics on a whole step (Time::MarkSceneLoaded), so the frame
    // that start-up ended on does not matter.
    lf::SceneManager::LoadScene(InGameScene::Name);
    return true;
}

bool StageRunner::IsStageStarted() {
    return Run().StageStartFrame != 0;
}

std::uint64_t StageRunner::StageFrames() {
    const RunState& run = Run();
    if (run.StageStartFrame == 0) return 0;
    return lf::Runtime::Get().Frame() - run.StageStartFrame;
}

bool StageRunner::WantsFrame(int frames, std::uint64_t startupFrames) {
    RunState& run = Run();
    if (!run.Installed) return false;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned limit.
    if (run.StageStartFrame != 0) return StageFrames() < static_cast<std::uint64_t>(std::max(0, frames));
    if (run.Started && run.NoStage) return false;
    std::string end;
    // The popup checks below may overwrite this text, so a known cause wins over the plain
    // timeout.
    if (startupFrames >= MaxStartupFrames)
        end = "start-up did not finish within " + std::to_string(MaxStartupFrames) + " frames";
    if (TQDataManager* data = GD::I()) {
        // Nothing in a single-stage run taps the retry or store button of these popups.
        const std::string& phase = data->Phase();
        if (phase == "network" || phase == "serverTime")
            end = "start-up stopped: the master data could not be downloaded";
        if (phase == "unreadable") end = "start-up stopped: the master data could not be read";
        if (phase == "forceUpdate") end = "start-up stopped: the server asks for a newer version";
    }
    if (end.empty()) return true;
    run.StartupGaveUp = true;
    run.StartupEnd = end;
    return false;
}

int StageRunner::Finish() {
    RunState& run = Run();
    // Tested before StageStartFrame, which is also 0 when the stage does not exist and would lead
    // to the wrong exit code.
    if (run.NoStage) return ExitNoStage;
    if (run.StageStartFrame == 0) {
        std::fprintf(stderr, "linefuse: the stage was not played: %s\n",
                     run.StartupGaveUp ? run.StartupEnd.c_str() : "the run ended during start-up");
        std::fputs("not cleared\n", stdout);
        std::fflush(stdout);
        return ExitNotStarted;
    }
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
// The override is cleared only if this run installed it. The state is replaced last, since the two
// lines before still need its flag and listener number.
void StageRunner::Reset() {
    if (Run().Installed) TQDataManager::OnReadyOverride = nullptr;
    if (Run().LoadListener >= 0) lf::SceneManager::RemoveSceneLoadedListener(Run().LoadListener);
    Run() = RunState{};
}
