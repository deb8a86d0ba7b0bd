/*
 * Paints simple shapes and icons into textures at run time and hands them out as sprites by name.
 * Each shape is a function giving a point's distance to the outline, negative inside, in texels
 * with y down; min joins shapes and max with a negated shape cuts one out. A single Store keeps
 * the makers, the finished sprites and the sheets: Get runs a maker at the first request and keeps
 * the result. The sheet functions go through EnsureSheets first, so the built-in star sheet exists
 * before it is looked up or replaced. The Store has no lock, so calls should stay on one thread.
 */
#include "platform/render/SpriteLibrary.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "platform/render/Painter.h"

namespace lf::render {

namespace {

using paint::Capsule;
using paint::Circle;
using paint::Length;
using paint::Polygon;
using paint::RoundBox;
using V2 = glm::vec2;
constexpr float kPi = std::numbers::pi_v<float>;

// A gentle top-to-bottom shading so tinted shapes read as solid objects.
Color Shade(V2 p, float size) {
    // The size is the texture's height. Row 64 of 128 gives 0.95, and the bottom edge comes to 0.9
    // for textures of 64 rows as well.
    float t = p.y / size;
    float v = 1.0f - 0.10f * t;
    return {v, v, v, 1};
}

std::shared_ptr<Sprite> Make(int w, int h, const std::function<void(Texture&)>& paint,
                             SpriteBorder border = {}) {
    // At 128 texels per unit a 128 × 128 texture is one world unit square, and 128 × 64 is 1 ×
    // 0.5. Painting finishes before this returns, so painters may capture local variables by
    // reference.
    auto tex = std::make_shared<Texture>(w, h);
    paint(*tex);
    return Sprite::Create(tex, {0, 0, float(w), float(h)}, 0.5f, 0.5f, 128.0f, border);
}

template <class Sdf>
std::shared_ptr<Sprite> Shape(Sdf sdf, int size = 128) {
    // The distance function must be laid out for a square of the given size; its coordinates are
    // not scaled.
    return Make(size, size,
                [&](Texture& t) { paint::Fill(t, sdf, [&](V2 p) { return Shade(p, float(size)); }); });
}

std::vector<V2> StarPoints(V2 c, float outer, float inner, int points) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the outer and inner radius, starting straight up because y
        // points down. With 5 points the step is 36°: an outer corner at -90°, an inner one at
        // -54°, and so on for 10 corners.
        float a = -kPi / 2 + kPi * i / points;
        float r = (i % 2 == 0) ? outer : inner;
        v.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    return v;
}

float Gear(V2 p) {
    V2 c(64, 64);
    V2 d = p - c;
    float r = Length(d);
    float a = std::atan2(d.y, d.x);
    const int teeth = 10;
    float sector = 2 * kPi / teeth;
    // Folds every angle into the sector of its nearest tooth, so one box serves all ten. At 50°
    // with 36° sectors, 428 mod 36 is 32, less 18 gives 14, the angle from the tooth at 36°.
    // Adding a full turn keeps fmod's input positive, since fmod keeps the sign.
    float local =
        std::fmod(a + kPi * 2 + sector / 2, sector) - sector / 2;  // angle to the nearest tooth centre
    V2 q(std::cos(local) * r, std::sin(local) * r);                // tooth along +x
    // The box starts 41 texels from the centre, inside the body's radius of 48, so tooth and body
    // join without a gap.
    float tooth = RoundBox(q, V2(52, 0), V2(11, 8), 3);
    float body = r - 48;
    float shape = std::min(body, tooth);
    // Positive within 16 texels of the centre, so max takes the hole out of the gear: at r = 10
    // the body gives -38, the hole 6, and the result is outside.
    float hole = 16 - r;
    return std::max(shape, hole);
}

float Hook(V2 p) {
    // A J: the shank from the top down, a round bend, and a short barb pointing up.
    float shank = Capsule(p, V2(80, 12), V2(80, 76), 9);
    V2 c(58, 76);
    // A ring of radius 22 around x = 58 has its centre line at x = 36 and 80, exactly where the
    // barb and the shank meet it.
    float ringDist = std::fabs(Length(p - c) - 22) - 9;
    // Only the lower half of the ring is wanted; above it a large distance makes min ignore the
    // ring.
    float bend = p.y >= 76 ? ringDist : 1e3f;
    float barb = Capsule(p, V2(36, 76), V2(36, 62), 9);
    return std::min(std::min(shank, bend), barb);
}

float Lock(V2 p) {
    float body = RoundBox(p, V2(64, 84), V2(44, 34), 10);
    V2 c(64, 50);
    // The half ring's centre line ends at x = 38 and 90, where two short legs carry it on into the
    // body, whose top edge is at y = 50.
    float ring = std::fabs(Length(p - c) - 26) - 8;
    float shackle =
        p.y <= 50 ? ring
                  : std::min(Capsule(p, V2(38, 50), V2(38, 60), 8), Capsule(p, V2(90, 50), V2(90, 60), 8));
    float keyhole = std::min(Circle(p, V2(64, 78), 9), RoundBox(p, V2(64, 92), V2(4, 12), 2));
    // The keyhole is cut from the body before the shackle is joined, so the cut cannot touch the
    // shackle.
    return std::min(std::max(body, -keyhole), shackle);
}

float Arrow(V2 p) {
    float shaft = RoundBox(p, V2(50, 64), V2(36, 12), 6);
    V2 head[] = {V2(70, 26), V2(118, 64), V2(70, 102)};
    // Subtracting 4 moves the outline outwards by 4 texels.
    float h = Polygon(p, head) - 4;
    return std::min(shaft, h);
}

// A tick: a short stroke down to the right, a long one up to the right.
float Check(V2 p) {
    return std::min(Capsule(p, V2(28, 64), V2(54, 90), 11), Capsule(p, V2(54, 90), V2(102, 38), 11));
}

// x is the left end of the arms; the tip lies 26 texels to the right at y = 64.
float Chevron(V2 p, float x) {
    return std::min(Capsule(p, V2(x, 34), V2(x + 26, 64), 9), Capsule(p, V2(x + 26, 64), V2(x, 94), 9));
}

std::shared_ptr<Sprite> Panel() {
    auto s = Make(
        128, 128,
        [](Texture& t) {
            // Painted from back to front: shadow, grey rim, then a face 3 texels smaller on each
            // side with a radius 3 smaller, which keeps the rim even. The deepest corner ends 42
            // texels from the bottom edge (12 of margin plus a radius of 30), so the border of 44
            // keeps the corners unstretched.
            auto outer = [](V2 p) { return RoundBox(p, V2(64, 62), V2(56, 54), 30); };
            paint::Shadow(
                t, [](V2 p) { return RoundBox(p, V2(64, 66), V2(56, 54), 30); },
                Color(0.1f, 0.12f, 0.2f, 0.22f), 7);
            paint::Fill(t, outer, Color(0.86f, 0.89f, 0.94f));
            paint::Fill(
                t, [](V2 p) { return RoundBox(p, V2(64, 62), V2(53, 51), 27); },
                [](V2 p) {
                    float v = 1.0f - 0.03f * (p.y / 128.0f);
                    return Color(v, v, v);
                });
        },
        SpriteBorder{44, 44, 44, 44});
    return s;
}

std::shared_ptr<Sprite> Button() {
    return Make(
        128, 128,
        [](Texture& t) {
            // The darker base sits 8 texels lower than the face painted over it, which leaves a
            // lip of 8 texels along the bottom.
            paint::Fill(
                t, [](V2 p) { return RoundBox(p, V2(64, 68), V2(58, 54), 36); }, Color(0.72f, 0.72f, 0.74f));
            paint::Fill(
                t, [](V2 p) { return RoundBox(p, V2(64, 60), V2(58, 54), 36); },
                [](V2 p) {
                    float v = 1.0f - 0.08f * (p.y / 128.0f);
                    return Color(v, v, v);
                });
            // A soft highlight along the top edge.
            paint::Fill(
                t, [](V2 p) { return RoundBox(p, V2(64, 24), V2(40, 8), 8); }, Color(1, 1, 1, 0.35f));
        },
        SpriteBorder{48, 48, 48, 48});
}

std::vector<std::shared_ptr<Sprite>> StarSheet() {
    // Fallback for the generated sheet: one star per level, in the level colours.
    const std::uint32_t colours[6] = {0xF6C64F, 0x7FC8E8, 0xF29BB0, 0x8ED39A, 0xB9A3E6, 0xF4A261};
    auto tex = std::make_shared<Texture>(64 * 6, 64);
    for (int i = 0; i < 6; ++i) {
        // Star i is centred in its own 64-texel cell, star 2 at x = 160. Its radius of 29 plus the
        // 1.5 of growth stays below the half cell of 32, so no star reaches into its neighbour's
        // frame.
        auto pts = StarPoints(V2(32 + 64 * i, 34), 29, 12.5f, 5);
        Color c = Color::FromHex(colours[i]);
        paint::Fill(
            *tex, [&](V2 p) { return Polygon(p, pts) - 1.5f; }, c);
    }
    return SpriteLibrary::SliceRow(tex, 6, 64.0f);
}

struct Store {
    // Looked up before the makers, so an entry here hides a maker of the same name.
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::map<std::string, std::vector<std::shared_ptr<Sprite>>> sheets;
    std::map<std::string, std::function<std::shared_ptr<Sprite>()>> makers;
    bool sheetsMade = false;

