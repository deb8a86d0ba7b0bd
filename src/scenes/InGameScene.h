#pragma once
// The play scene "InGame": the board of the stage held by the game state holder (GIMMICK::I().StageJson),
// built on its first frame by GimmickModel, the main camera (orthographic size 5.68, widened on narrow
// screens by CustomCamera), the containers "Colors" (pieces; the clear test watches it), "Gimmicks"
// (scenery) and "Hints" (hint drawings, hidden until hint mode), line drawing (DrawLine, lines under
// "Board") and the clear watcher (GameObserver). Until the screen furniture exists, typing R reloads the
// scene (a retry: the same parsed document is built again) and H shows or hides the hints.
//
// Object names: "Main Camera", "Background", "Board", "Colors", "Gimmicks", "Hints", and "Stage" (holding
// GimmickModel, ObjectGenerator, DrawLine and GameObserver).
namespace lf {
class SceneObject;
}
class ObjectGenerator;
class DrawLine;

class InGameScene {
  public:
    static constexpr const char* Name = "InGame";
    static constexpr float CameraSize = 5.68f;

    // Registers the scene and the templates it builds from (piece and gimmick templates); idempotent.
    static void Register();

    // The objects a stage is built into, created in this order: "Gimmicks", "Colors", "Hints" (hidden
    // when `hideHints`), "Board" (only when `withBoard`; drawn lines go under it) and "Stage" holding the
    // ObjectGenerator that fills the three containers. The game's scene and the stage editor use it.
    struct StageObjects {
        lf::SceneObject* Gimmicks = nullptr;
        lf::SceneObject* Colors = nullptr;
        lf::SceneObject* Hints = nullptr;
        lf::SceneObject* Board = nullptr;
        lf::SceneObject* Stage = nullptr;
        ObjectGenerator* Generator = nullptr;
    };
    static StageObjects CreateStageObjects(bool hideHints, bool withBoard);
    // Play on those objects: GimmickModel (builds the held stage on its first frame), then DrawLine
    // drawing lines under "Board". Returns the line drawer.
    static DrawLine* AddPlay(const StageObjects& objects);
};
