#pragma once
// The templates of the pieces and the still scenery of a stage:
//   "Prefabs/Colors/Ball", "Prefabs/Colors/Triangle", "Prefabs/Colors/Square"   coloured pieces: a sprite,
//       a dynamic continuous-collision body with one shape of unit size (the stage sets the scale),
//       PlayerObject (fusion), GravityObject (held until the first line) and ColorPresenter;
//   "Prefabs/Gimmicks/Block"   a still unit box (the stage sets colour, rotation and scale);
//   "Prefabs/Gimmicks/Cup"     three still walls "WallTop" (the floor plate), "WallLeft", "WallRight";
//   "Prefabs/Hints/HintLine"   a dashed stroke drawn at the hint's length and thickness.
// The moving scenery ("MoveBlock", "Seesaw", "BeltConveyor", "BeltConveyorHook") comes from
// GimmickTemplates.
class PieceTemplates {
  public:
    static constexpr const char* BallPath = "Prefabs/Colors/Ball";
    static constexpr const char* TrianglePath = "Prefabs/Colors/Triangle";
    static constexpr const char* SquarePath = "Prefabs/Colors/Square";
    static constexpr const char* BlockPath = "Prefabs/Gimmicks/Block";
    static constexpr const char* CupPath = "Prefabs/Gimmicks/Cup";
    static constexpr const char* HintLinePath = "Prefabs/Hints/HintLine";

    // Sorting orders of the board's layers (lines draw at 10, splashes at 20).
    static constexpr int GimmickOrder = 2;
    static constexpr int HintOrder = 4;
    static constexpr int PieceOrder = 6;

    // Piece shape tuning (ours): friction and bounce of the piece shapes.
    static constexpr float PieceFriction = 0.5f;
    static constexpr float PieceBounciness = 0.05f;

    // Registers the templates and the tags they use (idempotent).
    static void Register();
};
