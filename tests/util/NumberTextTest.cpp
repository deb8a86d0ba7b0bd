/*
 * Pins the text form of floats and 32-bit integers in both directions. Formatting gives the
 * shortest digits that read back as the same float, while parsing accepts a text only if all of it
 * is a decimal number in range. The tests run tables of cases through one function at a time, and
 * a refused text gives an empty result.
 */
#include "util/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(NumberTextFloat, WritesShortestRoundTripText) {
    // Plain notation is expected from 0.0001 to 1234567, and an exponent of at least two digits at
    // 1E-05 and from 1E+07 up. One third needs all eight digits of 0.33333334, since 0.3333333
    // would read back as a neighbouring float.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.00012345f, "0.00012345"},
        {123456.0f, "123456"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.2345678E+07"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {-std::numeric_limits<float>::min(), "-1.1754944E-38"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(NumberText::FormatFloat(value), text);
}

TEST(NumberTextFloat, ReadsWholeFiniteTextsOnly) {
    const std::pair<const char*, float> good[] = {
        {"0", 0.0f},
        {"1.5", 1.5f},
        {"-2", -2.0f},
        {"+3", 3.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1E-05", 1e-5f},
        {"1e5", 1e5f},
        {"2.5E+3", 2500.0f},
        {"1E-45", std::numeric_limits<float>::denorm_min()},
        {"3.4028235E+38", std::numeric_limits<float>::max()},
        {"000012.50", 12.5f},
    };
    for (auto [text, value] : good) {
        auto parsed = NumberText::TryParseFloat(text);
        ASSERT_TRUE(parsed) << text;
        // Comparing bits keeps +0 and -0 apart, which == treats as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*parsed), std::bit_cast<std::uint32_t>(value)) << text;
    }
    auto negZero = NumberText::TryParseFloat("-0");
    ASSERT_TRUE(negZero);
    EXPECT_TRUE(std::signbit(*negZero));

    // 1E+39 is above the largest float and 1e-50 would round to zero, so both overflow and
    // underflow are refused. The last entry is a full-width digit, not the ASCII one.
    const char* bad[] = {"",         " 1",   "1 ",    "1.5x",  "1,5",  "--1",   "+-1", "-+1",
                         ".",        "e5",   "1e",    "1e+",   "0x10", "nan",   "NaN", "inf",
                         "Infinity", "-inf", "1E+39", "1e-50", "1..2", "1.2.3", "１"};
    for (const char* text : bad) EXPECT_FALSE(NumberText::TryParseFloat(text)) << '"' << text << '"';
}

TEST(NumberTextInt, ReadsDecimalInt32Only) {
    // The minimum is written as a subtraction because 2147483648 does not fit in an int before the
    // minus is applied.
    const std::pair<const char*, std::int32_t> good[] = {
        {"0", 0},
        {"2", 2},
        {"-3", -3},
        {"+4", 4},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (auto [text, value] : good) EXPECT_EQ(NumberText::TryParseInt32(text), value) << text;
    // 2147483648 and -2147483649 are one past either end of the range and must fail instead of
    // wrapping.
    const char* bad[] = {"",    "2.0", "2e1", " 2",         "2 ",          "+",   "-",
                         "+-2", "--2", "0x2", "2147483648", "-2147483649", "1.5x"};
    for (const char* text : bad) EXPECT_FALSE(NumberText::TryParseInt32(text)) << '"' << text << '"';
    EXPECT_EQ(NumberText::FormatInt(-2147483647 - 1), "-2147483648");
}

}  // namespace
