#pragma once
// The editor's scene "Editor": the board of the open document built with the game's own templates
// (through ObjectGenerator, physics frozen by a time scale of 0), a grid, the selection outline, and a
// side panel with the selected object's labelled fields, the shortcuts and a status line.
//
// Mouse: left press selects (and drags) the object under the pointer; right drag turns the selection;
// the wheel scales it. Keys (typed): 1..9 and 0 add a Ball, Triangle, Square, Block, MoveBlock, Seesaw,
// BeltConveyor, Cup, BeltConveyorHook, HintLine at the pointer; z undo, y redo, s save, g grid on/off,
// d duplicate, Backspace delete, [ and ] pick the field, Return edits it (type, Return sets, Escape
// cancels), c toggles a Cup's wall rotations.
#include <string>

namespace editor {

class EditorModel;

class EditorScene {
  public:
    static constexpr const char* Name = "Editor";
    // Output size of the editor: the game's portrait board on the left, the panel on the right.
    static constexpr int Width = 960;
    static constexpr int Height = 1136;
    static constexpr int PanelWidth = 320;

    // Registers the scene and the game's templates. The model must outlive the scene.
    static void Register(EditorModel& Model);
};

}  // namespace editor
