#include "platform/render/detail/SoftwareRaster.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/app/Processors.h"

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

// Attribute planes: value(x, y) = ax * x + ay * y + c over pixel centres.
struct Plane {
    float ax, ay, c;
    float At(float x, float y) const { return ax * x + ay * y + c; }
};

struct TexelView {
    const std::uint8_t* texels = nullptr;
    int width = 0, height = 0;
    float fw = 0, fh = 0;
};

// What a flat-coloured triangle makes of each texel value, worked out once per vertex colour: the
// tinted channel (colour × texel / 255), the opacity from the texel's alpha (negative: the texel is not
// drawn), what the destination keeps (1 − opacity) and the byte an opaque pixel gets. Every entry is the
// same arithmetic the per-pixel path does, so drawing through the table changes no pixel; it only saves
// the conversions and multiplications of each pixel.
struct TintTable {
    std::uint32_t key = 0;
    bool valid = false;
    std::array<float, 256> r, g, b, alpha, keep;
    std::array<std::uint8_t, 256> opaqueR, opaqueG, opaqueB;

    void Build(const Vertex& v, std::uint32_t k) {
        key = k;
        valid = true;
        constexpr float kInv = 1.0f / 255;
        const float vr = v.r, vg = v.g, vb = v.b, va = v.a;
        for (int t = 0; t < 256; ++t) {
            const float ft = static_cast<float>(t);
            r[t] = vr * ft * kInv;
            g[t] = vg * ft * kInv;
            b[t] = vb * ft * kInv;
            opaqueR[t] = static_cast<std::uint8_t>(std::clamp(r[t] + 0.5f, 0.0f, 255.0f));
            opaqueG[t] = static_cast<std::uint8_t>(std::clamp(g[t] + 0.5f, 0.0f, 255.0f));
            opaqueB[t] = static_cast<std::uint8_t>(std::clamp(b[t] + 0.5f, 0.0f, 255.0f));
            const float sa = va * ft * kInv;
            if (sa <= 0.5f) {
                alpha[t] = -1.0f;
                keep[t] = 1.0f;
            } else {
                alpha[t] = std::min(sa, 255.0f) * (1.0f / 255);
                keep[t] = 1 - alpha[t];
            }
        }
    }
};

// What one flat colour does to each destination byte value, per channel: the same arithmetic as the
// per-pixel blend, looked up instead of computed.
struct FlatTable {
    std::uint32_t key = 0;
    bool additive = false, valid = false;
    bool skip = false;    // too faint to draw anything
    bool opaque = false;  // covers: every pixel becomes `bytes`
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    std::array<std::array<std::uint8_t, 256>, 4> out;

    void Build(const Vertex& v, std::uint32_t k, bool add);
};

std::uint32_t ColourKey(const Vertex& v) {
    return static_cast<std::uint32_t>(v.r) | static_cast<std::uint32_t>(v.g) << 8 |
           static_cast<std::uint32_t>(v.b) << 16 | static_cast<std::uint32_t>(v.a) << 24;
}

inline std::uint8_t AddByte(std::uint8_t d, float s, float al) {
    return static_cast<std::uint8_t>(std::min(255.0f, d + s * al + 0.5f));
}
inline std::uint8_t OverByte(std::uint8_t d, float s, float al, float k) {
    return static_cast<std::uint8_t>(std::clamp(s * al + d * k + 0.5f, 0.0f, 255.0f));
}
inline std::uint8_t OverAlpha(std::uint8_t d, float al, float k) {
    return static_cast<std::uint8_t>(std::min(255.0f, al * 255 + d * k + 0.5f));
}

// Blends one shaded pixel (straight alpha `sa` in 0..255) into `d`.
template <bool kAdditive>
inline void Blend(std::uint8_t* d, float sr, float sg, float sb, float sa) {
    if (sa <= 0.5f) return;
    float al = std::min(sa, 255.0f) * (1.0f / 255);
    if constexpr (kAdditive) {
        d[0] = AddByte(d[0], sr, al);
        d[1] = AddByte(d[1], sg, al);
        d[2] = AddByte(d[2], sb, al);
    } else if (al >= 0.999f) {
        d[0] = static_cast<std::uint8_t>(std::clamp(sr + 0.5f, 0.0f, 255.0f));
        d[1] = static_cast<std::uint8_t>(std::clamp(sg + 0.5f, 0.0f, 255.0f));
        d[2] = static_cast<std::uint8_t>(std::clamp(sb + 0.5f, 0.0f, 255.0f));
        d[3] = 255;
    } else {
        float k = 1 - al;
        d[0] = OverByte(d[0], sr, al, k);
        d[1] = OverByte(d[1], sg, al, k);
        d[2] = OverByte(d[2], sb, al, k);
        d[3] = OverAlpha(d[3], al, k);
    }
}

void FlatTable::Build(const Vertex& v, std::uint32_t k, bool add) {
    key = k;
    additive = add;
    valid = true;
    const float sr = v.r, sg = v.g, sb = v.b, sa = v.a;
    skip = sa <= 0.5f;
    opaque = false;
    if (skip) return;
    const float al = std::min(sa, 255.0f) * (1.0f / 255);
    if (!add && al >= 0.999f) {
        opaque = true;
        bytes[0] = static_cast<std::uint8_t>(std::clamp(sr + 0.5f, 0.0f, 255.0f));
        bytes[1] = static_cast<std::uint8_t>(std::clamp(sg + 0.5f, 0.0f, 255.0f));
        bytes[2] = static_cast<std::uint8_t>(std::clamp(sb + 0.5f, 0.0f, 255.0f));
        bytes[3] = 255;
        return;
    }
    const float keep = 1 - al;
    for (int t = 0; t < 256; ++t) {
        const auto d = static_cast<std::uint8_t>(t);
        if (add) {
            out[0][t] = AddByte(d, sr, al);
            out[1][t] = AddByte(d, sg, al);
            out[2][t] = AddByte(d, sb, al);
            out[3][t] = d;
        } else {
            out[0][t] = OverByte(d, sr, al, keep);
            out[1][t] = OverByte(d, sg, al, keep);
            out[2][t] = OverByte(d, sb, al, keep);
            out[3][t] = OverAlpha(d, al, keep);
        }
    }
}

// floor(x) as an int for the texel coordinates (finite, far inside the int range): the same value as
// std::floor, without the library call it costs on the baseline instruction set.
inline int FloorInt(float x) {
    const int i = static_cast<int>(x);
    return i - (static_cast<float>(i) > x ? 1 : 0);
}

