// Text setting with the real Noto Sans CJK faces: preferred sizes, wrapping, alignment, inline sprites
// and the texture fill of glyphs.

#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/render/SpriteLibrary.h"

namespace lf::render {
namespace {

// Lays out short strings through LayoutText, PreferredWidth and PreferredHeight with real font
// files and checks the results by relations between measurements, since exact pixel numbers would
// depend on the fonts. The fixture gives each test a fresh style of size 32 in English, which a
// test changes before it lays anything out. Line breaking is judged by decoding the source text to
// code points and comparing it with the lines of the layout. The later tests go on from layout to
// placed glyphs, inline sprites, painted pixels and the font's glyph cache.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so no test measures text
        // with a missing font.
        if (!Font::Default()->IsUsable()) GTEST_SKIP() << "Noto Sans CJK is not installed";
        style.Size = 32;
        style.Language = TextLanguage::En;
    }
    TextStyle style;
};

TEST_F(TextLayoutTest, PreferredHeightGrowsByWholeLinesAsTheWidthShrinks) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    // A width of 0 sets no limit: only newlines in the text start a new line, so this is the
    // height of exactly one line.
    float line = PreferredHeight("x", style, 0);
    float width = PreferredWidth(text, style);
    ASSERT_GT(line, 20);
    EXPECT_FLOAT_EQ(PreferredHeight(text, style, width + 1), line);
    // At 1/2.5 of its width the text needs at least three lines. Breaking at spaces leaves line
    // ends unfilled, which may cost a fourth.
    float narrow = PreferredHeight(text, style, width / 2.5f);
    EXPECT_GE(narrow, 3 * line - 1);
    EXPECT_LE(narrow, 4 * line + 1);
    // Every wrapped line fits the width.
    TextLayout l = LayoutText(text, style, width / 2.5f);
    EXPECT_LE(l.ContentWidth, width / 2.5f + 0.5f);
}

TEST_F(TextLayoutTest, CjkWrapsBetweenCharactersAndNewlinesBreak) {
    style.Language = TextLanguage::Ja;
    float one = PreferredHeight("あ", style, 0);
    // A kana is one em wide, here 32 pixels. The width of 144 holds four (128) but not five (160),
    // so ten characters wrap as 4 + 4 + 2, three lines.
    EXPECT_NEAR(PreferredHeight("あいうえおかきくけこ", style, 32 * 4.5f), 3 * one, 1.0f);
    EXPECT_NEAR(PreferredHeight("a\nb\nc", style, 0), 3 * one, 1.0f);
}

