/*
 * Serialises float audio as a 16-bit PCM WAV image built wholly in memory and then written to disk
 * in one call. Small lambdas append little-endian integers and four-character tags to one shared
 * vector, so the order of the calls is the file layout. Both size fields are worked out before any
 * sample is appended.
 */
#include <cstdio>

#include "Synth.h"

namespace sound {

bool WriteWav(const std::string& path, const Stereo& audio, int channels) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const std::uint32_t frames = static_cast<std::uint32_t>(audio.Frames());
    // Two bytes per sample: 100 stereo frames give 400 data bytes and a RIFF size of 436.
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(kRate);
    u32(static_cast<std::uint32_t>(kRate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    auto sample = [&](float v) {
        // Clamping first keeps the result within ±32767, so the narrowing cast cannot wrap.
        const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    };
    for (std::uint32_t i = 0; i < frames; ++i) {
        sample(audio.l[i]);
        if (channels == 2) sample(audio.r[i]);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose runs first, so the file is closed even after a short write, and a failed final flush
    // also returns false.
    return std::fclose(f) == 0 && ok;
}

}  // namespace sound
