// A solution recorded in the editor's play-test replays identically through the game's own single-stage
// run: the touches of a headless play-test (started at an arbitrary frame phase, by a restart), kept with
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
    int RecordInEditor(const fs::path& Root, const std::string& Stage, float Shift) {
        const fs::path Source = fs::path(LINEFUSE_SOURCE_DIR) / "content";
        fs::create_directories(Root / "stages");
        fs::copy_file(Source / "stages" / Stage, Root / "stages" / Stage);
        fs::copy(Source / "tables", Root / "tables", fs::copy_options::recursive);
        EditorModel Model;
        std::string Error;
        EXPECT_TRUE(Model.Open((Root / "stages" / Stage).string(), Error)) << Error;
        std::ifstream In(Source / "solutions" / Stage);
        const nlohmann::ordered_json Recorded = nlohmann::ordered_json::parse(In);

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
        lf::Input::EnqueueText("p");
        EXPECT_TRUE(Driver->StepUntil(Built, 120));
        Driver->Step(3);  // some physics time later, restart: the stage waits for a whole fixed step
        lf::Input::EnqueueText("r");
        Driver->Step(1);
        EXPECT_TRUE(Driver->StepUntil(Built, 120));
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

TEST_F(EditorReplayTest, ASolutionRecordedInThePlayTestClearsTheGameInTheSameFrame) {
    const fs::path Root = content_fixture::MakeTemp("linefuse-editor-replay");
    const int EditorClear = RecordInEditor(Root, "0001.json", 1.5f);
    ASSERT_GT(EditorClear, 0);
    const fs::path Solution = Root / "solutions" / "0001.json";
    ASSERT_TRUE(fs::exists(Solution));

    const lf::testing::ProgramResult R =
        lf::testing::RunProgram(std::string(LINEFUSE_BINARY_DIR) + "/linefuse",
                                {"--headless", "--content-url", "http://127.0.0.1:" + std::to_string(port_),
                                 "--data-dir", data_.string(), "--frames", "3000", "--stage-file",
                                 (Root / "stages" / "0001.json").string(), "--input", Solution.string()},
                                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_NE(R.Out.find("\ncleared after " + std::to_string(EditorClear) + " frames\n"), std::string::npos)
        << "the editor cleared after " << EditorClear << " frames; the game:\n"
        << R.Out;
    fs::remove_all(Root);
}

}  // namespace
