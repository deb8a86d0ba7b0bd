// Paints the game's pictures into the resource folder at build time: the six level artworks (illustrated
// scenes, LevelScenes.h) and
// label plates, the language buttons, the star icon sheet, and the popup and cell backgrounds.
// Deterministic: the same build writes the same pictures.
//
//   linefuse_artgen <output folder>      (the build passes <resource folder>/Images)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelScenes.h"
#include "platform/render/Painter.h"
#include "platform/render/Texture.h"

namespace {

using lf::Color;
using lf::Texture;
using V2 = glm::vec2;
namespace paint = lf::paint;

struct Palette {
    // Colours are 0xRRGGBB for Color::FromHex. The first three are the stops of Gradient3; accent
    // is the light tone for waves, bokeh and star highlights.
    std::uint32_t top, middle, bottom, accent;
};

// One calm mood per level: dawn, sea, meadow, sunset, twilight, sky. Mid tones, so white digits read well.
const Palette kLevels[6] = {
    {0xF4A98A, 0xE2849F, 0x9A86D2, 0xFFE1C8}, {0x6FCFC9, 0x3B9FC4, 0x3667AE, 0xC9F3EE},
    {0xA4D98F, 0x56B487, 0x2D8078, 0xE4F7C9}, {0xFFC761, 0xF08C55, 0xCF5F88, 0xFFF0C2},
    {0xBE9DEB, 0x8574D9, 0x4853AE, 0xEEDDFF}, {0x8FCDF1, 0x619AE3, 0x4758B9, 0xDDF1FF},
};

// A linear congruential generator that wraps modulo 2^32. The same seed gives the same sequence,
// so adding, removing or reordering draws changes everything drawn after them.
struct Rng {
    std::uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly. The largest value, 16777215 /
        // 16777216, therefore stays below 1 instead of rounding up to it.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

// Expects dir to exist already; main creates it. A failure is reported here and returned, so the
// caller can carry on with the other pictures.
bool Save(const Texture& t, const std::filesystem::path& dir, const std::string& name) {
    auto file = dir / (name + ".png");
    if (!t.SavePng(file.string())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

// A full-screen level artwork: the level's illustrated scene (LevelScenes).
std::unique_ptr<Texture> LevelArt(int level) {
    const Palette& p = kLevels[level];
    return art::PaintLevelScene(level, art::Palette{p.top, p.middle, p.bottom, p.accent});
}

// A label plate for the level number: a pill in the level's deeper colours with a light rim.
std::unique_ptr<Texture> LevelLabel(int level) {
    const Palette& p = kLevels[level];
    const int w = 240, h = 96;
    auto owned = std::make_unique<Texture>(w, h);
    Texture& t = *owned;
    auto pill = [&](V2 q) {
        return paint::RoundBox(q, V2(w / 2.0f, h / 2.0f + 3), V2(w / 2.0f - 6, h / 2.0f - 9), 40);
    };
    // Layers go from back to front: shadow, white plate, coloured pill, gloss. Each later fill
    // covers part of the one before, so the order matters.
    paint::Shadow(t, pill, Color(0.1f, 0.1f, 0.2f, 0.25f), 6);
    paint::Fill(
        t,
        [&](V2 q) { return paint::RoundBox(q, V2(w / 2.0f, h / 2.0f), V2(w / 2.0f - 6, h / 2.0f - 9), 40); },
        Color(1, 1, 1, 0.9f));
    paint::Fill(
        t,
        [&](V2 q) {
            // Half-sizes and corner radius are all 4 less than the white plate's, which leaves an
            // even 4-pixel rim.
            return paint::RoundBox(q, V2(w / 2.0f, h / 2.0f), V2(w / 2.0f - 10, h / 2.0f - 13), 36);
        },
        [&](V2 q) {
            Color a = Color::FromHex(p.middle), b = Color::FromHex(p.bottom);
            return Color::Lerp(a, b, std::clamp(q.y / h, 0.0f, 1.0f));
        });
    paint::Fill(
        t, [&](V2 q) { return paint::RoundBox(q, V2(w / 2.0f, 26), V2(w / 2.0f - 28, 7), 7); },
        Color(1, 1, 1, 0.18f));
    return owned;
}

// Language button: grey when not chosen ("g"), blue when chosen ("b").
std::unique_ptr<Texture> LanguageButton(bool selected) {
    const int w = 220, h = 84;
    auto owned = std::make_unique<Texture>(w, h);
    Texture& t = *owned;
    Color face = selected ? Color::FromHex(0x4C8FE0) : Color::FromHex(0xE9ECF1);
    Color lip = selected ? Color::FromHex(0x3469B0) : Color::FromHex(0xB9C0CB);
    // The lip spans y 12 to 80 and the face painted over it 7 to 75, so just the lowest 5 pixels
    // of the lip stay visible as a raised edge.
    paint::Fill(
        t,
        [&](V2 q) {
            return paint::RoundBox(q, V2(w / 2.0f, h / 2.0f + 4), V2(w / 2.0f - 4, h / 2.0f - 8), 30);
        },
        lip);
    paint::Fill(
        t,
        [&](V2 q) {
            return paint::RoundBox(q, V2(w / 2.0f, h / 2.0f - 1), V2(w / 2.0f - 4, h / 2.0f - 8), 30);
        },
        [&](V2 q) {
            float k = 1.0f - 0.08f * (q.y / h);
            return Color(face.r * k, face.g * k, face.b * k);
        });
    // A highlight strip from y 15 to 25. The pale grey face needs a stronger white than the blue
    // one for it to show.
    paint::Fill(
        t, [&](V2 q) { return paint::RoundBox(q, V2(w / 2.0f, 20), V2(w / 2.0f - 30, 5), 5); },
        Color(1, 1, 1, selected ? 0.25f : 0.6f));
    return owned;
}

// Six stars in one row, one per level colour.
std::unique_ptr<Texture> StarSheet() {
    const int cell = 64;
    auto owned = std::make_unique<Texture>(cell * 6, cell);
    Texture& t = *owned;
    for (int i = 0; i < 6; ++i) {
        std::vector<V2> pts;
        // A star reaches 29 pixels up but only about 23.5 down, so moving its centre down by 2
        // balances it in the cell.
        V2 c(cell * i + cell / 2.0f, cell / 2.0f + 2);
        for (int k = 0; k < 10; ++k) {
            // Starts at the upward tip and steps 36 degrees, alternating outer and inner points.
            // The widest tips reach about 27.6 pixels sideways, so even with the outline a star
            // stays within its 64-pixel cell.
            float a = -3.14159265f / 2 + 3.14159265f * k / 5;
            float r = (k % 2 == 0) ? 29.0f : 12.5f;
            pts.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
        }
        Color col = Color::FromHex(kLevels[i].middle);
        Color hi = Color::FromHex(kLevels[i].accent);
        paint::Fill(
            t, [&](V2 q) { return paint::Polygon(q, pts) - 2.0f; }, Color(1, 1, 1, 0.95f));
        // The white shape was grown by 2 pixels and this one is shrunk by 0.5, leaving a 2.5-pixel
        // outline. The colour runs from accent at y = 6 to the level's middle colour at y = 56.
        paint::Fill(
            t, [&](V2 q) { return paint::Polygon(q, pts) + 0.5f; },
            [&](V2 q) { return Color::Lerp(hi, col, std::clamp((q.y - (c.y - 28)) / 50.0f, 0.0f, 1.0f)); });
    }
    return owned;
}

// Stacks a shadow shifted 5 pixels down, a blue-grey plate and a near-white panel that darkens by
// up to 4 percent towards the bottom.
std::unique_ptr<Texture> PopupBackground() {
    const int w = 560, h = 640;
    auto owned = std::make_unique<Texture>(w, h);
    Texture& t = *owned;
    auto box = [&](V2 q, float inset, float dy) {
        // The corner radius shrinks as the inset grows, 44 at inset 14 and 40 at inset 18, so the
        // 4-pixel border keeps its width around the corners.
        return paint::RoundBox(q, V2(w / 2.0f, h / 2.0f + dy), V2(w / 2.0f - inset, h / 2.0f - inset),
                               44 - inset + 14);
    };
    paint::Shadow(
        t, [&](V2 q) { return box(q, 14, 5); }, Color(0.08f, 0.1f, 0.2f, 0.28f), 12);
    paint::Fill(
        t, [&](V2 q) { return box(q, 14, 0); }, Color::FromHex(0xDCE3EE));
    paint::Fill(
        t, [&](V2 q) { return box(q, 18, 0); },
        [&](V2 q) {
            float k = 1.0f - 0.04f * (q.y / h);
            return Color(0.99f * k, 0.99f * k, 1.0f * k);
        });
    return owned;
}

// Both variants share shape and shadow; a cleared cell has a more opaque plate, 0.96 against 0.82,
// and a ring.
std::unique_ptr<Texture> CellBackground(bool cleared) {
    const int s = 168;
    auto owned = std::make_unique<Texture>(s, s);
    Texture& t = *owned;
    auto box = [&](V2 q, float inset, float dy) {
        return paint::RoundBox(q, V2(s / 2.0f, s / 2.0f + dy), V2(s / 2.0f - inset, s / 2.0f - inset), 30);
    };
    paint::Shadow(
        t, [&](V2 q) { return box(q, 10, 4); }, Color(0.05f, 0.08f, 0.2f, 0.22f), 8);
    paint::Fill(
        t, [&](V2 q) { return box(q, 10, 0); }, Color(1, 1, 1, cleared ? 0.96f : 0.82f));
    paint::Fill(
        t, [&](V2 q) { return box(q, 16, 0); }, Color(1, 1, 1, cleared ? 0.0f : 0.0f));
    // Taking the absolute distance to the inset-14 outline and subtracting 1.6 turns the filled
    // box into a band 3.2 pixels wide, centred 4 pixels inside the plate's edge.
    if (cleared) {
        // A thin gold ring marks a cleared stage.
        paint::Fill(
            t, [&](V2 q) { return std::fabs(box(q, 14, 0)) - 1.6f; }, Color::FromHex(0xF2C14E));
    }
    return owned;
}

}  // namespace

// Exits with 0 when every picture was written, 1 when the folder or a picture failed, and 2 for
// wrong arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: linefuse_artgen <output folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing; a folder that
    // already exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    bool ok = true;
    char name[64];
    for (int i = 0; i < 6; ++i) {
        std::snprintf(name, sizeof name, "level_gra_%02d", i + 1);
        // Unlike &&, the &= still calls Save after an earlier failure, so one run reports each
        // picture that cannot be written.
        ok &= Save(*LevelArt(i), dir, name);
        std::snprintf(name, sizeof name, "level_label_%02d", i + 1);
        ok &= Save(*LevelLabel(i), dir, name);
    }
    ok &= Save(*LanguageButton(false), dir, "btn_s_g_1");
    ok &= Save(*LanguageButton(true), dir, "btn_s_b_1");
    ok &= Save(*StarSheet(), dir, "icon_star");
    ok &= Save(*PopupBackground(), dir, "popup_bg");
    ok &= Save(*CellBackground(false), dir, "cell_bg");
    ok &= Save(*CellBackground(true), dir, "cell_bg_clear");
    return ok ? 0 : 1;
}
