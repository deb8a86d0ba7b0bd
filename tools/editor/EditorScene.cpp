/*
 * Drives the editor's two scenes: one edits the stage document with mouse and keys, the other
 * play-tests it with the game's own objects. In the editing scene input becomes calls on the
 * shared EditorModel, after which the board, outline and panel are redrawn from it. Globals at the
 * top carry the model, the last clearing run, its check and a requested replay across scene loads,
 * since a load makes new controllers. Register has to run before either scene is loaded, because
 * it sets the model and the scene builders. A clear in the play-test yields touches that can be
 * saved, checked or turned into hints.
 */
#include "EditorScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EditorModel.h"
#include "StageCheck.h"
#include "StageContext.h"
#include "app/verify/ContentVerifier.h"
#include "app/verify/DotPlaces.h"
#include "core/TQGameManager.h"
#include "data/cache/EntityCacheModel.h"
#include "data/cache/EntityService.h"
#include "data/stage/HintsFromSolution.h"
#include "game/DrawLine.h"
#include "game/GimmickManager.h"
#include "game/ObjectGenerator.h"
#include "platform/app/Screen.h"
#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scenes/InGameScene.h"
#include "scenes/game/GimmickTemplates.h"
#include "scenes/game/PieceTemplates.h"
#include "scenes/rig/RigLibrary.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/widgets/UiKit.h"
#include "util/TQUtil.h"

using lf::Color;
using lf::SceneObject;

namespace editor {

namespace {

// Not owned: Register stores the address of the caller's model, which has to outlive both scenes.
// It is null until then, which is why the controllers and LoadContext test it first.
EditorModel* gModel = nullptr;
// The touches of the last play-test that cleared the stage ({"touches": [...]}), null when none.
lf::Json gLastSolution;
// Counted by the play controller from the stage's first frame, so a clear is at least 1 and 0 can
// mean that no run has cleared. It is written together with gLastSolution, and StartCheck wants
// both.
int gLastClearFrame = 0;
// The engine frame at whose end the current play-test's stage started (0: none yet).
std::uint64_t gPlayStartFrame = 0;

// The check of the last play-test that cleared, and the failing case the play scene shows again.
StageCheck gCheck;
// A replay passes through fixed stages: ShowCase fills Index, Case and Length and sets Requested;
// the first play scene build turns Requested into Active; StartReplay makes Script once a camera
// exists; FeedReplay then feeds it until the controller sets Done.
struct Replay {
    bool Requested = false;  // the next new play run shows Case
    bool Active = false;     // the running play shows Case (no recording, no keeping)
    std::size_t Index = 0;   // into gCheck.Cases()
    CheckCase Case;
    std::optional<lf::ScriptedInput> Script;  // in screen pixels, once the stage is built
    int Length = 0;                           // frames the case is played for
    bool Done = false;                        // played to its end (or its clear)
    int ClearFrame = 0;                       // the case's clear, if it cleared
};
// Kept outside the controllers because showing a case loads the play scene twice, and the request
// has to survive both loads.
Replay gReplay;

// The board's half width in world units (the game's portrait screen at its camera size).
constexpr float kBoardHalfWidth = InGameScene::CameraSize * 640.0f / 1136.0f;
// The master data of the open stage (its level's colours, the line width), read from its content folder
// when the editor scene is built and when a play-test starts.
StageContext gContext;

// With no model, no file path or a failed load the context falls back to its defaults, so values
// of a previously opened stage never linger. The reason in Error is dropped: editing goes on, with
// white balls.
void LoadContext() {
    std::string Error;
    if (gModel == nullptr || gModel->FilePath().empty() ||
        !LoadStageContext(gModel->FilePath(), gContext, Error))
        gContext = StageContext{};
}

// The master tables a play-test reads (the data manager's model stands in for them in the game): the
// stage colours and the parameters of the open stage's content folder. Player progress is never
// written from the editor.
class EditorMasterData : public EntityCacheModel {
  public:
    void SavePlayerData() override {}
};
// Static because the entity service is handed its address in PrepareMasterData; it has to stay
// valid while play scenes come and go. Its lists are refilled for each run that holds the stage.
EditorMasterData gMasterData;

// The colour of piece group Ball1..Ball4 (Group 0..3) as the game paints it: the level's colours, turned
// on by one per stage (stage N starts at colour N - 1); white outside a content folder.
Color GroupColor(int Group) {
    // The first row of the stage's level decides. The colour index wraps round the four codes: in
    // stage 3, group 0 gives (3 - 1 + 0) % 4 = 2, so Color3, and group 3 gives 5 % 4 = 1, so
    // Color2.
    for (const StageColorEntity& C : gContext.Colors) {
        if (C.Level != gContext.Level) continue;
        const std::string* Codes[] = {&C.Color1, &C.Color2, &C.Color3, &C.Color4};
        // The second "+ 4) % 4" is for a stage number below 1, where C++ leaves a negative
        // remainder: stage 0 and group 0 give -1, which becomes 3 and picks Color4 instead of
        // indexing before the array.
        const int I = ((gContext.StageId - 1 + Group) % 4 + 4) % 4;
        return TQUtil::GetColorFromCode(*Codes[I]);
    }
    return Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// Makes a child object holding one line of even width and colour. It has no points yet: the caller
// sets them. The order decides what it covers, from the grid at -20 up to the selection frame and
// the dot marker at 40.
lf::LineRenderer* AddLine(SceneObject* parent, const std::string& name, Color tint, float width, int order) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* l = o->AddComponent<lf::LineRenderer>();
    l->SetSharedMaterial(lf::Material::Create("Sprites/Default"));
    l->StartColor = l->EndColor = tint;
    l->StartWidth = l->EndWidth = width;
    l->SortingOrder = order;
    return l;
}

// "%g" keeps six significant digits and drops trailing zeros, so 0.10 is shown as 0.1. It serves
// display only; the text is not read back.
std::string Number(float Value) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%g", static_cast<double>(Value));
    return Buffer;
}

// Puts a zero-width space after each "<", so that a file name, tag or typed value holding one is
// shown as text and not taken for a markup tag by the label. Going byte by byte leaves UTF-8 text
// whole, since no byte of a multi-byte character equals "<".
std::string Escape(const std::string& Text) {
    std::string Out;
    for (char c : Text) Out += (c == '<') ? std::string("<\u200B") : std::string(1, c);
    return Out;
}

// The editing scene's controller. It keeps no copy of the document: what it holds is view state
// (the picked field, the typed text, a drag in progress), and dirtyView_ tells it that the objects
// on the board no longer match the model.
class EditorController : public lf::Component {
  public:
    // Build fills these handles after adding the component. The frame code tests each one before
    // use, so a scene lacking one of them merely skips that part of the display.
    lf::Handle<ObjectGenerator> Generator;
    lf::Handle<SceneObject> Colors, Gimmicks, Hints, GridRoot;
    lf::Handle<lf::Camera> Camera;
    lf::Handle<lf::LineRenderer> Outline;
    lf::Handle<lf::ui::Label> Title, FieldsText, Status;
    // The rows of the field list: a plate (the selection highlight), the label and the value in its box.
    struct FieldRow {
        lf::Handle<SceneObject> Row;
        lf::Handle<lf::ui::Image> Plate, ValueBox;
        lf::Handle<lf::ui::Label> Name, Value;
    };
    // A fixed pool made by Build and reused for whatever object is selected. UpdateRows shows as
    // many rows as there are fields; a field beyond the pool would get no row.
    std::vector<FieldRow> Rows;
    float RowsHeight = 700.0f;

