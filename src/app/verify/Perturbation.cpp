/*
 * Derives a seed per trial, draws one offset per touch from it and shifts a script by those
 * offsets. Apply needs the in-game camera, so the caller waits for the scene, and it must run once
 * per play, since a second pass would add the offsets again.
 */
#include "app/verify/Perturbation.h"

#include <cmath>
#include <numbers>
#include <random>

#include "platform/render/Camera.h"

namespace perturbation {
namespace {

std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// [0, 1) from the top 53 bits of one raw output.
double Unit(std::mt19937_64& gen) {
    return static_cast<double>(gen() >> 11) * 0x1.0p-53;
}

}  // namespace

std::uint64_t TrialSeed(std::uint64_t seed, int stage, int trial) {
    std::uint64_t s = SplitMix64(seed);
    // Mixing between the inputs keeps their roles apart: stage 1, trial 2 does not collapse into
    // stage 2, trial 1 as a plain XOR would.
    s = SplitMix64(s ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(stage)));
    return SplitMix64(s ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(trial)));
}

std::vector<glm::vec2> Offsets(std::size_t count, std::uint64_t trialSeed, float radius) {
    std::mt19937_64 gen(trialSeed);
    std::vector<glm::vec2> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * Unit(gen);
        // The square root makes the density even over the area: a quarter of the draws (v < 0.25)
        // fall within half the radius, which holds a quarter of the disc.
        const double distance = static_cast<double>(radius) * std::sqrt(Unit(gen));
        out.emplace_back(static_cast<float>(distance * std::cos(angle)),
                         static_cast<float>(distance * std::sin(angle)));
    }
    return out;
}

lf::ScriptedInput Apply(const lf::ScriptedInput& script, const std::vector<glm::vec2>& offsets,
                        const lf::Camera& camera) {
    lf::ScriptedInput out;
    const auto& touches = script.Touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        lf::ScriptedTouch t = touches[i];
        // A touch without an offset stays where it is.
        const glm::vec2 offset = i < offsets.size() ? offsets[i] : glm::vec2(0.0f);
        const glm::vec2 world = camera.ScreenToWorldPoint(t.Position);
        t.Position = glm::vec2(camera.WorldToScreenPoint(glm::vec3(world + offset, 0.0f)));
        out.Add(t);
    }
    return out;
}

}  // namespace perturbation
