/*
 * Holds RGBA pixels in memory, loads and saves them through SDL, and derives smaller copies for
 * downscaled drawing. Each texture takes a fresh id when built, and a version counter stands for
 * the state of its pixels. Writers change pixels first and then call MarkChanged; Level compares
 * that version with the one its kept copies were made from and rebuilds them when they differ.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/render/detail/TextureUploads.h"

namespace lf {

namespace {
// Atomic so that textures made on different threads get different ids. Counting starts at 1, which
// lets TextRenderer write 0 in its key for no face texture.
std::atomic<std::uint64_t> g_nextTextureId{1};
}

Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0),
      id_(g_nextTextureId++) {}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(std::move(rgba)),
      id_(g_nextTextureId++) {
    // A short buffer is padded with transparent black and a long one is cut, so the index
    // arithmetic elsewhere stays within pixels_.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

Texture::~Texture() {
    render::detail::ForgetTexture(id_);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        SDL_Log("texture: cannot load %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is the layout
    // pixels_ uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        SDL_Log("texture: cannot convert %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch can be larger than its width times 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            px.data() + static_cast<std::size_t>(y) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto tex = std::make_shared<Texture>(rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    return tex;
}

void Texture::MarkChanged() {
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Leaves the version as it is, so a caller can write many pixels and call MarkChanged once at the
// end.
void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.R8();
    p[1] = c.G8();
    p[2] = c.B8();
    p[3] = c.A8();
}

Color Texture::Sample(float u, float v) const {
    if (!std::isfinite(u) || !std::isfinite(v)) return Color::Clear();
    // Half a texel is taken off because texel centres lie at half positions: with width 4, u = 0.5
    // gives 1.5, an even mix of texels 1 and 2.
    float fx = std::clamp(u, 0.0f, 1.0f) * width_ - 0.5f;
    float fy = std::clamp(v, 0.0f, 1.0f) * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        // At u = 0 the left neighbour is texel -1; clamping repeats the edge texel, where GetPixel
        // alone would blend in clear.
        return GetPixel(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
    };
    return Color::Lerp(Color::Lerp(at(x0, y0), at(x0 + 1, y0), tx),
                       Color::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

bool Texture::SavePng(const std::string& path) const {
    // The surface borrows pixels_ without copying, so freeing it leaves the pixels in place.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels_.data()), width_,
                                                        height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) SDL_Log("texture: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// Halves with rounding down until both sides are 1: 5 × 3 goes to 2 × 1, then 1 × 1, which makes 3
// levels.
int Texture::LevelCount() const {
    int n = 1, w = width_, h = height_;
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++n;
    }
    return n;
}

// Builds missing levels on demand, each from the one before. A returned level belongs to this
// texture and is dropped by the first call for a smaller level after MarkChanged. The kept levels
// are changed without a lock; the software renderer picks its level before its bands start.
const Texture& Texture::Level(int level) const {
    if (level <= 0) return *this;
    if (levelsVersion_ != version_) {
        levels_.clear();
        levelsVersion_ = version_;
    }
    level = std::min(level, LevelCount() - 1);
    while (static_cast<int>(levels_.size()) < level) {
        const Texture& src = levels_.empty() ? *this : *levels_.back();
        int w = std::max(1, src.width_ / 2), h = std::max(1, src.height_ / 2);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Premultiplied averaging keeps transparent texels from darkening the edges.
                float acc[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // A side of 1 has no second texel, so the clamp reads the same one twice
                        // and the division by 4 below still holds.
                        int sx = std::min(src.width_ - 1, x * 2 + dx),
                            sy = std::min(src.height_ - 1, y * 2 + dy);
                        const std::uint8_t* p =
                            &src.pixels_[(static_cast<std::size_t>(sy) * src.width_ + sx) * 4];
                        float a = p[3] / 255.0f;
                        acc[0] += p[0] * a;
                        acc[1] += p[1] * a;
                        acc[2] += p[2] * a;
                        acc[3] += a;
                    }
                std::uint8_t* o = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                // One opaque texel of red 255 beside three clear ones keeps red at 255 and gets
                // alpha 64. With four clear texels there is no weight to divide by.
                if (acc[3] > 0) {
                    for (int c = 0; c < 3; ++c)
                        o[c] = static_cast<std::uint8_t>(std::clamp(acc[c] / acc[3] + 0.5f, 0.0f, 255.0f));
                    o[3] = static_cast<std::uint8_t>(std::clamp(acc[3] / 4 * 255 + 0.5f, 0.0f, 255.0f));
                } else {
                    o[0] = o[1] = o[2] = o[3] = 0;
                }
            }
        auto next = std::make_unique<Texture>(w, h, std::move(px));
        // The software renderer reads Smooth from the level it draws, not from the full picture.
        next->Smooth = Smooth;
        levels_.push_back(std::move(next));
    }
    return *levels_[static_cast<std::size_t>(level) - 1];
}

}  // namespace lf
