/*
 * Turns rich text into lines of placed glyphs and inline sprites, then paints them into a texture.
 * LayoutText flattens the parsed runs into one list of items, cuts that list into lines, measures
 * them and places each item in box pixels. PreferredWidth and PreferredHeight run the same layout
 * and keep only its content size, so measuring and drawing agree. PaintText works from a finished
 * layout alone: it never breaks or aligns again, and it draws the glyphs first and the sprites
 * over them.
 */
#include "platform/render/TextLayout.h"

#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RichText.h"
#include "platform/render/SpriteLibrary.h"

namespace lf::render {

namespace {

// Covers whole syllables and the separate letters (jamo) with their extension blocks, so text
// typed as loose letters follows the same line rules as composed syllables.
bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}
// The first range also takes in kana, CJK punctuation and the ideographic space. Curly quotes and
// the ellipsis lie outside every range, so a break next to them needs a CJK character on the other
// side.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || IsHangul(c) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// What must not start a line in Japanese and Chinese: closing brackets and quotes, stops and commas, the
// small kana, the prolonged sound and iteration marks, middle dots and ellipses.
bool NoBreakBefore(char32_t c) {
    static const std::u32string_view closers =
        U"、。，．！？：；）」』】〉》〕〗〙］｝”’〞〟ー・…‥々〻ゝゞヽヾ〜～"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
        U",.!?:;)]}%％";
    return closers.find(c) != std::u32string_view::npos;
}
// What must not end a line: opening brackets and quotes.
bool NoBreakAfter(char32_t c) {
    static const std::u32string_view openers = U"（「『【〈《〔〖〘［｛“‘〝([{";
    return openers.find(c) != std::u32string_view::npos;
}
// Whether a line may break between two adjacent characters that are not spaces. Korean breaks between
// words (at spaces): nothing breaks inside a Korean text, nor next to a Hangul letter in any text; Japanese
// and Chinese break between any two characters when one of them is CJK, except before closing and after
// opening punctuation; Latin words break at spaces and after a hyphen or slash between letters.
bool IsLatinLetterOrDigit(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}
// The hyphen and slash test comes before the language test, so "and/or" may break after the slash
// in Korean text as well. After that, Japanese "字A" may break between the two characters, "字。" may
// not because of the closing stop, and "ab" may not because neither side is CJK.
bool CanBreakBetween(TextLanguage language, char32_t before, char32_t after) {
    // After a hyphen or a slash inside a word ("rectangle-of-result", "and/or"), as in Latin text.
    if ((before == U'-' || before == U'/') && IsLatinLetterOrDigit(after)) return true;
    if (language == TextLanguage::Ko) return false;
    if (!IsCjk(before) && !IsCjk(after)) return false;
    if (IsHangul(before) || IsHangul(after)) return false;
    return !NoBreakBefore(after) && !NoBreakAfter(before);
}
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// One character, line break or inline sprite, in reading order. `breakAfter` means a line may end
// behind this item. `glyph` is a plain pointer that is copied into the layout, which does not keep
// the font alive.
struct Item {
    bool sprite = false;
    bool newline = false;
    char32_t cp = 0;
    int size = 0;
    Color c;
    std::shared_ptr<Sprite> spr;
    float advance = 0, spriteW = 0, spriteH = 0;
    const Glyph* glyph = nullptr;
    bool breakAfter = false;
};

// A half-open range [begin, end) of items. `width` leaves out trailing spaces, while `ascent` and
// `height` come from the largest text size on the line.
struct Line {
    std::size_t begin = 0, end = 0;
    float width = 0, ascent = 0, height = 0;
};

}  // namespace

