/*
 * Converts between UTF-8 and code points, and splits marked-up text into runs of text and sprites.
 * ParseRichText walks the bytes once, gathering plain text in a buffer and keeping stacks of open
 * colours and sizes. An accepted tag flushes the buffer before it changes a stack or adds a
 * sprite, so earlier text keeps the style it was read under. A tag that is unknown or malformed
 * stays in the text as written. Scanning raw bytes works because '<' and '>' cannot occur inside a
 * multi-byte UTF-8 sequence.
 */
#include "platform/render/RichText.h"

#include <charconv>
#include <cmath>

namespace lf::render {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xE2 >> 4 is 14, so 3 bytes. A stray
        // continuation byte matches nothing and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // A sequence cut off by the end of the input is refused before its missing bytes are read.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3f);
        }
        if (ok) {
            // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 a
            // two-byte sequence must reach. Surrogates and values past 0x10FFFF fail too.
            static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
        }
        // Just one byte is skipped, so valid text after a broken sequence survives: E2 82 41 gives
        // two replacement characters and then 'A'.
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Expects code points up to 0x10FFFF without surrogates, as DecodeUtf8 produces; nothing is
// checked here.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else if (c < 0x10000) {
            // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        }
    }
    return out;
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Strips one matching pair; a lone or mismatched quote stays and makes the number parsers fail.
std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// The whole text must be a number, so "12px" fails. `out` may already hold 12 by then, so callers
// must not use it after a false result.
bool ParseInt(std::string_view s, int& out) {
    s = Unquote(Trim(s));
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A percentage is taken of baseSize: "50%" with base 24 gives 12. The limit of 1000 applies to the
// written number, before that conversion.
bool ParseSize(std::string_view s, float baseSize, float& out) {
    s = Unquote(Trim(s));
    bool percent = !s.empty() && s.back() == '%';
    if (percent) s.remove_suffix(1);
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars accepts "inf" and "nan", and a NaN would pass both range comparisons, hence the
    // isfinite test.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) || v <= 0 ||
        v > 1000)
        return false;
    if (percent) {
        if (baseSize <= 0) return false;
        v = baseSize * v / 100.0f;
    }
    out = v;
    return true;
}

// <sprite="name" index=N>, <sprite=name index=N>, <sprite index=N>, <sprite="name"> (index 0).
bool ParseSprite(std::string_view body, TextRun& run) {
    // The caller has already matched "sprite", so the body holds at least 6 characters and substr
    // cannot throw.
    body = body.substr(6);                                                          // after "sprite"
    if (!body.empty() && body.front() != '=' && body.front() != ' ') return false;  // e.g. "<spritex>"
    body = Trim(body);
    std::string name;
    if (!body.empty() && body.front() == '=') {
        body.remove_prefix(1);
        std::size_t end;
        if (!body.empty() && (body.front() == '"' || body.front() == '\'')) {
            // A quoted name may contain spaces; an unquoted one ends at the first space.
            end = body.find(body.front(), 1);
            if (end == std::string_view::npos) return false;
            name = std::string(body.substr(1, end - 1));
            body = body.substr(end + 1);
        } else {
            end = body.find(' ');
            name = std::string(body.substr(0, end));
            body = end == std::string_view::npos ? std::string_view{} : body.substr(end);
        }
        if (name.empty()) return false;
    }
    body = Trim(body);
    int index = 0;
    if (!body.empty()) {
        if (body.substr(0, 5) != "index") return false;
        body = Trim(body.substr(5));
        if (body.empty() || body.front() != '=') return false;
        if (!ParseInt(body.substr(1), index) || index < 0) return false;
    } else if (name.empty()) {
        return false;
    }
    // The run is filled in after the last check, so a refused tag leaves it unchanged.
    run.RunKind = TextRun::Kind::Sprite;
    run.SpriteName = name;
    run.SpriteIndex = index;
    return true;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, bool rich, float baseSize) {
    std::vector<TextRun> runs;
    std::vector<Color> colours;
    std::vector<float> sizes;
    std::string pending;
    // With no open tag of a kind, the run keeps TextRun's default for it.
    auto style = [&](TextRun& r) {
        if (!colours.empty()) r.RunColor = colours.back();
        if (!sizes.empty()) r.Size = sizes.back();
    };
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun r;
        r.Text = DecodeUtf8(pending);
        style(r);
        // Joins neighbours of equal style: in "a<color=red></color>b" the empty pair adds no run,
        // and "b" is appended to the run holding "a".
        if (!runs.empty() && runs.back().RunKind == TextRun::Kind::Text &&
            runs.back().RunColor == r.RunColor && runs.back().Size == r.Size)
            runs.back().Text += r.Text;
        else
            runs.push_back(std::move(r));
        pending.clear();
    };
    if (!rich) {
        pending = std::string(text);
        flush();
        return runs;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            pending.push_back(text[i++]);
            continue;
        }
        std::size_t close = text.find('>', i + 1);
        std::size_t nextOpen = text.find('<', i + 1);
        // A '<' with no '>' before the next '<' is plain text, so in "1 < 2 <size=20>" the first
        // stays visible and the tag still works.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            pending.push_back(text[i++]);
            continue;
        }
        std::string_view body = text.substr(i + 1, close - i - 1);
        bool handled = false;
        if (body == "/color") {
            // A closing tag with nothing open is not handled and so appears in the text.
            if (!colours.empty()) {
                flush();
                colours.pop_back();
                handled = true;
            }
        } else if (body == "/size") {
            if (!sizes.empty()) {
                flush();
                sizes.pop_back();
                handled = true;
            }
        } else if (body.substr(0, 6) == "color=") {
            Color c;
            if (Color::TryParse(Unquote(Trim(body.substr(6))), c)) {
                flush();
                colours.push_back(c);
                handled = true;
            }
        } else if (body.substr(0, 5) == "size=") {
            float s = 0;
            // Percentages do not compound: with base 24, <size=50%> inside <size=40> gives 12, not
            // 20.
            if (ParseSize(body.substr(5), baseSize, s)) {
                flush();
                sizes.push_back(s);
                handled = true;
            }
        } else if (body.substr(0, 6) == "sprite") {
            TextRun r;
            if (ParseSprite(body, r)) {
                flush();
                style(r);
                runs.push_back(std::move(r));
                handled = true;
            }
        }
        if (handled) {
            i = close + 1;
        } else {
            pending.push_back(text[i++]);  // the '<' and what follows are ordinary text
        }
    }
    // Emits the text after the last tag; tags still open at the end need no closing.
    flush();
    return runs;
}

}  // namespace lf::render
