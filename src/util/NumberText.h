#pragma once
// The one number format of the game's data texts (stage documents, master data): culture-invariant,
// decimal point ".", and for floats the shortest text that reads back as the same float32.
//
// Writing (FormatFloat): the shortest digits that round-trip, in fixed notation when the decimal
// exponent is in -5 < e < 7 ("0.0001", "1234567", "-0"), otherwise in scientific notation with an
// upper-case "E", a sign and at least two exponent digits ("1E-05", "1.5E+07", "1E-45").
// Non-finite values are written "NaN", "Infinity" and "-Infinity"; the reader refuses them.
//
// Reading (TryParseFloat / TryParseInt32): the whole text must be the number, nothing before or after
// it (no blanks, no "1.5x"). Floats take an optional sign, digits with an optional ".", and an
// optional exponent ("e" or "E"); the value must be finite and representable as a float32 (a text
// that would overflow or underflow to zero is refused). Integers take an optional sign and decimal
// digits within the int32 range ("2.0" is not an integer).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NumberText {

std::string FormatFloat(float value);
std::string FormatInt(std::int64_t value);

std::optional<float> TryParseFloat(std::string_view text);
std::optional<std::int32_t> TryParseInt32(std::string_view text);

}  // namespace NumberText
