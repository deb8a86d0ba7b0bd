#pragma once
// The game as far as playing stages needs it, on a headless engine, without the start-up: no database, no
// content server, no network. Open registers the in-game scene with its piece, gimmick, popup and rig
// templates, starts a small scene holding the application manager (whose start-up finds no data manager
// and stops there), adds the data manager and fills its in-memory model from a content folder: the stage
// rows, the documents that could be read, the level colours and every parameter ("line_width", ...), then
// builds the dictionaries. Nothing is loaded yet: a stage starts when the game state holder gets a stage
// (GIMMICK::I().LoadStageText, SVC::Stage().CurrentLevel / CurrentStageId) and "InGame" is loaded, as the
// stage select screen does, or through StageRunner.
//
//   lf::io::Paths::SetDataDir(scratch);        // the game may save there; never the player's folder
//   lf::app::HeadlessDriver driver({.Dt = 1.0f / 60.0f});
//   std::string error;
//   if (!StageSandbox::Open(driver, content, error)) ...
//
// The driver must be fresh (frame 0, no scene started); Open steps it a few frames.
#include <string>

#include "app/verify/ContentFolder.h"

namespace lf::app {
class HeadlessDriver;
}

class StageSandbox {
  public:
    static constexpr const char* StartSceneName = "StageSandbox";

    // False with `error` when the engine did not come up as expected.
    static bool Open(lf::app::HeadlessDriver& driver, const ContentFolder& content, std::string& error);
};
