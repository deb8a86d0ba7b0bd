#pragma once
// Single-stage runs of the game program: `linefuse --headless --stage LEVEL:STAGE` plays one stage of the
// master data, `--stage-file FILE` a stage document from disk (as the stage given by --stage, or 1:1),
// after the normal start-up; the title is skipped. With --input the scripted touches play it, timed from
// the stage's first frame (script frame 1 is the frame in which the board is built), so the time that
// start-up takes does not matter; the program therefore gives the input file to the run, not to the
// headless driver (Install reads options.InputFile; the feeder it installs replaces the driver's). The run
// ends at the clear (or after --frames frames); the program then prints, after the report line,
// "cleared after N frames" (N: the frame of the clear, counted like the script's frames) and exits with 0,
// or "not cleared" and exits with 3. The headless report gains "stageCleared" and, on a clear,
// "clearFrame".
//
// The program calls Install before the run and Finish after it:
//
//   const StageRunner::Mode mode = StageRunner::Install(options);
//   if (mode == StageRunner::Mode::Failed) return 2;   // the message is on stderr
//   ... the run ...
//   if (mode == StageRunner::Mode::Installed) return StageRunner::Finish();
//
// Install makes Start the data manager's hand-over once start-up is done (instead of loading "Title").
#include <cstdint>
#include <string>

namespace lf::app {
struct Options;
}

class StageRunner {
  public:
    enum class Mode { NotRequested, Installed, Failed };

    static Mode Install(const lf::app::Options& options);
    // Loads the requested stage into the game state holder, opens the "InGame" scene at the end of the
    // first frame after which the fixed physics steps leave no time over (IsFixedStepAligned; at most 120
    // frames later), so a script replays the same whatever start-up took, and starts watching for the
    // clear. Called once master data is loaded. False (the run is ended, message on stderr) when the stage
    // does not exist.
    static bool Start();
    // Whether the scaled time since start-up is a whole number of fixed steps (0.02 s).
    static bool IsFixedStepAligned();
    // Prints the outcome on stdout and returns the exit code (0 cleared, 3 not cleared, 2 no such stage).
    static int Finish();

    static bool IsInstalled();
    static bool IsCleared();
    static std::uint64_t ClearFrame();
    // Back to the state before Install (tests).
    static void Reset();

    static constexpr int ExitCleared = 0;
    static constexpr int ExitNotCleared = 3;
    static constexpr int ExitNoStage = 2;
};