// Works in passes that depend on their order: items with advances and break marks, then line
// ranges, then line sizes, then positions, since alignment needs the final content size. Empty
// text still gives one line of the base size's height.
TextLayout LayoutText(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight) {
    TextLayout out;
    std::shared_ptr<Font> font = style.FontFamily ? style.FontFamily : Font::Default();
    TextLanguage lang = style.Language.value_or(Font::CurrentLanguage());
    // A size that is zero, negative or not finite falls back to 32. Bad box sizes become 0, which
    // means no limit.
    float baseSize = std::isfinite(style.Size) && style.Size > 0 ? style.Size : 32;
    if (!std::isfinite(boxWidth) || boxWidth < 0) boxWidth = 0;
    if (!std::isfinite(boxHeight) || boxHeight < 0) boxHeight = 0;
    int basePx = std::max(1, static_cast<int>(std::lround(baseSize)));

    std::vector<Item> items;
    for (const TextRun& run : ParseRichText(text, style.Rich, baseSize)) {
        int px = std::max(1, static_cast<int>(std::lround(run.Size.value_or(baseSize))));
        // A colour tag replaces the label's RGB, but its alpha is multiplied by the label's, so
        // fading the label fades tagged words too.
        Color c = run.RunColor ? Color(run.RunColor->r, run.RunColor->g, run.RunColor->b,
                                       run.RunColor->a * style.TextColor.a)
                               : style.TextColor;
        if (run.RunKind == TextRun::Kind::Sprite) {
            auto spr = SpriteLibrary::GetFrame(run.SpriteName.empty() ? style.DefaultSheet : run.SpriteName,
                                               run.SpriteIndex);
            // A name that is not a sheet may still be a single sprite, which has only frame 0.
            if (!spr) spr = run.SpriteIndex == 0 ? SpriteLibrary::Get(run.SpriteName) : nullptr;
            if (!spr) continue;  // an unknown sprite draws nothing, as an empty sheet would
            Item it;
            it.sprite = true;
            it.spr = spr;
            it.size = px;
            // Inline sprites take the colour tag's tint but not the label's colour.
            it.c = run.RunColor ? c : Color(1, 1, 1, style.TextColor.a);
            // At size 40 a square sprite is 44 high and 44 wide and advances 47.2: the extra 3.2
            // is split into a 1.6 gap on each side when it is placed. A rect without height counts
            // as square.
            it.spriteH = px * 1.1f;
            it.spriteW =
                spr->Rect().Height > 0 ? it.spriteH * spr->Rect().Width / spr->Rect().Height : it.spriteH;
            it.advance = it.spriteW + px * 0.08f;
            it.breakAfter = true;
            // Together with the sprite's own mark, this lets a line break on both sides of a
            // sprite in every language, Korean included.
            if (!items.empty()) items.back().breakAfter = true;
            items.push_back(std::move(it));
            continue;
        }
        for (char32_t cp : run.Text) {
            // Dropping the carriage return makes "\r\n" a single line break.
            if (cp == U'\r') continue;
            Item it;
            it.cp = cp;
            it.size = px;
            it.c = c;
            if (cp == U'\n') {
                it.newline = true;
                items.push_back(it);
                continue;
            }
            if (cp == U'\t') cp = U' ';
            it.glyph = font->GetGlyph(lang, px, cp);
            it.advance = it.glyph ? static_cast<float>(it.glyph->Advance) : px * 0.6f;
            // Kerning goes into the previous item's advance, so widths and pen positions include
            // it without a separate field. It is asked for only between characters of one size,
            // since the lookup takes a single pixel size.
            if (!items.empty() && !items.back().sprite && !items.back().newline && items.back().size == px &&
                it.glyph)
                items.back().advance += static_cast<float>(font->Kerning(lang, px, items.back().cp, cp));
            it.breakAfter = IsSpace(cp);
            // Whether a break is allowed depends on both neighbours, so the mark on the previous
            // item can be set only once the next character is known.
            if (!items.empty() && !items.back().sprite && !items.back().newline && !IsSpace(cp) &&
                !IsSpace(items.back().cp) && CanBreakBetween(lang, items.back().cp, cp))
                items.back().breakAfter = true;
            items.push_back(it);
        }
    }

    // Break into lines.
    bool wrap = style.Wrap && boxWidth > 0;
    std::vector<Line> lines;
    std::size_t start = 0;
    float x = 0;
    // Closes the line at `end` (exclusive) and starts the next one at `next`, past any spaces
    // there. The skip stops at a newline, so blank lines survive: "a", newline, two spaces,
    // newline, "b" gives three lines, the middle one empty.
    auto endLine = [&](std::size_t end, std::size_t next) {
        lines.push_back({start, end});
        start = next;
        while (start < items.size() && !items[start].newline && !items[start].sprite &&
               IsSpace(items[start].cp))
            ++start;
        x = 0;
        for (std::size_t k = start; k < next; ++k) x += items[k].advance;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < start) continue;
        if (items[i].newline) {
            endLine(i, i + 1);
            continue;
        }
        bool space = !items[i].sprite && IsSpace(items[i].cp);
        // Spaces never force a wrap; they may hang over the edge and are not measured. Requiring i
        // > start puts at least one item on each line, so a glyph wider than the box cannot stall
        // the loop. The small tolerance absorbs float rounding when the text is just as wide as
        // the box.
        if (wrap && !space && i > start && x + items[i].advance > boxWidth + 0.01f) {
            std::size_t b = i;
            // Looks back for the latest allowed break; without one, the word is cut before the
            // item that overflowed. With "ab cd", advances of 30 and a box of 130, "d" would reach
            // 150, so the line ends after the space and "c" moves down, leaving x at 30 before "d"
            // is added.
            for (std::size_t k = i; k > start; --k)
                if (items[k - 1].breakAfter) {
                    b = k;
                    break;
                }
            endLine(b, b);
            if (i < start) continue;
            // Items between the break and i are now on the new line; x holds their width.
            x = 0;
            for (std::size_t k = start; k < i; ++k) x += items[k].advance;
        }
        x += items[i].advance;
    }
    // The last line has no break to close it. Text that ends in a newline therefore gets a final
    // empty line.
    lines.push_back({start, items.size()});

    // Measure lines.
    float y = 0, contentW = 0;
    for (Line& ln : lines) {
        float w = 0, trailing = 0;
        int maxPx = 0;
        for (std::size_t k = ln.begin; k < ln.end; ++k) {
            const Item& it = items[k];
            if (it.newline) continue;
            maxPx = std::max(maxPx, it.size);
            w += it.advance;
            // Adds up the spaces since the last visible item and starts again at each visible one,
            // so only spaces at the end are taken off the width.
            trailing = (!it.sprite && IsSpace(it.cp)) ? trailing + it.advance : 0;
        }
        // An empty line has no items to take a size from, so it uses the base size.
        if (maxPx == 0) maxPx = basePx;
        ln.width = w - trailing;
        ln.ascent = static_cast<float>(font->Ascent(lang, maxPx));
        ln.height = static_cast<float>(font->LineHeight(lang, maxPx)) * std::max(0.1f, style.LineSpacing);
        contentW = std::max(contentW, ln.width);
    }
    float contentH = 0;
    for (const Line& ln : lines) contentH += ln.height;

    out.ContentWidth = contentW;
    out.ContentHeight = contentH;
    out.BoxWidth = boxWidth > 0 ? boxWidth : contentW;
    out.BoxHeight = boxHeight > 0 ? boxHeight : contentH;
    out.LineCount = static_cast<int>(lines.size());
    for (const Line& ln : lines) {
        std::u32string chars;
        for (std::size_t k = ln.begin; k < ln.end; ++k)
            if (!items[k].newline) chars += items[k].sprite ? U'\uFFFC' : items[k].cp;
        while (!chars.empty() && IsSpace(chars.back())) chars.pop_back();
        out.Lines.push_back(std::move(chars));
    }

    // Relies on the order of TextAlign, three columns by three rows: MiddleRight is 5, giving
    // column 2 (right) and row 1 (middle).
    int a = static_cast<int>(style.Align);
    int hAlign = a % 3, vAlign = a / 3;
    // Text taller than the box gives a negative top: centred text then spills over both edges, and
    // bottom-aligned text over the top one.
    float top = vAlign == 0 ? 0 : vAlign == 1 ? (out.BoxHeight - contentH) * 0.5f : out.BoxHeight - contentH;
    y = std::round(top);
    for (const Line& ln : lines) {
        float left = hAlign == 0   ? 0
                     : hAlign == 1 ? (out.BoxWidth - ln.width) * 0.5f
                                   : out.BoxWidth - ln.width;
        // A left-aligned line starts where its first glyph's ink starts, so that a negative left bearing
        // (a "J", an italic) is not cut off at the box's edge.
        if (hAlign == 0)
            for (std::size_t k = ln.begin; k < ln.end; ++k) {
                if (items[k].newline || (!items[k].sprite && IsSpace(items[k].cp))) continue;
                if (!items[k].sprite && items[k].glyph && !items[k].glyph->Alpha.empty())
                    left = std::max(left, -static_cast<float>(items[k].glyph->OffsetX));
                break;
            }
        float pen = std::round(left);
        float baseline = y + ln.ascent;
        for (std::size_t k = ln.begin; k < ln.end; ++k) {
            const Item& it = items[k];
            if (it.newline) continue;
            if (it.sprite) {
                // Sets the sprite's bottom edge 0.18 of the text size below the baseline, so at
                // size 40 it reaches from 36.8 above to 7.2 below.
                float descent = it.size * 0.18f;
                out.Sprites.push_back({it.spr, pen + it.size * 0.04f, baseline + descent - it.spriteH,
                                       it.spriteW, it.spriteH, it.c});
            } else if (it.glyph) {
                if (!it.glyph->Alpha.empty()) {
                    // A glyph's OffsetY counts from the top of a line of its own size, not of this
                    // line. Going back up from the shared baseline by its own ascent keeps mixed
                    // sizes on one baseline.
                    float lineTop = baseline - static_cast<float>(font->Ascent(lang, it.size));
                    out.Glyphs.push_back({it.glyph, pen + static_cast<float>(it.glyph->OffsetX),
                                          lineTop + static_cast<float>(it.glyph->OffsetY), 0, 0, it.c});
                }
            } else if (!IsSpace(it.cp)) {
                // Stands in for a character without a glyph. At size 50 with the unkerned advance
                // of 30, the box is 22 wide and 35 high, with 4 pixels free on each side.
                float h = it.size * 0.7f;
                out.Glyphs.push_back(
                    {nullptr, pen + it.size * 0.08f, baseline - h, it.advance - it.size * 0.16f, h, it.c});
            }
            pen += it.advance;
        }
        y += ln.height;
    }
    bool inked = false;
    // The first box is taken as it is; merging it with the initial zeros would stretch the ink box
    // to the corner.
    auto ink = [&](float x0, float y0, float x1, float y1) {
        if (!inked) {
            out.InkLeft = x0, out.InkTop = y0, out.InkRight = x1, out.InkBottom = y1;
            inked = true;
            return;
        }
        out.InkLeft = std::min(out.InkLeft, x0), out.InkTop = std::min(out.InkTop, y0);
        out.InkRight = std::max(out.InkRight, x1), out.InkBottom = std::max(out.InkBottom, y1);
    };
    for (const PlacedGlyph& g : out.Glyphs) {
        const float w = g.G ? static_cast<float>(g.G->Width) : g.BoxW,
                    h = g.G ? static_cast<float>(g.G->Height) : g.BoxH;
        // Rounded the way PaintText rounds glyph positions, so the ink box matches the pixels
        // painted.
        ink(std::round(g.X), std::round(g.Y), std::round(g.X) + w, std::round(g.Y) + h);
    }
    for (const PlacedSprite& sp : out.Sprites) ink(sp.X, sp.Y, sp.X + sp.W, sp.Y + sp.H);
    return out;
}

