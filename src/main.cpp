// linefuse: the game program. Window by default; --headless runs the same loop with a fixed frame time and
// scripted touches and prints one JSON line when it ends. See --help.
#include <cstdio>
#include <string>

#include "data/master/KeyStoreUtility.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "platform/audio/Audio.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "scenes/DemoScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/SandboxScene.h"
#include "scenes/rig/RigLibrary.h"
#include "scenes/ui/UiTemplates.h"
#include "scenes/ui/UiTestScene.h"

namespace {
constexpr const char* kStartScene = SandboxScene::Name;

void RegisterScenes() {
    DemoScene::Register();
    GalleryScene::Register();
    SandboxScene::Register();
    UiTestScene::Register();
    RigLibrary::RegisterAll();
    UiTemplates::Register();
}

// Whatever the game needs set up before its first frame, the same in window and headless runs.
void StartServices(const lf::app::Options& opt) {
    // The phone layout: the key store travels in the package and is copied to the private folder at
    // every start; the database is then opened with its key.
    if (auto st = KeyStoreUtility::CopyKeyStoreFile(); !st)
        std::fprintf(stderr, "linefuse: key store: %s\n", st.Error().c_str());
    lf::render::InstallResourceLoaders();
    lf::Audio::Init(opt.Headless ? lf::AudioMode::Silent : lf::AudioMode::Auto);
    if (!opt.ContentUrl.empty()) TQTimeUtil::ServerTimeHost = opt.ContentUrl;
    if (!opt.Screenshot.empty())
        lf::render::RenderSystem::RequestScreenshot(opt.Screenshot, opt.ScreenshotFrame);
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

    if (!opt.DataDir.empty()) lf::io::Paths::SetDataDir(opt.DataDir);
    if (auto st = lf::io::Paths::EnsureDir(lf::io::Paths::DataDir()); !st) {
        std::fprintf(stderr, "linefuse: data folder: %s\n", st.Error().c_str());
        return 1;
    }

    RegisterScenes();
    const std::string scene = opt.Scene.empty() ? kStartScene : opt.Scene;
    if (!lf::SceneManager::HasScene(scene)) return UsageError("--scene: no scene named '" + scene + "'");
    if (!opt.Headless && !opt.Screenshot.empty() && opt.ScreenshotFrame == 0)
        return UsageError("--screenshot: a window run needs --screenshot-frame N");
    StartServices(opt);

    if (opt.Headless) {
        lf::app::HeadlessConfig cfg;
        cfg.Dt = opt.Dt;
        if (opt.Width > 0) {
            cfg.Width = opt.Width;
            cfg.Height = opt.Height;
        }
        if (!opt.InputFile.empty()) {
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
            line = driver.Run(opt.Frames);
        }  // the end of the run writes a last-frame screenshot
        lf::Audio::Shutdown();
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
        if (!opt.Screenshot.empty() && !lf::render::RenderSystem::ScreenshotWritten()) {
            std::fprintf(stderr, "linefuse: the screenshot '%s' was not written\n", opt.Screenshot.c_str());
            return 1;
        }
        return 0;
    }

    lf::app::AppConfig cfg;
    cfg.Headless = false;
    if (opt.Width > 0) {
        cfg.WindowWidth = opt.Width;
        cfg.WindowHeight = opt.Height;
    }
    lf::app::App app(cfg);
    app.Start(scene);
    const int code = app.RunWindow();
    lf::Audio::Shutdown();
    return code;
}
