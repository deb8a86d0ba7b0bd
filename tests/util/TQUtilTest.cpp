/*
 * Table-driven checks of the colour, byte, aspect-ratio and callback helpers in TQUtil. Colour
 * codes are read to floats and compared with bytes divided by 255, and colours are written to hex
 * and read back, so both directions are tied to the same truncating byte conversion. Unusable
 * input has its own cases with fixed results: opaque white, 0, or no call at all. No state is
 * shared between tests, so they can run in any order.
 */
#include "util/TQUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Expected channels are given as bytes because the parser's floats are byte / 255; 127 stands for
// 0.498..., not for 0.5.
struct ColorCase {
    const char* code;
    int r, g, b, a;  // expected bytes
};

class TQUtilColorCode : public testing::TestWithParam<ColorCase> {};

// Runs once per table row. In short forms each digit is doubled and a missing alpha means 255:
// "#F80" gives FF, 88, 00 and alpha 255, while "#1234" gives 11, 22, 33 and alpha 44.
TEST_P(TQUtilColorCode, ParsesEveryAcceptedForm) {
    const ColorCase& c = GetParam();
    // The start value matches no row of the table, so a parser that returned true without writing
    // its output would fail the comparison with GetColorFromCode.
    lf::Color parsed(0.25f, 0.25f, 0.25f, 0.25f);
    ASSERT_TRUE(TQUtil::TryParseColorCode(c.code, parsed)) << c.code;
    const lf::Color got = TQUtil::GetColorFromCode(c.code);
    EXPECT_EQ(got, parsed);
    EXPECT_FLOAT_EQ(got.r, c.r / 255.0f) << c.code;
    EXPECT_FLOAT_EQ(got.g, c.g / 255.0f) << c.code;
    EXPECT_FLOAT_EQ(got.b, c.b / 255.0f) << c.code;
    EXPECT_FLOAT_EQ(got.a, c.a / 255.0f) << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TQUtilColorCode,
    testing::Values(ColorCase{"#FF7F00", 255, 127, 0, 255}, ColorCase{"#ff7f00", 255, 127, 0, 255},
                    ColorCase{"#Ff7F0a", 255, 127, 0x0a, 255}, ColorCase{"#12345678", 0x12, 0x34, 0x56, 0x78},
                    ColorCase{"#abcdef80", 0xab, 0xcd, 0xef, 0x80}, ColorCase{"#F80", 255, 0x88, 0, 255},
                    ColorCase{"#f80", 255, 0x88, 0, 255}, ColorCase{"#1234", 0x11, 0x22, 0x33, 0x44},
                    ColorCase{"#000", 0, 0, 0, 255}, ColorCase{"#00000000", 0, 0, 0, 0},
                    ColorCase{"red", 255, 0, 0, 255}, ColorCase{"RED", 255, 0, 0, 255},
                    ColorCase{"Cyan", 0, 255, 255, 255}, ColorCase{"blue", 0, 0, 255, 255},
                    ColorCase{"darkblue", 0, 0, 0x8b, 255}, ColorCase{"lightblue", 0xad, 0xd8, 0xe6, 255},
                    ColorCase{"purple", 128, 0, 128, 255}, ColorCase{"yellow", 255, 255, 0, 255},
                    ColorCase{"lime", 0, 255, 0, 255}, ColorCase{"fuchsia", 255, 0, 255, 255},
                    ColorCase{"white", 255, 255, 255, 255}, ColorCase{"silver", 192, 192, 192, 255},
                    ColorCase{"grey", 128, 128, 128, 255}, ColorCase{"GRAY", 128, 128, 128, 255},
                    ColorCase{"black", 0, 0, 0, 255}, ColorCase{"orange", 255, 165, 0, 255},
                    ColorCase{"brown", 165, 42, 42, 255}, ColorCase{"maroon", 128, 0, 0, 255},
                    ColorCase{"green", 0, 128, 0, 255}, ColorCase{"olive", 128, 128, 0, 255},
                    ColorCase{"navy", 0, 0, 128, 255}, ColorCase{"teal", 0, 128, 128, 255},
                    ColorCase{"aqua", 0, 255, 255, 255}, ColorCase{"Magenta", 255, 0, 255, 255}));

