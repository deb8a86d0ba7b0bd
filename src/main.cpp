// linefuse: the game program. Window by default; --headless runs the same loop with a fixed frame time and
// scripted touches and prints one JSON line when it ends. See --help.
#include <cstdio>
#include <string>

#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "platform/io/Paths.h"
#include "platform/scene/SceneManager.h"
#include "scenes/DemoScene.h"

namespace {
constexpr const char* kStartScene = DemoScene::Name;

void RegisterScenes() {
    DemoScene::Register();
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
        lf::app::HeadlessDriver driver(cfg);
        driver.Start(scene);
        const std::string line = driver.Run(opt.Frames);
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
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
    return app.RunWindow();
}