    // Holds scaled time still while editing, so the pieces stay where the document puts them. The
    // play controller sets the scale back to 1.
    void OnCreate() override { lf::Time::SetTimeScale(0.0f); }

    // Input comes first, so that a change is visible in the same frame. Keys and mouse only mark
    // the view as dirty, which folds several changes in one frame into a single rebuild; outline
    // and panel are refreshed in every frame, as selection and typed text change without a
    // rebuild.
    void OnFrame() override {
        if (gModel == nullptr) return;
        EditorModel& M = *gModel;
        HandleKeys(M);
        HandleMouse(M);
        if (dirtyView_) Rebuild(M);
        UpdateOutline(M);
        UpdatePanel(M);
    }

  private:
    glm::vec2 PointerWorld() const {
        return Camera ? Camera->ScreenToWorldPoint(lf::Input::MousePosition()) : glm::vec2(0.0f);
    }
    // Compares x alone, since the panel takes the full height at the right. With 640 of 960 units
    // for the board, a window 480 pixels wide has its limit at 320 pixels. Casting the screen
    // width first keeps the whole product in floating point.
    bool PointerOnBoard() const {
        return lf::Input::MousePosition().x < static_cast<float>(lf::Screen::Width()) *
                                                  (EditorScene::Width - EditorScene::PanelWidth) /
                                                  EditorScene::Width;
    }

    void Say(std::string Text) { status_ = std::move(Text); }

    // Works in two modes. While a field is being edited the function returns early, so that
    // letters such as "d" or "z" go into the text and do not run commands. Otherwise it handles
    // Ctrl shortcuts, then named keys, then one-letter commands.
    void HandleKeys(EditorModel& M) {
        const int Sel = M.Selected();
        if (editing_) {
            // Typing into a field: every letter is text; only Return, Escape and Backspace act.
            for (char c : lf::Input::TypedText()) buffer_ += c;
            // Letters were appended just above, so text and a Return arriving in the same frame
            // are set together. Return ends the edit even when SetField refuses the text; the
            // reason then goes to the status line.
            for (lf::TypedKey k : lf::Input::TypedKeys()) {
                if (k == lf::TypedKey::Backspace && !buffer_.empty()) buffer_.pop_back();
                if (k == lf::TypedKey::Escape) {
                    editing_ = false;
                    Say("edit cancelled");
                }
                if (k == lf::TypedKey::Return) {
                    std::string Error;
                    if (Sel >= 0 && M.SetField(static_cast<std::size_t>(Sel), field_, buffer_, Error)) {
                        Say("set");
                        dirtyView_ = true;
                    } else {
                        Say(Error);
                    }
                    editing_ = false;
                }
            }
            return;
        }
        // Ctrl shortcuts, by key state (so they work whatever the keyboard types with Ctrl held).
        const bool Ctrl = lf::Input::CtrlHeld();
        // These test key state, while the letter commands further down read typed text. The early
        // return on Ctrl between the two keeps one press of Ctrl+Z or Ctrl+D from acting twice.
        if (Ctrl) {
            if (lf::Input::GetKeyDown(lf::Key::Z)) lf::Input::ShiftHeld() ? Redo(M) : Undo(M);
            if (lf::Input::GetKeyDown(lf::Key::Y)) Redo(M);
            if (lf::Input::GetKeyDown(lf::Key::S)) Save(M);
            if (lf::Input::GetKeyDown(lf::Key::D)) Duplicate(M);
        }
        if (lf::Input::GetKeyDown(lf::Key::Delete)) Delete(M);
        if (lf::Input::GetKeyDown(lf::Key::Up)) PickField(M, -1);
        if (lf::Input::GetKeyDown(lf::Key::Down)) PickField(M, +1);
        for (lf::TypedKey k : lf::Input::TypedKeys()) {
            if (k == lf::TypedKey::Backspace) Delete(M);
            if (k == lf::TypedKey::Return && Sel >= 0) {
                const std::vector<Field> F = M.Fields(static_cast<std::size_t>(Sel));
                // The picked index may come from an object with more fields, so it is checked
                // against the current list. Editing starts with an empty buffer: the new value is
                // typed whole, not changed from the old one.
                if (field_ < F.size()) {
                    editing_ = true;
                    buffer_.clear();
                    Say("editing " + F[field_].Label + ": Return sets, Escape cancels");
                }
            }
            if (k == lf::TypedKey::Escape) M.Select(-1);
        }
        // The one-letter commands; text typed with Ctrl held is a shortcut, not a command.
        if (Ctrl) return;
        for (char c : lf::Input::TypedText()) {
            if (c >= '0' && c <= '9') {
                // Maps keys to indices of Kinds(): "1" gives 0, "9" gives 8 and "0" gives 9, the
                // tenth kind. The result stays within the ten kinds, which the lookup of the name
                // below relies on.
                const std::size_t Kind = c == '0' ? 9 : static_cast<std::size_t>(c - '1');
                // With the pointer over the panel there is no sensible board position, so the
                // object goes to the origin, the middle of the board.
                glm::vec2 At = PointerOnBoard() ? PointerWorld() : glm::vec2(0.0f);
                M.Add(Kind, At);
                // Add selects the new object, so the field cursor starts again at the first field
                // rather than at a position left over from another object.
                field_ = 0;
                dirtyView_ = true;
                Say("added " + Kinds()[Kind].Name);
            }
            switch (c) {
                case 'z':
                    Undo(M);
                    break;
                case 'y':
                    Redo(M);
                    break;
                case 's':
                    Save(M);
                    break;
                case 'd':
                    Duplicate(M);
                    break;
                case 'h':
                    MakeHints(M);
                    break;
                case 'p':
                    // The play scene builds the stage with the game's own code, so a document that
                    // it would reject is stopped here, with the first reason shown, before any
                    // scene is loaded.
                    if (const std::vector<std::string> P = M.Problems(); !P.empty()) {
                        Say("cannot play: " + P.front());
                    } else {
                        lf::SceneManager::LoadScene(EditorScene::PlayName);
                    }
                    break;
                case 'g':
                    M.SetGrid(!M.Grid());
                    Say(M.Grid() ? "grid on" : "grid off");
                    break;
                case 'c':
                    if (Sel >= 0) {
                        // Toggles by parameter count: a Cup with 18 parameters gets its wall
                        // rotations, one with 27 loses them. The model decides whether the object
                        // takes the change, and the view is rebuilt only if it did.
                        const bool On = M.Object(static_cast<std::size_t>(Sel)).Vo.Parameter.size() < 27;
                        if (M.SetCupWallRotations(static_cast<std::size_t>(Sel), On)) dirtyView_ = true;
                    }
                    break;
                case '[':
                    PickField(M, -1);
                    break;
                case ']':
                    PickField(M, +1);
                    break;
                default:
                    break;
            }
        }
    }