    Store() {
        makers["circle"] = [] { return Shape([](V2 p) { return Circle(p, V2(64, 64), 62); }); };
        makers["square"] = [] {
            return Make(
                128, 128,
                [](Texture& t) {
                    paint::Fill(
                        t, [](V2 p) { return RoundBox(p, V2(64, 64), V2(63, 63), 6); },
                        [](V2 p) { return Shade(p, 128); });
                },
                SpriteBorder{16, 16, 16, 16});
        };
        makers["rounded_rect"] = [] {
            return Make(
                128, 128,
                [](Texture& t) {
                    paint::Fill(
                        t, [](V2 p) { return RoundBox(p, V2(64, 64), V2(63, 63), 30); },
                        [](V2 p) { return Shade(p, 128); });
                },
                SpriteBorder{36, 36, 36, 36});
        };
        // The round ends are centred at x = 32 and 96, right at the side borders, so sliced
        // drawing stretches only the straight middle lengthways.
        makers["capsule"] = [] {
            return Make(
                128, 64,
                [](Texture& t) {
                    paint::Fill(
                        t, [](V2 p) { return Capsule(p, V2(32, 32), V2(96, 32), 31); },
                        [](V2 p) { return Shade(p, 64); });
                },
                SpriteBorder{32, 0, 32, 0});
        };
        makers["triangle"] = [] {
            return Shape([](V2 p) {
                V2 v[] = {V2(64, 10), V2(120, 108), V2(8, 108)};
                return Polygon(p, v) - 0.0f;
            });
        };
        makers["star"] = [] {
            return Shape([](V2 p) {
                // The centre is below the middle because a five-pointed star reaches less far down
                // than up: its tip is at y = 6 and its lower points at about y = 118.
                auto pts = StarPoints(V2(64, 68), 62, 26, 5);
                return Polygon(p, pts) - 1.0f;
            });
        };
        makers["star_empty"] = [] {
            // The star's outline only, with a faint fill: a star not yet earned.
            return Make(128, 128, [](Texture& t) {
                auto pts = StarPoints(V2(64, 68), 60, 25, 5);
                // Adding 4 pulls the fill 4 texels inside the star's edge. The outline below
                // covers distances from -7 to 3, so it overlaps the fill and leaves no gap.
                paint::Fill(
                    t, [&](V2 p) { return Polygon(p, pts) + 4.0f; }, Color(0.62f, 0.68f, 0.78f, 0.22f));
                paint::Fill(
                    t, [&](V2 p) { return std::fabs(Polygon(p, pts) + 2.0f) - 5.0f; },
                    Color::FromHex(0xA9B4C8));
            });
        };
        makers["gear"] = [] { return Shape(Gear); };
        makers["hook"] = [] { return Shape(Hook); };
        makers["lock"] = [] { return Shape(Lock); };
        makers["arrow"] = [] { return Shape(Arrow); };
        makers["check"] = [] { return Shape(Check); };
        makers["arrows"] = [] {
            // Two chevrons on a 1 × 0.5 tile: repeated along a conveyor belt.
            return Make(128, 64, [](Texture& t) {
                auto sdf = [](V2 p) {
                    V2 q(p.x, p.y + 32);  // the chevrons are drawn centred at y = 64
                    return std::min(Chevron(q, 22), Chevron(q, 78));
                };
                paint::Fill(t, sdf, [](V2 p) { return Shade(p, 64); });
            });
        };
        makers["hint_dash"] = [] {
            return Make(64, 32, [](Texture& t) {
                // The dash spans x = 4 to 44 of 64 texels, so copies laid end to end show 40
                // texels of dash and 24 of gap.
                paint::Fill(
                    t, [](V2 p) { return Capsule(p, V2(12, 16), V2(36, 16), 8); }, Color::White());
            });
        };
        makers["panel"] = Panel;
        makers["button"] = Button;
        makers["white"] = [] {
            // Every byte is 255, opaque white, so nothing has to be painted. At 100 texels per
            // unit it is 0.08 units wide, unlike the sprites from Make.
            auto tex = std::make_shared<Texture>(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255));
            return Sprite::Create(tex, {0, 0, 8, 8}, 0.5f, 0.5f, 100.0f, SpriteBorder{2, 2, 2, 2});
        };
    }
};

