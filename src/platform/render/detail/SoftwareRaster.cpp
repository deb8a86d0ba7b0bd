#include "platform/render/detail/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lf::render::detail {

namespace {

struct Edge {
    float a, b, c;  // E(p) = a * x + b * y + c; computed so that the reverse edge is its exact negation
    bool topLeft;
};

Edge MakeEdge(const Vertex& p, const Vertex& q) {
    Edge e{p.y - q.y, q.x - p.x, p.x * q.y - p.y * q.x, false};
    return e;
}

class SoftwareDevice final : public RenderDevice {
  public:
    SoftwareDevice(int w, int h) : RenderDevice(BackendKind::Offscreen) { Allocate(w, h); }

    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void Resize(int width, int height) override {
        if (width > 0 && height > 0 && (width != w_ || height != h_)) Allocate(width, height);
    }

    void Clear(const Color& c) override {
        std::uint8_t px[4] = {c.R8(), c.G8(), c.B8(), c.A8()};
        for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
        clip_ = {0, 0, w_, h_};
        triangles_ = 0;
    }

    void SetClip(const ClipRect* rect) override {
        if (!rect) {
            clip_ = {0, 0, w_, h_};
            return;
        }
        int x0 = std::clamp(rect->x, 0, w_), y0 = std::clamp(rect->y, 0, h_);
        int x1 = std::clamp(rect->x + std::max(0, rect->w), 0, w_),
            y1 = std::clamp(rect->y + std::max(0, rect->h), 0, h_);
        clip_ = {x0, y0, x1 - x0, y1 - y0};
    }

    void Present() override {}

    std::shared_ptr<Texture> ReadPixels() override {
        std::vector<std::uint8_t> px = pixels_;
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        return std::make_shared<Texture>(w_, h_, std::move(px));
    }

    void DrawTriangles(const Texture* texture, std::span<const Vertex> v, std::span<const int> idx,
                       BlendMode blend, float texelScale) override {
        const Texture* tex = nullptr;
        if (texture) {
            int level = 0;
            if (texelScale > 0 && texelScale < 0.75f)
                level = std::min(texture->LevelCount() - 1,
                                 static_cast<int>(std::floor(std::log2(0.75f / texelScale))));
            tex = &texture->Level(level);
            // Near 1:1 (the level was chosen for it) the nearest texel is as good as a filtered one and much
            // cheaper; filter only where the picture is magnified.
            bilinear_ = tex->Smooth && texelScale * static_cast<float>(1 << std::min(level, 20)) > 1.3f;
        }
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            int n = static_cast<int>(v.size());
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            Triangle(v[static_cast<std::size_t>(a)], v[static_cast<std::size_t>(b)],
                     v[static_cast<std::size_t>(c)], tex, blend);
            ++triangles_;
        }
    }

  private:
    void Allocate(int w, int h) {
        w_ = std::max(1, w);
        h_ = std::max(1, h);
        pixels_.assign(static_cast<std::size_t>(w_) * h_ * 4, 0);
        clip_ = {0, 0, w_, h_};
    }

