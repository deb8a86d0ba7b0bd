#pragma once
// Sprites made in code and registered by name: white shapes (tinted by the renderer's colour) for
// pieces, gimmicks and interface plates. Each is painted on first use.
//
//   "circle", "square", "triangle", "star", "gear", "hook", "lock", "arrow":  1 × 1 unit
//   "arrows":  1 × 0.5 unit, two chevrons, for tiled drawing along a conveyor
//   "rounded_rect", "panel", "button":  1 × 1 unit, with borders for sliced drawing
//   "capsule":  1 × 0.5 unit, sliced horizontally
//   "hint_dash":  0.5 × 0.25 unit, one dash and its gap, for tiled drawing along a hint line
//   "white":  a plain 0.08 unit square
// Sheets (sprites with an index): "icon_star" (six stars, one per level colour).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace lf::render {

class SpriteLibrary {
  public:
    // The sprite named `name`, or none.
    static std::shared_ptr<Sprite> Get(const std::string& name);
    // Frame `index` of the sheet `name`; none when either is unknown.
    static std::shared_ptr<Sprite> GetFrame(const std::string& name, int index);
    static int FrameCount(const std::string& name);
    // Adds or replaces a sprite or sheet (e.g. a sheet loaded from the generated art).
    static void Register(const std::string& name, std::shared_ptr<Sprite> sprite);
    static void RegisterSheet(const std::string& name, std::vector<std::shared_ptr<Sprite>> frames);
    // Cuts a texture laid out as `count` equal cells in one row into a sheet.
    static std::vector<std::shared_ptr<Sprite>> SliceRow(std::shared_ptr<Texture> texture, int count,
                                                         float pixelsPerUnit);
    static std::vector<std::string> Names();
};

}  // namespace lf::render
