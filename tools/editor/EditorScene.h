#pragma once
// The editor's scene "Editor": the board of the open document built with the game's own templates
// (through ObjectGenerator, physics frozen by a time scale of 0), a grid, the selection outline, and a
// side panel with the selected object's labelled fields, the shortcuts and a status line.
//
// Mouse: left press selects (and drags) the object under the pointer; right drag turns the selection;
// the wheel scales it. Keys: Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo, Ctrl+S save, Ctrl+D duplicate,
// Delete or Backspace delete; Up/Down (or [ and ]) pick the field, Return edits it (type, Return sets,
// Escape cancels; while a field is edited every typed letter is text). One-letter commands (typed, not
// with Ctrl): 1..9 and 0 add a Ball, Triangle, Square, Block, MoveBlock, Seesaw, BeltConveyor, Cup,
// BeltConveyorHook, HintLine at the pointer; z, y, s, d as with Ctrl; g grid on/off; c toggles a Cup's wall
// rotations; h replaces the hint drawings by lines along the stage's recorded solution; p play-tests.
// In the play-test, after a clear: v checks the lines as the verifier would (StageCheck), n shows the
// failing cases on the board one by one, k keeps the lines as the solution.
// The pieces show the colours of the stage's level when the document lies in a content folder.
#include <cstdint>
#include <string>

#include "platform/io/Json.h"

namespace editor {

class EditorModel;
class StageCheck;

class EditorScene {
  public:
    static constexpr const char* Name = "Editor";
    // The play-test scene: p in the editor; r or Ctrl+R restarts, e / p / Escape return, k or Ctrl+S
    // keeps the solution, v checks it, n shows the next failing case.
    static constexpr const char* PlayName = "EditorPlay";
    // Output size of the editor: the game's portrait board on the left, the panel on the right.
    static constexpr int Width = 960;
    static constexpr int Height = 1136;
    static constexpr int PanelWidth = 320;

    // Registers the scene and the game's templates. The model must outlive the scene.
    static void Register(EditorModel& Model);
    // The touches of the current (or last) play-test run, once it has cleared the stage ({"touches":
    // [{"frame", "phase", "x", "y"}]}, screen pixels of the game's 640 x 1136 screen, frame 1 = the frame the
    // board is built); null before any clear.
    static const lf::Json& LastSolution();
    // The frame of that clear, counted like the touches (as `linefuse --headless --stage-file STAGE
    // --input SOLUTION` reports it: "cleared after N frames"); 0 before any clear.
    static int LastClearFrame();
    // The engine frame at whose end the running play-test's stage started (script frame N is engine
    // frame PlayStartFrame() + N); 0 while none has started.
    static std::uint64_t PlayStartFrame();

    // The check of the last play-test that cleared (v in the play scene; StageCheck): false with the
    // reason when there is none to check or it could not start.
    static bool StartCheck(std::string& Error);
    static const StageCheck& Check();
    static bool PollCheck(bool Wait);
    // Plays failing case `Index` of the finished check again on the board (n in the play scene): the
    // play scene restarts and is fed the case's touches; a dot's place is ringed.
    static void ShowCase(std::size_t Index);
    static bool Replaying();
    static bool ReplayDone();  // the case has been played to its end or its clear
    // The program's input feeder calls this every frame: it feeds the case being shown.
    static void FeedReplay(std::uint64_t Frame);
};

// Where a stage's solution is kept: content/stages/N.json -> content/solutions/N.json.
std::string SolutionPath(const EditorModel& Model);
// Writes the solution beside the stage; false with the reason.
bool SaveSolution(const EditorModel& Model, const lf::Json& Solution, std::string& Error);

}  // namespace editor
