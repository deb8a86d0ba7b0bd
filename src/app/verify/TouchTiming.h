#pragma once
// Drawing a recorded solution at a person's pace rather than at the recorder's: later, slower, or with
// every stroke started a little early or late. A stroke is one finger's touch from "began" to "ended" (or
// "canceled"), with the moves and stationary entries in between.
//
// Retime moves stroke i to begin `shifts[i]` frames later (negative: earlier) and stretches the time
// inside every stroke by `slowdown` (a touch `d` frames after its stroke began comes `d * slowdown` frames
// after the new beginning). Two rules keep the script one a hand could play: a stroke never begins before
// frame 1, and never before the same finger's previous stroke has ended (it then begins on the frame after
// that end). Entries of a finger that is not down (stationary entries between strokes) are left out: they
// do nothing. Positions, phases and fingers are kept.
//
// The jitter of a stroke's start is drawn like the perturbation's offsets: std::mt19937_64 (its output
// fixed by the C++ standard), seeded from the trial's seed, raw output turned into [0, 1) here; stroke i
// takes floor(u * (2 * limit + 1)) - limit, an integer from -limit to +limit.
#include <cstdint>
#include <vector>

#include "platform/input/ScriptedInput.h"

namespace timing {

constexpr int FramesPerSecond = 60;
// The later starts of the lateness checks (0.25, 0.5 and 1.0 s).
constexpr int LateFrames[] = {15, 30, 60};
// How much slower the slow check draws each stroke.
constexpr int Slowdown = 3;
// The largest shift of a stroke's start in the moved trials (0.25 s either way).
constexpr int JitterFrames = 15;

struct Stroke {
    int Finger = 0;
    std::uint64_t Begin = 0;  // frame of "began"
    std::uint64_t End = 0;    // frame of "ended" / "canceled"; Begin when the script leaves it down
    std::vector<std::size_t> Touches;  // indices into the script's touches, in frame order
};

// The strokes of a script, in the order they begin (ties: the script's order).
std::vector<Stroke> Strokes(const lf::ScriptedInput& script);

// See above. `shifts` holds one shift per stroke of Strokes(script); missing ones are 0.
lf::ScriptedInput Retime(const lf::ScriptedInput& script, const std::vector<int>& shifts, int slowdown = 1);

// Every touch `frames` later.
lf::ScriptedInput Delayed(const lf::ScriptedInput& script, int frames);

// Every stroke drawn `slowdown` times slower, each beginning when it was recorded to (or when the one
// before it has ended).
lf::ScriptedInput Slowed(const lf::ScriptedInput& script, int slowdown = Slowdown);

// `count` start shifts of up to `limit` frames either way for the trial seed (Perturbation::TrialSeed).
std::vector<int> StartJitter(std::size_t count, std::uint64_t trialSeed, int limit = JitterFrames);

}  // namespace timing
