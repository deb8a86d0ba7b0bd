// The editor scene in-process: the board built through the game's templates and kept still, and mouse and
// typed edits reaching the model (each a single undo step) and the board.
#include "editor/EditorScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "data/stage/HintsFromSolution.h"
#include "editor/EditorModel.h"
#include "game/DrawLine.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "util/TQUtil.h"

namespace {

namespace fs = std::filesystem;
using editor::EditorModel;
using editor::EditorScene;
using editor::ListKind;

// Each test drives the editing scene without a window: input queued through Driver or lf::Input
// takes effect when Driver steps a frame, the scene applies it to Model, and the objects on the
// board are changed to match. Tests therefore look at both ends, Model for the document and Built
// for the board, and must step between queuing input and checking its result. The same Model stays
// in use when a test opens another stage.
class EditorSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string Error;
        ASSERT_TRUE(
            Model.Open((fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / "0008.json").string(), Error))
            << Error;
        // Resource loaders, scene registration and driver start come in this order because Start
        // is given the scene by name, so the name has to be registered already. Width and Height
        // come from the scene itself, which keeps the pixel mapping in Screen valid.
        lf::render::InstallResourceLoaders();
        EditorScene::Register(Model);
        lf::app::HeadlessConfig Cfg;
        Cfg.Width = EditorScene::Width;
        Cfg.Height = EditorScene::Height;
        Driver = std::make_unique<lf::app::HeadlessDriver>(Cfg);
        ASSERT_TRUE(Driver->Start(EditorScene::Name));
        Driver->Step(2);
    }
    void TearDown() override {
        // The driver goes first, while Model is still alive, and only then is the global clock put
        // back, so that no time state reaches the next test. This also runs after a failed SetUp,
        // where Driver may still be empty and reset does nothing.
        Driver.reset();
        lf::Time::Reset();
    }

    // Screen pixels of a world point: the camera shows x -3.2..6.4 and y -5.68..5.68 on 960 x 1136.
    static glm::vec2 Screen(glm::vec2 W) { return {(W.x + 3.2f) * 100.0f, (W.y + 5.68f) * 100.0f}; }

    // Counts direct children only, one per object of the document. The container has to exist in
    // the active scene, so step the driver after a scene change before asking.
    std::size_t Built(const char* Container) const { return Driver->Find(Container)->Children().size(); }
    std::size_t InList(ListKind List) const {
        std::size_t N = 0;
        // The comparison adds 1 for a match and 0 otherwise, which gives the number the board's
        // container of the same kind should show.
        for (const auto& O : Model.Objects()) N += O.List == List;
        return N;
    }
    // The result is an index into the whole object list, not among the pieces, so it can be handed
    // to Model.Object and Model.Select as it is. It is -1 for a stage without pieces; callers
    // convert it to an unsigned index straight away, so the stages used here need at least one.
    int FirstPiece() const {
        for (std::size_t I = 0; I < Model.Count(); ++I)
            if (Model.Object(I).List == ListKind::Colors) return static_cast<int>(I);
        return -1;
    }

    // Declared before Driver so that it is destroyed after it: the running scene works on this
    // very object.
    EditorModel Model;
    std::unique_ptr<lf::app::HeadlessDriver> Driver;
};

TEST_F(EditorSceneTest, TheBoardIsBuiltFromTheDocumentAndStaysStill) {
    EXPECT_EQ(Built("Colors"), InList(ListKind::Colors));
    EXPECT_EQ(Built("Gimmicks"), InList(ListKind::Gimmicks));
    EXPECT_EQ(Built("Hints"), InList(ListKind::Hints));
    // Guards the front() below, and keeps the count checks above from passing on an empty board.
    ASSERT_GT(Built("Colors"), 0u);
    const lf::SceneObject* Piece = Driver->Find("Colors")->Children().front();
    const glm::vec3 Start = Piece->GetTransform().Position();
    Driver->Step(60);  // a second of frames: nothing falls in the editor
    EXPECT_FLOAT_EQ(Piece->GetTransform().Position().y, Start.y);
    // The first child of Colors is expected to be the first piece in the document, so this also
    // ties the order of the board to the order of the model.
    EXPECT_FLOAT_EQ(Start.y, Model.Object(static_cast<std::size_t>(FirstPiece())).Vo.Position.y);
}