TEST(TQUtilColorCodeUnparsable, YieldsOpaqueWhiteAndLeavesTheOutputAlone) {
    // Covers wrong lengths, a missing '#', non-hex digits, blanks at either end and a sign. The
    // last entry passes its length of 7 explicitly: without it the string would end at the zero
    // byte and only repeat the "#FF" case.
    const std::vector<std::string> codes = {
        "",           "#",      "#F",      "#FF",     "#FFFFF",   "#FFFFFFF",
        "#FFFFFFFFF", "FF7F00", "#GG0000", "#FF7F0G", " #FF7F00", "#FF7F00 ",
        "#-F7F00",    "redd",   "#red",    "re d",    "0x123456", std::string("#FF\0F00", 7)};
    for (const std::string& code : codes) {
        // Four different channel values make a partial write or a swapped channel visible after
        // the failed parse.
        lf::Color out(0.25f, 0.5f, 0.75f, 0.125f);
        EXPECT_FALSE(TQUtil::TryParseColorCode(code, out)) << '"' << code << '"';
        EXPECT_EQ(out, lf::Color(0.25f, 0.5f, 0.75f, 0.125f)) << code;
        EXPECT_EQ(TQUtil::GetColorFromCode(code), lf::Color(1, 1, 1, 1)) << '"' << code << '"';
    }
}

TEST(TQUtilRGBHex, TwoUpperCaseDigitsPerChannelAlphaDropped) {
    struct Case {
        lf::Color color;
        const char* hex;
    };
    // Digits come from truncation, not rounding: 0.05 * 255 = 12.75 gives 0C, 0.7 * 255 = 178.5
    // gives B2 and 0.9999 * 255 = 254.97 gives FE. Out-of-range channels clamp, so -3 gives 00 and
    // 2 gives FF, and NaN counts as 0.
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, "FF7F00"},
        {{1, 0.5f, 0, 0.25f}, "FF7F00"},
        {{0, 0, 0, 0}, "000000"},
        {{1, 1, 1, 1}, "FFFFFF"},
        {{0.05f, 0.7f, 0.9999f, 1}, "0CB2FE"},
        {{-3, 2, std::numeric_limits<float>::quiet_NaN(), 1}, "00FF00"},
        {{0xab / 255.0f, 0xcd / 255.0f, 0xef / 255.0f, 1}, "ABCDEF"},
    };
    for (const Case& c : cases) EXPECT_EQ(TQUtil::GetRGBHexFromColor(c.color), c.hex);
}

TEST(TQUtilRGBHex, WrittenCodeReadsBackAsTruncatedBytes) {
    // Goes through all 256 bytes because truncation would turn a product slightly below a whole
    // number into the byte before it. Alpha 0.5 goes in and 1 comes back, since six digits carry
    // no alpha.
    for (int byte = 0; byte < 256; ++byte) {
        const float v = byte / 255.0f;
        const lf::Color back = TQUtil::GetColorFromCode("#" + TQUtil::GetRGBHexFromColor({v, v, v, 0.5f}));
        EXPECT_EQ(back, lf::Color(v, v, v, 1.0f)) << byte;
    }
}

