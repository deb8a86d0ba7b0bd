/*
 * Draws batches of coloured triangles through an SDL renderer onto the board area of a window, or
 * only counts them where nothing is to be shown. The factories near the end pick the device, and
 * offscreen drawing goes to a separate software device. A window's frame starts with Clear, which
 * sets the viewport that later clips and triangles are relative to, and ends with Present.
 * Textures are copied to SDL when first drawn and again when their version changes. Devices with
 * such copies are kept in one shared list, so that a texture id can be dropped from each of them.
 */
#include "platform/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/render/detail/SoftwareRaster.h"
#include "platform/render/detail/TextureUploads.h"

// DrawTriangles hands the Vertex array to SDL by a plain pointer cast, so size and field offsets
// must match SDL_Vertex; a field added to Vertex stops the build here.
static_assert(sizeof(lf::render::Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(lf::render::Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(lf::render::Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace lf::render {

namespace {

class SdlDevice;
std::vector<SdlDevice*>& LiveDevices() {
    static std::vector<SdlDevice*> devices;
    return devices;
}

class SdlDevice final : public RenderDevice {
  public:
    SdlDevice(BackendKind kind, SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
        : RenderDevice(kind), renderer_(renderer), surface_(surface), window_(window) {
        LiveDevices().push_back(this);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    ~SdlDevice() override {
        // Leaving the list comes first, so ForgetTexture can no longer reach this device while it
        // is being torn down.
        auto& live = LiveDevices();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        // Textures belong to their renderer and SDL frees them along with it, so these handles
        // must go before the renderer does.
        for (auto& [id, up] : uploads_) SDL_DestroyTexture(up.texture);
        SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // A window's device draws on the board (Screen::Board): its size, with the bars around it left out.
    int Width() const override {
        if (window_) return BoardRect().w;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return w;
    }
    int Height() const override {
        if (window_) return BoardRect().h;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return h;
    }

    // A window's device has no surface and returns at once; its size follows the board instead.
    void Resize(int width, int height) override {
        if (!surface_ || width <= 0 || height <= 0 || (width == surface_->w && height == surface_->h)) return;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
        if (!r) {
            if (s) SDL_FreeSurface(s);
            SDL_Log("render: cannot resize the offscreen surface: %s", SDL_GetError());
            return;
        }
        for (auto& [id, up] : uploads_) SDL_DestroyTexture(up.texture);
        uploads_.clear();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        surface_ = s;
        renderer_ = r;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    void Clear(const Color& c) override {
        // A clip left from the previous frame would otherwise cut the board fill below.
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (window_) {
            // The whole window in the bars' colour, then the board; drawing is then relative to the board
            // (SDL's viewport), and so are clip rectangles.
            SDL_RenderSetViewport(renderer_, nullptr);
            const Color bars = BarColor();
            SDL_SetRenderDrawColor(renderer_, bars.R8(), bars.G8(), bars.B8(), 255);
            SDL_RenderClear(renderer_);
            const SDL_Rect board = BoardRect();
            SDL_RenderSetViewport(renderer_, &board);
            SDL_SetRenderDrawColor(renderer_, c.R8(), c.G8(), c.B8(), c.A8());
            // SDL_RenderClear ignores the viewport and would paint over the bars as well, so the
            // board is filled as a rectangle; null means the whole viewport.
            SDL_RenderFillRect(renderer_, nullptr);
        } else {
            SDL_SetRenderDrawColor(renderer_, c.R8(), c.G8(), c.B8(), c.A8());
            SDL_RenderClear(renderer_);
        }
        // The count therefore covers the triangles drawn since the last Clear.
        triangles_ = 0;
    }

    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                       BlendMode blend, float texelScale) override {
        if (vertices.empty() || indices.size() < 3) return;
        SDL_Texture* t = nullptr;
        if (texture) {
            int level = 0;
            // Strongly shrunk pictures use a smaller level. A scale of 0.5 gives log2(1.5),
            // rounded down to level 0; 0.375 gives log2(2), level 1; 0.1 gives log2(7.5), level 2.
            // The last level is the limit, and a scale of zero or less keeps level 0.
            if (texelScale > 0 && texelScale < 0.75f)
                level = std::min(texture->LevelCount() - 1,
                                 static_cast<int>(std::floor(std::log2(0.75f / texelScale))) + 0);
            t = Upload(texture->Level(level));
            if (!t) return;
            SDL_SetTextureBlendMode(t,
                                    blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        } else {
            // Without a texture SDL takes the blend mode from the renderer's draw state; with one
            // it uses the texture's own mode.
            SDL_SetRenderDrawBlendMode(
                renderer_, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        }
        // Untextured additive geometry needs a texture for the blend mode on some renderers: use a white
        // texel.
        if (!t && blend == BlendMode::Additive) {
            // White multiplied by the vertex colour leaves that colour unchanged.
            t = WhiteTexel();
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
        }
        SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                           static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        triangles_ += indices.size() / 3;
    }

    void SetClip(const ClipRect* rect) override {
        if (!rect) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        // Negative sizes become zero before they reach SDL.
        SDL_Rect r{rect->x, rect->y, std::max(0, rect->w), std::max(0, rect->h)};
        SDL_RenderSetClipRect(renderer_, &r);
    }

    void Present() override {
        if (window_)
            SDL_RenderPresent(renderer_);
        else
            SDL_RenderFlush(renderer_);
    }

    std::shared_ptr<Texture> ReadPixels() override {
        // SDL may still hold queued draw commands; they have to run before the pixels are read.
        // For a window, read before Present, since SDL does not keep the back buffer's contents
        // after it.
        SDL_RenderFlush(renderer_);
        int w = Width(), h = Height();
        if (w <= 0 || h <= 0) return nullptr;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        if (surface_) {
            SDL_LockSurface(surface_);
            for (int y = 0; y < h; ++y)
                std::memcpy(px.data() + static_cast<std::size_t>(y) * w * 4,
                            static_cast<const std::uint8_t*>(surface_->pixels) +
                                static_cast<std::size_t>(y) * surface_->pitch,
                            static_cast<std::size_t>(w) * 4);
            SDL_UnlockSurface(surface_);
        } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
            SDL_Log("render: cannot read the window pixels: %s", SDL_GetError());
            return nullptr;
        }
        // What was drawn is opaque on screen whatever the surface alpha says.
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        return std::make_shared<Texture>(w, h, std::move(px));
    }

    // An unknown id is normal here, because ForgetTexture asks every listed device, including
    // those that never drew the texture.
    void Forget(std::uint64_t id) {
        auto it = uploads_.find(id);
        if (it == uploads_.end()) return;
        SDL_DestroyTexture(it->second.texture);
        uploads_.erase(it);
    }

  private:
    struct Upload_ {
        SDL_Texture* texture = nullptr;
        // The Texture::Version() last copied to SDL; a different value triggers a new copy.
        std::uint32_t version = 0;
    };

    // Returns SDL's copy of the texture, or null on failure. An unchanged version costs only the
    // lookup; changed pixels of the same size reuse the SDL texture, and a changed size needs a
    // new one, as SDL textures cannot be resized.
    SDL_Texture* Upload(const Texture& tex) {
        Upload_& up = uploads_[tex.Id()];
        if (up.texture && up.version == tex.Version()) return up.texture;
        if (up.texture) {
            int w = 0, h = 0;
            SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
            if (w != tex.Width() || h != tex.Height()) {
                SDL_DestroyTexture(up.texture);
                up.texture = nullptr;
            }
        }
        if (!up.texture) {
            // SDL reads this hint when a texture is created, so it must be set before the next
            // call.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, tex.Smooth ? "linear" : "nearest");
            up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           tex.Width(), tex.Height());
            if (!up.texture) {
                SDL_Log("render: cannot create a texture: %s", SDL_GetError());
                // Removes the entry that the lookup above inserted; `up` refers into the map and
                // must not be used after this.
                uploads_.erase(tex.Id());
                return nullptr;
            }
        }
        SDL_UpdateTexture(up.texture, nullptr, tex.Pixels().data(), tex.Width() * 4);
        up.version = tex.Version();
        return up.texture;
    }

    SDL_Texture* WhiteTexel() {
        if (!white_) {
            white_ = std::make_unique<Texture>(1, 1);
            white_->SetPixel(0, 0, Color::White());
        }
        return Upload(*white_);
    }

    // The board within the window's drawable pixels (SDL's rectangles have y down).
    SDL_Rect BoardRect() const {
        const ScreenRect b = Screen::Board();
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const int h = static_cast<int>(b.Height);
        // Board Y counts up from the window's bottom edge, while SDL wants the top edge counted
        // down: in a window 1000 high, a board with Y 100 and height 700 starts at 1000 - 100 -
        // 700 = 200.
        const int top = Screen::WindowHeight() - static_cast<int>(b.Y) - h;
        // The inner max keeps the clamp range valid when the output is lower than the board; the
        // top is then 0.
        return SDL_Rect{static_cast<int>(b.X), std::clamp(top, 0, std::max(0, oh - h)), static_cast<int>(b.Width), h};
    }

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    // Not owned: the destructor leaves the window alone, and a null value selects the paths
    // without a board.
    SDL_Window* window_;
    // Keyed by Texture::Id(). The handles are valid only for the current renderer_, so the map is
    // emptied whenever that is replaced.
    std::unordered_map<std::uint64_t, Upload_> uploads_;
    std::unique_ptr<Texture> white_;
};

// Keeps a size and a triangle count without touching SDL, so code that draws can run with no
// output. ReadPixels gives null, which makes SaveScreenshot return false.
class NoneDevice final : public RenderDevice {
  public:
    NoneDevice(int w, int h) : RenderDevice(BackendKind::None), w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void Resize(int width, int height) override {
        // The comma joins both assignments under the condition, so a size with a zero or negative
        // side changes neither.
        if (width > 0 && height > 0) w_ = width, h_ = height;
    }
    void Clear(const Color&) override { triangles_ = 0; }
    void DrawTriangles(const Texture*, std::span<const Vertex>, std::span<const int> indices, BlendMode,
                       float) override {
        triangles_ += indices.size() / 3;
    }
    void SetClip(const ClipRect*) override {}
    void Present() override {}
    std::shared_ptr<Texture> ReadPixels() override { return nullptr; }

  private:
    int w_, h_;
};

}  // namespace

namespace detail {
// Reaches SdlDevice objects only, as no other device enters the list.
void ForgetTexture(std::uint64_t textureId) {
    for (SdlDevice* d : LiveDevices()) d->Forget(textureId);
}
}  // namespace detail

RenderDevice::~RenderDevice() = default;

Color RenderDevice::BarColor() {
    return Color::FromHex(0x181A26);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    return detail::CreateSoftwareDevice(std::max(1, width), std::max(1, height));
}

// `sdlWindow` must be an SDL_Window*, as the cast cannot check it. If no accelerated renderer is
// available, SDL's software one is tried without the vsync flag; null is returned when both fail.
std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(void* sdlWindow, bool vsync) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) return nullptr;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        SDL_Log("render: cannot create a window renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlDevice>(BackendKind::Window, r, nullptr, window);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateNone(int width, int height) {
    return std::make_unique<NoneDevice>(std::max(1, width), std::max(1, height));
}

// False both when the device has no pixels to give and when writing the file fails.
bool RenderDevice::SaveScreenshot(const std::string& path) {
    auto pixels = ReadPixels();
    return pixels && pixels->SavePng(path);
}

}  // namespace lf::render
