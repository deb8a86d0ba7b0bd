#pragma once
// The popup kinds and their templates ("Prefabs/Popup/" + name).
#include <string>

enum class Popup {
    Shadow = 0,     // "PopupShadow": the dimming background behind every popup
    Common = 1,     // "PopupS": message popup (title, description, buttons)
    CommonBtn = 2,  // "PopupS-Btn": message popup whose OK button carries a caption
    Result = 3,     // "PopupResult"
    Hint = 4,       // "PopupHint"
    Lang = 5,       // "PopupLang"
    Share = 6,      // "PopupShare"
    Ad = 7,         // "PopupAd"
    Telop = 8,      // "Telop": animated banner text shown inside a popup
};

struct PopupExt {
    static constexpr int COUNT = 9;
    // Template names indexed by the kind's value.
    static const std::string Names[COUNT];
    // ResourcesData::PopupPath + the template name. A value outside 0..8 is a caller's index error: it is
    // logged and gives an empty path, which names no template.
    static std::string ObtainPath(Popup value);
    static std::string ObtainPath(int value);
};
