/*
 * Parses hexadecimal colour text two digits at a time, writing the result only after every digit
 * has proved valid.
 */
#include "platform/render/Color.h"

namespace lf {

bool Color::TryParse(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha keeps this 1 when only six digits are given.
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

}  // namespace lf
