#pragma once
// Single-stage runs of the game program: `linefuse --headless --stage LEVEL:STAGE` plays one stage of the
// master data, `--stage-file FILE` a stage document from disk (as the stage given by --stage, or 1:1),
// after the normal start-up; the title is skipped.
//
// The stage's own frames are counted from its first frame, the frame in which the board is built: with
// --input the scripted touches play it (script frame 1 is that frame), --frames N gives it N frames of
// play and --screenshot-frame N pictures its N-th frame, however many frames start-up took. (The program
// therefore gives the input file to the run, not to the headless driver: Install reads
// options.InputFile; the feeder it installs replaces the driver's.) The stage starts on a whole physics
// step (the scene load empties the fixed-step accumulator, lf::Time), so the same touches play the same
// steps in every run, in the verifier's trials (verify::PlayTrial) and in the editor's play-test.
//
// Start-up frames are not counted, but bounded: a run whose start-up has not reached the stage after
// MaxStartupFrames frames, or whose start-up stopped at a popup that nothing in the run can answer (the
// master data could not be loaded, a forced update), ends without playing it.
//
// The run ends at the clear (or after the stage's --frames frames); the program then prints, after the
// report line, "cleared after N frames" (N: the frame of the clear, counted like the script's frames)
// and exits with 0, or "not cleared" and exits with 3 (1 when the stage never started). The headless
// report gains "stageCleared", "stageFrames" (frames of the stage that ran) and, on a clear, "clearFrame".
//
// The program calls Install before the run, steps frames while WantsFrame, and calls Finish after it:
//
//   const StageRunner::Mode mode = StageRunner::Install(options);
//   if (mode == StageRunner::Mode::Failed) return 2;   // the message is on stderr
//   for (std::uint64_t n = 0; StageRunner::WantsFrame(options.Frames, n); ++n) ... one frame ...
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
    // Loads the requested stage into the game state holder, opens the "InGame" scene (the load lands at
    // the end of the current frame) and starts watching for the clear. Called once master data is loaded.
    // False (the run is ended, message on stderr) when the stage does not exist.
    static bool Start();
    // Whether the run wants another frame: always during start-up (up to MaxStartupFrames frames, counted
    // by the caller in `startupFrames`, unless start-up stopped for good), then until the stage has run
    // `frames` frames. False when no run is installed.
    static bool WantsFrame(int frames, std::uint64_t startupFrames);
    // Prints the outcome on stdout and returns the exit code (0 cleared, 3 not cleared, 2 no such stage,
    // 1 the stage was never started; the reason on stderr).
    static int Finish();

    static bool IsStageStarted();
    // Frames run since the stage's first frame (after the first frame: 1); 0 before the stage started.
    static std::uint64_t StageFrames();
    static bool IsInstalled();
    static bool IsCleared();
    static std::uint64_t ClearFrame();
    // Back to the state before Install (tests).
    static void Reset();

    static constexpr int ExitCleared = 0;
    static constexpr int ExitNotCleared = 3;
    static constexpr int ExitNoStage = 2;
    static constexpr int ExitNotStarted = 1;
    // Frames that start-up may take before the stage (at about 50,000 frames per second of a release
    // build waiting on the network: over a minute and a half).
    static constexpr std::uint64_t MaxStartupFrames = 5'000'000;
};