    // The view is marked dirty whatever the outcome; with nothing to undo, the rebuild draws the
    // same objects again.
    void Undo(EditorModel& M) {
        Say(M.Undo() ? "undone" : "nothing to undo");
        dirtyView_ = true;
    }
    void Redo(EditorModel& M) {
        Say(M.Redo() ? "redone" : "nothing to redo");
        dirtyView_ = true;
    }
    // The empty name makes the model write to its own file path. A refusal shows the model's
    // reasons in the status line, and the view needs no rebuild because the document itself stays
    // as it was.
    void Save(EditorModel& M) {
        std::string Error;
        Say(M.Save("", Error) ? "saved " + M.FilePath() : Error);
    }
    void Duplicate(EditorModel& M) {
        if (M.Selected() < 0) {
            Say("select an object to copy");
            return;
        }
        M.Duplicate(static_cast<std::size_t>(M.Selected()));
        dirtyView_ = true;
        Say("copied");
    }
    void Delete(EditorModel& M) {
        if (M.Selected() < 0) return;
        M.Remove(static_cast<std::size_t>(M.Selected()));
        dirtyView_ = true;
        Say("deleted");
    }
    // Stops at both ends and does not wrap. The index is unsigned, hence the test before counting
    // down, and field_ + 1 < N is used because N - 1 would wrap round for an empty list.
    void PickField(EditorModel& M, int Step) {
        if (M.Selected() < 0) return;
        const std::size_t N = M.Fields(static_cast<std::size_t>(M.Selected())).size();
        if (Step < 0 && field_ > 0) --field_;
        if (Step > 0 && field_ + 1 < N) ++field_;
    }
    // Replaces the hint drawings by straight lines along the stage's recorded solution.
    void MakeHints(EditorModel& M) {
        // Works from the solution file on disk, not from the last play-test in memory, so a
        // clearing run has to be kept before it can become hints. Each failure returns before
        // ReplaceHints, which leaves the present drawings alone.
        const std::string File = SolutionPath(M);
        if (File.empty()) {
            Say("no solution: save the stage, clear it in a play-test and keep the lines (k)");
            return;
        }
        auto Text = lf::io::Files::ReadText(File, 16u << 20);
        if (!Text) {
            Say("no solution at " + File + ": clear the stage in a play-test and keep the lines (k)");
            return;
        }
        std::vector<ObjectVO> Hints;
        std::string Error;
        // The content folder is read again here so that the hints get its present line width; the
        // default thickness is used when the folder names none.
        LoadContext();
        const float Thickness =
            gContext.Param(DrawLine::LineWidthParamKey, HintsFromSolution::DefaultThickness);
        if (!HintsFromSolution::FromSolutionText(Text.Value(), Hints, Error, Thickness)) {
            Say(File + ": " + Error);
            return;
        }
        M.ReplaceHints(Hints);
        field_ = 0;
        dirtyView_ = true;
        Say(std::to_string(Hints.size()) + " hint line(s) from the solution (Ctrl+Z undoes, Ctrl+S saves)");
    }

    // A press opens a gesture, the held button updates the object, and letting go closes the
    // gesture, which makes one undo step of the whole drag. Presses and the wheel count only over
    // the board, but moves and releases are handled outside that test, so a drag that strays over
    // the panel still goes on and ends properly.
    void HandleMouse(EditorModel& M) {
        const glm::vec2 W = PointerWorld();
        if (PointerOnBoard()) {
            if (lf::Input::GetMouseButtonDown(0)) {
                // A press on empty board gives -1, which clears the selection and starts no drag.
                const int Hit = M.HitTest(W);
                if (Hit != M.Selected()) field_ = 0;
                M.Select(Hit);
                if (Hit >= 0) {
                    dragging_ = true;
                    // Remembers where in the object it was gripped, so that it does not jump to
                    // centre itself on the pointer. Gripping an object at (1, 2) from (1.2, 2.1)
                    // stores (0.2, 0.1); with the pointer at (2.2, 2.1) the target is (2, 2),
                    // before snapping.
                    grab_ = W - glm::vec2(M.Object(static_cast<std::size_t>(Hit)).Vo.Position);
                    M.BeginGesture();
                }
            }
            if (lf::Input::GetMouseButtonDown(1) && M.Selected() >= 0) {
                turning_ = true;
                const ObjectVO& V = M.Object(static_cast<std::size_t>(M.Selected())).Vo;
                // Stores the difference between the object's angle and the pointer's, so the turn
                // begins without a jump. An object at 30 degrees with the pointer at 80 stores
                // -50; when the pointer reaches 95 the object is asked to turn to 45.
                turnFrom_ = V.Rotation.z - Angle(W - glm::vec2(V.Position));
                M.BeginGesture();
            }
            const float Wheel = lf::Input::ScrollDelta().y;
            if (Wheel != 0.0f && M.Selected() >= 0) {
                // A power of 1.1 makes opposite wheel steps cancel: a delta of 1 multiplies by 1.1
                // and a delta of -1 divides by it, as long as the model's lower limit on the scale
                // is not met.
                M.ScaleBy(static_cast<std::size_t>(M.Selected()), std::pow(1.1f, Wheel));
                dirtyView_ = true;
            }
        }
        // Escape can clear the selection in the middle of a drag, so it is tested in every frame.
        // The moves then stop, while the gesture is still closed on release.
        if (dragging_ && M.Selected() >= 0 && lf::Input::GetMouseButton(0)) {
            M.MoveTo(static_cast<std::size_t>(M.Selected()), W - grab_);
            dirtyView_ = true;
        }
        if (turning_ && M.Selected() >= 0 && lf::Input::GetMouseButton(1)) {
            const ObjectVO& V = M.Object(static_cast<std::size_t>(M.Selected())).Vo;
            M.RotateTo(static_cast<std::size_t>(M.Selected()), turnFrom_ + Angle(W - glm::vec2(V.Position)));
            dirtyView_ = true;
        }
        // Tests that the button is up and does not wait for a release event. Each BeginGesture
        // needs its EndGesture, or later changes would go on being merged into the same undo step.
        if (dragging_ && !lf::Input::GetMouseButton(0)) {
            dragging_ = false;
            M.EndGesture();
        }
        if (turning_ && !lf::Input::GetMouseButton(1)) {
            turning_ = false;
            M.EndGesture();
        }
    }

    // Degrees counter-clockwise from the positive x axis, between -180 and 180. The jump at the
    // negative x axis does no harm to a turn, because the model normalises the angle it is given.
    static float Angle(glm::vec2 D) { return std::atan2(D.y, D.x) * 180.0f / 3.14159265f; }

