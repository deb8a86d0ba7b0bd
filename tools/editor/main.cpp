// linefuse-editor: the stage editor for content designers.
//
//   linefuse-editor [FILE]                              edit FILE (a content/stages/<id>.json) in a window
//   linefuse-editor --headless --screenshot OUT.png FILE  draw the editor once, write OUT.png, exit
//   (--select N selects object N, counted from 0 over pieces, scenery, hints; default 0)
//   linefuse-editor --check FILE                        report what the game would reject (exit 1 if any)
//   linefuse-editor --make-hints STAGE.json [SOLUTION.json] | --make-hints FOLDER
//                                                       hint drawings from recorded solutions (MakeHints.h)
//
// FILE that does not exist yet is created on the first save.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorModel.h"
#include "EditorScene.h"
#include "MakeHints.h"
#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/audio/Audio.h"
#include "platform/render/RenderSystem.h"

namespace {

constexpr const char* kUsage =
    "usage: linefuse-editor [FILE]\n"
    "       linefuse-editor --headless --screenshot OUT.png [--select N] FILE\n"
    "       linefuse-editor --check FILE\n"
    "       linefuse-editor --make-hints STAGE.json [SOLUTION.json]\n"
    "       linefuse-editor --make-hints CONTENT-OR-STAGES-FOLDER\n";

int Usage(const std::string& Message) {
    std::fprintf(stderr, "linefuse-editor: %s\n%s", Message.c_str(), kUsage);
    return 2;
}

bool OpenOrNew(editor::EditorModel& M, const std::string& File) {
    if (File.empty()) {
        M.New();
        return true;
    }
    std::string Error;
    if (!std::filesystem::exists(File)) {
        M.New();
        M.SetFilePath(File);  // a new stage, written on the first save
        return true;
    }
    if (!M.Open(File, Error)) {
        std::fprintf(stderr, "linefuse-editor: %s\n", Error.c_str());
        return false;
    }
    for (const std::string& Note : M.OpenNotes())
        std::fprintf(stderr, "linefuse-editor: note: %s\n", Note.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> Args(argv + 1, argv + argc);
    bool Headless = false, Check = false, MakeHints = false;
    std::string Screenshot, File, Solution;
    int SelectIndex = 0;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        if (A == "--help" || A == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (A == "--headless") {
            Headless = true;
        } else if (A == "--check") {
            Check = true;
        } else if (A == "--make-hints") {
            MakeHints = true;
        } else if (A == "--screenshot") {
            if (I + 1 >= Args.size()) return Usage("--screenshot needs a file");
            Screenshot = Args[++I];
        } else if (A == "--select") {
            if (I + 1 >= Args.size()) return Usage("--select needs an object number");
            try {
                SelectIndex = std::stoi(Args[++I]);
            } catch (const std::exception&) {
                return Usage("--select needs an object number");
            }
        } else if (!A.empty() && A[0] == '-') {
            return Usage("unknown option " + A);
        } else if (File.empty()) {
            File = A;
        } else if (MakeHints && Solution.empty()) {
            Solution = A;
        } else {
            return Usage("one stage file at a time");
        }
    }
    if (MakeHints) {
        if (File.empty()) return Usage("--make-hints needs a stage file or a content folder");
        return editor::MakeHintsCommand(File, Solution);
    }

    editor::EditorModel Model;
    if (Check) {
        if (File.empty()) return Usage("--check needs a file");
        std::string Error;
        if (!Model.Open(File, Error)) {
            std::fprintf(stderr, "%s\n", Error.c_str());
            return 2;
        }
        const std::vector<std::string> P = Model.Problems();
        for (const std::string& L : P) std::printf("%s: %s\n", File.c_str(), L.c_str());
        if (P.empty()) std::printf("%s: %zu objects, sound\n", File.c_str(), Model.Count());
        return P.empty() ? 0 : 1;
    }
    if (Headless && Screenshot.empty())
        return Usage("--headless draws one picture: give --screenshot OUT.png");
    if (Headless) {
        // Opens only; a headless run never writes the stage.
        std::string Error;
        if (File.empty()) {
            Model.New();
        } else if (!Model.Open(File, Error)) {
            std::fprintf(stderr, "linefuse-editor: %s\n", Error.c_str());
            return 2;
        }
    } else if (!OpenOrNew(Model, File)) {
        return 2;
    }
    Model.Select(SelectIndex);  // out of range: nothing selected

    lf::render::InstallResourceLoaders();
    lf::Audio::Init(Headless ? lf::AudioMode::Silent : lf::AudioMode::Auto);
    editor::EditorScene::Register(Model);

    if (Headless) {
        lf::render::RenderSystem::RequestScreenshot(Screenshot, 3);
        {
            lf::app::HeadlessConfig Cfg;
            Cfg.Width = editor::EditorScene::Width;
            Cfg.Height = editor::EditorScene::Height;
            lf::app::HeadlessDriver Driver(Cfg);
            Driver.Start(editor::EditorScene::Name);
            Driver.Run(4);
        }
        lf::Audio::Shutdown();
        if (!lf::render::RenderSystem::ScreenshotWritten()) {
            std::fprintf(stderr, "linefuse-editor: the screenshot '%s' was not written\n",
                         Screenshot.c_str());
            return 1;
        }
        std::printf("wrote %s\n", Screenshot.c_str());
        return 0;
    }

    lf::app::AppConfig Cfg;
    Cfg.Headless = false;
    Cfg.WindowWidth = editor::EditorScene::Width * 3 / 4;
    Cfg.WindowHeight = editor::EditorScene::Height * 3 / 4;
    Cfg.Title = "Linefuse stage editor";
    lf::app::App App(Cfg);
    App.Start(editor::EditorScene::Name);
    const int Code = App.RunWindow();
    lf::Audio::Shutdown();
    if (Model.Dirty()) std::fprintf(stderr, "linefuse-editor: closed with unsaved changes\n");
    return Code;
}
