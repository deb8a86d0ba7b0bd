/*
 * Draws a string at its object by painting it into a texture once and drawing that as two
 * triangles. Draw finds the output pixels per local unit, rounds that scale, and keeps the picture
 * while a key built from its inputs stays equal. Layout runs in pixels and its results are divided
 * back to local units; measuring does the same but leaves the kept picture alone.
 */
#include "platform/render/TextRenderer.h"

#include <cmath>
#include <cstdio>

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneObject.h"

namespace lf {

// The first call swaps the shared material for a clone, or for a new default, so that edits go to
// this object's own copy. SetSharedMaterial clears the flag, so the next call clones again.
Material& TextRenderer::GetMaterial() {
    if (!ownMaterial_) {
        material_ = material_ ? material_->Clone() : Material::Create("Text/Default");
        ownMaterial_ = true;
    }
    return *material_;
}

// Only the font size is scaled here; callers scale box sizes by the same factor and divide the
// results by it.
render::TextStyle TextRenderer::StyleAt(float pixelScale) const {
    render::TextStyle s;
    s.FontFamily = FontFamily;
    s.Language = Language;
    s.Size = FontSize * pixelScale;
    s.TextColor = TextColor;
    s.Align = Alignment;
    s.Wrap = Wrap;
    s.Rich = RichText;
    s.LineSpacing = LineSpacing;
    return s;
}

namespace {
// Measures at a pixel scale that gives the font a useful size, then converts back.
float MeasureScale(float fontSize) {
    // A size of 0.36 gives 48 / 0.36 = 133.3, so a measured width of 96 pixels comes back as 0.72
    // units.
    return fontSize > 0 && std::isfinite(fontSize) ? 48.0f / fontSize : 1.0f;
}
}  // namespace

float TextRenderer::PreferredWidth() const {
    float k = MeasureScale(FontSize);
    return render::PreferredWidth(Text, StyleAt(k)) / k;
}

float TextRenderer::PreferredHeight(float width) const {
    float k = MeasureScale(FontSize);
    return render::PreferredHeight(Text, StyleAt(k), width * k) / k;
}

void TextRenderer::Draw(render::DrawContext& ctx) {
    if (!ctx.Device || Text.empty() || TextColor.a <= 0 || !(FontSize > 0)) return;
    glm::mat4 world = GetTransform().WorldMatrix();
    float sy = std::sqrt(world[1][0] * world[1][0] + world[1][1] * world[1][1]);
    float scale = ctx.PixelsPerUnit * sy;  // output pixels per local unit
    if (!(scale > 0) || !std::isfinite(scale)) return;
    std::shared_ptr<Texture> face = material_ ? material_->GetTexture("_FaceTex") : nullptr;
    // Quantise the scale so that tiny camera changes do not set the text again every frame.
    float q = std::exp2(std::round(std::log2(scale) * 16) / 16);
    // For a scale of 100, q is 2^(106/16), about 98.7. The face's version is in the key so that
    // MarkChanged on it repaints the text.
    char head[160];
    std::snprintf(head, sizeof head, "%.4f|%.4f|%d|%d|%d|%.3f|%.4f,%.4f|%g,%g,%g,%g|%d|%llu:%u|%p", q,
                  FontSize, static_cast<int>(Alignment), Wrap, RichText, LineSpacing, BoxSize.x, BoxSize.y,
                  TextColor.r, TextColor.g, TextColor.b, TextColor.a,
                  Language ? static_cast<int>(*Language) : -1,
                  face ? static_cast<unsigned long long>(face->Id()) : 0ull, face ? face->Version() : 0u,
                  static_cast<const void*>(FontFamily.get()));
    std::string key =
        std::string(head) + "|" + std::to_string(static_cast<int>(Font::CurrentLanguage())) + "|" + Text;
    if (key != pictureKey_ || !picture_) {
        render::TextLayout layout = render::LayoutText(Text, StyleAt(q), BoxSize.x * q, BoxSize.y * q);
        picture_ = render::PaintText(layout, face.get());
        pictureKey_ = std::move(key);
        pictureSize_ = {layout.BoxWidth / q, layout.BoxHeight / q};
        if (pictureSize_.x <= 0) pictureSize_.x = static_cast<float>(picture_->Width()) / q;
        if (pictureSize_.y <= 0) pictureSize_.y = static_cast<float>(picture_->Height()) / q;
    }
    // The texture has whole pixels and may exceed the box slightly; the pivot uses the box, so the
    // excess falls right and below.
    float w = static_cast<float>(picture_->Width()) / q, h = static_cast<float>(picture_->Height()) / q;
    glm::vec2 o(-Pivot.x * pictureSize_.x, -Pivot.y * pictureSize_.y);
    auto toOut = [&](float x, float y) {
        glm::vec4 p = world * glm::vec4(x, y, 0, 1);
        return ctx.ToOutput({p.x, p.y});
    };
    // The picture's top row is the box's top edge.
    float top = o.y + pictureSize_.y;
    glm::vec2 a = toOut(o.x, top - h), b = toOut(o.x + w, top - h), c = toOut(o.x + w, top),
              d = toOut(o.x, top);
    Color white = Color::White();
    render::Vertex v[4] = {
        render::Vertex::Make(a.x, a.y, white, 0, 1), render::Vertex::Make(b.x, b.y, white, 1, 1),
        render::Vertex::Make(c.x, c.y, white, 1, 0), render::Vertex::Make(d.x, d.y, white, 0, 0)};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    // The last argument is output pixels per texel, which the rounding of q keeps close to 1.
    ctx.Device->DrawTriangles(picture_.get(), v, idx, render::BlendMode::Alpha, scale / q);
}

}  // namespace lf
