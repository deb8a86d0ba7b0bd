// A solution recorded in the editor's play-test replays identically through the game's own single-stage
// run: the touches of a headless play-test (started after some physics time has passed), kept with
// k, played by `linefuse --headless --stage-file STAGE --input SOLUTION` against the content server on
// loopback, clear in the same frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/EditorModel.h"
#include "editor/EditorScene.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "support/ContentServerFixture.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using editor::EditorModel;
using editor::EditorScene;

class EditorReplayTest : public content_fixture::ContentServerFixture {
  protected:
    void SetUp() override {
        ContentServerFixture::SetUp();
        StartServer();
    }

    // Plays Stage of the repository's content in the editor with its recorded touches (moved by Shift
    // pixels, so the line is not the one the game already knows), keeps the run as the solution and returns
    // the clear frame (0: not cleared).
    int RecordInEditor(const fs::path& Root, const std::string& Stage, float Shift, bool Restart) {
        const fs::path Source = fs::path(LINEFUSE_SOURCE_DIR) / "content";
        fs::create_directories(Root / "stages");
        fs::copy_file(Source / "stages" / Stage, Root / "stages" / Stage);
        fs::copy(Source / "tables", Root / "tables", fs::copy_options::recursive);
        EditorModel Model;
        std::string Error;
        EXPECT_TRUE(Model.Open((Root / "stages" / Stage).string(), Error)) << Error;
        std::ifstream In(Source / "solutions" / Stage);
        const lf::Json Recorded = lf::Json::parse(In);

        lf::render::InstallResourceLoaders();
        EditorScene::Register(Model);
        lf::app::HeadlessConfig Cfg;
        Cfg.Width = EditorScene::Width;
        Cfg.Height = EditorScene::Height;
        auto Driver = std::make_unique<lf::app::HeadlessDriver>(Cfg);
        EXPECT_TRUE(Driver->Start(EditorScene::Name));
        Driver->Step(2);
        const auto Built = [&] {
            return !lf::SceneManager::IsLoadPending() &&
                   lf::SceneManager::ActiveScene().Name() == EditorScene::PlayName &&
                   Driver->Find("Colors") && !Driver->Find("Colors")->Children().empty();
        };
        // Some physics time passes before the play-test (the edit scene normally stands still): the stage
        // must still start on a whole fixed step, as the game's runs do.
        lf::Time::SetTimeScale(1.0f);
        Driver->Step(1);  // a frame of 1/60 s: 5/6 of a fixed step
        lf::Input::EnqueueText("p");
        EXPECT_TRUE(Driver->StepUntil(Built, 120));
        if (Restart) {
            Driver->Step(3);  // a little play, then the stage starts over
            lf::Input::EnqueueText("r");
            Driver->Step(1);
            EXPECT_TRUE(Driver->StepUntil(Built, 120));
        }
        int Frame = 1;  // the frame the board was built
        for (const auto& T : Recorded["touches"]) {
            const int At = T["frame"].get<int>();
            while (Frame + 1 < At) {
                Driver->Step(1);
                ++Frame;
            }
            const std::string Phase = T["phase"].get<std::string>();
            Driver->Touch(Phase == "began"   ? lf::TouchPhase::Began
                          : Phase == "ended" ? lf::TouchPhase::Ended
                                             : lf::TouchPhase::Moved,
                          {T["x"].get<float>() + Shift, T["y"].get<float>()});
            Driver->Step(1);
            ++Frame;
        }
        Driver->StepUntil([&] { return EditorScene::LastClearFrame() > 0; }, 1200);
        lf::Input::EnqueueText("k");
        Driver->Step(1);
        const int Clear = EditorScene::LastClearFrame();
        Driver.reset();
        lf::Time::Reset();
        return Clear;
    }
};

// The game's own run of a recorded solution: its "cleared after N frames" line, or "" when absent.
std::string GameClear(int Port, const fs::path& Data, const fs::path& Stage, const fs::path& Solution) {
    const lf::testing::ProgramResult R = lf::testing::RunProgram(
        std::string(LINEFUSE_BINARY_DIR) + "/linefuse",
        {"--headless", "--content-url", "http://127.0.0.1:" + std::to_string(Port), "--data-dir",
         Data.string(), "--frames", "100000", "--stage-file", Stage.string(), "--input", Solution.string()},
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    const std::size_t At = R.Out.find("\ncleared after ");
    if (R.ExitCode != 0 || At == std::string::npos)
        return "(exit " + std::to_string(R.ExitCode) + ") " + R.Out;
    return R.Out.substr(At + 1, R.Out.find('\n', At + 1) - At - 1);
}

TEST_F(EditorReplayTest, ASolutionRecordedInThePlayTestClearsTheGameInTheSameFrame) {
    const struct {
        float Shift;
        bool Restart;
    } Cases[] = {{0.0f, false}, {1.5f, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Restart ? "after a restart, touches moved" : "first run");
        const fs::path Root = content_fixture::MakeTemp("linefuse-editor-replay");
        const int EditorClear = RecordInEditor(Root, "0001.json", C.Shift, C.Restart);
        ASSERT_GT(EditorClear, 0);
        const fs::path Solution = Root / "solutions" / "0001.json";
        ASSERT_TRUE(fs::exists(Solution));
        EXPECT_EQ(GameClear(port_, data_, Root / "stages" / "0001.json", Solution),
                  "cleared after " + std::to_string(EditorClear) + " frames");
        fs::remove_all(Root);
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
}

}  // namespace
