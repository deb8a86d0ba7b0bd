#pragma once
// One play of one stage, in this process, on a fresh headless engine (so nothing may be running: no other
// lf::app::App exists during the call). The stage is played exactly as `linefuse --headless --stage-file
// DOCUMENT --stage L:S --input SCRIPT` plays it: the engine of StageSandbox, then StageRunner loads the
// document as stage L:S and starts it on a whole physics step (the scene load empties the fixed-step
// accumulator); script frame 1 is the frame in which the board is built, and the clear is counted in those
// frames, so the frames that ran before the stage do not matter. The script may be moved first
// (Perturbation), once the in-game camera exists. Frames last 1/60 s.
//
// Looking for places (FindPlaces set) plays no script: once the board is built (script frame 2) it takes
// the board's empty places (DotPlaces::EmptyPlaces with DotSpacing, then Spread to DotCount), answers them
// in Places and ends. A dot play (Dot set) draws the dot of DotPlaces::DotScript at that place.
//
// With EndWhenQuiet a play may end early, uncleared, once the board has settled for good after its last
// touch: no fusion under way, every dynamic body asleep, fallen below the board or held still (not moved by
// 0.0001 units between two looks 5 frames apart), and that for longer than
// the longest cycle of the moving gimmicks (they run the same way round after round, so a round that wakes
// nothing is followed only by such rounds); a kinematic body that is not a moving block or a hook keeps the
// play going to the end. (Box2D wakes a sleeping body only when something touches it.)
//
// The game may write its private data folder: set lf::io::Paths::SetDataDir to a scratch folder first.
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/verify/ContentFolder.h"
#include "platform/input/ScriptedInput.h"

namespace verify {

struct TrialSetup {
    const ContentFolder* Content = nullptr;
    const ContentStage* Stage = nullptr;
    const lf::ScriptedInput* Script = nullptr;  // nullptr: no touches at all
    std::optional<std::uint64_t> PerturbSeed;   // move every touch point (Perturbation::TrialSeed)
    int MaxFrames = 2400;                       // counted from script frame 1
    bool FindPlaces = false;                    // look for the empty places (and play nothing)
    int DotCount = 12;                          // places spread over the board (0: every place)
    float DotSpacing = 0.4f;                    // of the grid of places
    std::optional<glm::vec2> Dot;               // a dot play: its place
    bool EndWhenQuiet = false;                  // end uncleared once the board has settled for good
};

struct TrialResult {
    bool Cleared = false;
    int ClearFrame = 0;  // when cleared: the script frame of the clear (1 = the build frame)
    std::string Error;   // the run could not be made (then Cleared is false)
    int EmptyPlaces = 0;             // FindPlaces: how many the board has
    std::vector<glm::vec2> Places;   // FindPlaces: the spread ones
    int SettledFrame = 0;  // the script frame on which an EndWhenQuiet play ended early (0: it did not)
};

TrialResult PlayTrial(const TrialSetup& setup);

}  // namespace verify
