// The sound effects: short, soft and rounded (no hard attacks, every sound starts and ends at silence).

#include <cstdio>
#include <functional>

#include "Instruments.h"
#include "Sounds.h"

namespace sound {
namespace {

Stereo OfSeconds(double seconds) {
    return Stereo(static_cast<std::size_t>(seconds * kRate), false);
}

std::size_t At(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

// A sine whose pitch glides exponentially from `from` to `to` Hz over `glide` seconds.
Mono Glide(double from, double to, double glide, double length, double decay, double attack = 0.002) {
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    Mono out(n);
    double phase = 0;
    const auto& sine = Sine();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = std::min(1.0, t / glide);
        const double hz = from * std::pow(to / from, u);
        phase += hz / kRate;
        const double env = std::min(1.0, t / attack) * std::exp(-t * decay);
        const double end = 0.5 * (1.0 + std::cos(kPi * std::clamp((t - (length - 0.015)) / 0.015, 0.0, 1.0)));
        out[i] = static_cast<float>((sine(phase) + 0.15 * sine(2.0 * phase)) * env * end);
    }
    return out;
}

// A soft tap: a quick falling "tock" with a faint click of air.
Stereo Tap() {
    Stereo s = OfSeconds(0.10);
    s.Add(Glide(1250, 700, 0.03, 0.10, 45.0, 0.0015), 0, 1.0f);
    Random rng(5);
    s.Add(NoiseHit(rng, 0.03, 160.0, 3500.0, 1.0, 0.25f), 0, 1.0f);
    s.Normalize(0.50f);
    return s;
}

// A popup: a rounded rising "bloop" followed by a small bell a fifth up.
Stereo Popup() {
    Stereo s = OfSeconds(0.40);
    s.Add(Glide(420, 880, 0.11, 0.22, 14.0, 0.004), 0, 1.0f);
    s.Add(Bell(MidiToHz(84), 0.30, 0.35f), At(0.08), 1.0f);
    s.Normalize(0.50f);
    return s;
}

// A camera shutter: two soft clicks of filtered air, then a little two-note chime.
Stereo CameraShare() {
    Stereo s = OfSeconds(0.75);
    Random rng(9);
    for (double t : {0.0, 0.085}) {
        s.Add(NoiseHit(rng, 0.05, 90.0, 2600.0, 1.6, 0.9f), At(t), 1.0f);
        s.Add(Glide(260, 150, 0.03, 0.05, 60.0, 0.001), At(t), 0.35f);
    }
    s.Add(Bell(MidiToHz(88), 0.55, 0.30f), At(0.17), 1.0f);
    s.Add(Bell(MidiToHz(95), 0.50, 0.22f), At(0.24), 1.0f);
    s.Normalize(0.50f);
    return s;
}

// Drawing: the soft hiss of a felt pen that breathes a little; 0.8 s that loop without a seam. The noise
// is periodic and the filters run over two periods, keeping the second, so the end meets the beginning.
Stereo Draw() {
    const std::size_t n = At(0.8);
    Random rng(13);
    Mono noise(n);
    for (auto& v : noise) v = rng.Noise();
    StateVariable band, body;
    band.Set(1500.0, 0.7);
    body.Set(480.0, 0.7);
    OnePole smooth;
    smooth.SetCutoff(3200.0);
    Stereo s(n, true);
    const auto& sine = Sine();
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const float x = noise[i];
            const float v = smooth(0.8f * band.Band(x) + 0.35f * body.Band(x));
            if (pass == 1) {
                // Four gentle swells per loop (whole cycles, so the loop stays seamless).
                const double phase = static_cast<double>(i) / n;
                const double swell = 0.72 + 0.18 * sine(4.0 * phase) + 0.10 * sine(7.0 * phase + 0.3);
                s.l[i] = s.r[i] = static_cast<float>(v * swell);
            }
        }
    }
    s.Normalize(0.22f);
    return s;
}

// A clear: a rising major arpeggio of bells over a soft chord, with a little sparkle on top.
Stereo Clear() {
    Stereo s = OfSeconds(1.9);
    const int arpeggio[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k)
        s.Add(Bell(MidiToHz(arpeggio[k]), 1.1, k == 4 ? 0.5f : 0.42f), At(0.085 * k), 1.0f);
    for (int note : {60, 64, 67, 72}) s.Add(EPiano(MidiToHz(note), 0.9, 0.16f, 0.5), At(0.34), 1.0f);
    Random rng(21);
    const int sparkle[] = {91, 96, 93, 100, 98, 103};
    for (int k = 0; k < 6; ++k)
        s.Add(Bell(MidiToHz(sparkle[k]), 0.35, 0.09f), At(0.45 + 0.07 * k + 0.02 * rng.Unit()), 1.0f);
    s.Normalize(0.60f);
    return s;
}

// A fusion: a bubbly water-drop "plip" that rises, then a round bell.
Stereo Fusion() {
    Stereo s = OfSeconds(0.55);
    s.Add(Glide(520, 1150, 0.06, 0.16, 22.0, 0.002), 0, 1.0f);
    s.Add(Glide(780, 1560, 0.05, 0.12, 30.0, 0.002), At(0.05), 0.45f);
    s.Add(Bell(MidiToHz(86), 0.45, 0.40f), At(0.07), 1.0f);
    s.Normalize(0.50f);
    return s;
}

}  // namespace

bool WriteEffects(const std::string& folder) {
    const std::pair<const char*, std::function<Stereo()>> effects[] = {
        {"se_tap", Tap},   {"se_popup", Popup}, {"se_camera_share", CameraShare},
        {"se_draw", Draw}, {"se_clear", Clear}, {"se_fusion", Fusion},
    };
    bool ok = true;
    for (const auto& [name, make] : effects) {
        const std::string path = folder + "/" + name + ".wav";
        if (!WriteWav(path, make(), 1)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace sound
