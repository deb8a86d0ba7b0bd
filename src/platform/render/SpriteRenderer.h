#pragma once
// Draws a sprite at its object: tinted by `Color` (alpha included), mirrored by the flips, in one of
// three modes. Simple draws the sprite at its native size times the object's scale. Sliced and tiled
// draw it at `Size` (local units, still multiplied by the object's scale): sliced stretches the middle
// and keeps the borders at their native size; tiled repeats the sprite (or its middle, with borders)
// at native size, cropping the last tile. Setting `Size` never changes the object's scale.

#include <memory>

#include "platform/render/Renderer2D.h"

namespace lf {

class SpriteRenderer : public Renderer2D {
  public:
    std::shared_ptr<Sprite> SpriteRef;
    Color Tint = Color::White();
    bool FlipX = false, FlipY = false;
    render::SpriteDrawMode DrawMode = render::SpriteDrawMode::Simple;

    // The drawing size of sliced and tiled modes; set to the sprite's native size when a sprite is set
    // while it is still unset (0, 0).
    glm::vec2 Size{0, 0};

    void SetSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& GetSprite() const { return SpriteRef; }
    void SetColor(const Color& c) { Tint = c; }
    const Color& GetColor() const { return Tint; }

    // The shared material (none: the default) and this renderer's own copy of it.
    void SetSharedMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    Material& GetMaterial();

    // Local-space size as drawn (before the object's scale).
    glm::vec2 LocalSize() const;

    void Draw(render::DrawContext& ctx) override;

  private:
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
};

}  // namespace lf
