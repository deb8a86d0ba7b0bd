#pragma once
// Where frames are drawn: the SDL window, an offscreen software surface (headless runs, screenshots,
// tests, benchmarks), or nothing at all. Everything is drawn as triangles (SDL_RenderGeometry) in
// output pixels, origin top-left, y down.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace lf::render {

// Same layout as SDL_Vertex, so lists pass straight through.
struct Vertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;

    static Vertex Make(float x, float y, const Color& c, float u = 0, float v = 0) {
        return {x, y, c.R8(), c.G8(), c.B8(), c.A8(), u, v};
    }
};

enum class BlendMode { Alpha, Additive };
enum class BackendKind { None, Offscreen, Window };

struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class RenderDevice {
  public:
    // An offscreen software renderer drawing into its own surface of w × h pixels.
    static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height);
    // A renderer on an existing SDL_Window (passed as its pointer); vsync on request.
    static std::unique_ptr<RenderDevice> CreateForWindow(void* sdlWindow, bool vsync);
    // Accepts every call and draws nothing.
    static std::unique_ptr<RenderDevice> CreateNone(int width, int height);

    virtual ~RenderDevice();
    // The colour of the bars beside or around the board when the window's shape is not the board's.
    static Color BarColor();

    BackendKind Kind() const { return kind_; }
    // Output size in pixels (the drawable size of a high-DPI window).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The offscreen surface can be resized; a window follows its window.
    virtual void Resize(int width, int height) { (void)width, (void)height; }

    virtual void Clear(const Color& c) = 0;
    // Draws an indexed triangle list. `texelScale` is output pixels per texel of `texture` level 0 (for the
    // choice of a smaller level when drawn smaller); pass 1 when unknown.
    virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices, BlendMode blend = BlendMode::Alpha,
                               float texelScale = 1.0f) = 0;
    virtual void SetClip(const ClipRect* rect) = 0;  // null: no clipping
    virtual void Present() = 0;
    // The pixels drawn so far this frame (before Present for the window); none for the null backend.
    virtual std::shared_ptr<Texture> ReadPixels() = 0;
    bool SaveScreenshot(const std::string& path);

    // Number of triangles drawn since the last Clear (for tests and statistics).
    std::size_t TrianglesDrawn() const { return triangles_; }

  protected:
    explicit RenderDevice(BackendKind kind) : kind_(kind) {}
    BackendKind kind_;
    std::size_t triangles_ = 0;
};

}  // namespace lf::render