    void Triangle(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Texture* tex, BlendMode blend) {
        if (!std::isfinite(v0.x + v0.y + v1.x + v1.y + v2.x + v2.y)) return;
        float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
        if (std::fabs(area) < 1e-12f) return;
        // Edge i is opposite vertex i.
        Edge e[3] = {MakeEdge(v1, v2), MakeEdge(v2, v0), MakeEdge(v0, v1)};
        float sign = area > 0 ? 1.0f : -1.0f;
        for (Edge& ed : e) {
            // After orienting so inside is positive: a top edge runs horizontally with the inside below
            // (b > 0 in y-down space means inside is at larger y); a left edge has the inside to its right.
            float a = ed.a * sign, b = ed.b * sign;
            ed.topLeft = (a > 0) || (a == 0 && b > 0);
        }
        float inv = 1.0f / std::fabs(area);
        int minX = std::max(clip_.x, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}))));
        int maxX = std::min(clip_.x + clip_.w - 1, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}))));
        int minY = std::max(clip_.y, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
        int maxY = std::min(clip_.y + clip_.h - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
        if (minX > maxX || minY > maxY) return;

        const bool uniformColour = v0.r == v1.r && v0.r == v2.r && v0.g == v1.g && v0.g == v2.g &&
                                   v0.b == v1.b && v0.b == v2.b && v0.a == v1.a && v0.a == v2.a;
        const float tw = tex ? static_cast<float>(tex->Width()) : 0,
                    th = tex ? static_cast<float>(tex->Height()) : 0;
        const std::uint8_t* texels = tex ? tex->Pixels().data() : nullptr;
        const int tW = tex ? tex->Width() : 0, tH = tex ? tex->Height() : 0;
        const bool bilinear = tex && bilinear_;

        // Attribute planes: value(x, y) = ax * x + ay * y + c over pixel centres.
        struct Plane {
            float ax, ay, c;
            float At(float x, float y) const { return ax * x + ay * y + c; }
        };
        auto plane = [&](float q0, float q1, float q2) {
            float k = sign * inv;
            return Plane{k * (q0 * e[0].a + q1 * e[1].a + q2 * e[2].a),
                         k * (q0 * e[0].b + q1 * e[1].b + q2 * e[2].b),
                         k * (q0 * e[0].c + q1 * e[1].c + q2 * e[2].c)};
        };
        Plane pr = plane(v0.r, v1.r, v2.r), pg = plane(v0.g, v1.g, v2.g), pb = plane(v0.b, v1.b, v2.b),
              pa = plane(v0.a, v1.a, v2.a), pu = plane(v0.u, v1.u, v2.u), pv = plane(v0.v, v1.v, v2.v);
        float invA[3];
        for (int k = 0; k < 3; ++k) invA[k] = e[k].a != 0 ? 1.0f / (e[k].a * sign) : 0.0f;
        for (int y = minY; y <= maxY; ++y) {
            float py = y + 0.5f;
            // The row's span from the three edges: a pixel belongs to the triangle when its centre lies at or
            // right of every left edge and strictly left of every right edge. Both triangles that share an
            // edge compute the same crossing (the coefficients are exact negations), so each pixel is drawn
            // by exactly one of them.
            float lo = static_cast<float>(minX), hi = static_cast<float>(maxX);
            bool empty = false;
            for (int k = 0; k < 3 && !empty; ++k) {
                float A = e[k].a * sign, B = (e[k].b * py + e[k].c) * sign;
                if (A > 0)
                    lo = std::max(lo, std::ceil(-B * invA[k] - 0.5f));
                else if (A < 0)
                    hi = std::min(hi, std::ceil(-B * invA[k] - 0.5f) - 1);
                else if (B < 0 || (B == 0 && !e[k].topLeft))
                    empty = true;
            }
            if (empty || lo > hi) continue;
            int xs = static_cast<int>(lo), xe = static_cast<int>(hi);

            std::uint8_t* d = &pixels_[(static_cast<std::size_t>(y) * w_ + xs) * 4];
            float fx = xs + 0.5f;
            float r = pr.At(fx, py), g = pg.At(fx, py), b = pb.At(fx, py), a = pa.At(fx, py);
            float u = pu.At(fx, py), vv = pv.At(fx, py);
            if (uniformColour) r = v0.r, g = v0.g, b = v0.b, a = v0.a;
            const float dr = uniformColour ? 0 : pr.ax, dg = uniformColour ? 0 : pg.ax,
                        db = uniformColour ? 0 : pb.ax, da = uniformColour ? 0 : pa.ax;
            for (int x = xs; x <= xe;
                 ++x, d += 4, r += dr, g += dg, b += db, a += da, u += pu.ax, vv += pv.ax) {
                float sr = r, sg = g, sb = b, sa = a;
                if (texels) {
                    float t0, t1, t2, t3;
                    if (bilinear) {
                        float tx = u * tw - 0.5f, ty = vv * th - 0.5f;
                        int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
                        float ax = tx - x0, ay = ty - y0;
                        int x1 = std::clamp(x0 + 1, 0, tW - 1), y1 = std::clamp(y0 + 1, 0, tH - 1);
                        x0 = std::clamp(x0, 0, tW - 1);
                        y0 = std::clamp(y0, 0, tH - 1);
                        const std::uint8_t* p00 = texels + (static_cast<std::size_t>(y0) * tW + x0) * 4;
                        const std::uint8_t* p10 = texels + (static_cast<std::size_t>(y0) * tW + x1) * 4;
                        const std::uint8_t* p01 = texels + (static_cast<std::size_t>(y1) * tW + x0) * 4;
                        const std::uint8_t* p11 = texels + (static_cast<std::size_t>(y1) * tW + x1) * 4;
                        if ((p00[3] | p10[3] | p01[3] | p11[3]) == 0) continue;
                        // Weight colours by alpha so transparent texels do not darken edges.
                        float w00 = (1 - ax) * (1 - ay) * p00[3], w10 = ax * (1 - ay) * p10[3];
                        float w01 = (1 - ax) * ay * p01[3], w11 = ax * ay * p11[3];
                        float sum = w00 + w10 + w01 + w11;
                        if (sum <= 0) continue;
                        float k = 1.0f / sum;
                        t0 = (w00 * p00[0] + w10 * p10[0] + w01 * p01[0] + w11 * p11[0]) * k;
                        t1 = (w00 * p00[1] + w10 * p10[1] + w01 * p01[1] + w11 * p11[1]) * k;
                        t2 = (w00 * p00[2] + w10 * p10[2] + w01 * p01[2] + w11 * p11[2]) * k;
                        t3 = sum;
                    } else {
                        int tx = std::clamp(static_cast<int>(u * tw), 0, tW - 1);
                        int ty = std::clamp(static_cast<int>(vv * th), 0, tH - 1);
                        const std::uint8_t* p = texels + (static_cast<std::size_t>(ty) * tW + tx) * 4;
                        if (p[3] == 0) continue;
                        t0 = p[0], t1 = p[1], t2 = p[2], t3 = p[3];
                    }
                    constexpr float k = 1.0f / 255;
                    sr = sr * t0 * k, sg = sg * t1 * k, sb = sb * t2 * k, sa = sa * t3 * k;
                }
                if (sa <= 0.5f) continue;
                float al = std::min(sa, 255.0f) * (1.0f / 255);
                if (blend == BlendMode::Additive) {
                    d[0] = static_cast<std::uint8_t>(std::min(255.0f, d[0] + sr * al + 0.5f));
                    d[1] = static_cast<std::uint8_t>(std::min(255.0f, d[1] + sg * al + 0.5f));
                    d[2] = static_cast<std::uint8_t>(std::min(255.0f, d[2] + sb * al + 0.5f));
                } else if (al >= 0.999f) {
                    d[0] = static_cast<std::uint8_t>(std::clamp(sr + 0.5f, 0.0f, 255.0f));
                    d[1] = static_cast<std::uint8_t>(std::clamp(sg + 0.5f, 0.0f, 255.0f));
                    d[2] = static_cast<std::uint8_t>(std::clamp(sb + 0.5f, 0.0f, 255.0f));
                    d[3] = 255;
                } else {
                    float k = 1 - al;
                    d[0] = static_cast<std::uint8_t>(std::clamp(sr * al + d[0] * k + 0.5f, 0.0f, 255.0f));
                    d[1] = static_cast<std::uint8_t>(std::clamp(sg * al + d[1] * k + 0.5f, 0.0f, 255.0f));
                    d[2] = static_cast<std::uint8_t>(std::clamp(sb * al + d[2] * k + 0.5f, 0.0f, 255.0f));
                    d[3] = static_cast<std::uint8_t>(std::min(255.0f, al * 255 + d[3] * k + 0.5f));
                }
            }
        }
    }

    int w_ = 1, h_ = 1;
    bool bilinear_ = true;
    std::vector<std::uint8_t> pixels_;
    ClipRect clip_;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height) {
    return std::make_unique<SoftwareDevice>(width, height);
}

}  // namespace lf::render::detail
