#pragma once
// Small synthesis kit for the game's sounds: oscillators, envelopes, noise, filters, and buffers that
// wrap around so a piece of music is exactly periodic (its loop seam is like any other sample pair).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Sine by table with linear interpolation: the generator renders minutes of audio in well under a second.
class SineTable {
  public:
    SineTable() {
        for (std::size_t i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // `phase` in cycles (any real number).
    float operator()(double phase) const {
        double p = phase - std::floor(phase);
        const double x = p * kSize;
        const std::size_t i = static_cast<std::size_t>(x);
        const float f = static_cast<float>(x - static_cast<double>(i));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

  private:
    static constexpr std::size_t kSize = 4096;
    std::array<float, kSize + 1> table_{};
};

inline const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Deterministic noise and choices (xorshift32), so every build writes the same files.
class Random {
  public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }
    // Uniform in [-1, 1).
    float Noise() { return static_cast<float>(Unit() * 2.0 - 1.0); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint32_t state_;
};

// Attack / decay-to-sustain / release envelope, times in seconds; `gate` is how long the note is held.
struct Adsr {
    double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.1;
    double operator()(double t, double gate) const {
        auto held = [&](double u) {
            if (u < attack) return u / attack;
            const double d = u - attack;
            return sustain + (1.0 - sustain) * std::exp(-d / std::max(1e-4, decay));
        };
        if (t < gate) return held(t);
        const double r = t - gate;
        if (r >= release) return 0.0;
        // Cosine release: no corner at the end.
        return held(gate) * 0.5 * (1.0 + std::cos(kPi * r / release));
    }
    double Length(double gate) const { return gate + release; }
};

// One-pole low-pass, and a state-variable filter for band-passed noise.
struct OnePole {
    float z = 0, a = 0;
    void SetCutoff(double hz) { a = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate)); }
    float operator()(float x) { return z += a * (x - z); }
};

struct StateVariable {
    double f = 0.1, q = 1.0, low = 0, band = 0;
    void Set(double hz, double resonance) {
        f = 2.0 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
        q = 1.0 / resonance;
    }
    // Returns the band-pass output; `high()` after the call gives the high-pass.
    float Band(float x) {
        low += f * band;
        const double high = x - low - q * band;
        band += f * high;
        lastHigh = high;
        return static_cast<float>(band);
    }
    float High() const { return static_cast<float>(lastHigh); }
    double lastHigh = 0;
};

using Mono = std::vector<float>;

// A stereo buffer whose writes wrap around its length (for loops) or are cut at its end (for effects).
struct Stereo {
    Stereo(std::size_t frames, bool wrap) : l(frames, 0.0f), r(frames, 0.0f), wrap(wrap) {}
    std::vector<float> l, r;
    bool wrap;

    std::size_t Frames() const { return l.size(); }
    // Adds `voice` from frame `at`, panned (-1 left .. 1 right, equal power) with `gain`.
    void Add(const Mono& voice, std::size_t at, float gain, float pan = 0.0f) {
        const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
        const float gl = gain * static_cast<float>(std::cos(angle)) * 1.41421356f;
        const float gr = gain * static_cast<float>(std::sin(angle)) * 1.41421356f;
        const std::size_t n = Frames();
        for (std::size_t i = 0; i < voice.size(); ++i) {
            std::size_t k = at + i;
            if (k >= n) {
                if (!wrap) break;
                k %= n;
            }
            l[k] += voice[i] * gl;
            r[k] += voice[i] * gr;
        }
    }
    float Peak() const {
        float p = 0;
        for (std::size_t i = 0; i < Frames(); ++i) p = std::max({p, std::fabs(l[i]), std::fabs(r[i])});
        return p;
    }
    void Scale(float g) {
        for (std::size_t i = 0; i < Frames(); ++i) {
            l[i] *= g;
            r[i] *= g;
        }
    }
    // Scales so the loudest sample reaches `peak` (linear, e.g. 0.7 for about -3 dBFS).
    void Normalize(float peak) {
        const float p = Peak();
        if (p > 0) Scale(peak / p);
    }
};

// Writes 16-bit PCM; `channels` 1 writes the left channel only. False when the file cannot be written.
bool WriteWav(const std::string& path, const Stereo& audio, int channels);

}  // namespace sound