// The rows of a bilinear sample: the two texel rows around v and the weight of the lower one. Where v
// does not change along a span (a picture drawn upright), this is worked out once per span.
struct TexelRows {
    int y0 = 0, y1 = 0;
    float ay = 0;
};

inline TexelRows RowsAt(const TexelView& tv, float v) {
    const float ty = v * tv.fh - 0.5f;
    TexelRows r;
    r.y0 = FloorInt(ty);
    r.ay = ty - r.y0;
    r.y1 = std::clamp(r.y0 + 1, 0, tv.height - 1);
    r.y0 = std::clamp(r.y0, 0, tv.height - 1);
    return r;
}

// Bilinear sample at texel coordinates (u, v) × size, weighting colours by alpha so transparent texels do
// not darken edges; false where all four texels are clear. Where the four texels are one colour (most of
// a magnified picture) that colour is the sample as it stands, and `same` points at it (else null).
inline bool SampleBilinear(const TexelView& tv, float u, const TexelRows& rows, float& t0, float& t1,
                           float& t2, float& t3, const std::uint8_t*& same) {
    const int tW = tv.width;
    float tx = u * tv.fw - 0.5f;
    int x0 = FloorInt(tx);
    float ax = tx - x0, ay = rows.ay;
    int x1 = std::clamp(x0 + 1, 0, tW - 1);
    x0 = std::clamp(x0, 0, tW - 1);
    const std::uint8_t* p00 = tv.texels + (static_cast<std::size_t>(rows.y0) * tW + x0) * 4;
    const std::uint8_t* p10 = tv.texels + (static_cast<std::size_t>(rows.y0) * tW + x1) * 4;
    const std::uint8_t* p01 = tv.texels + (static_cast<std::size_t>(rows.y1) * tW + x0) * 4;
    const std::uint8_t* p11 = tv.texels + (static_cast<std::size_t>(rows.y1) * tW + x1) * 4;
    if ((p00[3] | p10[3] | p01[3] | p11[3]) == 0) return false;
    if (std::memcmp(p00, p10, 4) == 0 && std::memcmp(p00, p01, 4) == 0 && std::memcmp(p00, p11, 4) == 0) {
        same = p00;
        t0 = p00[0], t1 = p00[1], t2 = p00[2], t3 = p00[3];
        return true;
    }
    same = nullptr;
    float w00 = (1 - ax) * (1 - ay) * p00[3], w10 = ax * (1 - ay) * p10[3];
    float w01 = (1 - ax) * ay * p01[3], w11 = ax * ay * p11[3];
    float sum = w00 + w10 + w01 + w11;
    if (sum <= 0) return false;
    float k = 1.0f / sum;
    t0 = (w00 * p00[0] + w10 * p10[0] + w01 * p01[0] + w11 * p11[0]) * k;
    t1 = (w00 * p00[1] + w10 * p10[1] + w01 * p01[1] + w11 * p11[1]) * k;
    t2 = (w00 * p00[2] + w10 * p10[2] + w01 * p01[2] + w11 * p11[2]) * k;
    t3 = sum;
    return true;
}

// Draws texel `p` tinted by a flat colour through its table: the same as shading and blending it pixel
// by pixel.
template <bool kAdditive>
inline void WriteTinted(std::uint8_t* d, const TintTable& tint, const std::uint8_t* p) {
    if (p[3] == 0) return;
    const float al = tint.alpha[p[3]];
    if (al < 0) return;
    if constexpr (kAdditive) {
        d[0] = AddByte(d[0], tint.r[p[0]], al);
        d[1] = AddByte(d[1], tint.g[p[1]], al);
        d[2] = AddByte(d[2], tint.b[p[2]], al);
    } else if (al >= 0.999f) {
        d[0] = tint.opaqueR[p[0]];
        d[1] = tint.opaqueG[p[1]];
        d[2] = tint.opaqueB[p[2]];
        d[3] = 255;
    } else {
        const float k = tint.keep[p[3]];
        d[0] = OverByte(d[0], tint.r[p[0]], al, k);
        d[1] = OverByte(d[1], tint.g[p[1]], al, k);
        d[2] = OverByte(d[2], tint.b[p[2]], al, k);
        d[3] = OverAlpha(d[3], al, k);
    }
}

inline const std::uint8_t* NearestTexel(const TexelView& tv, float u, float v) {
    int tx = std::clamp(static_cast<int>(u * tv.fw), 0, tv.width - 1);
    int ty = std::clamp(static_cast<int>(v * tv.fh), 0, tv.height - 1);
    return tv.texels + (static_cast<std::size_t>(ty) * tv.width + tx) * 4;
}

// Four channels side by side (r, g, b, a): the blends below work on a pixel's channels at once, with the
// very operations, in the same order, that the per-channel functions above do on each (lane-wise IEEE
// arithmetic gives the same results as scalar arithmetic), so they change no pixel. The compiler makes
// vector instructions of them wherever the target has any.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using B4 = std::uint8_t __attribute__((vector_size(4)));

// The four bytes of a pixel as floats, and back: std::clamp(x, 0, 255) lane by lane, then truncation to a
// byte as static_cast does. SSE2 (every x86-64) converts and packs in a few instructions, where the
// generic form goes lane by lane; its saturating packs give what the clamp gives for every finite value.
#if defined(__SSE2__)
inline F4 LoadPixel(const std::uint8_t* d) {
    int word;
    std::memcpy(&word, d, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero));
}
inline void StorePixel(std::uint8_t* d, F4 x) {
    __m128i i = _mm_cvttps_epi32(x);
    i = _mm_packus_epi16(_mm_packs_epi32(i, i), i);
    const int word = _mm_cvtsi128_si32(i);
    std::memcpy(d, &word, 4);
}
#else
inline F4 LoadPixel(const std::uint8_t* d) {
    B4 b;
    std::memcpy(&b, d, 4);
    return __builtin_convertvector(__builtin_convertvector(b, I4), F4);
}
inline void StorePixel(std::uint8_t* d, F4 x) {
    const F4 lo = {0, 0, 0, 0}, hi = {255, 255, 255, 255};
    x = x < lo ? lo : x;
    x = hi < x ? hi : x;
    const B4 b = __builtin_convertvector(__builtin_convertvector(x, I4), B4);
    std::memcpy(d, &b, 4);
}
#endif

