#pragma once
// The debug menu: its main list and the builders of the sub-lists (player data, time with the manual
// time list, stages, reset, display settings). Labels are fixed Japanese texts for testers.
//
// Create(Parent) instantiates a DebugList under Parent, adds a DebugMenuRoot to it, builds the main list
// and hides the footer banner. Every sub-list is a new DebugList window under the menu root, drawn over
// the main list; its close button removes only that window. The main list's close button runs
// CloseDebugMenu, which shows the footer banner again (when it was showing when the menu opened) and
// destroys the menu.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/entities/StageState.h"
#include "data/master/TQTimeUtil.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
}
class DebugList;

class DebugMenuRoot : public lf::Component {
  public:
    static inline const std::string DebugListTemplatePath = "Prefabs/Debug/DebugList";
    static inline const std::string DebugListItemTemplatePath = "Prefabs/Debug/DebugListItem";
    static inline const std::string DebugListEditableItemTemplatePath = "Prefabs/Debug/DebugListEditableItem";
    static inline const std::string DebugListInputItemTemplatePath = "Prefabs/Debug/DebugListInputItem";

    // The units of the manual time rows, in row order.
    enum class TimeField { Year, Month, Day, Hour, Minute, Second };

    lf::Handle<::DebugList> DebugList;  // the main list (on the same object)

    // Opens the menu under Parent; nullptr when the list template is missing.
    static DebugMenuRoot* Create(lf::SceneObject* Parent);
    void CloseDebugMenu();

    // ---- sub-lists (each opens a new window and returns it) ----
    ::DebugList* OpenPlayerDataList();
    ::DebugList* OpenTimeList();
    ::DebugList* OpenManualTimeList();
    ::DebugList* OpenStageList();
    ::DebugList* OpenResetList();
    ::DebugList* OpenDisplaySettingsList();

    // ---- the actions behind the rows ----
    // "日本語" ... "韓国語"; the Japanese name for a value outside 0..4.
    static std::string LanguageName(std::int32_t Language);
    // Language + Step, wrapping within 0..4.
    static std::int32_t StepLanguage(std::int32_t Language, int Step);
    // A volume moved by Step (±0.05), kept within 0..1 and to whole hundredths.
    static float StepVolume(float Volume, float Step);
    // The shortest text that reads back as the same float ("0.95", "1", "0").
    static std::string VolumeText(float Volume);
    // Date moved by Delta units of Field; a month or year step that lands past the end of a month ends
    // on its last day (31 January + 1 month = 28 or 29 February).
    static TQTimeUtil::DateTime StepTime(TQTimeUtil::DateTime Date, TimeField Field, int Delta);
    // Moves the game clock so that it reads Target (adds Target - GetNow() to the server offset).
    static void SetGameTime(TQTimeUtil::DateTime Target);
    // Makes sure every level and stage of the master data has a player record (looking each up creates
    // missing visible ones), then sets every player level and stage to State. Saves nothing itself.
    static void UnlockAllStages(StageState State);
    // Empties the player level and stage tables (memory and database), opens the first level again and
    // saves the player data.
    static void ResetStages();
    // "ON" / "OFF".
    static std::string SwitchText(bool Value);

    // While the menu is open, taps on it must not draw lines on a board below: drawing stays off, and
    // comes back as it was when the menu closes in the scene it was opened in.
    void OnFrame() override;
    void OnDestroy() override;

  private:
    ::DebugList* OpenSubList(const std::string& Heading);
    void BuildMainList();
    bool bannerWasVisible_ = false;
    bool couldDraw_ = true;
    std::size_t openedInScene_ = 0;  // LoadedScenes().size() when opened
};
