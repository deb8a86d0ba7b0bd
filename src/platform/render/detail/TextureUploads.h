#pragma once
// Internal: lets a texture tell every live render device to drop its uploaded copy.

#include <cstdint>

namespace lf::render::detail {
void ForgetTexture(std::uint64_t textureId);
}
