// Text setting with the real Noto Sans CJK faces: preferred sizes, wrapping, alignment, inline sprites
// and the texture fill of glyphs.

#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include "platform/render/SpriteLibrary.h"

namespace lf::render {
namespace {

// Lays out short strings with the default font and compares the measured sizes, glyph positions
// and painted pixels with one another instead of with fixed font metrics, so the checks hold
// without knowing exact advances. The fixture gives each test a fresh style of size 32 in English,
// which a test changes before measuring. Without a usable font the tests are skipped.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Font::Default()->IsUsable()) GTEST_SKIP() << "Noto Sans CJK is not installed";
        style.Size = 32;
        style.Language = TextLanguage::En;
    }
    TextStyle style;
};

TEST_F(TextLayoutTest, PreferredHeightGrowsByWholeLinesAsTheWidthShrinks) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    float line = PreferredHeight("x", style, 0);
    float width = PreferredWidth(text, style);
    ASSERT_GT(line, 20);
    EXPECT_FLOAT_EQ(PreferredHeight(text, style, width + 1), line);
    float narrow = PreferredHeight(text, style, width / 2.5f);
    // The text is 2.5 times as wide as the box, so it needs at least three lines; breaking at
    // words can waste enough room for a fourth.
    EXPECT_GE(narrow, 3 * line - 1);
    EXPECT_LE(narrow, 4 * line + 1);
    // Every wrapped line fits the width.
    TextLayout l = LayoutText(text, style, width / 2.5f);
    EXPECT_LE(l.ContentWidth, width / 2.5f + 0.5f);
}

TEST_F(TextLayoutTest, CjkWrapsBetweenCharactersAndNewlinesBreak) {
    style.Language = TextLanguage::Ja;
    float one = PreferredHeight("あ", style, 0);
    // The width is 144 and a full-width character takes 32, so four fit (128) and a fifth (160)
    // does not: ten characters set as 4 + 4 + 2, three lines.
    EXPECT_NEAR(PreferredHeight("あいうえおかきくけこ", style, 32 * 4.5f), 3 * one, 1.0f);
    EXPECT_NEAR(PreferredHeight("a\nb\nc", style, 0), 3 * one, 1.0f);
}

TEST_F(TextLayoutTest, EveryLanguageHasItsGlyphs) {
    struct Case {
        TextLanguage lang;
        const char* text;
    } cases[] = {{TextLanguage::Ja, "ステージ"},
                 {TextLanguage::En, "Stage"},
                 {TextLanguage::ZhHant, "關卡"},
                 {TextLanguage::ZhHans, "关卡"},
                 {TextLanguage::Ko, "스테이지"}};
    for (const Case& c : cases) {
        style.Language = c.lang;
        TextLayout l = LayoutText(c.text, style);
        // Without this check an empty layout would pass, as the loop below would have nothing to
        // test.
        ASSERT_FALSE(l.Glyphs.empty());
        for (const PlacedGlyph& g : l.Glyphs) EXPECT_NE(g.G, nullptr) << c.text;  // no replacement boxes
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheBox) {
    style.Align = TextAlign::MiddleLeft;
    float left = LayoutText("Hi", style, 400, 100).Glyphs.front().X;
    style.Align = TextAlign::MiddleCenter;
    float centre = LayoutText("Hi", style, 400, 100).Glyphs.front().X;
    style.Align = TextAlign::MiddleRight;
    float right = LayoutText("Hi", style, 400, 100).Glyphs.front().X;
    EXPECT_LT(left, 5);
    // Centring leaves half of the free width on the left and right alignment leaves all of it, so
    // the centred offset is half the right one, give or take rounding.
    EXPECT_NEAR(centre - left, (right - left) / 2, 1.5f);
    EXPECT_GT(right, 330);
}

TEST_F(TextLayoutTest, InlineSpritesTakeSpaceAndUnknownOnesDrawNothing) {
    TextLayout with = LayoutText("a<sprite=\"icon_star\" index=2>b", style);
    ASSERT_EQ(with.Sprites.size(), 1u);
    EXPECT_EQ(with.Sprites[0].S, SpriteLibrary::GetFrame("icon_star", 2));
    EXPECT_GT(with.ContentWidth, LayoutText("ab", style).ContentWidth + 20);
    TextLayout unknown = LayoutText("a<sprite=\"nope\" index=2>b", style);
    EXPECT_TRUE(unknown.Sprites.empty());
    // Malformed markup is set as text: more glyphs than the two letters.
    EXPECT_GT(LayoutText("a<sprite=\"icon_star\" index=x>b", style).Glyphs.size(), 10u);
}

TEST_F(TextLayoutTest, FaceTextureFillsTheGlyphs) {
    style.Size = 64;
    style.TextColor = Color::White();
    TextLayout l = LayoutText("00", style);
    // All four texels are red, so it does not matter which part of the texture a glyph pixel
    // samples.
    Texture face(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) face.SetPixel(x, y, Color(1, 0, 0, 1));
    auto red = PaintText(l, &face);
    auto white = PaintText(l);
    int inked = 0;
    for (int y = 0; y < red->Height(); ++y)
        for (int x = 0; x < red->Width(); ++x) {
            Color r = red->GetPixel(x, y), w = white->GetPixel(x, y);
            // The face changes colour only: coverage must match the plain painting at each pixel.
            EXPECT_NEAR(r.a, w.a, 0.01f);
            // Partly covered edge pixels are left out of the colour checks.
            if (r.a > 0.9f) {
                ++inked;
                EXPECT_GT(r.r, 0.95f);
                EXPECT_LT(r.g, 0.05f);
                EXPECT_GT(w.g, 0.95f);
            }
        }
    // Guards against a blank picture, for which the checks inside the loop would prove nothing.
    EXPECT_GT(inked, 100);
}

TEST_F(TextLayoutTest, GlyphsAreCachedPerFaceSizeAndCharacter) {
    auto font = Font::Default();
    LayoutText("cache me", style);
    // Counted after a first layout has filled the cache, so repeating the same text must add
    // nothing, while size 33 needs new entries.
    std::size_t before = font->CachedGlyphCount();
    LayoutText("cache me", style);
    EXPECT_EQ(font->CachedGlyphCount(), before);
    style.Size = 33;
    LayoutText("cache me", style);
    EXPECT_GT(font->CachedGlyphCount(), before);
}

}  // namespace
}  // namespace lf::render