// "Over" with a source that covers the pixel with opacity al (below 0.999): `c` holds the source channels
// times al and, in the alpha lane, al × 255; `keep` is 1 − al. The colour lanes are OverByte, the alpha
// lane OverAlpha (its lower clamp cannot bind: every term is at least 0).
inline void OverPixel(std::uint8_t* d, F4 c, float keep) {
    StorePixel(d, c + LoadPixel(d) * keep + 0.5f);
}

// Calls pixel(i, tx) for pixel i and the following ones while the texel coordinate tx stays in [lo, hi),
// stepping u by du from pixel to pixel (the state is copied in and out, so it stays in registers while
// the pixels are written); returns the pixel after the run.
template <class Pixel>
inline int StepRun(int i, int count, float& u, float& tx, float du, float fw, float lo, float hi,
                   Pixel pixel) {
    float su = u, st = tx;
    do {
        pixel(i, st);
        ++i;
        su += du;
        st = su * fw - 0.5f;
    } while (i < count && st >= lo && st < hi);
    u = su;
    tx = st;
    return i;
}

// The pixels of one filtered span drawn upright (v, so the two texel rows, the same along it) under one
// flat colour. It goes by runs of pixels that fall between the same two texel columns: the run's four
// texels are looked at once, and most runs at the magnifications backgrounds and plates are drawn at
// lie inside an area of one colour, where each pixel is one store or one blend. u steps from pixel to
// pixel exactly as the pixel-by-pixel loop steps it, so every pixel samples the same point and gets the
// bytes SampleBilinear, WriteTinted and Blend would give it there.
template <bool kAdditive>
void DrawFilteredSpan(std::uint8_t* d, int count, float u, float du, const TexelView& tv,
                      const TexelRows& rows, const TintTable& tint, const Vertex& colour) {
    const int last = tv.width - 1;
    const float fw = tv.fw, ay = rows.ay, oy = 1 - ay;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float k255 = 1.0f / 255;
    const std::uint8_t* row0 = tv.texels + static_cast<std::size_t>(rows.y0) * tv.width * 4;
    const std::uint8_t* row1 = tv.texels + static_cast<std::size_t>(rows.y1) * tv.width * 4;
    const F4 tintLanes = {static_cast<float>(colour.r), static_cast<float>(colour.g),
                          static_cast<float>(colour.b), static_cast<float>(colour.a)};
    const float va = colour.a;
    const I4 alphaLane = {0, 0, 0, -1};
    float tx = u * fw - 0.5f;
    for (int i = 0; i < count;) {
        const int f = FloorInt(tx);
        // The texel columns of this pixel, and the texel coordinates that give the same two: below 0 both
        // are column 0, from the last column on both are the last.
        const int x0 = std::clamp(f, 0, last), x1 = std::clamp(f + 1, 0, last);
        const float lo = f < 0 ? -kInf : static_cast<float>(f);
        const float hi = f < 0 ? 0.0f : f >= last ? kInf : static_cast<float>(f + 1);
        const std::uint8_t *p00 = row0 + x0 * 4, *p10 = row0 + x1 * 4, *p01 = row1 + x0 * 4,
                           *p11 = row1 + x1 * 4;
        auto skip = [](int, float) {};
        if ((p00[3] | p10[3] | p01[3] | p11[3]) == 0) {  // all four clear: nothing drawn
            i = StepRun(i, count, u, tx, du, fw, lo, hi, skip);
            continue;
        }
        if (std::memcmp(p00, p10, 4) == 0 && std::memcmp(p00, p01, 4) == 0 && std::memcmp(p00, p11, 4) == 0) {
            // One texel colour: what the tint table makes of it, the same at every pixel of the run.
            const float al = tint.alpha[p00[3]];
            if (al < 0) {
                i = StepRun(i, count, u, tx, du, fw, lo, hi, skip);
                continue;
            }
            const float sr = tint.r[p00[0]], sg = tint.g[p00[1]], sb = tint.b[p00[2]];
            if constexpr (kAdditive) {
                i = StepRun(i, count, u, tx, du, fw, lo, hi, [=](int at, float) {
                    std::uint8_t* px = d + static_cast<std::size_t>(at) * 4;
                    px[0] = AddByte(px[0], sr, al);
                    px[1] = AddByte(px[1], sg, al);
                    px[2] = AddByte(px[2], sb, al);
                });
            } else if (al >= 0.999f) {
                const std::uint8_t bytes[4] = {tint.opaqueR[p00[0]], tint.opaqueG[p00[1]],
                                               tint.opaqueB[p00[2]], 255};
                std::uint32_t word;
                std::memcpy(&word, bytes, 4);
                i = StepRun(i, count, u, tx, du, fw, lo, hi, [=](int at, float) {
                    std::memcpy(d + static_cast<std::size_t>(at) * 4, &word, 4);
                });
            } else {
                const F4 c = {sr * al, sg * al, sb * al, al * 255};
                const float keep = tint.keep[p00[3]];
                i = StepRun(i, count, u, tx, du, fw, lo, hi,
                            [=](int at, float) { OverPixel(d + static_cast<std::size_t>(at) * 4, c, keep); });
            }
            continue;
        }
        // Four different texels: the filter's weights change from pixel to pixel. The colour lanes of the
        // sum add up the weighted texels as SampleBilinear does; its alpha lane (texel "colour" 1) adds up
        // the weights.
        const float a00 = p00[3], a10 = p10[3], a01 = p01[3], a11 = p11[3];
        const F4 c00 = {static_cast<float>(p00[0]), static_cast<float>(p00[1]), static_cast<float>(p00[2]),
                        1},
                 c10 = {static_cast<float>(p10[0]), static_cast<float>(p10[1]), static_cast<float>(p10[2]),
                        1},
                 c01 = {static_cast<float>(p01[0]), static_cast<float>(p01[1]), static_cast<float>(p01[2]),
                        1},
                 c11 = {static_cast<float>(p11[0]), static_cast<float>(p11[1]), static_cast<float>(p11[2]),
                        1};
        // The shaded sample at texel coordinate t (the flat colour times the sample over 255; the sample's
        // alpha, sa, is the weight), false where the weights add up to nothing.
        auto shade = [=](float t, F4& shaded, float& sa) {
            // (Before the first column and from the last one on, a run spans several whole texel
            // coordinates: the weight is each pixel's own.)
            const float x = t - static_cast<float>(FloorInt(t)), ox = 1 - x;
            const float w00 = ox * oy * a00, w10 = x * oy * a10, w01 = ox * ay * a01, w11 = x * ay * a11;
            const F4 sum = c00 * w00 + c10 * w10 + c01 * w01 + c11 * w11;
            const float weight = sum[3];
            if (weight <= 0) return false;
            shaded = tintLanes * (sum * (1.0f / weight)) * k255;
            sa = va * weight * k255;
            return true;
        };
        auto exact = [=](int at, float t) {
            F4 shaded;
            float sa;
            if (!shade(t, shaded, sa)) return;
            std::uint8_t* px = d + static_cast<std::size_t>(at) * 4;
            if constexpr (kAdditive) {
                Blend<true>(px, shaded[0], shaded[1], shaded[2], sa);
            } else {
                if (sa <= 0.5f) return;
                const float al = std::min(sa, 255.0f) * (1.0f / 255);
                if (al >= 0.999f) {
                    const F4 opaque = {255, 255, 255, 255};
                    StorePixel(px, alphaLane ? opaque : shaded + 0.5f);
                } else {
                    const F4 lane = {al, al, al, al};
                    OverPixel(px, alphaLane ? lane * 255 : shaded * lane, 1 - al);
                }
            }
        };
        if constexpr (!kAdditive) {
            if (std::memcmp(p00, p10, 4) == 0 && std::memcmp(p01, p11, 4) == 0) {
                // Each row one colour (a vertical gradient, the inside of a shaded plate): the weights' share
                // of the two columns cancels out, and only the float rounding of the sample changes along the
                // run, by a relative few times 1e-7 (every term is positive: no cancellation). So where the
                // run's first pixel keeps clear of every threshold and rounding boundary (by far more than
                // that change can move a value), every pixel of the run rounds the same way it does; a pixel
                // whose blended value comes near a boundary is worked out on its own.
                F4 shaded;
                float sa;
                constexpr float kNear = 1.0f / 256;
                auto nearWhole = [](F4 v) {
                    const F4 frac = v - __builtin_convertvector(__builtin_convertvector(v, I4), F4);
                    const I4 near = (frac < kNear) | (frac > 1 - kNear);
                    return (near[0] | near[1] | near[2] | near[3]) != 0;
                };
                if (shade(tx, shaded, sa) && std::fabs(sa - 0.5f) > 0.01f) {
                    if (sa <= 0.5f) {
                        i = StepRun(i, count, u, tx, du, fw, lo, hi, skip);
                        continue;
                    }
                    const float al = std::min(sa, 255.0f) * (1.0f / 255);
                    if (std::fabs(al - 0.999f) > 1e-4f) {
                        if (al >= 0.999f) {
                            const F4 half = {0.5f, 0.5f, 0.5f, 0.5f}, opaque = {255, 255, 255, 255};
                            const F4 v = shaded + 0.5f;
                            if (!nearWhole(alphaLane ? half : v)) {
                                std::uint8_t bytes[4];
                                StorePixel(bytes, alphaLane ? opaque : v);
                                std::uint32_t word;
                                std::memcpy(&word, bytes, 4);
                                i = StepRun(i, count, u, tx, du, fw, lo, hi, [=](int at, float) {
                                    std::memcpy(d + static_cast<std::size_t>(at) * 4, &word, 4);
                                });
                                continue;
                            }
                        } else {
                            const F4 lane = {al, al, al, al};
                            const F4 c = alphaLane ? lane * 255 : shaded * lane;
                            const float keep = 1 - al;
                            i = StepRun(i, count, u, tx, du, fw, lo, hi, [=](int at, float t) {
                                std::uint8_t* px = d + static_cast<std::size_t>(at) * 4;
                                const F4 v = c + LoadPixel(px) * keep + 0.5f;
                                if (nearWhole(v))
                                    exact(at, t);
                                else
                                    StorePixel(px, v);
                            });
                            continue;
                        }
                    }
                }
            }
        }
        i = StepRun(i, count, u, tx, du, fw, lo, hi, exact);
    }
}

