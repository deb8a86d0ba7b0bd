/*
 * Keeps the list of live renderers and turns sprites into textured triangles. Constructing a
 * Renderer2D adds it to a shared list of raw, non-owning pointers that RenderSystem walks when
 * drawing, and destroying it takes it out. DrawSprite gets rectangles in local units and texels
 * from SpritePieces, maps their corners through the world matrix and the DrawContext to output
 * pixels, and hands the device one triangle list per sprite.
 */
#include "platform/render/Renderer2D.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"

namespace lf {

namespace {
// The list is built on first use, so a renderer created during static initialisation finds it
// ready.
std::vector<Renderer2D*>& Renderers() {
    static std::vector<Renderer2D*> all;
    return all;
}
std::uint64_t g_sequence = 0;
}  // namespace

// The pointer is listed before derived constructors have run, so Draw must not be called on it
// until construction is complete.
Renderer2D::Renderer2D() : sequence_(++g_sequence) {
    render::RenderSystem::Ensure();
    Renderers().push_back(this);
}
// Erasing keeps the others in creation order. It also shifts the list, so a renderer must not be
// destroyed inside a loop over All().
Renderer2D::~Renderer2D() {
    auto& r = Renderers();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
const std::vector<Renderer2D*>& Renderer2D::All() {
    return Renderers();
}

// The flag is kept beside the handle so that a target that no longer resolves still counts as a
// target. Passing null removes the restriction.
void Renderer2D::SetTargetCamera(Camera* camera) {
    target_ = Handle<Camera>(camera);
    hasTarget_ = camera != nullptr;
}

namespace render {

std::vector<SpritePiece> SpritePieces(const Sprite& s, SpriteDrawMode mode, glm::vec2 size) {
    std::vector<SpritePiece> out;
    const SpriteRect& r = s.Rect();
    float ppu = s.PixelsPerUnit();
    if (mode == SpriteDrawMode::Simple) {
        // Simple mode ignores `size`. A 64 × 32 texel rect at 100 pixels per unit with pivot (0.5,
        // 0.5) gives x -0.32, y -0.16, width 0.64, height 0.32.
        glm::vec2 sz(r.Width / ppu, r.Height / ppu);
        out.push_back({{-s.PivotX() * sz.x, -s.PivotY() * sz.y, sz.x, sz.y}, {0, 0, r.Width, r.Height}});
        return out;
    }
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) return out;
    // A negative size becomes zero, which yields no spans and so no pieces.
    size = glm::max(size, glm::vec2(0));
    const SpriteBorder& b = s.Border();
    // Borders keep their native size; when the drawing is smaller than both borders, they shrink together.
    auto axis = [&](float total, float lo, float hi, float texTotal, bool tile,
                    std::vector<glm::vec4>& spans) {
        float l = lo / ppu, h = hi / ppu;
        if (l + h > total && l + h > 0) {
            // Borders of 0.2 and 0.2 in a total of 0.1 give k = 0.25, so each shrinks to 0.05 and
            // no middle is left. Their texel ranges stay whole, so the picture is squeezed, not
            // cropped.
            float k = total / (l + h);
            l *= k;
            h *= k;
        }
        // spans: (local start, local length, texel start, texel length)
        if (l > 0) spans.push_back({0, l, 0, lo});
        float mid = total - l - h, texMid = texTotal - lo - hi;
        if (mid > 1e-6f && texMid > 0) {
            if (!tile) {
                spans.push_back({l, mid, lo, texMid});
            } else {
                // A tile has the middle's native length. With 32 texels at 100 per unit, step is
                // 0.32; a middle of 0.8 needs 3 tiles, the last 0.16 long and showing 16 texels.
                float step = texMid / ppu;
                int count = static_cast<int>(std::ceil(mid / step - 1e-4f));
                count = std::clamp(count, 1, 4096);
                for (int i = 0; i < count; ++i) {
                    float start = i * step, len = std::min(step, mid - start);
                    if (len <= 1e-6f) break;
                    spans.push_back({l + start, len, lo, texMid * len / step});
                }
            }
        }
        if (h > 0) spans.push_back({total - h, h, texTotal - hi, hi});
    };
    bool tile = mode == SpriteDrawMode::Tiled;
    std::vector<glm::vec4> xs, ys;
    axis(size.x, b.Left, b.Right, r.Width, tile, xs);
    axis(size.y, b.Bottom, b.Top, r.Height, tile, ys);
    glm::vec2 origin(-s.PivotX() * size.x, -s.PivotY() * size.y);
    for (const glm::vec4& y : ys)
        for (const glm::vec4& x : xs)
            out.push_back({{origin.x + x.x, origin.y + y.x, x.y, y.y}, {x.z, y.z, x.w, y.w}});
    return out;
}

void DrawSprite(DrawContext& ctx, const SpriteDraw& d) {
    if (!ctx.Device || !d.S || !d.S->GetTexture() || d.Tint.a <= 0) return;
    const Sprite& s = *d.S;
    std::shared_ptr<Texture> tex = s.GetTexture();
    Color tint = d.Tint;
    if (d.Mat && d.Mat->Shader() == "Custom/HsvUI") {
        // The shader turns the hue of the final colour: picture and tint alike.
        float hue = d.Mat->GetFloat("_Hue");
        tex = HueShifted(tex, hue);
        tint = HueShift(tint, hue);
    }
    auto pieces = SpritePieces(s, d.Mode, d.Size);
    if (pieces.empty()) return;
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(pieces.size() * 4);
    idx.reserve(pieces.size() * 6);
    float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
    const SpriteRect& r = s.Rect();
    auto toOut = [&](float x, float y) {
        // Local coordinates are relative to the pivot, so negating them mirrors the sprite about
        // its pivot, before any rotation in World.
        if (d.FlipX) x = -x;
        if (d.FlipY) y = -y;
        glm::vec4 w = d.World * glm::vec4(x, y, 0, 1);
        return ctx.ToOutput({w.x, w.y});
    };
    for (const SpritePiece& p : pieces) {
        float x0 = p.Local.x, y0 = p.Local.y, x1 = x0 + p.Local.z, y1 = y0 + p.Local.w;
        float u0 = (r.X + p.Texels.x) / tw, u1 = (r.X + p.Texels.x + p.Texels.z) / tw;
        // Texel rows count from the bottom but v runs from the top. In a texture 64 high, a piece
        // from row 0 to 16 gets v0 = 1 and v1 = 0.75.
        float v0 = (th - (r.Y + p.Texels.y)) / th,
              v1 = (th - (r.Y + p.Texels.y + p.Texels.w)) / th;  // bottom, top
        int base = static_cast<int>(v.size());
        glm::vec2 a = toOut(x0, y0), b = toOut(x1, y0), c = toOut(x1, y1), e = toOut(x0, y1);
        v.push_back(Vertex::Make(a.x, a.y, tint, u0, v0));
        v.push_back(Vertex::Make(b.x, b.y, tint, u1, v0));
        v.push_back(Vertex::Make(c.x, c.y, tint, u1, v1));
        v.push_back(Vertex::Make(e.x, e.y, tint, u0, v1));
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    // Output pixels per texel, for the choice of a smaller texture level: the most magnified piece decides,
    // so a sprite drawn larger than its native size through its drawing size stays sharp.
    float sx = std::sqrt(d.World[0][0] * d.World[0][0] + d.World[0][1] * d.World[0][1]);
    float sy = std::sqrt(d.World[1][0] * d.World[1][0] + d.World[1][1] * d.World[1][1]);
    float texelScale = ctx.PixelsPerUnit * std::max(sx, sy) / s.PixelsPerUnit();
    for (const SpritePiece& p : pieces) {
        // At 100 output pixels per unit and scale 1, a piece 0.64 wide showing 32 texels gives 2
        // pixels per texel.
        if (p.Texels.z > 0.0f)
            texelScale = std::max(texelScale, ctx.PixelsPerUnit * sx * std::abs(p.Local.z) / p.Texels.z);
        if (p.Texels.w > 0.0f)
            texelScale = std::max(texelScale, ctx.PixelsPerUnit * sy * std::abs(p.Local.w) / p.Texels.w);
    }
    ctx.Device->DrawTriangles(tex.get(), v, idx, BlendMode::Alpha, texelScale);
}

}  // namespace render
}  // namespace lf