Store& S() {
    // Built at the first call, so the library can be used even while other static objects are
    // being set up.
    static Store store;
    return store;
}

void EnsureSheets() {
    if (S().sheetsMade) return;
    S().sheetsMade = true;
    // Frames already stored under this name are kept.
    if (!S().sheets.count("icon_star")) S().sheets["icon_star"] = StarSheet();
}

}  // namespace

std::shared_ptr<Sprite> SpriteLibrary::Get(const std::string& name) {
    auto& s = S();
    auto it = s.sprites.find(name);
    if (it != s.sprites.end()) return it->second;
    auto mk = s.makers.find(name);
    // A name with neither a stored sprite nor a maker gives null; the sprite loader relies on this
    // to go on to image files.
    if (mk == s.makers.end()) return nullptr;
    auto sprite = mk->second();
    // Later calls get this same sprite, so its texture is painted only once.
    s.sprites[name] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> SpriteLibrary::GetFrame(const std::string& name, int index) {
    EnsureSheets();
    auto it = S().sheets.find(name);
    // An unknown sheet and an index outside it both give null; a sheet of six accepts 0 to 5.
    if (it == S().sheets.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
    return it->second[static_cast<std::size_t>(index)];
}

int SpriteLibrary::FrameCount(const std::string& name) {
    EnsureSheets();
    auto it = S().sheets.find(name);
    return it == S().sheets.end() ? 0 : static_cast<int>(it->second.size());
}

void SpriteLibrary::Register(const std::string& name, std::shared_ptr<Sprite> sprite) {
    // Replaces the sprite for later calls to Get; holders of the earlier one keep it alive through
    // their own pointers.
    S().sprites[name] = std::move(sprite);
}

void SpriteLibrary::RegisterSheet(const std::string& name, std::vector<std::shared_ptr<Sprite>> frames) {
    // The built-in sheet is made first, so frames registered as "icon_star" replace it and later
    // sheet calls leave them in place.
    EnsureSheets();
    S().sheets[name] = std::move(frames);
}

std::vector<std::shared_ptr<Sprite>> SpriteLibrary::SliceRow(std::shared_ptr<Texture> texture, int count,
                                                             float pixelsPerUnit) {
    std::vector<std::shared_ptr<Sprite>> frames;
    if (!texture || count <= 0) return frames;
    // A fractional width spreads the frames evenly: 384 texels in 6 frames gives 64 each, so frame
    // 2 starts at x = 128. The frames share the one texture.
    float cw = static_cast<float>(texture->Width()) / count;
    for (int i = 0; i < count; ++i)
        frames.push_back(
            Sprite::Create(texture, {cw * i, 0, cw, float(texture->Height())}, 0.5f, 0.5f, pixelsPerUnit));
    return frames;
}

std::vector<std::string> SpriteLibrary::Names() {
    std::vector<std::string> names;
    for (auto& [n, m] : S().makers) names.push_back(n);
    // Built sprites are stored under their maker's name, so those are skipped here to list each
    // name once. Sheet names are not included.
    for (auto& [n, sp] : S().sprites)
        if (!S().makers.count(n)) names.push_back(n);
    return names;
}

}  // namespace lf::render