// How a triangle's pixels are shaded: with or without a texture (nearest or filtered), added or drawn
// over, with one colour or interpolated colours. Each combination is its own instance so the per-pixel
// loops carry no branch on any of them.
enum class Shading {
    Flat,         // one colour, no texture
    Smooth,       // interpolated colours, no texture
    FlatNearest,  // one colour, nearest texel (through a tint table)
    SmoothNearest,
    Filtered,  // bilinear texture, any colour
};

constexpr int kMaxThreads = 8;
constexpr long kDefaultParallelMinPixels = 48 * 1024;
constexpr int kBandsPerThread = 4;

// The threads that draw the bands of large calls: started on first use, once per process, and stopped
// (joined) at exit. Run cuts a call into more bands than threads and hands each out to whichever thread
// comes free first, the calling thread among them: on a busy machine a helper that wakes late or is
// preempted holds up a small band only, and the calling thread draws what the others have not taken.
// It returns when every band is drawn. One call at a time: a device drawing on another thread while the
// pool is busy draws its call alone. After a fork the child has none of the threads, so there it draws
// alone too.
class BandPool {
  public:
    static BandPool& Get() {
        // Stopped at exit by the process that started it. A child forked from a drawing process has only
        // a copy of the parent's threads and locks (waiting on them would never end): it leaves the pool
        // alone, still reachable from here.
        struct Holder {
            BandPool* pool = new BandPool(kMaxThreads - 1);
            ~Holder() {
                if (getpid() == pool->pid_) delete pool;
            }
        };
        static Holder holder;
        return *holder.pool;
    }

