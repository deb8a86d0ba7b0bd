#pragma once
// The stage select scene "StageSelect": the level picture behind everything, a header (back button, the
// level's label plate with its number, the cleared-stage count with the star) inside the safe area, and
// the stage list (StageSelectScrollRect) below it, one CellStage per stage. Also registers the cell
// template "Prefabs/UI/Cell/CellStage" with its entry clip "CellStageShow".
//
// Object names: "Main Camera", "StageSelectCanvas", "Background", "Header", "BtnBack", "LevelLabel",
// "StageList", "Content", "Presenter" (StageSelectPresenter).
class StageSelectScene {
  public:
    static constexpr const char* Name = "StageSelect";

    // Registers the scene and the cell template; idempotent.
    static void Register();
    // Registers (or replaces) only the cell template.
    static void RegisterCellTemplate();
};
