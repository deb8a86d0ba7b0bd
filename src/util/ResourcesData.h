#pragma once
// Where the game's resources live (template folders, skeletal-animation data, sound names) and how
// levels cycle through their six art sets. All paths are relative to the resource folder, without
// extension.
#include <string>

struct ResourcesData {
    static inline const std::string ColorPath = "Prefabs/Colors/";      // coloured piece templates
    static inline const std::string GimmickPath = "Prefabs/Gimmicks/";  // gimmick templates
    static inline const std::string HintPath = "Prefabs/Hints/";        // hint templates
    static inline const std::string UIPath = "Prefabs/UI/";
    static inline const std::string CellPath = "Prefabs/UI/Cell/";  // list cells
    static inline const std::string PopupPath = "Prefabs/Popup/";   // popup templates
    // Skeletal animation data (the fusion effect and the animated widgets).
    static inline const std::string SpinePath = "Spine/";

    static inline const std::string BgmCommon = "bgm_pop00";
    static inline const std::string BgmStageBase = "bgm_pop";
    static inline const std::string SeTap = "se_tap";
    static inline const std::string SePopup = "se_popup";
    static inline const std::string SeCameraShere = "se_camera_share";
    static inline const std::string SeDraw = "se_draw";
    static inline const std::string SeClear = "se_clear";
    static inline const std::string SeFusion = "se_fusion";

    static constexpr int BgmStageIdMax = 3;  // number of stage music pieces
    static constexpr int ColorIdMax = 4;     // number of piece colours

    // ((Level - 1) mod 6) + 1: levels reuse six art sets. Levels below 1 wrap the same way (0 -> 6).
    static int GetLoopLevel(int Level);
    // "Images/level_gra_NN" / "Images/level_label_NN" with NN = GetLoopLevel(Level), two digits.
    static std::string GetLevelBgPath(int Level);
    static std::string GetLevelLabelBgPath(int Level);
    // The star icon as an inline sprite of the text renderer: <sprite="icon_star" index=N>.
    static std::string GetStarIconText(int Level);
    // "bgm_pop" + ((BgmNumber mod 3) + 1) with two digits: 1 -> "bgm_pop02", 3 -> "bgm_pop01".
    static std::string GetStageBgm(int BgmNumber);
};