    // Empties the three containers and creates the objects again from the document, rather than
    // tracking which one changed. Nothing may therefore hold on to a piece or gimmick object
    // across a rebuild.
    void Rebuild(EditorModel& M) {
        dirtyView_ = false;
        for (SceneObject* Container : {Colors.Get(), Gimmicks.Get(), Hints.Get()})
            if (Container)
                for (SceneObject* Child : Container->Children()) SceneObject::Destroy(Child);
        if (!Generator) return;
        for (const EditorObject& O : M.Objects()) {
            SceneObject* Made = nullptr;
            switch (O.List) {
                case ListKind::Colors:
                    Made = Generator->CreateColorGimmick(O.Vo);
                    // A piece tagged "Ball1" to "Ball4" is painted in the stage's colour for group
                    // 0 to 3. A piece with another tag, or without a sprite renderer on its top
                    // object, keeps the look the generator gave it.
                    if (Made)
                        for (int G = 0; G < 4; ++G)
                            if (O.Vo.Tag == "Ball" + std::to_string(G + 1))
                                if (auto* S = Made->GetComponent<lf::SpriteRenderer>())
                                    S->SetColor(GroupColor(G));
                    break;
                case ListKind::Gimmicks:
                    Made = Generator->CreateGimmick(O.Vo);
                    break;
                case ListKind::Hints:
                    Made = Generator->CreateHint(O.Vo);
                    break;
            }
            (void)Made;
        }
    }

    void UpdateOutline(EditorModel& M) {
        if (!Outline) return;
        if (M.Selected() < 0) {
            // Zero points hide the frame; the line object itself is kept for the next selection.
            Outline->SetPositionCount(0);
            return;
        }
        const EditorObject& O = M.Object(static_cast<std::size_t>(M.Selected()));
        // The margin of 0.08 world units keeps the frame clear of the object's edge, so that it
        // does not cover the shape.
        const glm::vec2 H = EditorModel::HalfExtents(O) + glm::vec2(0.08f);
        // For gimmick number 5 the frame stays upright whatever Rotation.z says; for the others it
        // turns with the object.
        const bool Turns = !(O.List == ListKind::Gimmicks && O.Vo.Id == 5);
        const float A = Turns ? O.Vo.Rotation.z * 3.14159265f / 180.0f : 0.0f;
        const glm::vec2 C{O.Vo.Position};
        // The first corner is repeated as a fifth point to close the frame. Each corner is then
        // turned about the object's position: with half extents (1, 0.5) and 90 degrees, the
        // corner (1, 0.5) lands at (-0.5, 1).
        const glm::vec2 Corners[] = {{-H.x, -H.y}, {H.x, -H.y}, {H.x, H.y}, {-H.x, H.y}, {-H.x, -H.y}};
        std::vector<glm::vec3> P;
        for (const glm::vec2& K : Corners)
            P.emplace_back(C.x + K.x * std::cos(A) - K.y * std::sin(A),
                           C.y + K.x * std::sin(A) + K.y * std::cos(A), -1.0f);
        Outline->SetPositions(std::move(P));
    }

    // Writes the texts afresh from the model in every frame, so no command has to tell the panel
    // what it changed. Text from the document, the file name or the status goes through Escape
    // before it is joined with the colour tags.
    void UpdatePanel(EditorModel& M) {
        if (GridRoot) GridRoot->SetActive(M.Grid());
        if (Title) {
            std::string T = M.FilePath().empty() ? "(new stage)" : M.FilePath();
            const std::size_t Slash = T.find_last_of('/');
            if (Slash != std::string::npos) T = T.substr(Slash + 1);
            Title->SetText("<color=#3CC58A>" + Escape(T) + "</color>" +
                           (M.Dirty() ? "<color=#FF8A5B>  unsaved</color>" : "") +
                           "\n<size=72%><color=#A9B4C8>" + Escape(gContext.Describe()) + "\n" +
                           std::to_string(M.Count()) + " objects   grid " + (M.Grid() ? "0.1 / 15°" : "off") +
                           "</color></size>");
        }
        if (FieldsText) {
            std::string T;
            std::vector<Field> F;
            if (M.Selected() < 0) {
                T = "<color=#A9B4C8>Nothing selected.</color>\n<size=80%><color=#7F8BA3>Click an object, or "
                    "add "
                    "one at the pointer:\n1 Ball   2 Triangle   3 Square\n4 Block   5 MoveBlock   6 Seesaw\n"
                    "7 BeltConveyor   8 Cup\n9 BeltConveyorHook   0 HintLine</color></size>";
            } else {
                const auto Sel = static_cast<std::size_t>(M.Selected());
                const EditorObject& O = M.Object(Sel);
                // A kind number outside the tables gives a null pointer; the panel then shows
                // "kind" and the number, so such an object can still be looked at.
                const KindInfo* K = FindKind(O.List, O.Vo.Id);
                T = "<color=#FFD93D>" + (K ? K->Name : std::string("kind ") + std::to_string(O.Vo.Id)) +
                    "</color>\n<size=75%><color=#7F8BA3>" + ListKey(O.List) + " #" + std::to_string(Sel) +
                    (editing_ ? "   Return sets, Esc cancels" : "") + "</color></size>";
                F = M.Fields(Sel);
                // Selection and undo can put an object with fewer fields under the cursor.
                // Resetting the index here keeps UpdateRows pointing at a row that exists.
                if (field_ >= F.size()) field_ = 0;
            }
            FieldsText->SetText(T);
            UpdateRows(F);
        }
        if (Status) {
            // The document is examined in every frame, so the panel shows whether saving would
            // work before it is tried. Only the first reason is written out: three problems give
            // the first one and "(+2 more)".
            const std::vector<std::string> P = M.Problems();
            std::string T =
                "<color=#7F8BA3>drag move   right-drag turn   wheel scale\n"
                "Ctrl+Z undo   Ctrl+Y / Ctrl+Shift+Z redo\n"
                "Ctrl+S save   Ctrl+D copy   Delete remove\n"
                "Up/Down or [ ] pick field   Return edit\n"
                "1..9, 0 add   g grid   c Cup wall turns\n"
                "h hints from the solution   p play-test\n"
                "(z y s d work without Ctrl too)</color>\n";
            if (!P.empty())
                T += "<color=#FF8A5B>cannot save: " + Escape(P.front()) +
                     (P.size() > 1 ? " (+" + std::to_string(P.size() - 1) + " more)" : "") + "</color>\n";
            else
                T += "<color=#3CC58A>ready to save</color>\n";
            T += Escape(status_);
            Status->SetText(T);
        }
    }

    // Shrinks the rows to fit the panel. With a height of 768, up to 25 fields keep the full 30
    // units; 32 fields get 24 each, and the font follows, min(17, 24 * 0.62) = 14.88. The inner
    // max only guards the division.
    void UpdateRows(const std::vector<Field>& F) {
        const float H =
            F.empty() ? 0.0f
                      : std::min(30.0f, RowsHeight / static_cast<float>(std::max<std::size_t>(F.size(), 1)));
        for (std::size_t I = 0; I < Rows.size(); ++I) {
            FieldRow& R = Rows[I];
            if (!R.Row) continue;
            const bool Shown = I < F.size();
            R.Row->SetActive(Shown);
            if (!Shown) continue;
            if (auto* Rect = R.Row->GetComponent<lf::ui::RectTransform>()) {
                // Rows hang from the top edge, so a lower row has a more negative y. The height is
                // 2 less than the pitch, which leaves a gap between neighbouring plates.
                Rect->SetAnchoredPosition({0.0f, -H * static_cast<float>(I)});
                Rect->SetSizeDelta({0.0f, H - 2.0f});
            }
            const bool Cur = I == field_;
            if (R.Plate) R.Plate->Tint = Cur ? Color::FromHex(0x34466E) : Color(0.0f, 0.0f, 0.0f, 0.0f);
            if (R.ValueBox)
                R.ValueBox->Tint = Cur && editing_ ? Color::FromHex(0x0B1020) : Color::FromHex(0x141C30);
            const float Font = std::min(17.0f, H * 0.62f);
            if (R.Name) {
                R.Name->SetText(Escape(F[I].Label));
                R.Name->FontSize = Font;
                R.Name->Tint = Cur ? Color::FromHex(0xFFD93D) : Color::FromHex(0xA9B4C8);
            }
            if (R.Value) {
                // The row being edited shows the typed text with "_" as its cursor; the model
                // keeps the old value until Return hands the buffer to SetField.
                R.Value->SetText(Escape(Cur && editing_ ? buffer_ + "_" : F[I].Value));
                R.Value->FontSize = Font;
                R.Value->Tint = Cur && editing_ ? Color::FromHex(0xFFD93D) : Color::FromHex(0xEAF6FF);
            }
        }
    }

