#pragma once
// Internal: the offscreen backend's own triangle rasteriser over an RGBA picture. Pixel centres at
// +0.5, a top-left fill rule (shared edges are drawn once), barycentric colour and texture coordinates,
// bilinear or nearest sampling, straight-alpha "over" and additive blending.
//
// Filtered pictures drawn upright under one colour (backgrounds, plates, glows) go by runs of pixels that
// fall between the same texels: a run inside an area of one colour is one store or one blend per pixel,
// and a pixel's channels are blended side by side in vector registers. Every pixel gets the bytes that
// sampling and blending it on its own gives (TexelRuns = false draws that way, as the reference).
//
// Large draws are shared out over a small pool of threads: the rows of the picture are cut into
// horizontal bands (a few per thread, each taken by whichever thread comes free first) and each band
// draws every triangle of the call clipped to its own rows, so each pixel is written by one thread, in
// call order, with the same arithmetic as on one thread: the picture is the same byte for byte.
// LINEFUSE_RASTER_THREADS=N (1 to 8) sets the number of threads that draw; 1 draws everything on the
// calling thread.
//
// The first few calls after a Clear that are the same as the last frames' (the backdrop and its glows
// under a screen: the same picture, version, vertices, indices, blend and clip on the same cleared
// surface) are not drawn again: the surface as it was after them is kept from an earlier frame and copied
// back. Drawing is a pure function of those inputs, so the picture is the same byte for byte.

#include <memory>
#include <span>

#include "platform/render/RenderDevice.h"

namespace lf::render::detail {

struct SoftwareRasterOptions {
    // Threads that draw a large call: 0 takes LINEFUSE_RASTER_THREADS, else the processors the process
    // may run on (at most 8); 1 draws on the calling thread only.
    int Threads = 0;
    // A call is shared out only when its triangles' bounding boxes cover at least this many pixels (below
    // that, handing it to the pool costs more than it saves); negative: the built-in figure.
    long ParallelMinPixels = -1;
    // Filtered pictures drawn upright under one colour go by runs of pixels that share their texels;
    // false samples every pixel on its own (the same picture, slower: the reference the runs are held to).
    bool TexelRuns = true;
    // The frame's first calls, when they are the same as the last frames', are taken from a copy of the
    // surface kept after them instead of being drawn again; false draws every call.
    bool ReuseUnchangedCalls = true;
};

std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height);
std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height,
                                                   const SoftwareRasterOptions& options);

// The number of threads a device made with Threads = 0 draws with (LINEFUSE_RASTER_THREADS, else the
// processors the process may run on now).
int DefaultRasterThreads();

// How many draw calls this process has shared out over bands so far (for tests and statistics).
std::size_t BandedCalls();
// How many rows of triangles this process has drawn by texel runs so far (for tests and statistics).
std::size_t TexelRunSpans();
// How many draw calls this process has taken from a kept surface instead of drawing (for tests and
// statistics).
std::size_t ReusedCalls();

}  // namespace lf::render::detail