TEST(TQUtilToByte, ClampsScalesAndTruncates) {
    const float inf = std::numeric_limits<float>::infinity();
    // 0.0039 * 255 = 0.99 still truncates to 0 and 0.999 * 255 = 254.7 to 254; only 1 and above
    // reach 255. Infinities clamp like other out-of-range values.
    const std::pair<float, int> cases[] = {
        {0.0f, 0},    {0.5f, 127}, {1.0f, 255}, {0.999f, 254},
        {0.0039f, 0}, {0.01f, 2},  {-0.5f, 0},  {1.5f, 255},
        {inf, 255},   {-inf, 0},   {-0.0f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (auto [input, expected] : cases) EXPECT_EQ(TQUtil::ToByte(input), expected) << input;
}

TEST(TQUtilAspectScale, NarrowScreensShrinkOthersKeepOne) {
    struct Case {
        float w, h, expected;
    };
    // The reference screen is 640 x 1136. A 1080 x 2160 screen gives 1080 * 1136 / 640 / 2160 =
    // 0.8875; wider shapes such as 1536 x 2048 would exceed 1 and are held at 1. A zero or
    // negative side gives 0.
    const Case cases[] = {
        {1080, 2160, 0.8875f},
        {1536, 2048, 1.0f},
        {640, 1136, 1.0f},
        {1280, 2272, 1.0f},
        {750, 1334, 750.0f * 1136.0f / 640.0f / 1334.0f},
        {0, 1136, 0.0f},
        {640, 0, 0.0f},
        {-640, 1136, 0.0f},
        {640, -1136, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TQUtil::GetAspectScale(c.w, c.h), c.expected) << c.w << "x" << c.h;
    EXPECT_EQ(TQUtil::GetAspectScale(std::nanf(""), 1136), 0.0f);
}

// Counts its calls; SafeCall takes it by pointer and needs nothing from it but an Invoke() method.
struct FakeUiEvent {
    int invoked = 0;
    void Invoke() { ++invoked; }
};

TEST(TQUtilSafeCall, RunsSetCallbacksWithTheirArgumentsAndSkipsEmptyOnes) {
    int calls = 0;
    bool seenBool = false;
    std::string seenText;
    int seenA = 0;
    std::string seenB;
    glm::vec2 seenVec{0};

    // Calling an empty std::function throws std::bad_function_call, so each signature is tried
    // empty first to show that SafeCall tests before it calls.
    std::function<void()> none;
    std::function<void(bool)> noneBool;
    std::function<void(const std::string&)> noneObject;
    std::function<void(int, const std::string&)> noneTwo;
    std::function<void(glm::vec2)> noneVec;
    FakeUiEvent* noEvent = nullptr;
    // Empty callbacks: nothing happens, nothing is thrown.
    EXPECT_NO_THROW(TQUtil::SafeCall(none));
    EXPECT_NO_THROW(TQUtil::SafeCall(noneBool, true));
    EXPECT_NO_THROW(TQUtil::SafeCall(noneObject, "x"));
    EXPECT_NO_THROW(TQUtil::SafeCall(noneTwo, 1, "x"));
    EXPECT_NO_THROW(TQUtil::SafeCall(noneVec, glm::vec2(1, 2)));
    EXPECT_NO_THROW(TQUtil::SafeCall(noEvent));

    // One call passes a std::function and the next a bare lambda, so the expected count of 2
    // proves that both kinds of argument are accepted.
    TQUtil::SafeCall(std::function<void()>([&] { ++calls; }));
    TQUtil::SafeCall([&] { ++calls; });
    TQUtil::SafeCall(std::function<void(bool)>([&](bool v) { seenBool = v; }), true);
    TQUtil::SafeCall(std::function<void(const std::string&)>([&](const std::string& s) { seenText = s; }),
                     "hello");
    TQUtil::SafeCall(std::function<void(int, const std::string&)>([&](int a, const std::string& b) {
                         seenA = a;
                         seenB = b;
                     }),
                     7, "seven");
    TQUtil::SafeCall(std::function<void(glm::vec2)>([&](glm::vec2 v) { seenVec = v; }), glm::vec2(3, 4));
    FakeUiEvent event;
    TQUtil::SafeCall(&event);

    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(seenBool);
    EXPECT_EQ(seenText, "hello");
    EXPECT_EQ(seenA, 7);
    EXPECT_EQ(seenB, "seven");
    EXPECT_EQ(seenVec, glm::vec2(3, 4));
    EXPECT_EQ(event.invoked, 1);
}

}  // namespace
