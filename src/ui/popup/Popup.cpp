/*
 * Turns a popup kind into the path of its template by indexing a name table.
 */
#include "ui/popup/Popup.h"

#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"

// The order must follow the enum values, since the kind is the index: Popup::Result is 3 and picks
// "PopupResult".
const std::string PopupExt::Names[PopupExt::COUNT] = {"PopupShadow", "PopupS",    "PopupS-Btn",
                                                      "PopupResult", "PopupHint", "PopupLang",
                                                      "PopupShare",  "PopupAd",   "Telop"};

std::string PopupExt::ObtainPath(Popup value) {
    return ObtainPath(static_cast<int>(value));
}

std::string PopupExt::ObtainPath(int value) {
    if (value < 0 || value >= COUNT) {
        TQAdvancedDebugLog::LogError("PopupExt.ObtainPath: index " + std::to_string(value) +
                                     " is outside the popup kinds 0..8");
        return std::string();
    }
    return ResourcesData::PopupPath + Names[value];
}
