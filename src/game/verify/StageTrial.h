#pragma once
// One play of one stage, in this process, on a fresh headless engine (so nothing may be running: no other
// lf::app::App exists during the call). The stage is played exactly as `linefuse --headless --stage-file
// DOCUMENT --stage L:S --input SCRIPT` plays it: the engine of StageSandbox, then StageRunner loads the
// document as stage L:S and starts it on a whole physics step (the scene load empties the fixed-step
// accumulator); script frame 1 is the frame in which the board is built, and the clear is counted in
// those frames, so the frames that ran before the stage do not matter. The
// script may be moved first (Perturbation), once the in-game camera exists. Frames last 1/60 s.
//
// The game may write its private data folder: set lf::io::Paths::SetDataDir to a scratch folder first.
#include <cstdint>
#include <optional>
#include <string>

#include "game/verify/ContentFolder.h"
#include "platform/input/ScriptedInput.h"

namespace verify {

struct TrialSetup {
    const ContentFolder* Content = nullptr;
    const ContentStage* Stage = nullptr;
    const lf::ScriptedInput* Script = nullptr;  // nullptr: no touches at all
    std::optional<std::uint64_t> PerturbSeed;   // move every touch point (Perturbation::TrialSeed)
    int MaxFrames = 2400;                       // counted from script frame 1
};

struct TrialResult {
    bool Cleared = false;
    int ClearFrame = 0;  // when cleared: the script frame of the clear (1 = the build frame)
    std::string Error;   // the run could not be made (then Cleared is false)
};

TrialResult PlayTrial(const TrialSetup& setup);

}  // namespace verify
