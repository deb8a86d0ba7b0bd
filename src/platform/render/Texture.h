#pragma once
// A picture held in memory (8-bit RGBA, straight alpha, rows top to bottom) that the renderers draw.
// Each backend uploads it on first use and again whenever `Version()` changes; smaller levels
// (halved by box filtering) are made on demand so that downscaled drawing stays smooth on the
// software renderer, which samples the nearest texel.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"

namespace lf {

class Texture {
  public:
    Texture(int width, int height);  // transparent black
    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads a PNG (or any format SDL_image reads); none on failure (logged).
    static std::shared_ptr<Texture> LoadFile(const std::string& path);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Write access; call `MarkChanged()` when done so backends upload again.
    std::vector<std::uint8_t>& MutablePixels() { return pixels_; }
    void MarkChanged();

    Color GetPixel(int x, int y) const;  // (0,0) is the top-left texel; outside reads as clear
    void SetPixel(int x, int y, const Color& c);
    // Bilinear sample at normalised coordinates (u right, v down), clamped to the edge.
    Color Sample(float u, float v) const;

    // Writes the picture as a PNG; false on failure.
    bool SavePng(const std::string& path) const;

    std::uint64_t Id() const { return id_; }
    std::uint32_t Version() const { return version_; }

    // Level 0 is the picture itself; level n is halved n times (at least 1 × 1).
    int LevelCount() const;
    const Texture& Level(int level) const;

    // Texture filtering for backends that support it (the window renderer).
    bool Smooth = true;

  private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
    mutable std::vector<std::unique_ptr<Texture>> levels_;
    mutable std::uint32_t levelsVersion_ = 0;
};

}  // namespace lf
