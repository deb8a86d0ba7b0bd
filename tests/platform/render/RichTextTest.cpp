// Rich-text markup: colour, size and inline sprite tags, and malformed markup kept as text.

#include "platform/render/RichText.h"

#include <gtest/gtest.h>

namespace lf::render {
namespace {

// Feeds markup to the parser and checks the runs that come back, mostly by flattening them into
// one string in which sprite runs appear as [name:index]. Tags that were understood vanish from
// that string and refused ones stay in it, so one comparison tells which happened. Colour and size
// are optional on a run and are checked separately, because the flattened string leaves them out.
std::string Plain(const std::vector<TextRun>& runs) {
    std::string s;
    for (const auto& r : runs)
        if (r.RunKind == TextRun::Kind::Text)
            s += EncodeUtf8(r.Text);
        else
            s += "[" + r.SpriteName + ":" + std::to_string(r.SpriteIndex) + "]";
    return s;
}

TEST(RichText, ColourAndSizeTagsStyleTheirRunsAndNest) {
    auto runs = ParseRichText("a<color=#FF0000>b<size=20>c</size>d</color>e", true, 10);
    // Each tag ends the current run, so five letters with a tag between neighbours give five runs.
    // Closing the size falls back to colour alone, closing the colour to no style.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(Plain(runs), "abcde");
    EXPECT_FALSE(runs[0].RunColor);
    ASSERT_TRUE(runs[1].RunColor);
    EXPECT_EQ(*runs[1].RunColor, Color(1, 0, 0, 1));
    EXPECT_FALSE(runs[1].Size);
    EXPECT_EQ(runs[2].RunColor, runs[1].RunColor);
    EXPECT_EQ(runs[2].Size, 20.0f);
    EXPECT_FALSE(runs[3].Size);
    EXPECT_FALSE(runs[4].RunColor);
}

TEST(RichText, SizeInPercentOfTheBaseAndColourWithAlpha) {
    auto runs = ParseRichText("<size=150%>x</size><color=#00FF0080>y", true, 20);
    ASSERT_EQ(runs.size(), 2u);
    // 150% of the base size 20, the last argument, is 30.
    EXPECT_EQ(runs[0].Size, 30.0f);
    ASSERT_TRUE(runs[1].RunColor);
    EXPECT_NEAR(runs[1].RunColor->a, 128 / 255.0f, 1e-6);
}

TEST(RichText, InlineSpriteForms) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"<sprite=\"icon_star\" index=3>", "[icon_star:3]"},
        {"<sprite=icon_star index=2>", "[icon_star:2]"},
        {"<sprite index=4>", "[:4]"},
        {"<sprite=\"icon_star\">", "[icon_star:0]"},
        {"x<sprite=\"icon_star\" index=0>y", "x[icon_star:0]y"},
    };
    for (const Case& c : cases) EXPECT_EQ(Plain(ParseRichText(c.text)), c.expect) << c.text;
}

TEST(RichText, MalformedMarkupIsDrawnAsWritten) {
    const char* cases[] = {
        "a < b > c",                        // not a tag
        "<color=#GG0000>x",                 // bad colour
        "<color=red>x",                     // names are not accepted
        "</color>x",                        // closing with nothing open
        "<size=-3>x",                       // bad size
        "<size=abc>x",                      //
        "<sprite=\"icon_star\" index=-1>",  // bad index
        "<sprite=\"icon_star\" index=>",
        "<sprite=\"unterminated index=1>",
        "<b>bold</b>",          // unknown tags
        "tail <color=#FF0000",  // no closing bracket
        "<<color=#FF0000>x",    // a stray '<' before a real tag
    };
    for (const char* text : cases) {
        auto runs = ParseRichText(text);
        std::string plain = Plain(runs);
        // The one input holding a valid tag: the stray bracket stays as an unstyled run of its own
        // and the x after the tag is coloured.
        if (std::string(text) == "<<color=#FF0000>x") {
            EXPECT_EQ(plain, "<x");
            ASSERT_EQ(runs.size(), 2u);
            EXPECT_TRUE(runs[1].RunColor);
        } else {
            EXPECT_EQ(plain, text);
            for (const auto& r : runs) EXPECT_FALSE(r.RunColor) << text;
        }
    }
}

TEST(RichText, PlainModeKeepsTagsAsText) {
    auto runs = ParseRichText("<color=#FF0000>x</color>", false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Plain(runs), "<color=#FF0000>x</color>");
}

TEST(RichText, Utf8DecodingReplacesInvalidBytes) {
    EXPECT_EQ(DecodeUtf8("a\xE3\x81\x82"), U"a\u3042");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              U"\uFFFDb");
    // E3 announces three bytes but only two follow the quote, and each of them gets its own
    // replacement character.
    EXPECT_EQ(DecodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");  // truncated sequence
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("日本語 한국어")), "日本語 한국어");
}

}  // namespace
}  // namespace lf::render
