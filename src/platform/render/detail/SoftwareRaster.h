#pragma once
// Internal: the offscreen backend's own triangle rasteriser over an RGBA picture. Pixel centres at
// +0.5, a top-left fill rule (shared edges are drawn once), barycentric colour and texture coordinates,
// bilinear or nearest sampling, straight-alpha "over" and additive blending.
//
// Large draws are shared out over a small pool of threads: the rows of the picture are cut into
// horizontal bands and each band draws every triangle of the call clipped to its own rows, so each pixel
// is written by one thread, in call order, with the same arithmetic as on one thread: the picture is the
// same byte for byte. LINEFUSE_RASTER_THREADS=N (1 to 8) sets the number of bands; 1 draws everything on
// the calling thread.

#include <memory>
#include <span>

#include "platform/render/RenderDevice.h"

namespace lf::render::detail {

struct SoftwareRasterOptions {
    // Bands a large draw is cut into: 0 takes LINEFUSE_RASTER_THREADS, else the machine's cores (at most
    // 8); 1 draws on the calling thread only.
    int Threads = 0;
    // A call is shared out only when its triangles' bounding boxes cover at least this many pixels (below
    // that, handing it to the pool costs more than it saves); negative: the built-in figure.
    long ParallelMinPixels = -1;
};

std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height);
std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height,
                                                   const SoftwareRasterOptions& options);

// The number of bands a device made with Threads = 0 uses (after LINEFUSE_RASTER_THREADS).
int DefaultRasterThreads();

// How many draw calls this process has shared out over bands so far (for tests and statistics).
std::size_t BandedCalls();

}  // namespace lf::render::detail