TEST_F(EditorSceneTest, DraggingAPieceMovesItOnTheGridAsOneUndoStep) {
    const auto Index = static_cast<std::size_t>(FirstPiece());
    const glm::vec2 From{Model.Object(Index).Vo.Position};
    // Every pointer event gets a frame of its own, so the scene sees a press, five separate moves
    // and a release. The last move, 5 * (0.2, -0.1), is already at the release point (1.0, -0.5).
    Driver->Touch(lf::TouchPhase::Began, Screen(From));
    Driver->Step(1);
    EXPECT_EQ(Model.Selected(), static_cast<int>(Index));
    for (int I = 1; I <= 5; ++I) {
        Driver->Touch(lf::TouchPhase::Moved, Screen(From + glm::vec2(0.2f * I, -0.1f * I)));
        Driver->Step(1);
    }
    Driver->Touch(lf::TouchPhase::Ended, Screen(From + glm::vec2(1.0f, -0.5f)));
    Driver->Step(2);
    const glm::vec2 To{Model.Object(Index).Vo.Position};
    // The piece may snap to the grid instead of stopping exactly under the pointer; 0.051 allows a
    // shift of 0.05 on each axis plus rounding.
    EXPECT_NEAR(To.x, From.x + 1.0f, 0.051f);
    EXPECT_NEAR(To.y, From.y - 0.5f, 0.051f);
    // The board follows the model.
    const lf::SceneObject* Piece = Driver->Find("Colors")->Children().front();
    EXPECT_NEAR(Piece->GetTransform().Position().x, To.x, 1e-4f);

    // One undo has to bring back the start and leave nothing more to undo. If each of the five
    // moves were recorded by itself, CanUndo would still be true here.
    ASSERT_TRUE(Model.Undo());
    EXPECT_FALSE(Model.CanUndo());
    EXPECT_FLOAT_EQ(Model.Object(Index).Vo.Position.x, From.x);
}

// Steps two frames wherever the board is counted, so that it can catch up with the edit, and one
// where only the model is read.
TEST_F(EditorSceneTest, TypedKeysAddUndoDeleteAndTheWheelScales) {
    const std::size_t Gimmicks = Built("Gimmicks");
    lf::Input::EnqueueText("4");  // a Block at the pointer
    Driver->Step(2);
    EXPECT_EQ(InList(ListKind::Gimmicks), Gimmicks + 1);
    EXPECT_EQ(Built("Gimmicks"), Gimmicks + 1);
    ASSERT_GE(Model.Selected(), 0);
    const auto Block = static_cast<std::size_t>(Model.Selected());
    EXPECT_EQ(Model.Object(Block).Vo.Id, 1);

    const float Width = Model.Object(Block).Vo.Scale.x;
    lf::Input::EnqueueScroll({0.0f, 2.0f});
    Driver->Step(1);
    // The factor is 1.1 for each unit of scroll: two units give 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(Model.Object(Block).Vo.Scale.x, Width * 1.21f, 1e-3f);

    // Undoes the scaling alone. The added block must survive this, since the Backspace below has
    // to find it still selected.
    lf::Input::EnqueueText("z");
    Driver->Step(1);
    EXPECT_NEAR(Model.Object(Block).Vo.Scale.x, Width, 1e-6f);

    lf::Input::EnqueueKey(lf::TypedKey::Backspace);  // deletes the selection
    Driver->Step(2);
    EXPECT_EQ(InList(ListKind::Gimmicks), Gimmicks);
    EXPECT_EQ(Built("Gimmicks"), Gimmicks);

    // A field edited by typing: Return, the text, Return.
    Model.Select(FirstPiece());
    // Each key waits for its own frame, because the same characters mean different things before
    // and after Return opens the field. The typed text becomes the whole value and is not appended
    // to the old one.
    lf::Input::EnqueueText("]");  // Position Y
    Driver->Step(1);
    lf::Input::EnqueueKey(lf::TypedKey::Return);
    Driver->Step(1);
    lf::Input::EnqueueText("1.5");
    Driver->Step(1);
    lf::Input::EnqueueKey(lf::TypedKey::Return);
    Driver->Step(1);
    EXPECT_FLOAT_EQ(Model.Object(static_cast<std::size_t>(FirstPiece())).Vo.Position.y, 1.5f);
}

}  // namespace

