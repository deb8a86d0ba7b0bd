/*
 * Limits a texture rectangle, pivot and borders to valid ranges when a sprite is made, then maps
 * points of that rectangle to texture coordinates. FromTexture goes through Create, so both get
 * the same checks. U and V rely on Create refusing a null texture.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace lf {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, SpriteRect rect, float pivotX,
                                       float pivotY, float pixelsPerUnit, SpriteBorder border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    // clamp does not remove a NaN, so non-finite values get a default first.
    auto fin = [](float v, float d) { return std::isfinite(v) ? v : d; };
    rect.X = std::clamp(fin(rect.X, 0), 0.0f, tw);
    rect.Y = std::clamp(fin(rect.Y, 0), 0.0f, th);
    // X is settled first, so the size is cut to what remains: X 100 and Width 64 in a 128-texel
    // texture give 28.
    rect.Width = std::clamp(fin(rect.Width, tw), 0.0f, tw - rect.X);
    rect.Height = std::clamp(fin(rect.Height, th), 0.0f, th - rect.Y);
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivotX_ = fin(pivotX, 0.5f);
    s->pivotY_ = fin(pivotY, 0.5f);
    s->ppu_ = (std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0) ? pixelsPerUnit : 100.0f;
    border.Left = std::clamp(fin(border.Left, 0), 0.0f, rect.Width);
    border.Right = std::clamp(fin(border.Right, 0), 0.0f, rect.Width - border.Left);
    border.Bottom = std::clamp(fin(border.Bottom, 0), 0.0f, rect.Height);
    border.Top = std::clamp(fin(border.Top, 0), 0.0f, rect.Height - border.Bottom);
    s->border_ = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pivotX, float pivotY,
                                            float pixelsPerUnit) {
    if (!texture) return nullptr;
    SpriteRect r{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), r, pivotX, pivotY, pixelsPerUnit);
}

float Sprite::U(float texelX) const {
    return (rect_.X + texelX) / static_cast<float>(texture_->Width());
}
float Sprite::V(float texelY) const {
    // The rect counts up from the bottom while v runs down: in a 128-texel texture, a rect at Y 0
    // gives v = 1 at its bottom edge.
    float th = static_cast<float>(texture_->Height());
    return (th - (rect_.Y + texelY)) / th;
}

}  // namespace lf
