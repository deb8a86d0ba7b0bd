#pragma once
// A rectangle of a texture drawn as a picture: its pivot, how many texels make one world unit, and
// the border that sliced drawing keeps unstretched.

#include <memory>

#include "platform/render/Texture.h"

namespace lf {

struct SpriteRect {
    float X = 0, Y = 0, Width = 0, Height = 0;  // texels; (0,0) is the texture's bottom-left corner
};

struct SpriteBorder {
    float Left = 0, Bottom = 0, Right = 0, Top = 0;  // texels
    bool IsZero() const { return Left <= 0 && Bottom <= 0 && Right <= 0 && Top <= 0; }
};

class Sprite {
  public:
    // `rect` is clamped into the texture; `pivot` is normalised within the rect ((0.5, 0.5) is the centre).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, SpriteRect rect,
                                          float pivotX = 0.5f, float pivotY = 0.5f,
                                          float pixelsPerUnit = 100.0f, SpriteBorder border = {});
    // The whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pivotX = 0.5f,
                                               float pivotY = 0.5f, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    const SpriteRect& Rect() const { return rect_; }
    float PivotX() const { return pivotX_; }
    float PivotY() const { return pivotY_; }
    float PixelsPerUnit() const { return ppu_; }
    const SpriteBorder& Border() const { return border_; }
    // Size in world units at scale 1.
    float WorldWidth() const { return rect_.Width / ppu_; }
    float WorldHeight() const { return rect_.Height / ppu_; }

    // Normalised texture coordinates (u right, v down) of a point given in texels of the rect from its
    // bottom-left.
    float U(float texelX) const;
    float V(float texelY) const;

  private:
    std::shared_ptr<Texture> texture_;
    SpriteRect rect_;
    float pivotX_ = 0.5f, pivotY_ = 0.5f, ppu_ = 100.0f;
    SpriteBorder border_;
};

}  // namespace lf
