#pragma once
// The markup of labels: <color=#RRGGBB> or <color=#RRGGBBAA> … </color>, <size=N> … </size> (N in
// pixels of the label's own size scale, or N% of the base size), and inline sprites
// <sprite="name" index=N> (also <sprite=name index=N>, <sprite index=N> for the label's default sheet).
// Anything that is not one of these complete tags — an unknown tag, a bad value, a closing tag with
// nothing open, a '<' without '>' — is text and drawn as written. Tags left open run to the end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"

namespace lf::render {

struct TextRun {
    enum class Kind { Text, Sprite } RunKind = Kind::Text;
    std::u32string Text;     // Kind::Text
    std::string SpriteName;  // Kind::Sprite ("" = the default sheet)
    int SpriteIndex = 0;
    std::optional<Color> RunColor;  // none: the label's colour
    std::optional<float> Size;      // pixels; none: the label's size
    bool operator==(const TextRun&) const = default;
};

// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// Splits text into runs of equal style. With `rich` false the whole text is one plain run.
std::vector<TextRun> ParseRichText(std::string_view text, bool rich = true, float baseSize = 0);

}  // namespace lf::render
