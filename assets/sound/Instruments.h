#pragma once
// The voices the music and effects are made of. Each returns one note as a mono buffer that starts and
// ends at silence.

#include "Synth.h"

namespace sound {

// A soft electric-piano pluck: a sine carrier with a gently decaying frequency modulation.
inline Mono EPiano(double hz, double gate, float velocity, double brightness = 1.0) {
    const Adsr env{0.004, 0.45, 0.25, 0.18};
    const std::size_t n = static_cast<std::size_t>(env.Length(gate) * kRate);
    Mono out(n);
    const auto& sine = Sine();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double index = brightness * (0.9 * std::exp(-t * 7.0) + 0.12);
        const double mod = index * sine(hz * t);
        const double tone =
            sine(hz * t + mod / kTwoPi * 2.0) + 0.18 * sine(2.0 * hz * t) * std::exp(-t * 4.0);
        out[i] = static_cast<float>(tone * env(t, gate) * velocity);
    }
    return out;
}

// A bell / celesta tone: inharmonic partials with fast-decaying upper ones.
inline Mono Bell(double hz, double length, float velocity) {
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    Mono out(n);
    const auto& sine = Sine();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.002);
        const double fade = 0.5 * (1.0 + std::cos(kPi * std::clamp((t - (length - 0.05)) / 0.05, 0.0, 1.0)));
        const double v = sine(hz * t) * std::exp(-t * 3.0) + 0.35 * sine(2.0 * hz * t) * std::exp(-t * 6.0) +
                         0.12 * sine(3.01 * hz * t) * std::exp(-t * 11.0) +
                         0.05 * sine(5.43 * hz * t) * std::exp(-t * 20.0);
        out[i] = static_cast<float>(v * attack * fade * velocity);
    }
    return out;
}

// A warm pad: three slightly detuned voices of a rounded triangle, slow in and out.
inline Mono Pad(double hz, double gate, float velocity, double detuneCents) {
    const Adsr env{0.35, 0.8, 0.8, 0.6};
    const std::size_t n = static_cast<std::size_t>(env.Length(gate) * kRate);
    Mono out(n);
    const auto& sine = Sine();
    const double d = std::pow(2.0, detuneCents / 1200.0);
    const double f[3] = {hz, hz * d, hz / d};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (double fi : f) v += sine(fi * t) + 0.11 * sine(3.0 * fi * t) + 0.04 * sine(5.0 * fi * t);
        // A slow swell keeps the pad breathing.
        const double swell = 0.85 + 0.15 * sine(0.35 * t + 0.25);
        out[i] = static_cast<float>(v / 3.0 * env(t, gate) * swell * velocity);
    }
    return out;
}

// A round bass: sine with a little second harmonic and a soft knee.
inline Mono Bass(double hz, double gate, float velocity) {
    const Adsr env{0.008, 0.25, 0.55, 0.07};
    const std::size_t n = static_cast<std::size_t>(env.Length(gate) * kRate);
    Mono out(n);
    const auto& sine = Sine();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v =
            sine(hz * t) + 0.28 * sine(2.0 * hz * t) * std::exp(-t * 3.0) + 0.06 * sine(3.0 * hz * t);
        out[i] = static_cast<float>(std::tanh(1.3 * v) / std::tanh(1.3) * env(t, gate) * velocity);
    }
    return out;
}

// A soft kick: a short falling sine, no click.
inline Mono Kick(float velocity) {
    const std::size_t n = static_cast<std::size_t>(0.28 * kRate);
    Mono out(n);
    double phase = 0;
    const auto& sine = Sine();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 48.0 + 95.0 * std::exp(-t * 35.0);
        phase += hz / kRate;
        const double attack = std::min(1.0, t / 0.0015);
        const double end = 0.5 * (1.0 + std::cos(kPi * std::clamp((t - 0.22) / 0.06, 0.0, 1.0)));
        out[i] = static_cast<float>(sine(phase) * std::exp(-t * 13.0) * attack * end * velocity);
    }
    return out;
}

// Filtered noise bursts: closed hat (bright, very short), shaker (softer) and a gentle clap.
inline Mono NoiseHit(Random& rng, double length, double decay, double centreHz, double resonance,
                     float velocity, int bursts = 1) {
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    Mono out(n);
    StateVariable svf;
    svf.Set(centreHz, resonance);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 0;
        for (int b = 0; b < bursts; ++b) {
            const double tb = t - b * 0.011;
            if (tb >= 0) env += std::exp(-tb * (b + 1 < bursts ? 180.0 : decay)) * std::min(1.0, tb / 0.0008);
        }
        const double end = 0.5 * (1.0 + std::cos(kPi * std::clamp((t - (length - 0.02)) / 0.02, 0.0, 1.0)));
        out[i] = static_cast<float>(svf.Band(rng.Noise()) * env * end * velocity);
    }
    return out;
}

inline Mono Hat(Random& rng, float velocity) {
    return NoiseHit(rng, 0.08, 70.0, 8500.0, 1.2, velocity);
}
inline Mono Shaker(Random& rng, float velocity) {
    return NoiseHit(rng, 0.12, 38.0, 5200.0, 0.9, velocity);
}
inline Mono Clap(Random& rng, float velocity) {
    return NoiseHit(rng, 0.22, 22.0, 1500.0, 1.4, velocity, 3);
}

}  // namespace sound