namespace {

// Play-testing in place: the recorded lines of a starter stage, drawn with the mouse, clear it; the
// editor keeps them as the stage's solution, saved beside the stage.
TEST_F(EditorSceneTest, PlayTestClearsAStageWithItsLinesAndKeepsThemAsTheSolution) {
    const fs::path Root = fs::temp_directory_path() / "linefuse-editor-play";
    fs::remove_all(Root);
    fs::create_directories(Root / "stages");
    std::string Error;
    ASSERT_TRUE(
        Model.Open((fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / "0001.json").string(), Error));
    // The document is read from the repository, but from here on its path lies in the temporary
    // folder. Keeping the solution writes relative to that path, so without this line the test
    // would overwrite the bundled solution.
    Model.SetFilePath((Root / "stages" / "0001.json").string());
    const std::size_t Objects = Model.Count();
    std::ifstream In(fs::path(LINEFUSE_SOURCE_DIR) / "content" / "solutions" / "0001.json");
    const lf::Json Recorded = lf::Json::parse(In);

    lf::Input::EnqueueText("p");
    ASSERT_TRUE(Driver->StepUntil(
        [&] {
            // The editing scene has a Colors container too, so the scene name is what tells the
            // play-test board from the one being left. The limit of 120 frames makes a load that
            // never finishes fail the test instead of hanging it.
            return !lf::SceneManager::IsLoadPending() &&
                   lf::SceneManager::ActiveScene().Name() == EditorScene::PlayName &&
                   Driver->Find("Colors") && !Driver->Find("Colors")->Children().empty();
        },
        120));
    EXPECT_EQ(Driver->Find("Colors")->Children().size(), 2u);
    // Frame 1 of the script is the frame the board was built: the one just run.
    int Frame = 1;
    // Frame is the last frame already run, and a touch is queued just before the step that becomes
    // its frame. For a touch at frame 5 with Frame at 1, the inner loop steps three times, to 4,
    // and the step after the touch is frame 5. Two touches with the same frame number would land
    // in successive frames, so the numbers have to rise for the timing to hold.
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
                      {T["x"].get<float>(), T["y"].get<float>()});
        Driver->Step(1);
        ++Frame;
    }
    ASSERT_TRUE(Driver->StepUntil([&] { return Driver->Find("Colors")->Children().empty(); }, 900));
    Driver->Step(1);  // the play-test notices the clear in its next frame
    const lf::Json& Solution = EditorScene::LastSolution();
    ASSERT_TRUE(Solution.contains("touches"));
    EXPECT_EQ(Solution["touches"].size(), Recorded["touches"].size());
    EXPECT_EQ(Solution["touches"].front()["phase"], "began");
    EXPECT_EQ(Solution["touches"].back()["phase"], "ended");
    EXPECT_NEAR(Solution["touches"].front()["x"].get<float>(), Recorded["touches"].front()["x"].get<float>(),
                0.5f);

    lf::Input::EnqueueText("k");
    Driver->Step(1);
    // Only the stages folder was made above, so saving has to create the solutions folder as well.
    const fs::path Kept = Root / "solutions" / "0001.json";
    ASSERT_TRUE(fs::exists(Kept));
    std::ifstream KeptIn(Kept);
    EXPECT_EQ(lf::Json::parse(KeptIn), Solution);

    lf::Input::EnqueueKey(lf::TypedKey::Escape);  // back to editing, the document as it was
    // Grid serves as the sign that the editing scene is back. The object count then shows that
    // pieces cleared in play were not removed from the document.
    ASSERT_TRUE(Driver->StepUntil([&] { return Driver->Find("Grid") != nullptr; }, 10));
    EXPECT_EQ(Model.Count(), Objects);
    fs::remove_all(Root);
}

}  // namespace

