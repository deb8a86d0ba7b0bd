/*
 * Plays one stage on an engine of its own and reports whether, and on which script frame, it was
 * cleared. The scene listener notes the frame at whose end the in-game scene loaded, and the input
 * feeder subtracts it to get script frames. Both share one Feed with the stepping loop, which
 * stops on an error, a quit request or the frame limit.
 */
#include "game/verify/StageTrial.h"

#include <cstdio>

#include "game/StageRunner.h"
#include "game/verify/Perturbation.h"
#include "game/verify/StageSandbox.h"
#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "scenes/InGameScene.h"

namespace verify {
namespace {

// StageRunner::Start asks for the load at once; it lands before the next frame.
constexpr int kMaxStartFrames = 10;

// What the input feeder of a run needs; lives on the stack of PlayTrial while the engine runs.
struct Feed {
    std::uint64_t StartFrame = 0;  // the frame whose end loaded "InGame"
    std::optional<lf::ScriptedInput> Script;
    std::optional<std::uint64_t> PerturbSeed;
    std::string Error;
};

// With a StartFrame of 3, engine frame 4 feeds script frame 1; frames up to 3 feed nothing.
void FeedFrame(Feed& feed, std::uint64_t frame) {
    if (!feed.Script || feed.StartFrame == 0 || frame <= feed.StartFrame) return;
    if (feed.PerturbSeed) {
        const lf::Camera* camera = lf::Camera::Main();
        if (!camera) {
            feed.Error = "the in-game scene has no camera to move the touch points with";
            // Dropping the script makes later calls return early, while the error ends the loop in
            // PlayTrial.
            feed.Script.reset();
            return;
        }
        const auto offsets = perturbation::Offsets(feed.Script->Touches().size(), *feed.PerturbSeed);
        feed.Script = perturbation::Apply(*feed.Script, offsets, *camera);
        // Clearing the seed makes the move happen once, on script frame 1; otherwise the points
        // would be moved again each frame.
        feed.PerturbSeed.reset();
    }
    feed.Script->Feed(frame - feed.StartFrame);
}

}  // namespace

TrialResult PlayTrial(const TrialSetup& setup) {
    TrialResult result;
    lf::app::HeadlessConfig cfg;
    cfg.Dt = 1.0f / 60.0f;
    lf::app::HeadlessDriver driver(cfg);
    if (!StageSandbox::Open(driver, *setup.Content, result.Error)) return result;

    lf::app::Options options;
    options.StageFile = setup.Stage->DocumentPath.string();
    options.StageLevel = setup.Stage->Entity.Level;
    options.StageId = setup.Stage->Entity.StageId;
    if (StageRunner::Install(options) != StageRunner::Mode::Installed || !StageRunner::Start()) {
        StageRunner::Reset();
        result.Error = "the stage could not be started";
        return result;
    }

    Feed feed;
    if (setup.Script) feed.Script = *setup.Script;
    feed.PerturbSeed = setup.PerturbSeed;
    const int listener = lf::SceneManager::AddSceneLoadedListener([&feed](const std::string& name) {
        // Only the first load counts, so a later load of the same scene does not restart the
        // script count.
        if (name == InGameScene::Name && feed.StartFrame == 0) feed.StartFrame = lf::Runtime::Get().Frame();
    });
    lf::app::App& app = driver.GetApp();
    app.SetInputFeeder([&feed](std::uint64_t frame) { FeedFrame(feed, frame); });

    for (int waited = 0; !app.QuitRequested() && feed.Error.empty(); ++waited) {
        // Steps run for waited 0 to 10, so the trial gives up after eleven frames without the
        // scene.
        if (feed.StartFrame == 0 && waited > kMaxStartFrames) {
            result.Error = "the stage did not start";
            break;
        }
        if (feed.StartFrame != 0 &&
            lf::Runtime::Get().Frame() - feed.StartFrame >= static_cast<std::uint64_t>(setup.MaxFrames))
            break;
        driver.Step(1);
    }
    if (result.Error.empty()) result.Error = feed.Error;
    // Reaching MaxFrames is not an error: Cleared stays false and Error stays empty.
    if (result.Error.empty() && StageRunner::IsCleared()) {
        result.Cleared = true;
        result.ClearFrame = static_cast<int>(StageRunner::ClearFrame());
    }
    // The feeder and the listener hold references to feed, which is destroyed before the driver,
    // so both are detached before returning.
    app.SetInputFeeder(nullptr);
    lf::SceneManager::RemoveSceneLoadedListener(listener);
    StageRunner::Reset();
    return result;
}

}  // namespace verify
