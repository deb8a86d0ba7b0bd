/*
 * Converts numbers to and from text independently of the locale by building on to_chars and
 * from_chars. Formatting takes the shortest digits and exponent and lays them out anew; parsing
 * checks the grammar by hand before it lets from_chars compute the value.
 */
#include "util/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace NumberText {

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    // Shortest round-trip digits in scientific form: [-]d[.ddd]e[+-]xx
    char buf[64];
    // Without a precision argument to_chars yields the shortest round-trip digits. A float needs
    // at most 15 characters in this form, so the buffer is large enough.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    bool negative = !sci.empty() && sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t ePos = sci.find('e');
    std::string_view mantissa = sci.substr(0, ePos);
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits.push_back(c);

    std::string out;
    if (negative) out.push_back('-');
    // Zero is handled after the sign has been written, which keeps "-0" distinct from "0".
    if (digits == "0") {
        out += "0";
        return out;
    }
    if (exponent > -5 && exponent < 7) {
        if (exponent < 0) {
            out += "0.";
            // 0.00012 is 1.2e-04: three zeros follow the point, then "12".
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            // An exponent of 3 means four integer digits: 1234.5 splits into "1234" and "5", while
            // 1200 has only the digits "12" and is padded with two zeros.
            std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out += digits.substr(0, intLen);
                out.push_back('.');
                out += digits.substr(intLen);
            }
        }
        return out;
    }
    out.push_back(digits[0]);
    if (digits.size() > 1) {
        out.push_back('.');
        out += digits.substr(1);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    int mag = std::abs(exponent);
    if (mag < 10) out.push_back('0');
    out += std::to_string(mag);
    return out;
}

std::string FormatInt(std::int64_t value) {
    return std::to_string(value);
}

std::optional<float> TryParseFloat(std::string_view text) {
    // Accept only [+-] digits [. digits] [(e|E) [+-] digits], with at least one mantissa digit; this
    // keeps out everything else from_chars would take ("inf", "nan", "infinity").
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars accepts no '+', so conversion starts behind the sign and the minus is applied to
    // the result, which also preserves negative zero.
    std::size_t start = i;
    // Counts digits on both sides of the point together, so "5." and ".5" pass but "." does not.
    std::size_t mantissaDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    float value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    // Even well-formed text can fail here, for instance "1e99", which is out of range for a float.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int32_t> TryParseInt32(std::string_view text) {
    // from_chars takes a leading '-' but not '+'.
    std::size_t i = 0;
    if (!text.empty() && text[0] == '+') {
        i = 1;
        // With the plus skipped, from_chars would otherwise take "+-5" as -5.
        if (i < text.size() && text[i] == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // Catches empty text and a lone "+".
    if (first == last) return std::nullopt;
    auto res = std::from_chars(first, last, value, 10);
    // Refuses values outside the range, such as "2147483648", and trailing characters, such as the
    // ".0" in "2.0".
    if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
    return value;
}

}  // namespace NumberText