// Expects well-formed UTF-8, as the literals in these tests are: the lead byte alone decides how
// many bytes are read.
std::u32string U32(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte. For あ (E3 81 82) n is 3 and the mask
        // 0x0F, leaving 3; the two following bytes add six bits each, giving 0x3042.
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::vector<std::u32string> Words(const std::u32string& text) {
    std::vector<std::u32string> out;
    std::u32string word;
    // The added space flushes the last word; runs of spaces yield no empty words.
    for (char32_t c : text + U" ") {
        if (c == U' ') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

// Every language's texts, laid out at widths from five to twenty characters: the lines rebuild the text;
// Korean and English lines hold whole words; Japanese and Chinese lines never start with closing
// punctuation or a small kana and never end with an opening bracket, and they do break between
// characters (somewhere a line ends inside a run without spaces).
TEST_F(TextLayoutTest, LinesBreakByTheRulesOfTheirLanguage) {
    const std::u32string closers = U"、。，．！？：；）」』】〉》ーぁぃぅぇぉっゃゅょァィゥェォッャュョ…・";
    const std::u32string openers = U"（「『【〈《";
    struct Case {
        TextLanguage Lang;
        const char* Text;
        bool WordsOnly;  // breaks only at spaces
    } cases[] = {
        {TextLanguage::Ko, "스테이지를 클리어하면 다음 스테이지가 열립니다. 힌트를 사용하시겠습니까?", true},
        {TextLanguage::Ko, "광고를 보고 보석 3개를 받으세요!", true},
        {TextLanguage::En, "Clear the stage to open the next one. Use a hint?", true},
        {TextLanguage::Ja,
         "ステージをクリアすると、次のステージ（「ボーナス」）が開きます。ちょっと待ってね！", false},
        {TextLanguage::Ja, "ヒントを使いますか？ジェムを１０個使います。", false},
        {TextLanguage::ZhHans, "通关后将开启下一关。“提示”需要使用宝石，确定吗？", false},
        {TextLanguage::ZhHant, "過關後將開啟下一關。「提示」需要使用寶石，確定嗎？", false},
    };
    for (const Case& c : cases) {
        style.Language = c.Lang;
        const std::u32string text = U32(c.Text);
        float widest = 0;
        // The stream turns false only after a failed read, so the last pass measures an empty
        // word, and max keeps the widest found before it.
        for (std::istringstream in(c.Text); in;) {
            std::string word;
            in >> word;
            widest = std::max(widest, PreferredWidth(word, style));
        }
        bool brokeInsideARun = false;
        for (int chars = 5; chars <= 20; ++chars) {
            SCOPED_TRACE(std::string(c.Text) + " at " + std::to_string(chars) + " characters");
            const TextLayout l = LayoutText(c.Text, style, 32.0f * chars);
            // Without lines the checks in the loop below would pass without testing anything.
            ASSERT_FALSE(l.Lines.empty());
            std::u32string joined;
            for (const std::u32string& line : l.Lines) joined += line;
            // Spaces are left out on both sides of the comparison, because a line break may
            // swallow the space it falls on.
            std::u32string plain;
            for (char32_t ch : text)
                if (ch != U' ') plain += ch;
            std::u32string joinedPlain;
            for (char32_t ch : joined)
                if (ch != U' ') joinedPlain += ch;
            EXPECT_EQ(joinedPlain, plain) << "the lines lost or added characters";
            for (std::size_t i = 0; i < l.Lines.size(); ++i) {
                const std::u32string& line = l.Lines[i];
                ASSERT_FALSE(line.empty());
                if (c.WordsOnly) {
                    // Where every word fits a line, no word is cut.
                    if (32.0f * chars < widest) continue;
                    // A piece cut from a word, such as "nex" from "next", is not in this list and
                    // fails the lookup.
                    const std::vector<std::u32string> all = Words(text);
                    for (const std::u32string& w : Words(line)) {
                        EXPECT_NE(std::find(all.begin(), all.end(), w), all.end())
                            << "line " << i << " breaks inside a word";
                    }
                } else {
                    // The first line starts where the text starts, not at a break, so the rule
                    // does not apply to it; likewise the last line's end below.
                    if (i > 0) {
                        EXPECT_EQ(closers.find(line.front()), std::u32string::npos) << "line " << i;
                    }
                    if (i + 1 < l.Lines.size()) {
                        EXPECT_EQ(openers.find(line.back()), std::u32string::npos) << "line " << i;
                        // The line plus the next line's first character occurs in the text only if
                        // nothing was dropped between them. "ab" and "cd" from "abcd" give "abc",
                        // which is found; from "ab cd" it is not.
                        if (text.find(line + l.Lines[i + 1].substr(0, 1)) != std::u32string::npos)
                            brokeInsideARun = true;
                    }
                }
            }
        }
        // Asked once over all widths, since at a single width every break might happen to fall
        // elsewhere.
        if (!c.WordsOnly) {
            EXPECT_TRUE(brokeInsideARun) << c.Text;
        }
    }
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
    // X is the left edge of the "H". Right-aligned it sits at 400 minus the text width, so the
    // last check holds while "Hi" is narrower than 70 pixels; centred, it has half of that free
    // space on its left.
    EXPECT_LT(left, 5);
    EXPECT_NEAR(centre - left, (right - left) / 2, 1.5f);
    EXPECT_GT(right, 330);
}

TEST_F(TextLayoutTest, InlineSpritesTakeSpaceAndUnknownOnesDrawNothing) {
    TextLayout with = LayoutText("a<sprite=\"icon_star\" index=2>b", style);
    ASSERT_EQ(with.Sprites.size(), 1u);
    // The markup's index picks the frame, so the sprite must be the library's frame 2 and not
    // merely some frame of icon_star.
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
    // All four texels are the same red, so the result does not depend on how the texture is mapped
    // onto the glyphs.
    Texture face(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) face.SetPixel(x, y, Color(1, 0, 0, 1));
    auto red = PaintText(l, &face);
    auto white = PaintText(l);
    int inked = 0;
    for (int y = 0; y < red->Height(); ++y)
        for (int x = 0; x < red->Width(); ++x) {
            Color r = red->GetPixel(x, y), w = white->GetPixel(x, y);
            // The face is opaque, so it may change the colour of the ink but not its coverage.
            EXPECT_NEAR(r.a, w.a, 0.01f);
            // Colour is checked only where a glyph covers nearly the whole pixel, leaving out the
            // soft edges.
            if (r.a > 0.9f) {
                ++inked;
                EXPECT_GT(r.r, 0.95f);
                EXPECT_LT(r.g, 0.05f);
                EXPECT_GT(w.g, 0.95f);
            }
        }
    // Guards against a blank picture, for which the colour checks would never run.
    EXPECT_GT(inked, 100);
}

TEST_F(TextLayoutTest, GlyphsAreCachedPerFaceSizeAndCharacter) {
    auto font = Font::Default();
    LayoutText("cache me", style);
    // Counts are compared with each other and not with fixed numbers, as the font may already hold
    // glyphs from other tests.
    std::size_t before = font->CachedGlyphCount();
    LayoutText("cache me", style);
    EXPECT_EQ(font->CachedGlyphCount(), before);
    // Must be a size no other test here lays out (they use 32 and 64), or the glyphs could already
    // be cached and the count would not grow.
    style.Size = 33;
    LayoutText("cache me", style);
    EXPECT_GT(font->CachedGlyphCount(), before);
}

}  // namespace
}  // namespace lf::render
