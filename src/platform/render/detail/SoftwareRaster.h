#pragma once
// Internal: the offscreen backend's own triangle rasteriser over an RGBA picture. Pixel centres at
// +0.5, a top-left fill rule (shared edges are drawn once), barycentric colour and texture coordinates,
// bilinear or nearest sampling, straight-alpha "over" and additive blending.

#include <memory>
#include <span>

#include "platform/render/RenderDevice.h"

namespace lf::render::detail {

std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height);

}  // namespace lf::render::detail