namespace {

TEST_F(EditorSceneTest, PlayTestWithoutLinesDoesNotClearAndRestartRebuildsTheBoard) {
    std::string Error;
    ASSERT_TRUE(
        Model.Open((fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages" / "0001.json").string(), Error));
    const auto InPlay = [&] {
        return !lf::SceneManager::IsLoadPending() &&
               lf::SceneManager::ActiveScene().Name() == EditorScene::PlayName && Driver->Find("Colors") &&
               !Driver->Find("Colors")->Children().empty();
    };
    lf::Input::EnqueueText("p");
    ASSERT_TRUE(Driver->StepUntil(InPlay, 120));
    const glm::vec3 Start = Driver->Find("Colors")->Children().front()->GetTransform().Position();
    Driver->Step(300);
    EXPECT_EQ(Driver->Find("Colors")->Children().size(), 2u);
    // The step after the key matters: until the reload is pending, InPlay is still true for the
    // old board, and the comparison below could read a piece from before the restart.
    lf::Input::EnqueueText("r");
    Driver->Step(1);  // the reload is requested in this frame and applied at the start of the next
    ASSERT_TRUE(Driver->StepUntil(InPlay, 120));
    EXPECT_NEAR(Driver->Find("Colors")->Children().front()->GetTransform().Position().y, Start.y, 1e-3f);
}

}  // namespace

namespace {

using lf::Key;

// A content folder of one stage in the temporary folder: its document, recorded solution and the
// repository's tables.
fs::path MakeContentCopy(const std::string& Name, const char* Stage) {
    const fs::path Root = fs::temp_directory_path() / Name;
    const fs::path Source = fs::path(LINEFUSE_SOURCE_DIR) / "content";
    // A test that stops at a failed ASSERT skips its own cleanup, and copy_file refuses to replace
    // an existing file, so leftovers are removed first. Callers pass a name of their own and
    // delete the folder at the end.
    fs::remove_all(Root);
    fs::create_directories(Root / "stages");
    fs::create_directories(Root / "solutions");
    fs::copy(Source / "tables", Root / "tables", fs::copy_options::recursive);
    fs::copy_file(Source / "stages" / Stage, Root / "stages" / Stage);
    // The solution is optional; the document and the tables are not, and a failed copy of those
    // throws.
    if (fs::exists(Source / "solutions" / Stage))
        fs::copy_file(Source / "solutions" / Stage, Root / "solutions" / Stage);
    return Root;
}

// Works on a copy because Ctrl+S writes to the opened file. With N objects at the start, the count
// runs N+1 (duplicate), N (undo), N+1 (redo), N (undo), N+1 (redo by Ctrl+Shift+Z) and N (delete).
TEST_F(EditorSceneTest, CtrlShortcutsDuplicateUndoRedoDeleteAndSave) {
    const fs::path Root = MakeContentCopy("linefuse-editor-keys", "0008.json");
    std::string Error;
    ASSERT_TRUE(Model.Open((Root / "stages" / "0008.json").string(), Error)) << Error;
    const std::size_t Count = Model.Count();
    Model.Select(FirstPiece());
    const auto Press = [&](Key K, std::initializer_list<Key> Mods) {
        Driver->PressShortcut(K, Mods);
        Driver->Step(2);
    };
    Press(Key::D, {Key::Ctrl});
    EXPECT_EQ(Model.Count(), Count + 1);
    EXPECT_EQ(Built("Colors"), InList(ListKind::Colors));
    Press(Key::Z, {Key::Ctrl});
    EXPECT_EQ(Model.Count(), Count);
    Press(Key::Y, {Key::Ctrl});
    EXPECT_EQ(Model.Count(), Count + 1);
    Press(Key::Z, {Key::Ctrl});
    Press(Key::Z, {Key::Ctrl, Key::Shift});  // redo, the other way
    EXPECT_EQ(Model.Count(), Count + 1);
    // Delete acts on the selection, so the redo has to leave something selected.
    ASSERT_GE(Model.Selected(), 0);
    Press(Key::Delete, {});
    EXPECT_EQ(Model.Count(), Count);
    EXPECT_EQ(Built("Colors"), InList(ListKind::Colors));
    EXPECT_TRUE(Model.Dirty());
    const auto Before = fs::last_write_time(Root / "stages" / "0008.json");
    Press(Key::S, {Key::Ctrl});
    EXPECT_FALSE(Model.Dirty());
    EXPECT_NE(fs::last_write_time(Root / "stages" / "0008.json"), Before);
    fs::remove_all(Root);
}

TEST_F(EditorSceneTest, LettersAreTextWhileAFieldIsEditedAndNoCommandsWithCtrlHeld) {
    Model.Select(FirstPiece());
    const std::size_t Count = Model.Count();
    // With Ctrl held, the typed 'd' (as some keyboards still deliver it) is no command.
    Driver->PressKey(Key::Ctrl);
    lf::Input::EnqueueText("d");
    Driver->Step(1);
    Driver->ReleaseKey(Key::Ctrl);
    Driver->Step(1);
    EXPECT_EQ(Model.Count(), Count);
    // Editing the first field (Position X): d, z and Delete do nothing but typing.
    lf::Input::EnqueueKey(lf::TypedKey::Return);
    Driver->Step(1);
    lf::Input::EnqueueText("dz");
    Driver->PressKey(Key::Delete);
    Driver->Step(1);
    Driver->ReleaseKey(Key::Delete);
    lf::Input::EnqueueKey(lf::TypedKey::Escape);
    Driver->Step(2);
    EXPECT_EQ(Model.Count(), Count);
    // An added and a deleted object would cancel out in the count, so this check is the one that
    // shows no edit happened. It also shows that Escape dropped the typed text without storing it.
    EXPECT_FALSE(Model.CanUndo());
    EXPECT_EQ(Model.Selected(), FirstPiece());
}

TEST_F(EditorSceneTest, HMakesHintLinesFromTheRecordedSolutionAsOneUndoStep) {
    const fs::path Root = MakeContentCopy("linefuse-editor-hints", "0006.json");
    std::string Error;
    ASSERT_TRUE(Model.Open((Root / "stages" / "0006.json").string(), Error)) << Error;
    Driver->Step(1);
    const std::size_t OldHints = InList(ListKind::Hints);
    // A solution of two strokes: an L (two pieces) and a straight line.
    lf::Json Touches = lf::Json::array();
    const auto Touch = [&](int Frame, const char* Phase, float X, float Y) {
        Touches.push_back({{"frame", Frame}, {"phase", Phase}, {"x", X}, {"y", Y}});
    };
    // The first stroke runs 200 pixels across and then 200 along y, giving two straight pieces.
    // The second is one diagonal whose end repeats its last point, which must not add a piece.
    // Together that makes the 3 hints expected below.
    Touch(5, "began", 100, 300);
    Touch(6, "moved", 200, 300);
    Touch(7, "moved", 300, 300);
    Touch(8, "moved", 300, 400);
    Touch(9, "ended", 300, 500);
    Touch(20, "began", 400, 800);
    Touch(21, "moved", 450, 850);
    Touch(22, "moved", 500, 900);
    Touch(23, "ended", 500, 900);
    const std::string Solution = lf::Json{{"touches", Touches}}.dump();
    std::ofstream(Root / "solutions" / "0006.json") << Solution;
    std::vector<ObjectVO> Expected;
    ASSERT_TRUE(HintsFromSolution::FromSolutionText(Solution, Expected, Error)) << Error;
    ASSERT_EQ(Expected.size(), 3u);

    lf::Input::EnqueueText("h");
    Driver->Step(2);
    ASSERT_EQ(InList(ListKind::Hints), Expected.size());
    EXPECT_EQ(Built("Hints"), Expected.size());
    std::size_t I = 0;
    for (const auto& O : Model.Objects()) {
        if (O.List == ListKind::Hints) {
            EXPECT_EQ(O.Vo.Position, Expected[I].Position);
            ++I;
        }
    }
    EXPECT_TRUE(Model.Problems().empty());

    // A single undo must take back both the removal of the old hints and the adding of the new
    // ones.
    Driver->PressShortcut(Key::Z, {Key::Ctrl});
    Driver->Step(2);
    EXPECT_EQ(InList(ListKind::Hints), OldHints);

    // Without a solution: nothing changes.
    fs::remove(Root / "solutions" / "0006.json");
    lf::Input::EnqueueText("h");
    Driver->Step(2);
    EXPECT_EQ(InList(ListKind::Hints), OldHints);
    fs::remove_all(Root);
}

TEST_F(EditorSceneTest, PlayTestPaintsTheLevelsColoursAndDrawsWithTheContentsLineWidth) {
    const fs::path Root = MakeContentCopy("linefuse-editor-look", "0008.json");
    // A line width of its own, so the test sees that the table is read.
    const fs::path Params = Root / "tables" / "parameter.json";
    lf::Json P = lf::Json::parse(std::ifstream(Params));
    for (auto& Row : P["rows"])
        if (Row["keyword"] == "line_width") Row["number"] = 0.14;
    // The temporary stream is closed at the end of the statement, so the changed table is complete
    // on disk before the stage is opened and played.
    std::ofstream(Params) << P.dump(2);
    std::string Error;
    ASSERT_TRUE(Model.Open((Root / "stages" / "0008.json").string(), Error)) << Error;

    lf::Input::EnqueueText("p");
    ASSERT_TRUE(Driver->StepUntil(
        [&] {
            return lf::SceneManager::ActiveScene().Name() == EditorScene::PlayName &&
                   Driver->Find("Colors") && !Driver->Find("Colors")->Children().empty();
        },
        120));
    Driver->Step(1);
    auto* Draw = Driver->Find("Stage")->GetComponent<DrawLine>();
    ASSERT_NE(Draw, nullptr);
    EXPECT_FLOAT_EQ(Draw->LineWidth, 0.14f);
    // Stage 8 of level 1: group Ball1 takes the level's colour 8 - 1 = 7 -> color4 (7 mod 4 = 3).
    lf::Json Colors =
        lf::Json::parse(std::ifstream(Root / "tables" / "stage_color.json"));
    // Column names count from 1, so remainder 3 selects color4; the first row belongs to level 1.
    const lf::Color Expected = TQUtil::GetColorFromCode(Colors["rows"][0]["color4"].get<std::string>());
    // Without this flag the loop would pass without checking a colour if no piece carried the tag
    // Ball1.
    bool Seen = false;
    for (lf::SceneObject* Piece : Driver->Find("Colors")->Children()) {
        if (Piece->Tag() != "Ball1") continue;
        auto* S = Piece->GetComponentInChildren<lf::SpriteRenderer>();
        ASSERT_NE(S, nullptr);
        EXPECT_NEAR(S->GetColor().r, Expected.r, 1e-3f);
        EXPECT_NEAR(S->GetColor().g, Expected.g, 1e-3f);
        EXPECT_NEAR(S->GetColor().b, Expected.b, 1e-3f);
        Seen = true;
    }
    EXPECT_TRUE(Seen);
    fs::remove_all(Root);
}

}  // namespace

namespace {

// The right mouse button turns the selection about its position, as one undo step.
TEST_F(EditorSceneTest, RightDragTurnsTheSelectionAsOneUndoStep) {
    const auto Index = static_cast<std::size_t>(FirstPiece());
    Model.Select(static_cast<int>(Index));
    const glm::vec2 C{Model.Object(Index).Vo.Position};
    const float Before = Model.Object(Index).Vo.Rotation.z;
    const auto MouseTo = [&](glm::vec2 World) {
        lf::Input::Enqueue(lf::PointerEvent{lf::PointerEvent::Kind::Move, -1, Screen(World)});
    };
    // The pointer is placed before the button goes down, so the drag starts at angle 0 as seen
    // from the piece. Only the angle matters, not the distance: (0.7, 0.7) is about 0.99 away and
    // still counts as 45 degrees. Going from +x to +y raises Rotation.z.
    MouseTo(C + glm::vec2(1.0f, 0.0f));
    lf::Input::EnqueueMouseButton(1, true);
    Driver->Step(1);
    MouseTo(C + glm::vec2(0.7f, 0.7f));  // a quarter of the way round: 45 degrees
    Driver->Step(1);
    MouseTo(C + glm::vec2(0.0f, 1.0f));  // 90 degrees
    Driver->Step(1);
    lf::Input::EnqueueMouseButton(1, false);
    Driver->Step(2);
    EXPECT_NEAR(Model.Object(Index).Vo.Rotation.z, Before + 90.0f, 0.5f);
    ASSERT_TRUE(Model.Undo());
    EXPECT_FLOAT_EQ(Model.Object(Index).Vo.Rotation.z, Before);
    EXPECT_FALSE(Model.CanUndo());
}

}  // namespace
