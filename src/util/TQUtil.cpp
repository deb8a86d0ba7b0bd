/*
 * Converts colour codes to colours and back, computes a scale from the screen's aspect, and
 * reduces touch and mouse input to one pointer. GetColorFromCode relies on TryParseColorCode for
 * names and hex digits, and the way back truncates each channel through ToByte. The pointer
 * functions take the first touch and turn to the mouse only when there is no touch.
 */
#include "util/TQUtil.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/app/Screen.h"
#include "platform/input/Input.h"
#include "util/GlobalParameter.h"

namespace {

using lf::Color;
constexpr auto HexDigit = &Color::HexDigit;

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x00008B},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"gray", 0x808080},      {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
    {"maroon", 0x800000},    {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
}};

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// Writes out only on success; GetColorFromCode depends on this to keep its white default for a
// code that fails.
bool TQUtil::TryParseColorCode(std::string_view code, lf::Color& out) {
    if (code.empty()) return false;
    if (code.front() != '#') {
        for (const auto& named : kNamedColors) {
            if (EqualsIgnoreCase(code, named.name)) {
                out = lf::Color::FromHex(named.rgb);
                return true;
            }
        }
        return false;
    }
    std::string_view digits = code.substr(1);
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    const bool shortForm = n <= 4;
    const std::size_t channels = shortForm ? n : n / 2;
    // Channels the code leaves out stay 255, so three and six digit codes are opaque.
    int value[4] = {255, 255, 255, 255};
    for (std::size_t ch = 0; ch < channels; ++ch) {
        if (shortForm) {
            int d = HexDigit(digits[ch]);
            if (d < 0) return false;
            // Times 17 repeats the digit: 8 becomes 136, the same as "88", and F becomes 255.
            value[ch] = d * 17;
        } else {
            int hi = HexDigit(digits[2 * ch]), lo = HexDigit(digits[2 * ch + 1]);
            if (hi < 0 || lo < 0) return false;
            value[ch] = hi * 16 + lo;
        }
    }
    out = lf::Color(value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f);
    return true;
}

lf::Color TQUtil::GetColorFromCode(std::string_view ColorCode) {
    lf::Color color = lf::Color::White();
    TryParseColorCode(ColorCode, color);
    return color;
}

// Truncates instead of rounding, so 0.5 gives 127. The two range checks must come before the cast,
// which is undefined for values a byte cannot hold.
std::uint8_t TQUtil::ToByte(float f) {
    if (!(f > 0.0f)) return 0;  // also NaN
    if (f >= 1.0f) return 255;
    return static_cast<std::uint8_t>(f * 255.0f);
}

std::string TQUtil::GetRGBHexFromColor(const lf::Color& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ToByte(c.r), ToByte(c.g), ToByte(c.b));
    return buf;
}

float TQUtil::GetAspectScale(float width, float height) {
    const float refW = GlobalParameter::ScreenSize.x;
    const float refH = GlobalParameter::ScreenSize.y;
    // The negated comparisons also catch NaN, and they keep the divisions below from dividing by
    // zero.
    if (!(width > 0) || !(height > 0) || !(refW > 0) || !(refH > 0)) return 0.0f;
    // Screens as narrow as the reference or narrower shrink: 640 x 1280 gives 1136 / 1280 =
    // 0.8875. Wider ones keep 1.
    if (width / height <= refW / refH) return width * refH / refW / height;
    return 1.0f;
}

float TQUtil::GetAspectScale() {
    return GetAspectScale(static_cast<float>(lf::Screen::Width()), static_cast<float>(lf::Screen::Height()));
}

TouchInfo TQUtil::GetTouch() {
    // The cast needs TouchInfo to number its phases as the input layer does.
    if (lf::Input::TouchCount() > 0)
        return static_cast<TouchInfo>(static_cast<int>(lf::Input::Touches().front().Phase));
    // Press is tested before hold, so a frame reporting both counts as BEGAN.
    if (lf::Input::GetMouseButtonDown(0)) return TouchInfo::BEGAN;
    if (lf::Input::GetMouseButton(0)) return TouchInfo::MOVED;
    if (lf::Input::GetMouseButtonUp(0)) return TouchInfo::ENDED;
    return TouchInfo::NONE;
}

glm::vec3 TQUtil::GetTouchPosition() {
    if (lf::Input::TouchCount() > 0) {
        const glm::vec2 position = lf::Input::Touches().front().Position;
        // Replaces x and y but carries over the stored z; the mouse branch returns z 0 and stores
        // nothing.
        TouchPosition = glm::vec3(position.x, position.y, TouchPosition.z);
        return TouchPosition;
    }
    if (GetTouch() != TouchInfo::NONE) {
        const glm::vec2 mouse = lf::Input::MousePosition();
        return {mouse.x, mouse.y, 0.0f};
    }
    return glm::vec3(0.0f);
}