    // Starts true so that the first frame creates the objects; Build itself makes only the empty
    // containers.
    bool dirtyView_ = true;
    bool dragging_ = false, turning_ = false, editing_ = false;
    glm::vec2 grab_{0.0f};
    float turnFrom_ = 0.0f;
    std::size_t field_ = 0;
    std::string buffer_, status_;
};

// Play-testing: the document built as the game builds it (GimmickModel through ObjectGenerator, the game
// state set to Play), real physics, lines drawn through DrawLine, the stage's colours and line width from
// its content folder; no GameObserver, so a clear records and saves no player progress.
//
// The play scene is entered twice: first without the stage (a new run or a restart), which loads it
// again at the end of its first frame with the stage, built in the next frame (frame 1). Like every
// scene load, that load restarts the scene's clock and starts its physics on a whole step (lf::Time),
// as the in-game scene of `linefuse --headless --stage-file STAGE --input SOLUTION` starts: the fixed
// steps and the pieces' splash timings fall on the same frames, a recorded solution replays frame for
// frame, and the clear is counted the same way. The touches are kept from frame 1; when the last piece
// is gone they are the stage's solution.
bool gStageNow = false;  // the next play scene build holds the stage

// Runs one play-test, or the replay of one failing case. HoldsStage tells the two passes apart: in
// the first the component does nothing but ask for the scene again, in the second it prepares the
// stage, counts frames, records touches and watches for the clear.
class PlayController : public lf::Component {
  public:
    lf::Handle<ObjectGenerator> Generator;
    lf::Handle<SceneObject> Colors;
    lf::Handle<DrawLine> Draw;
    lf::Handle<lf::ui::Label> Status;
    bool HoldsStage = false;

    void OnCreate() override { lf::Time::SetTimeScale(1.0f); }

    // Runs before the stage builder and the line drawer start (they are created after this component):
    // the master data and the stage document are in place when they read them.
    void OnFirstActivate() override {
        if (!HoldsStage || gModel == nullptr) return;
        // The managers come from the TQGameManager that BuildPlay creates. If one is not there,
        // neither the tables nor the stage are put in place.
        if (GM::I() == nullptr || !GM::I()->GimmickManager || !GM::I()->EntityService) return;
        PrepareMasterData();
        // Takes the text from the model and not from the file, so a play-test shows edits that
        // have not been saved.
        GIMMICK::I().LoadStageText(gModel->ToText());
    }

    void OnFrame() override {
        if (gModel == nullptr) return;
        if (!HoldsStage) {
            // The scene is built again, with the stage.
            gStageNow = true;
            // The stage's frame 1 is the engine frame after this one. FeedReplay subtracts this
            // number to turn engine frames into the script's own count, so it has to be taken in
            // the frame that asks for the load.
            gPlayStartFrame = lf::Runtime::Get().Frame();
            lf::SceneManager::LoadScene(EditorScene::PlayName);
            // Together with waiting_ this keeps a further call, before the new scene takes over,
            // from asking for the load twice or counting frames that do not belong to the stage.
            HoldsStage = true;  // nothing more from this scene
            waiting_ = true;
            return;
        }
        if (waiting_) return;
        // From here the order matters. The count goes up first, so the first stage frame is 1; the
        // touch is recorded before the clear is tested, so the touch of the clearing frame is
        // still part of the solution.
        ++frame_;
        if (gReplay.Active && !gReplay.Script) StartReplay();
        if (!gReplay.Active) Record();
        // The stage is cleared when the piece container is empty. Requiring the Play state keeps a
        // board that is not yet in play from counting, and cleared_ makes sure that the clear is
        // taken once.
        if (!cleared_ && GIMMICK::I().IsPlay() && Colors && Colors->ChildCount() == 0) {
            GIMMICK::I().GameState->SetValue(GimmickManager::State::Clear);  // line drawing stops
            cleared_ = true;
            clearFrame_ = frame_;
            // A replayed case notes its clear only in gReplay. Writing it to gLastSolution would
            // replace the run whose check is being looked at.
            if (gReplay.Active) {
                gReplay.ClearFrame = frame_;
            } else {
                gLastSolution = Solution();
                gLastClearFrame = clearFrame_;
            }
        }
        if (gReplay.Active && (cleared_ || frame_ >= gReplay.Length)) gReplay.Done = true;
        gCheck.Poll();
        HandleKeys();
        UpdateStatus();
    }

  private:
    void Say(std::string T) { status_ = std::move(T); }

    // The open stage's level, stage number, colours and parameters stand in for the master data.
    void PrepareMasterData() {
        LoadContext();
        gMasterData.StageColorList = gContext.Colors;
        gMasterData.ParameterList = gContext.Parameters;
        // When the content folder gives no line width, one parameter row with the default
        // thickness is added, the same fallback MakeHints uses. The list was assigned afresh just
        // above, so added rows do not pile up from run to run.
        bool HasLineWidth = false;
        for (const ParameterEntity& P : gMasterData.ParameterList)
            HasLineWidth |= P.Keyword == DrawLine::LineWidthParamKey;
        if (!HasLineWidth) {
            ParameterEntity P;
            P.Keyword = DrawLine::LineWidthParamKey;
            P.Number = HintsFromSolution::DefaultThickness;
            gMasterData.ParameterList.push_back(P);
        }
        // The service gets the filled tables first and builds its cache after that;
        // InitMasterDictCache takes no tables itself, so the two calls cannot change places.
        GM::I()->EntityService->SetModel(&gMasterData);
        GM::I()->EntityService->InitMasterDictCache();
        SVC::Stage().CurrentLevel = gContext.Level;
        SVC::Stage().CurrentStageId = gContext.StageId;
    }