    ~BandPool() {
        {
            std::lock_guard lk(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Runs job(band, slot) for band 0 .. bands − 1, each once, on the calling thread (slot 0) and the
    // pool's first threads − 1 threads (slots 1 ..): a slot is one thread at a time, so what a job keeps
    // per slot is never shared. False (nothing run) when the pool cannot take it now.
    bool Run(int bands, int threads, const std::function<void(int, int)>& job) {
        if (getpid() != pid_ || threads_.empty()) return false;
        std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        std::unique_lock lk(m_);
        job_ = &job;
        bands_ = bands;
        helpers_ = threads - 1;
        next_ = 0;
        pending_ = bands;
        lk.unlock();
        wake_.notify_all();
        lk.lock();
        while (next_ < bands_) {
            const int i = next_++;
            lk.unlock();
            job(i, 0);
            lk.lock();
            --pending_;
        }
        done_.wait(lk, [&] { return pending_ == 0; });
        job_ = nullptr;
        bands_ = 0;
        helpers_ = 0;
        return true;
    }

  private:
    explicit BandPool(int workers) : pid_(getpid()) {
        threads_.reserve(static_cast<std::size_t>(workers));
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { Work(i + 1); });
    }

    void Work(int slot) {
        std::unique_lock lk(m_);
        for (;;) {
            wake_.wait(lk, [&] { return stop_ || (job_ && slot <= helpers_ && next_ < bands_); });
            if (stop_) return;
            const int i = next_++;
            const std::function<void(int, int)>* job = job_;
            lk.unlock();
            (*job)(i, slot);
            lk.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    const pid_t pid_;
    std::mutex busy_;  // held by the one call being shared out
    std::mutex m_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* job_ = nullptr;
    int bands_ = 0, helpers_ = 0, next_ = 0, pending_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

std::atomic<std::size_t> bandedCalls{0};
std::atomic<std::size_t> texelRunSpans{0};
std::atomic<std::size_t> reusedCalls{0};

int ThreadsFromEnvironment() {
    if (const char* env = std::getenv("LINEFUSE_RASTER_THREADS"); env && *env) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end && *end == 0 && n >= 1) return static_cast<int>(std::min<long>(n, kMaxThreads));
    }
    return std::clamp(app::UsableProcessors(), 1, kMaxThreads);
}

}  // namespace

int DefaultRasterThreads() {
    // Worked out at each device's creation (a system call), so it follows the affinity the process has then.
    return ThreadsFromEnvironment();
}

std::size_t BandedCalls() {
    return bandedCalls.load(std::memory_order_relaxed);
}

std::size_t TexelRunSpans() {
    return texelRunSpans.load(std::memory_order_relaxed);
}

std::size_t ReusedCalls() {
    return reusedCalls.load(std::memory_order_relaxed);
}

namespace {

// The colour tables of one band: each thread has its own, so no table is built while another thread
// reads it. What a table holds depends on its colour only, so which band built it changes no pixel.
struct Tables {
    std::array<TintTable, 16> tints{};
    std::size_t nextTint = 0;
    std::array<FlatTable, 16> flats{};
    std::size_t nextFlat = 0;

    // The table of a flat colour; a few colours are kept, the oldest replaced first.
    const TintTable& Tint(const Vertex& v) {
        std::uint32_t key = ColourKey(v);
        for (const TintTable& t : tints)
            if (t.valid && t.key == key) return t;
        TintTable& t = tints[nextTint];
        nextTint = (nextTint + 1) % tints.size();
        t.Build(v, key);
        return t;
    }

    const FlatTable& Flat(const Vertex& v, bool additive) {
        std::uint32_t key = ColourKey(v);
        for (const FlatTable& t : flats)
            if (t.valid && t.key == key && t.additive == additive) return t;
        FlatTable& t = flats[nextFlat];
        nextFlat = (nextFlat + 1) % flats.size();
        t.Build(v, key, additive);
        return t;
    }
};

// One DrawTriangles call as the bands see it: read-only while they draw.
struct Call {
    const Vertex* v = nullptr;
    int vertexCount = 0;
    const int* idx = nullptr;
    std::size_t indexCount = 0;
    const Texture* tex = nullptr;
    TexelView tv;
    bool additive = false;
    // Per triangle (index / 3), when worked out: its first and last row, so a band passes over the
    // triangles outside it at once.
    const std::pair<int, int>* rowSpans = nullptr;
};

class SoftwareDevice final : public RenderDevice {
  public:
    SoftwareDevice(int w, int h, const SoftwareRasterOptions& options)
        : RenderDevice(BackendKind::Offscreen),
          threads_(
              std::clamp(options.Threads > 0 ? options.Threads : DefaultRasterThreads(), 1, kMaxThreads)),
          parallelMinPixels_(options.ParallelMinPixels >= 0 ? options.ParallelMinPixels
                                                            : kDefaultParallelMinPixels),
          texelRuns_(options.TexelRuns),
          reuse_(options.ReuseUnchangedCalls),
          tables_(static_cast<std::size_t>(threads_)) {
        Allocate(w, h);
    }

    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void Resize(int width, int height) override {
        if (width > 0 && height > 0 && (width != w_ || height != h_)) Allocate(width, height);
    }

    void Clear(const Color& c) override {
        const std::array<std::uint8_t, 4> px = {c.R8(), c.G8(), c.B8(), c.A8()};
        clip_ = {0, 0, w_, h_};
        triangles_ = 0;
        if (!reuse_) {
            Fill(px);
            return;
        }
        // The fill waits for the first call that is drawn: a kept surface may stand in for it. A clear
        // with nothing drawn since the last one only changes the colour (a frame clears to black, then to
        // its camera's background).
        colour_ = px;
        cleared_ = false;
        if (keys_.empty()) return;
        // The calls of the frame that ends here are what the next one is compared with; the kept surfaces
        // stay good for as many of its first calls as were the same as those they were kept after.
        lastKeys_.swap(keys_);
        lastColour_ = lastFrameColour_;
        keptCount_ = std::min(keptCount_, lastKeys_.size());
        keys_.clear();
        skipped_ = 0;
        sameSoFar_ = true;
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
        Catch();
        std::vector<std::uint8_t> px = pixels_;
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        return std::make_shared<Texture>(w_, h_, std::move(px));
    }

    void DrawTriangles(const Texture* texture, std::span<const Vertex> v, std::span<const int> idx,
                       BlendMode blend, float texelScale) override {
        const Texture* tex = nullptr;
        int level = 0;
        if (texture) {
            if (texelScale > 0 && texelScale < 0.75f)
                level = std::min(texture->LevelCount() - 1,
                                 static_cast<int>(std::floor(std::log2(0.75f / texelScale))));
            tex = &texture->Level(level);
            // Near 1:1 (the level was chosen for it) the nearest texel is as good as a filtered one and much
            // cheaper; filter only where the picture is magnified.
            bilinear_ = tex->Smooth && texelScale * static_cast<float>(1 << std::min(level, 20)) > 1.3f;
        }
        TexelView tv;
        if (tex)
            tv = {tex->Pixels().data(), tex->Width(), tex->Height(), static_cast<float>(tex->Width()),
                  static_cast<float>(tex->Height())};
        Call call{v.data(), static_cast<int>(v.size()),  idx.data(), idx.size(), tex,
                  tv,       blend == BlendMode::Additive};

        // The rows the call touches and how many pixels its triangles' boxes cover: large calls are cut
        // into bands of rows, one per thread.
        const int n = call.vertexCount;
        long cover = 0;
        int rowLo = h_, rowHi = -1;
        if (threads_ > 1) rowSpans_.assign(idx.size() / 3, {1, 0});
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            ++triangles_;
            if (threads_ == 1) continue;
            const Vertex& v0 = v[static_cast<std::size_t>(a)];
            const Vertex& v1 = v[static_cast<std::size_t>(b)];
            const Vertex& v2 = v[static_cast<std::size_t>(c)];
            int minX, maxX, minY, maxY;
            if (!Bounds(v0, v1, v2, minX, maxX, minY, maxY)) continue;
            // The pixels it fills, about: its area, or its box where that is smaller (thin lines have large
            // boxes and few pixels).
            const float area =
                std::fabs((v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x)) * 0.5f;
            const float box = static_cast<float>(maxX - minX + 1) * static_cast<float>(maxY - minY + 1);
            cover += static_cast<long>(std::min(area, box));
            rowLo = std::min(rowLo, minY);
            rowHi = std::max(rowHi, maxY);
            rowSpans_[i / 3] = {minY, maxY};
        }
        if (reuse_ && Reused(texture, level, v, idx, blend)) return;
        if (threads_ > 1 && cover >= parallelMinPixels_ && rowHi - rowLo + 1 >= 2 * threads_) {
            const int rows = rowHi - rowLo + 1;
            call.rowSpans = rowSpans_.data();
            // A thread for every half of the threshold or so: a middling call is not cut finer than pays.
            // Each thread's share is cut in kBandsPerThread bands (of two rows at least).
            const int threads = static_cast<int>(std::clamp<long>(
                parallelMinPixels_ > 0 ? cover / (parallelMinPixels_ / 2) : threads_, 2, threads_));
            const int bands = std::max(threads, std::min(threads * kBandsPerThread, rows / 2));
            const std::function<void(int, int)> job = [&](int band, int slot) {
                const int y0 = rowLo + static_cast<int>(static_cast<long>(rows) * band / bands);
                const int y1 = rowLo + static_cast<int>(static_cast<long>(rows) * (band + 1) / bands);
                Draw(call, y0, y1, tables_[static_cast<std::size_t>(slot)]);
            };
            if (BandPool::Get().Run(bands, threads, job)) {
                bandedCalls.fetch_add(1, std::memory_order_relaxed);
                Keep();
                return;
            }
        }
        Draw(call, 0, h_, tables_[0]);
        Keep();
    }

  private:
    void Allocate(int w, int h) {
        w_ = std::max(1, w);
        h_ = std::max(1, h);
        pixels_.assign(static_cast<std::size_t>(w_) * h_ * 4, 0);
        clip_ = {0, 0, w_, h_};
        // Nothing kept for another size is any use; the surface is as drawn (cleared to nothing).
        keptCount_ = 0;
        kept_.clear();
        lastKeys_.clear();
        keys_.clear();
        cleared_ = true;
        skipped_ = 0;
        sameSoFar_ = false;
        keepAfter_ = false;
    }

    void Fill(const std::array<std::uint8_t, 4>& px) {
        // One row by pixels, then the other rows copied from it.
        const std::size_t row = static_cast<std::size_t>(w_) * 4;
        for (std::size_t i = 0; i < row; i += 4) std::memcpy(&pixels_[i], px.data(), 4);
        for (std::size_t off = row; off < pixels_.size(); off += row)
            std::memcpy(&pixels_[off], pixels_.data(), row);
    }

    // Everything that decides what a call draws on a given surface: the picture (by its identity and
    // version, and the level and filter chosen for it), the vertices and indices byte for byte, the blend
    // and the clip.
    struct CallKey {
        std::uint64_t texture = 0;
        std::uint32_t version = 0;
        int level = 0;
        bool bilinear = false, additive = false;
        ClipRect clip;
        std::vector<Vertex> vertices;
        std::vector<int> indices;

        bool operator==(const CallKey& o) const {
            return texture == o.texture && version == o.version && level == o.level &&
                   bilinear == o.bilinear && additive == o.additive && clip.x == o.clip.x &&
                   clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h &&
                   vertices.size() == o.vertices.size() && indices.size() == o.indices.size() &&
                   std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0 &&
                   std::memcmp(indices.data(), o.indices.data(), indices.size() * sizeof(int)) == 0;
        }
    };

    // A call among the frame's first few: true when it is the same as the last frame's call at its place
    // (and every call before it was too) and the surface after it is kept, so it is not drawn now. False
    // otherwise, with the surface brought up to date for the call to be drawn on.
    bool Reused(const Texture* texture, int level, std::span<const Vertex> v, std::span<const int> idx,
                BlendMode blend) {
        keepAfter_ = false;
        const std::size_t at = keys_.size();
        if (at >= kKeptCalls) {
            Catch();
            return false;
        }
        CallKey key;
        if (texture) key.texture = texture->Id(), key.version = texture->Version();
        key.level = level;
        key.bilinear = texture && bilinear_;
        key.additive = blend == BlendMode::Additive;
        key.clip = clip_;
        key.vertices.assign(v.begin(), v.end());
        key.indices.assign(idx.begin(), idx.end());
        if (at == 0) lastFrameColour_ = colour_, sameSoFar_ = sameSoFar_ && colour_ == lastColour_;
        sameSoFar_ = sameSoFar_ && at < lastKeys_.size() && key == lastKeys_[at];
        keys_.push_back(std::move(key));
        if (sameSoFar_ && !cleared_ && at < keptCount_ && skipped_ == at) {
            skipped_ = at + 1;
            reusedCalls.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        // From here on the kept surfaces after this call do not follow this frame's calls.
        if (!sameSoFar_) keptCount_ = std::min(keptCount_, at);
        // The surface after this call is kept when it follows the last frame's calls and is the next one.
        keepAfter_ = sameSoFar_ && at == keptCount_;
        Catch();
        return false;
    }

    // Brings the surface up to what the frame has asked for so far: the kept surface after the calls not
    // drawn, else the cleared surface.
    void Catch() {
        if (!reuse_ || cleared_) return;
        if (skipped_ > 0)
            std::memcpy(pixels_.data(), kept_[skipped_ - 1].data(), pixels_.size());
        else
            Fill(colour_);
        cleared_ = true;
    }

    // After a call drawn among the frame's first few that was the same as the last frame's (and every one
    // before it too): the surface is kept, so the next frame that makes the same calls copies it instead.
    void Keep() {
        if (!keepAfter_) return;
        keepAfter_ = false;
        const std::size_t at = keys_.size();
        if (kept_.size() < at) kept_.resize(at);
        kept_[at - 1] = pixels_;
        keptCount_ = at;
    }

    // The pixel box of a triangle within the clip; false when it is empty or not finite.
    bool Bounds(const Vertex& v0, const Vertex& v1, const Vertex& v2, int& minX, int& maxX, int& minY,
                int& maxY) const {
        if (!std::isfinite(v0.x + v0.y + v1.x + v1.y + v2.x + v2.y)) return false;
        minX = std::max(clip_.x, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}))));
        maxX = std::min(clip_.x + clip_.w - 1, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}))));
        minY = std::max(clip_.y, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
        maxY = std::min(clip_.y + clip_.h - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
        return minX <= maxX && minY <= maxY;
    }

    // Draws the call's triangles, in order, on rows [rowBegin, rowEnd) only.
    void Draw(const Call& call, int rowBegin, int rowEnd, Tables& tables) {
        const int n = call.vertexCount;
        for (std::size_t i = 0; i + 2 < call.indexCount; i += 3) {
            int a = call.idx[i], b = call.idx[i + 1], c = call.idx[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            if (call.rowSpans) {
                const auto& span = call.rowSpans[i / 3];
                if (span.second < rowBegin || span.first >= rowEnd) continue;
            }
            const Vertex& v0 = call.v[a];
            const Vertex& v1 = call.v[b];
            const Vertex& v2 = call.v[c];
            const bool flat = v0.r == v1.r && v0.r == v2.r && v0.g == v1.g && v0.g == v2.g && v0.b == v1.b &&
                              v0.b == v2.b && v0.a == v1.a && v0.a == v2.a;
            Shading s = !call.tex   ? (flat ? Shading::Flat : Shading::Smooth)
                        : bilinear_ ? Shading::Filtered
                                    : (flat ? Shading::FlatNearest : Shading::SmoothNearest);
            const Rows rows{rowBegin, rowEnd};
            if (call.additive)
                Dispatch<true>(s, flat, v0, v1, v2, call.tv, rows, tables);
            else
                Dispatch<false>(s, flat, v0, v1, v2, call.tv, rows, tables);
        }
    }

    struct Rows {
        int begin, end;
    };

    template <bool kAdditive>
    void Dispatch(Shading s, bool flat, const Vertex& v0, const Vertex& v1, const Vertex& v2,
                  const TexelView& tv, Rows rows, Tables& tables) {
        switch (s) {
            case Shading::Flat:
                Triangle<Shading::Flat, kAdditive>(v0, v1, v2, tv, true, rows, tables);
                break;
            case Shading::Smooth:
                Triangle<Shading::Smooth, kAdditive>(v0, v1, v2, tv, false, rows, tables);
                break;
            case Shading::FlatNearest:
                Triangle<Shading::FlatNearest, kAdditive>(v0, v1, v2, tv, true, rows, tables);
                break;
            case Shading::SmoothNearest:
                Triangle<Shading::SmoothNearest, kAdditive>(v0, v1, v2, tv, false, rows, tables);
                break;
            case Shading::Filtered:
                Triangle<Shading::Filtered, kAdditive>(v0, v1, v2, tv, flat, rows, tables);
                break;
        }
    }

    template <Shading kShading, bool kAdditive>
    void Triangle(const Vertex& v0, const Vertex& v1, const Vertex& v2, const TexelView& tv, bool flat,
                  Rows rows, Tables& tables) {
        constexpr bool kTextured = kShading != Shading::Flat && kShading != Shading::Smooth;
        constexpr bool kFlat = kShading == Shading::Flat || kShading == Shading::FlatNearest;
        int minX, maxX, minY, maxY;
        if (!Bounds(v0, v1, v2, minX, maxX, minY, maxY)) return;
        // Only this band's rows; each row is worked out from the triangle alone, so the band draws exactly
        // the pixels the whole triangle would on those rows.
        minY = std::max(minY, rows.begin);
        maxY = std::min(maxY, rows.end - 1);
        if (minY > maxY) return;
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

        auto plane = [&](float q0, float q1, float q2) {
            float k = sign * inv;
            return Plane{k * (q0 * e[0].a + q1 * e[1].a + q2 * e[2].a),
                         k * (q0 * e[0].b + q1 * e[1].b + q2 * e[2].b),
                         k * (q0 * e[0].c + q1 * e[1].c + q2 * e[2].c)};
        };
        Plane pr{}, pg{}, pb{}, pa{}, pu{}, pv{};
        if constexpr (!kFlat) {
            pr = plane(v0.r, v1.r, v2.r), pg = plane(v0.g, v1.g, v2.g), pb = plane(v0.b, v1.b, v2.b);
            pa = plane(v0.a, v1.a, v2.a);
        }
        if constexpr (kTextured) pu = plane(v0.u, v1.u, v2.u), pv = plane(v0.v, v1.v, v2.v);
        const TintTable* tint = nullptr;
        if constexpr (kShading == Shading::FlatNearest) tint = &tables.Tint(v0);
        const TintTable* filteredTint = nullptr;
        if constexpr (kShading == Shading::Filtered)
            if (flat) filteredTint = &tables.Tint(v0);
        const FlatTable* flatTable = nullptr;
        if constexpr (kShading == Shading::Flat) {
            flatTable = &tables.Flat(v0, kAdditive);
            if (flatTable->skip) return;
        }

        // The edges oriented so that inside is positive. Multiplying by ±1 is exact, so (b·y + c)·sign equals
        // (b·sign)·y + c·sign bit for bit.
        float A[3], Bb[3], Bc[3], invA[3];
        for (int k = 0; k < 3; ++k) {
            A[k] = e[k].a * sign;
            Bb[k] = e[k].b * sign;
            Bc[k] = e[k].c * sign;
            invA[k] = e[k].a != 0 ? 1.0f / A[k] : 0.0f;
        }
        std::size_t runRows = 0;
        for (int y = minY; y <= maxY; ++y) {
            float py = y + 0.5f;
            // The row's span from the three edges: a pixel belongs to the triangle when its centre lies at or
            // right of every left edge and strictly left of every right edge. Both triangles that share an
            // edge compute the same crossing (the coefficients are exact negations), so each pixel is drawn
            // by exactly one of them.
            float lo = static_cast<float>(minX), hi = static_cast<float>(maxX);
            bool empty = false;
            for (int k = 0; k < 3; ++k) {
                float B = Bb[k] * py + Bc[k];
                if (A[k] > 0)
                    lo = std::max(lo, std::ceil(-B * invA[k] - 0.5f));
                else if (A[k] < 0)
                    hi = std::min(hi, std::ceil(-B * invA[k] - 0.5f) - 1);
                else if (B < 0 || (B == 0 && !e[k].topLeft))
                    empty = true;
            }
            if (empty || lo > hi) continue;
            const int xs = static_cast<int>(lo), count = static_cast<int>(hi) - xs + 1;
            std::uint8_t* d = &pixels_[(static_cast<std::size_t>(y) * w_ + xs) * 4];
            const float fx = xs + 0.5f;

            if constexpr (kShading == Shading::Flat) {
                if (flatTable->opaque) {
                    for (int i = 0; i < count; ++i, d += 4) std::memcpy(d, flatTable->bytes, 4);
                } else {
                    const auto& t = flatTable->out;
                    for (int i = 0; i < count; ++i, d += 4) {
                        d[0] = t[0][d[0]];
                        d[1] = t[1][d[1]];
                        d[2] = t[2][d[2]];
                        d[3] = t[3][d[3]];
                    }
                }
            } else if constexpr (kShading == Shading::FlatNearest) {
                float u = pu.At(fx, py), vv = pv.At(fx, py);
                for (int i = 0; i < count; ++i, d += 4, u += pu.ax, vv += pv.ax)
                    WriteTinted<kAdditive>(d, *tint, NearestTexel(tv, u, vv));
            } else {
                float r = pr.At(fx, py), g = pg.At(fx, py), b = pb.At(fx, py), a = pa.At(fx, py);
                float u = 0, vv = 0;
                if constexpr (kTextured) u = pu.At(fx, py), vv = pv.At(fx, py);
                // A filtered triangle may still have one colour: then it is that colour exactly.
                if (flat) r = v0.r, g = v0.g, b = v0.b, a = v0.a;
                // v stays exactly the same along the span when it does not change with x.
                const bool uprightRows = kShading == Shading::Filtered && pv.ax == 0;
                TexelRows spanRows;
                if (kShading == Shading::Filtered && uprightRows) spanRows = RowsAt(tv, vv);
                if (kShading == Shading::Filtered && uprightRows && filteredTint && texelRuns_) {
                    DrawFilteredSpan<kAdditive>(d, count, u, pu.ax, tv, spanRows, *filteredTint, v0);
                    ++runRows;
                    continue;
                }
                const float dr = flat ? 0 : pr.ax, dg = flat ? 0 : pg.ax, db = flat ? 0 : pb.ax,
                            da = flat ? 0 : pa.ax;
                for (int i = 0; i < count; ++i, d += 4) {
                    float sr = r, sg = g, sb = b, sa = a;
                    const float su = u, sv = vv;
                    r += dr, g += dg, b += db, a += da;
                    if constexpr (kTextured) u += pu.ax, vv += pv.ax;
                    if constexpr (kTextured) {
                        float t0, t1, t2, t3;
                        if constexpr (kShading == Shading::Filtered) {
                            const TexelRows rows = uprightRows ? spanRows : RowsAt(tv, sv);
                            const std::uint8_t* same = nullptr;
                            if (!SampleBilinear(tv, su, rows, t0, t1, t2, t3, same)) continue;
                            // One texel colour under a flat colour: the table gives what the shading would.
                            if (same && filteredTint) {
                                WriteTinted<kAdditive>(d, *filteredTint, same);
                                continue;
                            }
                        } else {
                            const std::uint8_t* p = NearestTexel(tv, su, sv);
                            if (p[3] == 0) continue;
                            t0 = p[0], t1 = p[1], t2 = p[2], t3 = p[3];
                        }
                        constexpr float k = 1.0f / 255;
                        sr = sr * t0 * k, sg = sg * t1 * k, sb = sb * t2 * k, sa = sa * t3 * k;
                    }
                    Blend<kAdditive>(d, sr, sg, sb, sa);
                }
            }
        }
        if (runRows) texelRunSpans.fetch_add(runRows, std::memory_order_relaxed);
    }

    int w_ = 1, h_ = 1;
    bool bilinear_ = true;
    std::vector<std::uint8_t> pixels_;
    ClipRect clip_;
    const int threads_;
    const long parallelMinPixels_;
    const bool texelRuns_;
    const bool reuse_;
    // The reuse of the frame's first calls: what each of this frame's first calls was (keys_) and the
    // last frame's (lastKeys_, drawn on a surface cleared to lastColour_); the surface after each of the
    // first keptCount_ of those (kept_); the colour the surface is to be cleared to (colour_, and the one
    // this frame's first call was drawn on, lastFrameColour_); whether every call so far this frame was the
    // last frame's, how many were not drawn, and whether the surface holds what the frame asked for (else
    // Catch brings it).
    static constexpr std::size_t kKeptCalls = 4;
    std::vector<CallKey> keys_, lastKeys_;
    std::vector<std::vector<std::uint8_t>> kept_;
    std::size_t keptCount_ = 0, skipped_ = 0;
    std::array<std::uint8_t, 4> colour_{}, lastColour_{}, lastFrameColour_{};
    bool sameSoFar_ = false, cleared_ = true, keepAfter_ = false;
    std::vector<Tables> tables_;  // one set per thread that draws
    std::vector<std::pair<int, int>> rowSpans_;
};

}  // namespace

std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height) {
    return std::make_unique<SoftwareDevice>(width, height, SoftwareRasterOptions{});
}

std::unique_ptr<RenderDevice> CreateSoftwareDevice(int width, int height,
                                                   const SoftwareRasterOptions& options) {
    return std::make_unique<SoftwareDevice>(width, height, options);
}

}  // namespace lf::render::detail
