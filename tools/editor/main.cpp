// linefuse-editor: the stage editor for content designers.
//
//   linefuse-editor [FILE]                              edit FILE (a content/stages/<id>.json) in a window
//   linefuse-editor --headless --screenshot OUT.png FILE  draw the editor once, write OUT.png, exit
//   (--select N selects object N, counted from 0 over pieces, scenery, hints; default 0)
//   linefuse-editor --headless --play [--input TOUCHES.json] [--frames N] [--screenshot OUT.png] FILE
//                                                       play-test FILE headless with scripted touches (frame
//                                                       1 = the frame the board is built, as for the game's
//                                                       --stage-file runs); prints "cleared after N frames"
//                                                       (exit 0) or "not cleared" (exit 3); the picture is
//                                                       the last frame
//   linefuse-editor --headless --play --verify [--input TOUCHES.json] [--screenshot OUT.png] FILE
//                                                       the same, then the check of the clearing run (v in the
//                                                       play-test: dots, late, slow, moved); prints
//                                                       "check passed" (exit 0) or "check failed" and each
//                                                       problem (exit 1), and shows the first failing case
//                                                       on the board (the picture is its last frame)
//   linefuse-editor --check FILE                        report what the game would reject (exit 1 if any)
//   linefuse-editor --make-hints STAGE.json [SOLUTION.json] | --make-hints FOLDER
//                                                       hint drawings from recorded solutions (MakeHints.h)
//
// FILE that does not exist yet is created on the first save.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorModel.h"
#include "EditorScene.h"
#include "MakeHints.h"
#include "StageCheck.h"
#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderSystem.h"

namespace {

constexpr const char* kUsage =
    "usage: linefuse-editor [FILE]\n"
    "       linefuse-editor --headless --screenshot OUT.png [--select N] FILE\n"
    "       linefuse-editor --headless --play [--verify] [--input TOUCHES.json] [--frames N] "
    "[--screenshot OUT.png] FILE\n"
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

// The headless play-test: p in the editor, the script fed from the frame the board is built, until the
// clear (and a second more, so the picture shows the result) or the frame limit, counted from that frame.
int PlayHeadless(editor::EditorModel& Model, const lf::ScriptedInput& Script, int Frames,
                 const std::string& Screenshot, bool Verify) {
    if (const std::vector<std::string> P = Model.Problems(); !P.empty()) {
        std::fprintf(stderr, "linefuse-editor: cannot play: %s\n", P.front().c_str());
        return 2;
    }
    int Cleared = 0;
    bool CheckPassed = false;
    {
        lf::app::HeadlessConfig Cfg;
        Cfg.Width = editor::EditorScene::Width;
        Cfg.Height = editor::EditorScene::Height;
        lf::app::HeadlessDriver Driver(Cfg);
        Driver.GetApp().SetInputFeeder([&Script](std::uint64_t Frame) {
            if (editor::EditorScene::Replaying()) return editor::EditorScene::FeedReplay(Frame);
            const std::uint64_t Start = editor::EditorScene::PlayStartFrame();
            if (Start != 0 && Frame > Start) Script.Feed(Frame - Start);
        });
        Driver.Start(editor::EditorScene::Name);
        Driver.Step(1);
        lf::Input::EnqueueText("p");
        // --frames counts from the play-test's first frame, as the game's single-stage runs count.
        Driver.StepUntil([] { return editor::EditorScene::PlayStartFrame() != 0; }, 10);
        Driver.StepUntil([] { return editor::EditorScene::LastClearFrame() > 0; }, Frames);
        Cleared = editor::EditorScene::LastClearFrame();
        if (Cleared > 0) Driver.Step(30);  // the clear settles
        if (Cleared > 0 && Verify) {
            std::string Error;
            if (!editor::EditorScene::StartCheck(Error)) {
                std::fprintf(stderr, "linefuse-editor: %s\n", Error.c_str());
                return 1;
            }
            editor::EditorScene::PollCheck(true);
            const editor::StageCheck& Check = editor::EditorScene::Check();
            CheckPassed = Check.Passed();
            std::printf("cleared after %d frames\n", Cleared);
            std::printf("%s\n", CheckPassed ? "check passed" : "check failed");
            for (const std::string& P : Check.Problems()) std::printf("  %s\n", P.c_str());
            if (!Check.Cases().empty()) {
                std::printf("showing: %s\n", Check.Cases().front().Text.c_str());
                editor::EditorScene::ShowCase(0);
                Driver.StepUntil([] { return editor::EditorScene::ReplayDone(); }, 4000);
                Driver.Step(30);
            }
            Cleared = -Cleared;  // reported already
        }
        // Only the pictured frame is drawn.
        if (!Screenshot.empty())
            lf::render::RenderSystem::RequestScreenshot(Screenshot, static_cast<int>(Driver.Frame()) + 1);
        Driver.Run(2);
    }
    lf::Audio::Shutdown();
    if (!Screenshot.empty()) {
        if (!lf::render::RenderSystem::ScreenshotWritten()) {
            std::fprintf(stderr, "linefuse-editor: the screenshot '%s' was not written\n",
                         Screenshot.c_str());
            return 1;
        }
        std::printf("wrote %s\n", Screenshot.c_str());
    }
    if (Cleared < 0) return CheckPassed ? 0 : 1;
    if (Cleared > 0) {
        std::printf("cleared after %d frames\n", Cleared);
        return 0;
    }
    std::printf("not cleared\n");
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> Args(argv + 1, argv + argc);
    bool Headless = false, Check = false, MakeHints = false, Play = false, Verify = false;
    std::string InputFile;
    int Frames = 600;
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
        } else if (A == "--play") {
            Play = true;
        } else if (A == "--verify") {
            Verify = true;
        } else if (A == "--input") {
            if (I + 1 >= Args.size()) return Usage("--input needs a touch file");
            InputFile = Args[++I];
        } else if (A == "--frames") {
            if (I + 1 >= Args.size()) return Usage("--frames needs a number");
            try {
                Frames = std::stoi(Args[++I]);
            } catch (const std::exception&) {
                return Usage("--frames needs a number");
            }
            if (Frames < 1) return Usage("--frames needs a positive number");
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
    if (Play && !Headless) return Usage("--play is a headless run: add --headless");
    if (!InputFile.empty() && !Play) return Usage("--input goes with --play");
    if (Verify && !Play) return Usage("--verify goes with --play");
    if (Headless && !Play && Screenshot.empty())
        return Usage("--headless draws one picture: give --screenshot OUT.png");
    lf::ScriptedInput Script;
    if (!InputFile.empty()) {
        std::string Error;
        if (!lf::ScriptedInput::Load(InputFile, Script, Error)) {
            std::fprintf(stderr, "linefuse-editor: %s\n", Error.c_str());
            return 2;
        }
    }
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

    if (Headless && Play) return PlayHeadless(Model, Script, Frames, Screenshot, Verify);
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
    App.SetInputFeeder([](std::uint64_t Frame) { editor::EditorScene::FeedReplay(Frame); });
    App.Start(editor::EditorScene::Name);
    const int Code = App.RunWindow();
    lf::Audio::Shutdown();
    if (Model.Dirty()) std::fprintf(stderr, "linefuse-editor: closed with unsaved changes\n");
    return Code;
}
