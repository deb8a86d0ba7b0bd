#pragma once
// Moving the touch points of a solution at random, to tell a sound solution from one that only a
// pixel-perfect hand could draw. Every touch point moves by its own offset, uniform in the disc of radius
// Radius world units; the offsets are applied in world space through the in-game camera and turned back
// into screen pixels (at the default 640 x 1136 screen, 0.1 units are 10 pixels).
//
// The draws are reproducible on every standard library: the generator is std::mt19937_64, whose output
// the C++ standard defines, seeded with TrialSeed(seed, stage, trial), and its raw output is turned into
// numbers in [0, 1) here (the top 53 bits times 2^-53), never by a standard distribution. For touch i, in
// the script's order, two numbers u, v are drawn: angle 2 pi u, distance Radius * sqrt(v).
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/ScriptedInput.h"

namespace lf {
class Camera;
}

namespace perturbation {

constexpr float Radius = 0.1f;  // world units

// The generator seed of one trial (trial from 1) of a stage (its global number): SplitMix64 steps over
// the run's seed, the stage and the trial, so nearby inputs give unrelated seeds.
std::uint64_t TrialSeed(std::uint64_t seed, int stage, int trial);

// `count` offsets in world units, each within `radius` of the origin.
std::vector<glm::vec2> Offsets(std::size_t count, std::uint64_t trialSeed, float radius = Radius);

// The script with touch i moved by offsets[i] in world space under `camera` (frames, phases and fingers
// kept). `offsets` holds one offset per touch.
lf::ScriptedInput Apply(const lf::ScriptedInput& script, const std::vector<glm::vec2>& offsets,
                        const lf::Camera& camera);

}  // namespace perturbation
