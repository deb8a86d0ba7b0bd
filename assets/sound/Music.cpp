// The four music pieces: little pop tunes of sixteen bars (pad chords, a bass line, soft drums, an
// arpeggio and a melody with echo), rendered into a buffer of exactly sixteen bars whose writes wrap
// around, so note tails and echoes past the end sound at the beginning and the loop has no seam.

#include <cstdio>

#include "Instruments.h"
#include "Sounds.h"

namespace sound {
namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

struct Piece {
    const char* name;
    int bpm;    // 60 * 44100 / bpm must be a whole number of frames per beat
    int tonic;  // MIDI note of the melody's tonic
    int style;  // drum and bass pattern
    std::uint32_t seed;
    int chords[16];  // scale degree of each bar's chord (0 = I ... 5 = vi)
    int rhythmA, rhythmB;
};

// Melody rhythms over two bars, in eighth notes: onset and length.
struct Hit {
    int at, len;
};
const std::vector<std::vector<Hit>> kRhythms = {
    {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 3}, {11, 1}, {12, 4}},
    {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 1}, {7, 1}, {8, 4}, {12, 2}, {14, 2}},
    {{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
    {{0, 2}, {3, 2}, {5, 1}, {6, 2}, {8, 2}, {11, 2}, {13, 3}},
    {{1, 1}, {2, 2}, {4, 1}, {5, 1}, {6, 2}, {8, 2}, {10, 1}, {11, 1}, {12, 4}},
};
const std::vector<Hit> kEnding = {{0, 2}, {2, 2}, {4, 4}, {8, 6}};

int DegreeToMidi(int tonic, int degree) {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int step = degree - octave * 7;
    return tonic + 12 * octave + kMajor[step];
}

bool IsChordTone(int degree, int chord) {
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

int NearestChordTone(int degree, int chord) {
    for (int off : {0, -1, 1, -2, 2})
        if (IsChordTone(degree + off, chord)) return degree + off;
    return degree;
}

// A MIDI note of `degree` moved by octaves into [low, low + 12).
int IntoWindow(int tonic, int degree, int low) {
    int m = DegreeToMidi(tonic, ((degree % 7) + 7) % 7);
    while (m < low) m += 12;
    while (m >= low + 12) m -= 12;
    return m;
}

struct Motif {
    const std::vector<Hit>* rhythm;
    std::vector<int> steps;
};

Motif MakeMotif(Random& rng, const std::vector<Hit>& rhythm) {
    static const int kSteps[] = {1, -1, 1, -1, 2, -2, 0, 1, -1, 3, -3, 2};
    Motif m{&rhythm, {}};
    for (std::size_t i = 0; i < rhythm.size(); ++i)
        m.steps.push_back(kSteps[rng.Below(static_cast<int>(std::size(kSteps)))]);
    return m;
}

void RenderPiece(const Piece& p, Stereo& mix) {
    const std::size_t beat = static_cast<std::size_t>(60 * kRate / p.bpm);
    const std::size_t bar = beat * 4;
    const double sixteenth = beat / 4.0;
    const double beatSec = static_cast<double>(beat) / kRate;
    Random rng(p.seed);
    auto at = [&](int barIndex, double slot16) {
        return static_cast<std::size_t>(barIndex * static_cast<double>(bar) + slot16 * sixteenth + 0.5);
    };
    auto human = [&](float v) { return v * static_cast<float>(0.92 + 0.16 * rng.Unit()); };

    Stereo melodyBus(mix.Frames(), true);
    Random drumNoise(p.seed * 31u + 7u);

    for (int b = 0; b < 16; ++b) {
        const int chord = p.chords[b];
        // Pad: the triad in a middle window, wide in the stereo image.
        for (int k = 0; k < 3; ++k) {
            const int note = IntoWindow(p.tonic, chord + 2 * k, p.tonic - 17);
            const double hz = MidiToHz(note);
            const double gate = 4 * beatSec - 0.05;
            mix.Add(Pad(hz, gate, 0.11f, 7.0), at(b, 0), 1.0f, k == 0 ? -0.5f : (k == 1 ? 0.5f : 0.0f));
        }
        // Bass.
        const int root = IntoWindow(p.tonic, chord, p.tonic - 31);
        const int fifth = IntoWindow(p.tonic, chord + 4, p.tonic - 31 + 5);
        struct BassNote {
            int slot, len, note;
        };
        std::vector<BassNote> bass;
        switch (p.style) {
            case 0:
                bass = {{0, 6, root}, {8, 4, root}, {12, 3, fifth}};
                break;
            case 1:
                for (int s = 0; s < 16; s += 2) bass.push_back({s, 2, (s / 2) % 2 ? root + 12 : root});
                break;
            case 2:
                bass = {{0, 3, root}, {6, 2, fifth}, {8, 3, root}, {14, 2, root + 12}};
                break;
            default:
                for (int s = 0; s < 16; s += 2) bass.push_back({s, 2, (s == 6 || s == 14) ? fifth : root});
                break;
        }
        for (const auto& n : bass)
            mix.Add(Bass(MidiToHz(n.note), n.len * sixteenth / kRate * 0.85, human(0.34f)), at(b, n.slot),
                    1.0f);

        // Arpeggio: chord tones rising, quiet, to the left.
        const int arpStep = p.style == 3 ? 1 : 2;
        const float arpLevel = p.style == 3 ? 0.065f : 0.08f;
        for (int s = 0, k = 0; s < 16; s += arpStep, ++k) {
            const int pattern[] = {0, 2, 4, 7, 4, 2, 0, 2};
            const int degree = chord + pattern[k % 8];
            const int note = IntoWindow(p.tonic, degree, p.tonic - 5) + (pattern[k % 8] == 7 ? 12 : 0);
            mix.Add(EPiano(MidiToHz(note), arpStep * sixteenth / kRate * 0.9, human(arpLevel), 0.6), at(b, s),
                    1.0f, -0.4f);
        }

        // Drums.
        std::vector<int> kicks, claps, hats, shakers;
        switch (p.style) {
            case 0:
                kicks = {0, 8};
                shakers = {2, 6, 10, 14};
                if (b % 2 == 1) claps = {12};
                break;
            case 1:
                kicks = {0, 4, 8, 12};
                claps = {4, 12};
                hats = {2, 6, 10, 14};
                break;
            case 2:
                kicks = {0, 6, 8};
                claps = {4, 12};
                for (int s = 0; s < 16; ++s) hats.push_back(s);
                break;
            default:
                kicks = {0, 8, 10};
                claps = {4, 12};
                shakers = {2, 6, 10, 14};
                hats = {0, 4, 8, 12};
                break;
        }
        // A small fill closes every fourth bar.
        if (b % 4 == 3) claps.push_back(15);
        for (int s : kicks) mix.Add(Kick(human(0.55f)), at(b, s), 1.0f);
        for (int s : claps) mix.Add(Clap(drumNoise, human(s == 15 ? 0.10f : 0.17f)), at(b, s), 1.0f, 0.1f);
        for (int s : hats) mix.Add(Hat(drumNoise, human(s % 2 ? 0.05f : 0.08f)), at(b, s), 1.0f, 0.3f);
        for (int s : shakers) mix.Add(Shaker(drumNoise, human(0.07f)), at(b, s), 1.0f, -0.2f);
    }

    // Melody: eight two-bar phrases, A A' B A'' A A' B' ending, over the chords.
    Motif a = MakeMotif(rng, kRhythms[p.rhythmA]);
    Motif bMotif = MakeMotif(rng, kRhythms[p.rhythmB]);
    Motif b2 = bMotif;
    b2.steps.back() = -b2.steps.back();
    Motif ending{&kEnding, {0, -1, -1, -1}};
    const Motif* plan[8] = {&a, &a, &bMotif, &a, &a, &a, &b2, &ending};
    const int anchors[8] = {2, 4, 5, 2, 2, 4, 5, 3};
    for (int phrase = 0; phrase < 8; ++phrase) {
        const Motif& m = *plan[phrase];
        int degree = anchors[phrase];
        for (std::size_t k = 0; k < m.rhythm->size(); ++k) {
            const Hit h = (*m.rhythm)[k];
            const int barIndex = phrase * 2 + h.at / 8;
            const int chord = p.chords[barIndex];
            if (k > 0) degree += m.steps[k];
            // Lean phrases that repeat a motif a little differently each time.
            if (phrase == 3 && k + 1 == m.rhythm->size()) degree += 1;
            if (phrase == 5 && k == 2) degree -= 1;
            const bool strong = h.at % 4 == 0 || h.len >= 3 || k + 1 == m.rhythm->size();
            if (strong || k == 0) degree = NearestChordTone(degree, chord);
            degree = std::clamp(degree, -2, 9);
            const double gate = h.len * 2 * sixteenth / kRate * 0.88;
            melodyBus.Add(EPiano(MidiToHz(DegreeToMidi(p.tonic, degree)), gate, human(0.30f), 0.85),
                          at(phrase * 2, h.at * 2.0), 1.0f, 0.12f);
        }
    }

    // Melody echo: a dotted-eighth ping-pong, computed around the loop.
    const std::size_t n = mix.Frames();
    const std::size_t delay = beat * 3 / 4;
    for (std::size_t i = 0; i < n; ++i) {
        auto dry = [&](std::size_t back) {
            const std::size_t k = (i + n - back % n) % n;
            return 0.5f * (melodyBus.l[k] + melodyBus.r[k]);
        };
        mix.l[i] += melodyBus.l[i] + 0.24f * dry(delay) + 0.07f * dry(3 * delay);
        mix.r[i] += melodyBus.r[i] + 0.15f * dry(2 * delay);
    }
}

const Piece kPieces[] = {
    // Level and stage select: calm, warm.
    {"bgm_pop00", 100, 72, 0, 11u, {0, 5, 3, 4, 0, 2, 3, 4, 5, 3, 0, 4, 3, 4, 0, 4}, 2, 0},
    // In-game pieces.
    {"bgm_pop01", 120, 74, 1, 23u, {0, 4, 5, 3, 0, 4, 5, 3, 1, 4, 0, 5, 1, 3, 4, 4}, 1, 4},
    {"bgm_pop02", 112, 70, 2, 37u, {0, 3, 0, 4, 5, 3, 1, 4, 0, 3, 0, 4, 5, 1, 3, 4}, 3, 2},
    {"bgm_pop03", 126, 69, 3, 53u, {5, 3, 0, 4, 5, 3, 0, 4, 3, 4, 2, 5, 1, 3, 4, 4}, 0, 1},
};

}  // namespace

bool WriteMusic(const std::string& folder) {
    bool ok = true;
    for (const Piece& p : kPieces) {
        const std::size_t beat = static_cast<std::size_t>(60 * kRate / p.bpm);
        Stereo mix(beat * 4 * 16, true);
        RenderPiece(p, mix);
        mix.Normalize(0.70f);
        const std::string path = folder + "/" + p.name + ".wav";
        if (!WriteWav(path, mix, 2)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace sound
