#pragma once
// `linefuse --headless --verify-content DIR [--verify-stages LIST] [--jobs N] [--seed N]`: proves every
// stage of a content folder playable and fair, with no content server and no network. For each stage (a
// row of DIR/tables/stage.json with its document DIR/stages/<json_id>.json and its recorded solution
// DIR/solutions/<json_id>.json, a touch script):
//   1. the recorded solution clears it within 2400 frames (60 per second);
//   2. the solution with every touch point moved by its own random offset of up to 0.1 world units
//      (Perturbation) clears it in at least 7 of 10 trials, seeded from --seed (default 1), the stage
//      number and the trial number;
//   3. with no touches at all it is not cleared within 600 frames (10 s of game time);
//   4. a dot (DotPlaces) drawn in each of up to 12 empty places spread over the board does not clear it
//      within 1200 frames: releasing the pieces is not the puzzle (a board with fewer than 12 empty places
//      fails); the places are found first, in one short play per stage;
//   5. the solution drawn 0.25, 0.5 and 1 s later, and with every stroke three times slower (TouchTiming),
//      still clears it within 2400 frames; the moved trials of 2. also start every stroke up to 0.25 s
//      earlier or later.
// Each play is one worker process (WorkerPool, up to --jobs at a time; default the processors the
// process may run on, at most 16) that plays it as a single-stage run would (StageTrial), so the frame
// counts are those of `linefuse --headless --stage-file DOCUMENT --stage L:S --input SOLUTION`. A worker
// that crashes or runs past the time limit fails its stage. The rows of the table are printed in stage
// order as stages complete, then a summary line. Exit code: 0 every stage passes, 1 some stage fails, 2 a usage error
// (no such folder, a stage number of --verify-stages that the table lacks, ...).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/verify/ContentFolder.h"

namespace lf::app {
struct Options;
}

namespace verify {

constexpr int kSolutionFrames = 2400;
constexpr int kNoTouchFrames = 600;
constexpr int kTrials = 10;
constexpr int kTrialsNeeded = 7;
constexpr std::uint64_t kDefaultSeed = 1;

struct VerifyOptions {
    std::filesystem::path Content;
    std::vector<std::pair<int, int>> Stages;  // inclusive ranges of stage numbers; empty: every stage
    int Jobs = 0;                             // 0: the processors it may run on, at most 16
    std::uint64_t Seed = kDefaultSeed;
    double TimeLimitSeconds = 0;  // per play; 0: the default (120 s)
    int DotCount = 12;            // dot places per stage (0: every empty place of the grid)
    float DotSpacing = 0.4f;      // of the grid of dot places, world units
    std::filesystem::path ReportFile;  // --verify-report: the verdicts as JSON (ReportJson); empty: none
};

struct DotClear {
    float X = 0, Y = 0;  // the place
    int Frame = 0;       // of the clear
};

// The outcome of one stage: one row of the table.
struct StageVerdict {
    int Stage = 0;
    int Level = 0;
    int JsonId = 0;
    int Lines = -1;   // strokes of the solution (touches that begin); -1: no usable solution
    int Points = -1;  // touch events of the solution
    std::optional<int> SolutionFrames;
    int PerturbedCleared = 0;
    int PerturbedPlayed = 0;           // trials that were played (kTrials unless there is no usable solution)
    std::optional<int> NoTouchFrames;  // the frame of a clear without touches
    bool NoTouchPlayed = false;
    int DotPlaces = -1;  // empty places the board has (-1: not looked for)
    int DotsPlayed = 0;
    int DotsHeld = 0;  // dot plays that did not clear
    std::vector<DotClear> DotClears;
    int LatePlayed = 0;
    int LateCleared = 0;
    std::vector<int> LateFailed;  // the delays (frames) after which it did not clear
    std::vector<int> PerturbedFailed;  // the moved trials (from 1) that did not clear
    bool SlowPlayed = false;
    std::optional<int> SlowFrames;      // the frame of the slow play's clear
    std::vector<std::string> Problems;  // empty: the stage passes
    bool Passed() const { return Problems.empty(); }
};

// The table: a header line, then Row(v) for each stage.
std::string TableHeader();
std::string TableRow(const StageVerdict& v);

// Verifies and prints the table and the summary on stdout (messages on stderr). Returns the exit code.
// Must run before any engine exists in this process (it forks its workers).
int RunContentVerifier(const VerifyOptions& options, std::vector<StageVerdict>* verdicts = nullptr);

// The verdicts for tools (the editor's check): {"seed": N, "stages": [{"stage", "level", "jsonId",
// "passed", "problems": [text], "frames" (when the solution cleared), "dotsPlayed", "dotClears":
// [{"x", "y", "frame"}], "lateFailed": [frames of delay], "slowFailed", "perturbedFailed": [trials],
// "noTouchClears"}]}.
std::string ReportJson(const std::vector<StageVerdict>& verdicts, std::uint64_t seed);

// From the program's options (--verify-content, --verify-stages, --jobs, --seed, --verify-time-limit).
VerifyOptions FromProgramOptions(const lf::app::Options& options);

}  // namespace verify
