// linefuse: the game program. Window by default; --headless runs the same loop with a fixed frame time and
// scripted touches and prints one JSON line when it ends. See --help.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/StageRunner.h"
#include "app/verify/ContentVerifier.h"
#include "debug/DebugMenuTrigger.h"
#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/MessageBox.h"
#include "platform/app/Options.h"
#include "platform/audio/Audio.h"
#include "platform/io/InstanceLock.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "scenes/DemoScene.h"
#include "scenes/DocumentScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/InGameScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/SandboxScene.h"
#include "scenes/SettingScene.h"
#include "scenes/StageSelectScene.h"
#include "scenes/TitleScene.h"
#include "scenes/rig/RigLibrary.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "scenes/ui/SharePopupTemplate.h"
#include "scenes/ui/UiTemplates.h"
#include "scenes/ui/UiTestScene.h"
#include "util/GlobalWord.h"

namespace {
constexpr const char* kStartScene = LoadingScene::Name;
// The board's shapes (width / height): from the tallest phones to the 640 x 1136 design. A window of
// another shape (a landscape one, a square one) shows the board in its middle between bars.
constexpr float kNarrowestBoard = 9.0f / 21.0f;
constexpr float kWidestBoard = 640.0f / 1136.0f;

void RegisterScenes() {
    LoadingScene::Register();
    TitleScene::Register();
    StageSelectScene::Register();
    InGameScene::Register();
    SettingScene::Register();
    DocumentScene::Register();
    SharePopupTemplate::Register();
    GamePopupTemplates::Register();
    DemoScene::Register();
    GalleryScene::Register();
    SandboxScene::Register();
    UiTestScene::Register();
    RigLibrary::RegisterAll();
    UiTemplates::Register();
}

// Whatever the game needs set up before its first frame, the same in window and headless runs.
// (The key store copy and the server addresses belong to the start-up sequence of the "Loading" scene.)
void StartServices(const lf::app::Options& opt) {
    lf::render::InstallResourceLoaders();
    lf::Audio::Init(opt.Headless ? lf::AudioMode::Silent : lf::AudioMode::Auto);
    // Ctrl+C or a termination request pauses the game (which saves) before the program ends.
    lf::app::App::InstallTerminationHandlers();
    if (!opt.Screenshot.empty())
        lf::render::RenderSystem::RequestScreenshot(opt.Screenshot, opt.ScreenshotFrame);
}

// Whether the scene named `name` is the loaded one (and no other load is pending).
bool SceneReached(const std::string& name) {
    return !name.empty() && !lf::SceneManager::IsLoadPending() &&
           lf::SceneManager::ActiveScene().Name() == name;
}

// Steps the headless run: up to `frames` frames, ending early once --until-scene is reached; a single-stage
// run instead steps through start-up uncounted and then gives the stage `frames` frames of its own
// (StageRunner::WantsFrame). With --realtime each frame is held to dt of real time, so waits on the
// network take their real seconds.
void RunHeadlessFrames(lf::app::HeadlessDriver& driver, const lf::app::Options& opt, bool stageRun) {
    const auto frameTime = std::chrono::duration<double>(opt.Dt);
    for (std::uint64_t i = 0; !driver.GetApp().QuitRequested(); ++i) {
        if (stageRun ? !StageRunner::WantsFrame(opt.Frames, i) : i >= static_cast<std::uint64_t>(opt.Frames))
            return;
        const auto begin = std::chrono::steady_clock::now();
        driver.Step(1);
        if (SceneReached(opt.UntilScene)) return;
        if (opt.Realtime) std::this_thread::sleep_until(begin + frameTime);
    }
}

// One game per data folder. False when another copy of the game holds it: the caller ends at once, having
// touched nothing in the folder, after saying so on stderr (and in a message box for a window run).
bool HoldDataFolder(const lf::app::Options& opt) {
    const std::filesystem::path folder = lf::io::Paths::DataDir();
    std::string why;
    switch (lf::io::InstanceLock::Acquire(folder, &why)) {
        case lf::io::InstanceLock::Result::Acquired:
            return true;
        case lf::io::InstanceLock::Result::Unavailable:
            // No lock can be had (a read-only folder without its lock file): the game goes on, and the
            // database tells the player what it can and cannot do.
            std::fprintf(stderr, "linefuse: the data folder cannot be locked (%s); going on without\n",
                         why.c_str());
            return true;
        case lf::io::InstanceLock::Result::HeldElsewhere:
            break;
    }
    std::fprintf(stderr,
                 "linefuse: another copy of the game is using the data folder %s; this one ends and "
                 "changes nothing\n",
                 folder.string().c_str());
    if (!opt.Headless)
        lf::app::ShowMessageBox("Linefuse",
                                GlobalWord::In(GlobalWord::DataInUseWord, GlobalWord::SystemLanguage()));
    return false;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "linefuse: %s\n\n%s", message.c_str(), lf::app::Usage().c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    const lf::app::ParseResult parsed = lf::app::ParseOptions(argc, argv);
    if (!parsed.Ok()) return UsageError(parsed.Error);
    const lf::app::Options& opt = parsed.Values;
    lf::app::SetCurrentOptions(opt);
    if (opt.Help) {
        std::fputs(lf::app::Usage().c_str(), stdout);
        return 0;
    }
    // --verify-content: its worker processes are forked from here, before any engine state exists.
    if (!opt.VerifyContent.empty()) return verify::RunContentVerifier(verify::FromProgramOptions(opt));
    if (!opt.VerifyStages.empty() || opt.Jobs > 0 || opt.VerifyTimeLimit > 0 || opt.VerifyDots >= 0 ||
        opt.VerifyDotSpacing > 0 || !opt.VerifyReport.empty())
        return UsageError(
            "--verify-stages, --jobs, --verify-time-limit, --verify-dots, --verify-dot-spacing and "
            "--verify-report go with --verify-content");

    if (!opt.DataDir.empty()) lf::io::Paths::SetDataDir(opt.DataDir);
    if (auto st = lf::io::Paths::EnsureDir(lf::io::Paths::DataDir()); !st) {
        std::fprintf(stderr, "linefuse: data folder: %s\n", st.Error().c_str());
        return 1;
    }

    RegisterScenes();
    DebugMenuTrigger::Install();  // only with --debug
    const std::string scene = opt.Scene.empty() ? kStartScene : opt.Scene;
    if (!lf::SceneManager::HasScene(scene)) return UsageError("--scene: no scene named '" + scene + "'");
    if (!opt.Headless && !opt.Screenshot.empty() && opt.ScreenshotFrame == 0)
        return UsageError("--screenshot: a window run needs --screenshot-frame N");
    // A game run (it starts in "Loading" and opens the database) holds its data folder; the showcase
    // scenes keep nothing there.
    if (scene == kStartScene && !HoldDataFolder(opt)) return 0;
    StartServices(opt);
    // --stage / --stage-file: the start-up hands over to one stage instead of the title.
    const StageRunner::Mode stageRun = StageRunner::Install(opt);
    if (stageRun == StageRunner::Mode::Failed) return 2;

    if (opt.Headless) {
        lf::app::HeadlessConfig cfg;
        cfg.Dt = opt.Dt;
        cfg.MinBoardAspect = kNarrowestBoard;
        cfg.MaxBoardAspect = kWidestBoard;
        if (opt.Width > 0) {
            cfg.Width = opt.Width;
            cfg.Height = opt.Height;
        }
        if (!opt.InputFile.empty() && stageRun != StageRunner::Mode::Installed) {
            lf::ScriptedInput input;
            std::string error;
            if (!lf::ScriptedInput::Load(opt.InputFile, input, error)) {
                std::fprintf(stderr, "linefuse: %s\n", error.c_str());
                return 2;
            }
            cfg.Input = std::move(input);
        }
        std::string line;
        {
            lf::app::HeadlessDriver driver(cfg);
            driver.Start(scene);
            const auto launched = std::chrono::steady_clock::now();
            RunHeadlessFrames(driver, opt, stageRun == StageRunner::Mode::Installed);
            if (!opt.UntilScene.empty()) {
                lf::app::HeadlessReport::Set("untilSceneReached", SceneReached(opt.UntilScene));
                lf::app::HeadlessReport::Set("untilSceneMs", std::chrono::duration<double, std::milli>(
                                                                 std::chrono::steady_clock::now() - launched)
                                                                 .count());
            }
            line = driver.Run(0);
        }  // the end of the run writes a last-frame screenshot
        lf::Audio::Shutdown();
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
        if (!opt.Screenshot.empty() && !lf::render::RenderSystem::ScreenshotWritten()) {
            std::fprintf(stderr, "linefuse: the screenshot '%s' was not written\n", opt.Screenshot.c_str());
            return 1;
        }
        if (stageRun == StageRunner::Mode::Installed) return StageRunner::Finish();
        return 0;
    }

    lf::app::AppConfig cfg;
    cfg.Headless = false;
    cfg.MinBoardAspect = kNarrowestBoard;
    cfg.MaxBoardAspect = kWidestBoard;
    cfg.KeepWindowPlacement = true;  // the size the player gave the window, for the next run
    if (opt.Width > 0) {
        cfg.WindowWidth = opt.Width;
        cfg.WindowHeight = opt.Height;
        cfg.WindowSizeGiven = true;
    }
    lf::app::App app(cfg);
    app.Start(scene);
    const int code = app.RunWindow();
    lf::Audio::Shutdown();
    return code;
}
