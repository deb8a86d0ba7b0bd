/*
 * Packs a sprite, its transform, tint and draw mode into one draw call, and keeps the size and
 * material that call needs.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneObject.h"

namespace lf {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
    SpriteRef = std::move(sprite);
    // A size set earlier is kept, so swapping sprites does not resize a sliced or tiled picture.
    if (SpriteRef && Size == glm::vec2(0, 0)) Size = {SpriteRef->WorldWidth(), SpriteRef->WorldHeight()};
}

Material& SpriteRenderer::GetMaterial() {
    if (!ownMaterial_) {
        // The copy replaces material_, so the next Draw uses it and SharedMaterial returns it too.
        material_ = material_ ? material_->Clone() : Material::Create("Sprites/Default");
        ownMaterial_ = true;
    }
    return *material_;
}

glm::vec2 SpriteRenderer::LocalSize() const {
    if (!SpriteRef) return {0, 0};
    if (DrawMode == render::SpriteDrawMode::Simple)
        return {SpriteRef->WorldWidth(), SpriteRef->WorldHeight()};
    return Size;
}

void SpriteRenderer::Draw(render::DrawContext& ctx) {
    if (!SpriteRef) return;
    render::SpriteDraw d;
    d.S = SpriteRef.get();
    d.World = GetTransform().WorldMatrix();
    d.Tint = Tint;
    d.Mode = DrawMode;
    d.Size = Size;
    d.FlipX = FlipX;
    d.FlipY = FlipY;
    d.Mat = material_.get();
    render::DrawSprite(ctx, d);
}

}  // namespace lf
