#pragma once
// Setting text: runs of rich text broken into lines by the rules of the text's language (at spaces;
// Japanese and Chinese also between characters, never before closing or after opening punctuation; Korean
// only at spaces), aligned in a box, measured (preferred width, preferred height for a width) and painted
// into a texture. All sizes are pixels of the output.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace lf::render {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    std::shared_ptr<Font> FontFamily;      // none: Font::Default()
    std::optional<TextLanguage> Language;  // none: Font::CurrentLanguage()
    float Size = 32;                       // pixels
    Color TextColor = Color::White();
    TextAlign Align = TextAlign::MiddleCenter;
    bool Wrap = true;
    bool Rich = true;
    float LineSpacing = 1.0f;
    std::string DefaultSheet = "icon_star";  // for <sprite index=N>
};

struct PlacedGlyph {
    const Glyph* G = nullptr;  // none: a missing glyph, drawn as an outlined box
    float X = 0, Y = 0;        // top-left of the bitmap (or box)
    float BoxW = 0, BoxH = 0;  // for missing glyphs
    Color C;
};

struct PlacedSprite {
    std::shared_ptr<Sprite> S;
    float X = 0, Y = 0, W = 0, H = 0;
    Color C;
};

struct TextLayout {
    std::vector<PlacedGlyph> Glyphs;
    std::vector<PlacedSprite> Sprites;
    float ContentWidth = 0, ContentHeight = 0;  // the ink box of the lines
    float BoxWidth = 0, BoxHeight = 0;          // the box aligned into
    int LineCount = 0;
    // The characters of each line in order (an inline sprite as U+FFFC; the spaces a line broke at and
    // line breaks left out): what the line breaker decided, for tests and measurements.
    std::vector<std::u32string> Lines;
    // The box around the ink of the glyphs and sprites, in the box's pixels from its top-left corner (all 0
    // without ink): where it reaches outside the box the painted text is cut off.
    float InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;
};

// Lays `text` out in a box `boxWidth` wide (0: no limit, no wrapping) and `boxHeight` high (0: as
// high as the text).
TextLayout LayoutText(std::string_view text, const TextStyle& style, float boxWidth = 0, float boxHeight = 0);
float PreferredWidth(std::string_view text, const TextStyle& style);
// The height the text needs when wrapped at `width`.
float PreferredHeight(std::string_view text, const TextStyle& style, float width);

// How a face texture fills the glyphs.
struct FaceFill {
    // false: the picture is stretched over the box; true: it keeps its aspect, scaled to cover the box
    // and centred on it (what overflows is cut).
    bool Cover = false;
    // false: the picture's RGB replaces the glyph colour (the glyph alpha applies); true: the picture's
    // colour and alpha are multiplied by the glyph colour and alpha.
    bool Multiply = false;
};

// Paints a layout into a new texture of its box size (rounded up). With `faceTexture` the glyphs'
// coverage masks that picture, placed over the box as `fill` says; inline sprites keep their colours.
std::shared_ptr<Texture> PaintText(const TextLayout& layout, const Texture* faceTexture = nullptr,
                                   FaceFill fill = {});

}  // namespace lf::render