// Line breaks in the text still count, so this is the width of the widest line. Rounding up means
// a box of this width does not make the text wrap.
float PreferredWidth(std::string_view text, const TextStyle& style) {
    TextStyle s = style;
    s.Wrap = false;
    return std::ceil(LayoutText(text, s).ContentWidth);
}

// A width of zero or less means no wrapping, so the result is then the height of the text with
// only its own line breaks.
float PreferredHeight(std::string_view text, const TextStyle& style, float width) {
    return std::ceil(LayoutText(text, style, std::max(0.0f, width)).ContentHeight);
}

std::shared_ptr<Texture> PaintText(const TextLayout& layout, const Texture* face, FaceFill fill) {
    int w = std::max(1, static_cast<int>(std::ceil(layout.BoxWidth)));
    int h = std::max(1, static_cast<int>(std::ceil(layout.BoxHeight)));
    // Both sides are capped only when the area is too large: 10000 × 100 stays, 5000 × 5000
    // becomes 4096 × 4096. The text is cut there, not scaled. The product is taken in 64 bits so
    // it cannot overflow.
    if (static_cast<long long>(w) * h > 4096LL * 4096LL) {
        w = std::min(w, 4096);
        h = std::min(h, 4096);
    }
    auto tex = std::make_shared<Texture>(w, h);
    auto& px = tex->MutablePixels();
    // The face picture's placement over the box, in output pixels: origin and size.
    float faceX = 0, faceY = 0, faceW = static_cast<float>(w), faceH = static_cast<float>(h);
    if (face && fill.Cover && face->Width() > 0 && face->Height() > 0) {
        // The larger ratio fills both directions. A 100 × 100 picture over a 200 × 100 box is
        // scaled by 2 to 200 × 200 and starts at y = -50, losing 50 pixels above and below.
        float k = std::max(faceW / face->Width(), faceH / face->Height());
        faceW = face->Width() * k;
        faceH = face->Height() * k;
        faceX = (w - faceW) * 0.5f;
        faceY = (h - faceH) * 0.5f;
    }
    auto faceColor = [&](int x, int y, const Color& c) {
        if (!face) return c;
        Color f = face->Sample((x + 0.5f - faceX) / faceW, (y + 0.5f - faceY) / faceH);
        if (fill.Multiply) return f * c;
        return Color(f.r, f.g, f.b, c.a);
    };
    for (const PlacedGlyph& g : layout.Glyphs) {
        int gx = static_cast<int>(std::lround(g.X)), gy = static_cast<int>(std::lround(g.Y));
        if (!g.G) {  // missing glyph: an outlined box
            int bw = std::max(2, static_cast<int>(g.BoxW)), bh = std::max(2, static_cast<int>(g.BoxH));
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x) {
                    bool edge = x == 0 || y == 0 || x == bw - 1 || y == bh - 1;
                    int X = gx + x, Y = gy + y;
                    if (edge && X >= 0 && Y >= 0 && X < w && Y < h) {
                        Color c = faceColor(X, Y, g.C);
                        paint::BlendOver(&px[(static_cast<std::size_t>(Y) * w + X) * 4], c, c.a);
                    }
                }
            continue;
        }
        for (int y = 0; y < g.G->Height; ++y) {
            int Y = gy + y;
            if (Y < 0 || Y >= h) continue;
            for (int x = 0; x < g.G->Width; ++x) {
                int X = gx + x;
                if (X < 0 || X >= w) continue;
                // Alpha holds one coverage byte per pixel, row by row. LayoutText leaves out
                // glyphs with an empty Alpha, so the index has data behind it.
                std::uint8_t a = g.G->Alpha[static_cast<std::size_t>(y) * g.G->Width + x];
                if (!a) continue;
                Color c = faceColor(X, Y, g.C);
                paint::BlendOver(&px[(static_cast<std::size_t>(Y) * w + X) * 4], c, c.a * a / 255.0f);
            }
        }
    }
    for (const PlacedSprite& s : layout.Sprites) {
        const Texture& st = *s.S->GetTexture();
        const SpriteRect& r = s.S->Rect();
        int x0 = static_cast<int>(std::floor(s.X)), y0 = static_cast<int>(std::floor(s.Y));
        int x1 = static_cast<int>(std::ceil(s.X + s.W)), y1 = static_cast<int>(std::ceil(s.Y + s.H));
        // Sample from a level near the drawn size so small icons stay smooth.
        int level = 0;
        // Source pixels per output pixel. A sprite 128 wide drawn 30 wide starts at about 4.3 and
        // is halved twice to about 1.07, so level 2 is sampled.
        float ratio = s.W > 0 ? r.Width / s.W : 1;
        while (ratio >= 2.0f && level + 1 < st.LevelCount()) {
            ratio *= 0.5f;
            ++level;
        }
        const Texture& src = st.Level(level);
        for (int Y = std::max(0, y0); Y < std::min(h, y1); ++Y)
            for (int X = std::max(0, x0); X < std::min(w, x1); ++X) {
                float fx = (X + 0.5f - s.X) / s.W, fy = (Y + 0.5f - s.Y) / s.H;
                // The pixel bounds were widened to whole pixels, so a border pixel whose centre
                // lies outside the sprite is dropped here.
                if (fx < 0 || fx > 1 || fy < 0 || fy > 1) continue;
                // fy grows downwards while V is given the height above the sprite's bottom edge,
                // hence 1 - fy. The coordinates are normalised, so the same pair fits whichever
                // level was chosen.
                float u = s.S->U(fx * r.Width), v = s.S->V((1 - fy) * r.Height);
                Color c = src.Sample(u, v) * s.C;
                paint::BlendOver(&px[(static_cast<std::size_t>(Y) * w + X) * 4], c, c.a);
            }
    }
    tex->MarkChanged();
    return tex;
}

}  // namespace lf::render
