#pragma once
// The six level pictures as illustrated scenes (640 x 1136, portrait): dawn over misty mountains, a
// sea with islands and a sail, a meadow of rolling hills, a desert at sunset, a snowy twilight under
// the stars, and a sea of clouds with balloons. Each is built back to front (sky and light, far
// layers paler, near layers deeper) from the level's four colours, in mid tones so that white digits
// on it read well. Deterministic.
#include <cstdint>
#include <memory>

#include "platform/render/Texture.h"

namespace art {

struct Palette {
    std::uint32_t top, middle, bottom, accent;
};

std::unique_ptr<lf::Texture> PaintLevelScene(int level, const Palette& palette);

}  // namespace art
