/*
 * Draws the interface's images and text labels and answers whether a screen point hits them.
 * Graphic::Draw is the shared path: it works out the faded colour, sets the mask clip, runs the
 * subclass's DrawGraphic once per enabled shadow and once for the graphic itself, then puts the
 * clip back. Image turns its rectangle into a coloured quad or a sprite draw. Label sets its text
 * into a cached picture and draws that as one quad, resetting it only when something the picture
 * depends on changes. The pixel scale of a label's last draw also feeds its later height
 * measurements.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace lf::ui {

void Graphic::OnCreate() {
    EnsureRect(Object());
    UiSystem::Ensure();
}

RectTransform* Graphic::Rect() const {
    return Object().GetComponent<RectTransform>();
}

// The alphas multiply: a tint alpha of 0.8 under a group at 0.5 draws at 0.4 while the transition
// tint is opaque.
Color Graphic::DrawColor() const {
    Color c = Tint * TransitionTint;
    c.a *= CanvasGroup::EffectiveAlpha(Object());
    return c;
}

// The rectangle test runs in the object's local space, so it follows rotation and scale; the masks
// are tested in screen pixels. Colour plays no part, so a fully transparent graphic is still hit
// here.
bool Graphic::HitTest(glm::vec2 screen) const {
    const RectTransform* rt = Rect();
    Canvas* root = Canvas::RootFor(Object());
    if (!rt || !root) return false;
    glm::vec2 local;
    if (!rt->WorldToLocal(root->ScreenToWorld(screen), local)) return false;
    if (!rt->GetRect().Contains(local)) return false;
    return RectMask::PassesMasks(Object(), screen);
}

// Checks for the device and the RectTransform here because the DrawGraphic implementations use
// both without testing them.
void Graphic::Draw(render::DrawContext& ctx) {
    if (!ctx.Device || !Rect()) return;
    Color c = DrawColor();
    if (!(c.a > 0)) return;
    ui::Rect clip;
    bool clipped = RectMask::ScreenClip(Object(), clip);
    if (clipped) {
        int outH = ctx.Device->Height();
        // Rounds outward so partly covered edge pixels stay visible, and flips y from a
        // bottom-left to a top-left origin. With an output height of 1080, a mask from y 100.5 to
        // 300.2 gives rows 779 to 980.
        float x0 = std::floor(clip.X), x1 = std::ceil(clip.XMax());
        float y0 = std::floor(outH - clip.YMax()), y1 = std::ceil(outH - clip.Y);
        // A mask may reach beyond the camera's viewport, so the clip is cut down to it; otherwise
        // the graphic could draw outside that camera's area.
        if (ctx.Cam) {
            int vx, vy, vw, vh;
            ctx.Cam->OutputViewport(vx, vy, vw, vh);
            x0 = std::max(x0, float(vx));
            y0 = std::max(y0, float(vy));
            x1 = std::min(x1, float(vx + vw));
            y1 = std::min(y1, float(vy + vh));
        }
        // Leaves before the clip is set, so there is nothing to restore, and no ClipRect gets a
        // zero or negative size.
        if (x1 <= x0 || y1 <= y0) return;
        render::ClipRect cr{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
        ctx.Device->SetClip(&cr);
    }
    // Shadows go first so that the graphic covers them, and their alpha is scaled by the graphic's
    // so both fade together.
    for (auto* s : Object().GetComponents<Shadow>())
        if (s->IsEnabled()) {
            Color sc = s->EffectColor;
            sc.a *= c.a;
            DrawGraphic(ctx, sc, s->EffectDistance, true);
        }
    DrawGraphic(ctx, c, {0, 0}, false);
    // The device keeps the clip between draws, so it goes back to the camera's viewport, or to
    // none for an overlay. An early return inside DrawGraphic still arrives here.
    if (clipped) {
        if (ctx.Cam) {
            int vx, vy, vw, vh;
            ctx.Cam->OutputViewport(vx, vy, vw, vh);
            render::ClipRect cr{vx, vy, vw, vh};
            ctx.Device->SetClip(&cr);
        } else {
            ctx.Device->SetClip(nullptr);
        }
    }
}

// ---- Image ----

void Image::SetTexture(std::shared_ptr<Texture> texture) {
    // A null texture clears the sprite, after which the image draws as a plain filled rectangle.
    sprite_ = texture ? Sprite::FromTexture(std::move(texture)) : nullptr;
}

glm::vec2 Image::NativeSize() const {
    if (!sprite_) return {0, 0};
    return {sprite_->WorldWidth() * BorderScale, sprite_->WorldHeight() * BorderScale};
}

void Image::SetNativeSize() {
    if (auto* rt = Rect(); rt && sprite_) rt->SetSize(NativeSize());
}

void Image::DrawGraphic(render::DrawContext& ctx, const Color& c, glm::vec2 offset, bool) {
    ui::Rect r = Rect()->GetRect();
    if (!(r.Width > 0) || !(r.Height > 0)) return;
    // The offset is applied before the world matrix, so a shadow's distance is in local units and
    // turns and scales with the object.
    glm::mat4 world = glm::translate(GetTransform().WorldMatrix(), glm::vec3(offset, 0));
    const bool hsv = material_ && material_->Shader() == "Custom/HsvUI";
    if (!sprite_) {
        // This quad is drawn without a material, so the hue shift has to go into the vertex
        // colour.
        Color fill = hsv ? render::HueShift(c, material_->GetFloat("_Hue")) : c;
        auto toOut = [&](float x, float y) {
            glm::vec4 p = world * glm::vec4(x, y, 0, 1);
            return ctx.ToOutput({p.x, p.y});
        };
        glm::vec2 a = toOut(r.X, r.Y), b = toOut(r.XMax(), r.Y), d = toOut(r.XMax(), r.YMax()),
                  e = toOut(r.X, r.YMax());
        render::Vertex v[4] = {render::Vertex::Make(a.x, a.y, fill), render::Vertex::Make(b.x, b.y, fill),
                               render::Vertex::Make(d.x, d.y, fill), render::Vertex::Make(e.x, e.y, fill)};
        int idx[6] = {0, 1, 2, 0, 2, 3};
        ctx.Device->DrawTriangles(nullptr, v, idx);
        return;
    }
    render::SpriteDraw d;
    d.S = sprite_.get();
    d.Tint = c;
    d.Mat = material_.get();
    // The sprite is placed by its pivot, so the matching point of the rectangle is needed: X -50,
    // width 100 and pivot 0.5 give 0.
    glm::vec2 anchor(r.X + sprite_->PivotX() * r.Width, r.Y + sprite_->PivotY() * r.Height);
    if (Type == ImageType::Simple) {
        float sw = sprite_->WorldWidth(), sh = sprite_->WorldHeight();
        if (!(sw > 0) || !(sh > 0)) return;
        d.Mode = render::SpriteDrawMode::Simple;
        d.World = glm::scale(glm::translate(world, glm::vec3(anchor, 0)),
                             glm::vec3(r.Width / sw, r.Height / sh, 1));
    } else {
        // Dividing the size by k and scaling the matrix by k cancel out for the whole rectangle
        // but not for the sprite's own parts: a width of 300 with k 100 becomes size 3 scaled by
        // 100. A larger k therefore gives thicker borders or larger tiles.
        float k = BorderScale > 0 ? BorderScale : 100.0f;
        d.Mode = Type == ImageType::Sliced ? render::SpriteDrawMode::Sliced : render::SpriteDrawMode::Tiled;
        d.Size = {r.Width / k, r.Height / k};
        d.World = glm::scale(glm::translate(world, glm::vec3(anchor, 0)), glm::vec3(k, k, 1));
    }
    render::DrawSprite(ctx, d);
}

// ---- Label ----

namespace {
render::TextStyle StyleFor(const Label& l, float size, float scale) {
    render::TextStyle s;
    s.FontFamily = l.FontFamily;
    s.Language = l.Language;
    s.Size = size * scale;
    // Painted opaque; the tint's alpha arrives with the vertex colour, so a fade does not need a
    // new picture.
    s.TextColor = l.Tint.WithAlpha(1);
    s.Align = l.Alignment;
    s.Wrap = l.Wrap;
    s.Rich = l.RichText;
    s.LineSpacing = l.LineSpacing;
    return s;
}
}  // namespace

float Label::PreferredWidth() const {
    if (text_.empty()) return 0;
    return render::PreferredWidth(text_, StyleFor(*this, FontSize, 1));
}

float Label::PreferredHeightFor(float width) const {
    if (text_.empty()) return 0;
    // At the pixel scale the label was last drawn at: a smaller screen can need more lines for the same
    // text (hinted glyphs do not shrink in proportion), and the layout must give the label room for them.
    const float q = drawScale_;
    return render::PreferredHeight(text_, StyleFor(*this, FontSize, q), Wrap ? width * q : 0) / q;
}

float Label::PreferredHeight() const {
    const RectTransform* rt = Rect();
    return PreferredHeightFor(rt ? rt->GetRect().Width : 0);
}

// Shrinks by 5%, but at least 1, until the text fits with half a pixel to spare: 40, 38, 36.1 and
// so on. At the floor it gives up and returns that size even if the text still overflows.
float Label::FittedSize(float width, float height, float scale) const {
    if (!BestFit) return FontSize;
    float size = FontSize;
    float floor = std::max(1.0f, std::min(MinFontSize, FontSize));
    // Measured at the pixel scale the text is drawn at: hinted glyphs do not shrink in proportion with the
    // screen, so a text that fits the design can need another line (or more width) on a smaller screen.
    width *= scale;
    height *= scale;
    while (size > floor) {
        render::TextStyle st = StyleFor(*this, size, scale);
        bool fits = render::PreferredHeight(text_, st, Wrap ? width : 0) <= height + 0.5f &&
                    (Wrap || render::PreferredWidth(text_, st) <= width + 0.5f);
        if (fits) break;
        size = std::max(floor, size - std::max(1.0f, size * 0.05f));
    }
    return size;
}

void Label::DrawGraphic(render::DrawContext& ctx, const Color& c, glm::vec2 offset, bool shadow) {
    if (text_.empty() || !(FontSize > 0)) return;
    ui::Rect r = Rect()->GetRect();
    glm::mat4 world = glm::translate(GetTransform().WorldMatrix(), glm::vec3(offset, 0));
    // The length of the matrix's y column is the vertical scale, unaffected by rotation about z.
    float sy = std::sqrt(world[1][0] * world[1][0] + world[1][1] * world[1][1]);
    float scale = ctx.PixelsPerUnit * sy;  // output pixels per canvas unit
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // The picture is set at the root's pixel scale, not the object's own, so that scale animations (a
    // popping panel) stretch the same picture instead of setting the text again every frame.
    float rootScale = scale;
    if (Canvas* root = Canvas::RootFor(Object())) {
        const glm::mat4 rm = root->GetTransform().WorldMatrix();
        rootScale = ctx.PixelsPerUnit * std::sqrt(rm[1][0] * rm[1][0] + rm[1][1] * rm[1][1]);
        if (!(rootScale > 0) || !std::isfinite(rootScale)) rootScale = scale;
    }
    // Snaps to sixteenths of a doubling (steps of about 4.4%), so slight scale changes reuse the
    // picture: 1.5 becomes about 1.477. Sizes are divided by the same q later, so the snapping
    // does not alter the layout size.
    float q = std::exp2(std::round(std::log2(rootScale) * 16) / 16);
    drawScale_ = q;
    std::shared_ptr<Texture> face = material_ ? material_->GetTexture("_FaceTex") : nullptr;
    if (face && (face->Width() <= 0 || face->Height() <= 0)) face.reset();
    char head[240];
    // The key must hold every input of the layout and the painting; one left out would leave an
    // old picture on screen. The tint's alpha is absent on purpose, and the face's version catches
    // changed pixels under the same id. The text is appended separately because its length has no
    // bound.
    std::snprintf(head, sizeof head, "%.4f|%.3f|%d|%d|%d|%.3f|%.3f,%.3f|%g,%g,%g|%d|%.2f|%p|%d|%llu:%u", q,
                  FontSize, static_cast<int>(Alignment), Wrap, RichText, LineSpacing, r.Width, r.Height,
                  Tint.r, Tint.g, Tint.b, BestFit, MinFontSize, static_cast<const void*>(FontFamily.get()),
                  static_cast<int>(Language.value_or(Font::CurrentLanguage())),
                  face ? static_cast<unsigned long long>(face->Id()) : 0ull, face ? face->Version() : 0u);
    std::string key = std::string(head) + "|" + text_;
    if (key != pictureKey_ || !picture_) {
        float size = FittedSize(r.Width, r.Height, q);
        render::TextLayout layout = render::LayoutText(
            text_, StyleFor(*this, size, q), std::max(0.0f, r.Width) * q, std::max(0.0f, r.Height) * q);
        // Stored in canvas units, with the draw count carried over from the previous record.
        drawn_ = {layout.InkLeft / q,
                  layout.InkTop / q,
                  layout.InkRight / q,
                  layout.InkBottom / q,
                  layout.LineCount,
                  size,
                  r.Width,
                  r.Height,
                  drawn_.Draws};
        render::FaceFill fill;
        fill.Cover = true;
        fill.Multiply = true;
        picture_ = render::PaintText(layout, face.get(), fill);
        // The shadow is made from the picture, so it must go when the picture is replaced.
        shadowPicture_.reset();
        pictureKey_ = std::move(key);
    }
    ++drawn_.Draws;
    if (!picture_ || picture_->Width() <= 0 || picture_->Height() <= 0) return;
    float w = static_cast<float>(picture_->Width()) / q, h = static_cast<float>(picture_->Height()) / q;
    auto toOut = [&](float x, float y) {
        glm::vec4 p = world * glm::vec4(x, y, 0, 1);
        return ctx.ToOutput({p.x, p.y});
    };
    // The picture's top row is the box's top edge; a box without height is centred on the rectangle.
    float top = r.Height > 0 ? r.YMax() : r.Y + h * 0.5f;
    float left = r.X;
    glm::vec2 a = toOut(left, top - h), b = toOut(left + w, top - h), d = toOut(left + w, top),
              e = toOut(left, top);
    // The picture carries the text colour; the vertex colour adds the transition tint and the alpha. The
    // shadow pass draws the picture's coverage in the effect colour.
    Texture* tex = picture_.get();
    // Tint's red, green and blue are left out because they are already painted in; using c would
    // apply them twice.
    Color vc(TransitionTint.r, TransitionTint.g, TransitionTint.b, c.a);
    if (shadow) {
        // Whitens the colours but keeps the alpha, so the vertex colour alone decides the shadow's
        // colour. Built on the first shadow draw and shared by every shadow until the picture
        // changes.
        if (!shadowPicture_) {
            std::vector<std::uint8_t> px = picture_->Pixels();
            for (std::size_t i = 0; i + 3 < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
            shadowPicture_ = std::make_shared<Texture>(picture_->Width(), picture_->Height(), std::move(px));
        }
        tex = shadowPicture_.get();
        vc = c;
    }
    render::Vertex v[4] = {render::Vertex::Make(a.x, a.y, vc, 0, 1), render::Vertex::Make(b.x, b.y, vc, 1, 1),
                           render::Vertex::Make(d.x, d.y, vc, 1, 0),
                           render::Vertex::Make(e.x, e.y, vc, 0, 0)};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    // The last argument is output pixels per picture pixel: a panel popping to 1.2 on a root at
    // 1.5 gives 1.8 / 1.477, about 1.22.
    ctx.Device->DrawTriangles(tex, v, idx, render::BlendMode::Alpha, scale / q);
}

}  // namespace lf::ui