    // The failing case's touches (and, for a dot, a ring round its place), once the board is built.
    void StartReplay() {
        // Without a main camera there is nothing to turn world places into pixels. Script then
        // stays empty, and OnFrame tries again in the next frame.
        const lf::Camera* camera = lf::Camera::Main();
        if (!camera) return;
        lf::ScriptedInput script = gCheck.CaseScript(gReplay.Case, *camera);
        // The script is in the game's screen pixels; a window may be smaller than the editor's output.
        const float K = static_cast<float>(std::max(1, lf::Screen::Width())) / static_cast<float>(EditorScene::Width);
        lf::ScriptedInput scaled;
        // Scales positions only; the rest of each touch is copied as it is. In a window 480 pixels
        // wide the factor is 480 / 960 = 0.5, so a touch at (400, 600) goes to (200, 300).
        // GamePixels does the reverse when recording.
        for (lf::ScriptedTouch t : script.Touches()) {
            t.Position *= K;
            scaled.Add(t);
        }
        gReplay.Script = std::move(scaled);
        if (gReplay.Case.What == CheckCase::Kind::Dot) {
            auto* ring = AddLine(&Object(), "DotMarker", Color::FromHex(0xFFD93D), 0.04f, 40);
            std::vector<glm::vec3> points;
            // Counts to 32 inclusive: the 33rd point falls on the first and closes the ring, which
            // has a radius of 0.35 world units about the dot's place.
            for (int i = 0; i <= 32; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
                points.emplace_back(gReplay.Case.Place.x + 0.35f * std::cos(a), gReplay.Case.Place.y + 0.35f * std::sin(a),
                                    0.0f);
            }
            ring->SetPositions(std::move(points));
        }
    }

    // Letters typed while Ctrl is held are ignored, so Ctrl+R does not restart a second time
    // through its "r". Escape is read apart from the letters and leaves with or without Ctrl.
    void HandleKeys() {
        const bool Ctrl = lf::Input::CtrlHeld();
        if (lf::Input::GetKeyDown(lf::Key::R) && Ctrl) Restart();
        if (lf::Input::GetKeyDown(lf::Key::S) && Ctrl) KeepSolution();
        if (!Ctrl)
            for (char c : lf::Input::TypedText()) {
                if (c == 'r') Restart();
                if (c == 'e' || c == 'p') lf::SceneManager::LoadScene(EditorScene::Name);
                if (c == 'k') KeepSolution();
                if (c == 'v') Check();
                if (c == 'n') NextCase();
            }
        for (lf::TypedKey k : lf::Input::TypedKeys())
            if (k == lf::TypedKey::Escape) lf::SceneManager::LoadScene(EditorScene::Name);
    }

    // Clearing the flag sends the run through both passes again. As no replay is requested,
    // BuildPlay then drops the last solution, its check and any case being shown, so a clearing
    // run worth keeping has to be saved first.
    void Restart() {
        gStageNow = false;
        lf::SceneManager::LoadScene(EditorScene::PlayName);
    }

    void Check() {
        std::string Error;
        Say(EditorScene::StartCheck(Error) ? "checking: dots, late, slow and moved plays ..." : Error);
    }

    // Begins at case 0 and steps on from the case being shown, wrapping at the end: with three
    // cases, index 2 leads to (2 + 1) % 3 = 0. The size test above keeps the remainder from
    // dividing by zero.
    void NextCase() {
        if (!gCheck.Finished() || gCheck.Cases().empty()) {
            Say(gCheck.Finished() ? "no failing case to show" : "check a play-test that cleared first (v)");
            return;
        }
        const std::size_t next = gReplay.Active ? (gReplay.Index + 1) % gCheck.Cases().size() : 0;
        EditorScene::ShowCase(next);
    }

    // Refuses during a replay because gLastSolution still holds the earlier clearing run, not what
    // is on the screen. OnFrame has already returned if there is no model, so it can be
    // dereferenced here.
    void KeepSolution() {
        if (gReplay.Active) {
            Say("this run shows a failing case: r plays again, then k keeps a clearing run");
            return;
        }
        if (!cleared_) {
            Say("clear the stage first: only a clearing run is a solution");
            return;
        }
        std::string Error;
        Say(SaveSolution(*gModel, gLastSolution, Error) ? "solution saved: " + SolutionPath(*gModel) : Error);
    }

    void UpdateStatus() {
        if (!Status) return;
        std::string T = "<size=125%><color=#3CC58A>PLAY-TEST</color></size>\n<color=#A9B4C8>" +
                        Escape(gContext.Describe()) + ", line width " +
                        Number(Draw ? Draw->LineWidth : 0.0f) +
                        "</color>\n\n<color=#7F8BA3>draw lines with the mouse\n"
                        "r / Ctrl+R  restart\n"
                        "k / Ctrl+S  keep the lines as the solution\n"
                        "v  check them (dots, late, slow, moved)\n"
                        "n  show the next failing case\n"
                        "e, p or Escape  back to editing</color>\n\n";
        if (gReplay.Active) {
            T += "<color=#FF8A65>failing case " + std::to_string(gReplay.Index + 1) + " of " +
                 std::to_string(gCheck.Cases().size()) + ":\n" + Escape(gReplay.Case.Text) + "</color>\n";
            // A replay can end in two ways: a clear frame above 0 means that the case cleared the
            // stage, 0 that its full length went by without a clear.
            if (gReplay.Done)
                T += gReplay.ClearFrame > 0 ? "cleared on frame " + std::to_string(gReplay.ClearFrame) + "\n"
                                            : "not cleared after " + std::to_string(frame_) + " frames\n";
            T += "n next case, r play again\n";
        } else if (cleared_) {
            T += "<color=#FFD93D>cleared after " + std::to_string(clearFrame_) + " frames, " +
                 std::to_string(lines_) + " line(s)\nv checks them, k keeps them as the solution</color>\n";
        } else {
            T += std::to_string(Colors ? Colors->ChildCount() : 0) + " piece(s) left, " +
                 std::to_string(lines_) + " line(s)\n";
        }
        T += CheckText();
        T += Escape(status_);
        Status->SetText(T);
    }

    // The order of the tests matters: a running check hides older results, and no check at all
    // gives no text. Only then do the passed message or the list of problems apply.
    static std::string CheckText() {
        if (gCheck.Running()) return "<color=#A9B4C8>checking ...</color>\n";
        if (!gCheck.Finished()) return "";
        if (gCheck.Passed())
            return "<color=#3CC58A>check passed: no dot clears it; late, slower and moved lines clear "
                   "it</color>\n";
        std::string T = "<color=#FF8A65>check failed:</color>\n";
        for (const std::string& P : gCheck.Problems()) T += "- " + Escape(P) + "\n";
        return T;
    }

    // The pointer as the game's 640 x 1136 screen sees it: the board is the left 640 x 1136 of the
    // editor's 960 x 1136 output, at the same scale.
    static glm::vec2 GamePixels(glm::vec2 P) {
        // Makes recorded positions independent of the window's size. In a window 1920 pixels wide
        // the factor is 960 / 1920 = 0.5, so (800, 600) is stored as (400, 300). The max keeps a
        // width of 0 from dividing by zero.
        const float K =
            static_cast<float>(EditorScene::Width) / static_cast<float>(std::max(1, lf::Screen::Width()));
        return P * K;
    }

