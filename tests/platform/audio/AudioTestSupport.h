#pragma once
// Helpers for the audio tests: a silent output on a hand-driven clock, and small WAV files in memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentAudioBackend.h"

namespace lf::testing {

// Installs a silent output whose clock is `now`; restores a fresh default output when destroyed.
class ManualAudioClock {
  public:
    ManualAudioClock() {
        auto backend = std::make_unique<SilentAudioBackend>([this] { return now; });
        silent = backend.get();
        Audio::Use(std::move(backend));
    }
    ~ManualAudioClock() { Audio::Shutdown(); }
    ManualAudioClock(const ManualAudioClock&) = delete;
    ManualAudioClock& operator=(const ManualAudioClock&) = delete;

    double now = 100.0;
    SilentAudioBackend* silent = nullptr;
};

inline std::shared_ptr<AudioClip> ClipOfSeconds(double seconds, int rate = 8000) {
    return std::make_shared<AudioClip>(
        "test", rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 0));
}

// A canonical 44-byte-header PCM WAV file.
inline std::vector<std::uint8_t> MakeWav(int rate, int channels, int bits,
                                         const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    u32(static_cast<std::uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    tag("data");
    u32(static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace lf::testing