    // Every change of the primary pointer, as the line drawer sees it.
    void Record() {
        // Nothing is added after the clear, so the touches end with the clearing frame at the
        // latest. A press has to be seen first: a button already down when the stage starts gives
        // no "moved" entry. A held button adds one in each frame, even with the pointer at rest.
        if (cleared_) return;
        const glm::vec2 P = GamePixels(lf::Input::MousePosition());
        const char* Phase = nullptr;
        if (lf::Input::GetMouseButtonDown(0)) {
            Phase = "began";
            held_ = true;
            ++lines_;
        } else if (held_ && lf::Input::GetMouseButtonUp(0)) {
            Phase = "ended";
            held_ = false;
        } else if (held_ && lf::Input::GetMouseButton(0)) {
            Phase = "moved";
        }
        if (Phase) touches_.push_back({{"frame", frame_}, {"phase", Phase}, {"x", P.x}, {"y", P.y}});
    }

    lf::Json Solution() const {
        lf::Json J;
        J["touches"] = touches_;
        return J;
    }

    bool waiting_ = false, cleared_ = false, held_ = false;
    int frame_ = 0, clearFrame_ = 0, lines_ = 0;
    // Made an array from the start, so that a run without a touch gives an empty list and not null
    // under "touches".
    lf::Json touches_ = lf::Json::array();
    std::string status_;
};

// The camera of both editor scenes: the game's own in-game camera (centred on the origin, the game's
// camera size) drawing into the left 640 x 1136 of the 960 x 1136 output, so a screen pixel of the board
// is the same world point as in the game; the panel fills the rest.
lf::Camera* AddCameraAndBoard() {
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->OrthographicSize = InGameScene::CameraSize;
    camera->IsMainCamera = true;
    camera->BackgroundColor = Color::FromHex(0x0C1222);
    // The camera draws into 640 / 960, two thirds, of the output's width, the part that
    // PointerOnBoard accepts.
    camera->Viewport.Width = static_cast<float>(EditorScene::Width - EditorScene::PanelWidth) /
                             static_cast<float>(EditorScene::Width);
    SceneObject* boardBg = SceneObject::Create("BoardBackground");
    boardBg->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    boardBg->GetTransform().SetLocalScale(
        glm::vec3(kBoardHalfWidth * 2.0f, InGameScene::CameraSize * 2.0f, 1.0f));
    auto* bg = boardBg->AddComponent<lf::SpriteRenderer>();
    bg->SetSprite(lf::render::SpriteLibrary::Get("square"));
    bg->SetColor(Color::FromHex(0x17203A));
    // Lies below the grid's -20, which in turn lies below the objects.
    bg->SortingOrder = -30;
    return camera;
}

// Runs twice for each play-test. The first pass settles what is carried over from earlier runs and
// builds no stage play; the second finds gStageNow set and adds the stage builder and the line
// drawer.
void BuildPlay(lf::Scene&) {
    AddCameraAndBoard();

    SceneObject::Create("Managers")->AddComponent<TQGameManager>();
    const InGameScene::StageObjects objects = InGameScene::CreateStageObjects(true, true);
    // Has to be added before AddPlay is called: its first activation puts the tables and the stage
    // in place, and the components created after it read them when they start.
    auto* play = objects.Stage->AddComponent<PlayController>();
    play->Generator = objects.Generator;
    play->Colors = objects.Colors;
    // Reads the flag and clears it in one go, so the next load of the play scene, whoever asks for
    // it, starts as a first pass again.
    play->HoldsStage = std::exchange(gStageNow, false);
    if (!play->HoldsStage) {  // a new run: nothing started or cleared yet
        gPlayStartFrame = 0;
        // A requested case uses up its request here and becomes the active replay, keeping the
        // solution and check it belongs to. Any other run starts clean, since an old clear would
        // no longer describe it.
        if (std::exchange(gReplay.Requested, false)) {
            gReplay.Active = true;  // the last solution and its check stay
        } else {
            gReplay = Replay{};
            gLastClearFrame = 0;
            gLastSolution = nullptr;
            gCheck.Reset();
        }
    } else {
        // As the game's in-game scene: the stage builder, then the line drawer.
        play->Draw = InGameScene::AddPlay(objects);
    }

    lf::ui::Canvas* root = UiKit::Root("Panel", 10);
    SceneObject* panel =
        UiKit::Box(&root->Object(), "Side", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {EditorScene::PanelWidth, 0});
    UiKit::AddImage(panel, "", Color::FromHex(0x1E2940));
    SceneObject* status = UiKit::Box(panel, "Status", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-32, 1100});
    lf::ui::Label* statusLabel = UiKit::AddLabel(status, "", 18, Color::FromHex(0xEAF6FF));
    statusLabel->Alignment = lf::render::TextAlign::UpperLeft;
    play->Status = statusLabel;
}

// Draws a line every half unit and the whole units brighter, which is coarser than the model's
// default snapping step of 0.1. Steps of 0.5 are exact in floating point. fmod keeps the sign,
// -2.5 giving -0.5, hence fabs before the comparison.
void AddGrid(SceneObject* root) {
    const Color Minor(1.0f, 1.0f, 1.0f, 0.05f), Major(1.0f, 1.0f, 1.0f, 0.12f);
    const float H = InGameScene::CameraSize;
    for (float x = -3.0f; x <= 3.01f; x += 0.5f) {
        auto* l = AddLine(root, "GridX", std::fabs(std::fmod(x, 1.0f)) < 0.01f ? Major : Minor, 0.015f, -20);
        l->SetPositions({{x, -H, 1.0f}, {x, H, 1.0f}});
    }
    for (float y = -5.5f; y <= 5.51f; y += 0.5f) {
        auto* l = AddLine(root, "GridY", std::fabs(std::fmod(y, 1.0f)) < 0.01f ? Major : Minor, 0.015f, -20);
        l->SetPositions({{-kBoardHalfWidth, y, 1.0f}, {kBoardHalfWidth, y, 1.0f}});
    }
}

// Loads the context before anything is drawn, because the ball colours and the panel's title come
// from it. The objects of the document are not created here but in the controller's first frame.
void Build(lf::Scene&) {
    LoadContext();
    lf::Camera* camera = AddCameraAndBoard();

    SceneObject* grid = SceneObject::Create("Grid");
    AddGrid(grid);

    const InGameScene::StageObjects objects = InGameScene::CreateStageObjects(false, false);
    auto* controller = objects.Stage->AddComponent<EditorController>();
    controller->Generator = objects.Generator;
    controller->Colors = objects.Colors;
    controller->Gimmicks = objects.Gimmicks;
    controller->Hints = objects.Hints;
    controller->GridRoot = grid;
    controller->Camera = camera;
    // A child of the stage object and not of the three containers, which Rebuild empties;
    // otherwise the frame would vanish with the first change.
    controller->Outline = AddLine(objects.Stage, "Selection", Color::FromHex(0xFFD93D), 0.04f, 40);

    // The side panel.
    lf::ui::Canvas* root = UiKit::Root("Panel", 10);
    SceneObject* panel =
        UiKit::Box(&root->Object(), "Side", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {EditorScene::PanelWidth, 0});
    UiKit::AddImage(panel, "", Color::FromHex(0x1E2940));
    SceneObject* title = UiKit::Box(panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {-32, 86});
    lf::ui::Label* titleLabel = UiKit::AddLabel(title, "", 24, Color::FromHex(0xEAF6FF), true);
    titleLabel->Alignment = lf::render::TextAlign::UpperLeft;
    SceneObject* fields = UiKit::Box(panel, "Fields", {0, 1}, {1, 1}, {0.5f, 1}, {0, -104}, {-32, 150});
    lf::ui::Label* fieldsLabel = UiKit::AddLabel(fields, "", 22, Color::FromHex(0xEAF6FF), true);
    fieldsLabel->Alignment = lf::render::TextAlign::UpperLeft;
    // The field rows, between the header and the shortcuts.
    constexpr float kRowsTop = 168.0f, kRowsBottom = 200.0f;
    SceneObject* rows = UiKit::Box(panel, "FieldRows", {0, 0}, {1, 1}, {0.5f, 1}, {0, -kRowsTop},
                                   {-24, -(kRowsTop + kRowsBottom)});
    controller->RowsHeight = static_cast<float>(EditorScene::Height) - kRowsTop - kRowsBottom;
    // Forty rows cover the longest Cup: seven general fields and 27 parameters make 34. They start
    // hidden, and UpdateRows sets their place, height and font, so the sizes given here are only
    // starting values.
    for (int I = 0; I < 40; ++I) {
        EditorController::FieldRow R;
        SceneObject* row = UiKit::Box(rows, "Field", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 28});
        R.Row = row;
        R.Plate = UiKit::AddImage(row, "rounded_rect", Color(0.0f, 0.0f, 0.0f, 0.0f));
        SceneObject* name = UiKit::Box(row, "Name", {0, 0}, {0.56f, 1}, {0, 0.5f}, {8, 0}, {-8, 0});
        R.Name = UiKit::AddLabel(name, "", 17, Color::FromHex(0xA9B4C8));
        R.Name->Alignment = lf::render::TextAlign::MiddleLeft;
        R.Name->BestFit = true;
        R.Name->MinFontSize = 9;
        SceneObject* box = UiKit::Box(row, "ValueBox", {0.56f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-4, -4});
        R.ValueBox = UiKit::AddImage(box, "rounded_rect", Color::FromHex(0x141C30));
        SceneObject* value = UiKit::Box(box, "Value", {0, 0}, {1, 1}, {0, 0.5f}, {8, 0}, {-12, 0});
        R.Value = UiKit::AddLabel(value, "", 17, Color::FromHex(0xEAF6FF));
        R.Value->Alignment = lf::render::TextAlign::MiddleLeft;
        R.Value->BestFit = true;
        R.Value->MinFontSize = 9;
        row->SetActive(false);
        controller->Rows.push_back(R);
    }
    SceneObject* status = UiKit::Box(panel, "Status", {0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-32, 200});
    lf::ui::Label* statusLabel = UiKit::AddLabel(status, "", 14, Color::FromHex(0xEAF6FF));
    statusLabel->Alignment = lf::render::TextAlign::LowerLeft;
    controller->Title = titleLabel;
    controller->FieldsText = fieldsLabel;
    controller->Status = statusLabel;
}

}  // namespace

// Keeps the model's address, so the model has to live as long as the scenes are used. The scene
// names are tested first, so a second call switches to another model without registering the
// scenes twice.
void EditorScene::Register(EditorModel& Model) {
    gModel = &Model;
    PieceTemplates::Register();
    GimmickTemplates::Register();
    RigLibrary::RegisterAll();  // the pieces' fusion splash: a fused pair leaves the board when it ends
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
    if (!lf::SceneManager::HasScene(PlayName)) lf::SceneManager::RegisterScene(PlayName, BuildPlay);
}

// Null until a play-test clears, and null again as soon as a new run begins; showing a failing
// case keeps it.
const lf::Json& EditorScene::LastSolution() {
    return gLastSolution;
}

int EditorScene::LastClearFrame() {
    return gLastClearFrame;
}

std::uint64_t EditorScene::PlayStartFrame() {
    return gPlayStartFrame;
}

// Pairs the document as it stands now with the touches of the last clearing run. The context is
// read again so that the check works with the folder's present values. False means that nothing
// was started, with the reason in Error.
bool EditorScene::StartCheck(std::string& Error) {
    if (gModel == nullptr || gLastSolution.is_null() || gLastClearFrame == 0) {
        Error = "clear the stage first: only a clearing run can be checked";
        return false;
    }
    if (gCheck.Running()) {
        Error = "a check is running already";
        return false;
    }
    LoadContext();
    return gCheck.Start(gModel->ToText(), gLastSolution, gContext, Error);
}

const StageCheck& EditorScene::Check() {
    return gCheck;
}

bool EditorScene::PollCheck(bool Wait) {
    return gCheck.Poll(Wait);
}

// The request is filled in before the load, because BuildPlay reads it. The case is copied, so the
// replay does not depend on the check's list afterwards. An index past the end does nothing, and a
// replay already running is replaced.
void EditorScene::ShowCase(std::size_t Index) {
    if (Index >= gCheck.Cases().size()) return;
    gReplay = Replay{};
    gReplay.Requested = true;
    gReplay.Index = Index;
    gReplay.Case = gCheck.Cases()[Index];
    gReplay.Length = gReplay.Case.What == CheckCase::Kind::Dot ? dots::Frames : verify::kSolutionFrames;
    gStageNow = false;
    lf::SceneManager::LoadScene(PlayName);
}

// Requested counts too, which covers the time between ShowCase and the building of the play scene.
bool EditorScene::Replaying() {
    return gReplay.Active || gReplay.Requested;
}

bool EditorScene::ReplayDone() {
    return gReplay.Active && gReplay.Done;
}

// Turns an engine frame into the script's count: with a start at 500, frame 501 feeds script frame
// 1, while 500 and earlier are ignored. Nothing is fed before StartReplay has made the script, or
// while the start frame is still 0.
void EditorScene::FeedReplay(std::uint64_t Frame) {
    if (!gReplay.Active || !gReplay.Script || gPlayStartFrame == 0 || Frame <= gPlayStartFrame) return;
    gReplay.Script->Feed(Frame - gPlayStartFrame);
}

// An empty result means that the document has no file yet; MakeHints and SaveSolution test for it
// before touching the disk.
std::string SolutionPath(const EditorModel& Model) {
    if (Model.FilePath().empty()) return "";
    const std::filesystem::path Stage(Model.FilePath());
    // content/stages/0007.json -> content/solutions/0007.json
    return (Stage.parent_path().parent_path() / "solutions" / Stage.filename()).string();
}

bool SaveSolution(const EditorModel& Model, const lf::Json& Solution, std::string& Error) {
    const std::string File = SolutionPath(Model);
    if (File.empty()) {
        Error = "save the stage first: the solution goes beside it";
        return false;
    }
    // Also turns away the null value that stands for no clearing run. The lookup comes after the
    // contains test because a constant Json cannot add a missing key. An empty touch list is
    // refused as well, and the file on disk stays as it was.
    if (!Solution.is_object() || !Solution.contains("touches") || Solution["touches"].empty()) {
        Error = "no play-test has cleared the stage yet";
        return false;
    }
    const lf::io::Status S = lf::io::Files::WriteAtomic(File, Solution.dump() + "\n");
    if (!S) {
        Error = "cannot write " + File + ": " + S.Error();
        return false;
    }
    return true;
}

}  // namespace editor
