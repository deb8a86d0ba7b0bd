/*
 * Finds font files through fontconfig, opens them with SDL_ttf and turns glyphs into cropped alpha
 * bitmaps. A Font holds one file and face index per language; Face opens it on first use for each
 * language and pixel size, and the metrics, kerning and glyph methods all go through Face. Faces
 * and glyphs are cached, and so are failures, so a missing font or character costs one attempt.
 */
#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

namespace lf {

namespace {

TextLanguage g_language = TextLanguage::Ja;

// Asks fontconfig for the best file and face index for a family name.
bool Match(const std::string& pattern, std::string& file, int& index) {
    // The initialiser runs once, on the first call, so a failed start is remembered and not
    // retried.
    static const bool started = [] {
        if (!FcInit()) return false;
        // Frees fontconfig's parsed configuration at exit (every pattern made here is destroyed by then).
        std::atexit([] { FcFini(); });
        return true;
    }();
    if (!started) return false;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return false;
    // The configuration's rules and the defaults have to be filled in before FcFontMatch compares
    // fonts.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // This returns the closest font installed, which may be of another family, so success does not
    // prove that the requested one exists.
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* f = nullptr;
    int i = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch;
    if (ok) {
        // The string belongs to the match pattern, so it is copied before that pattern is
        // destroyed.
        file = reinterpret_cast<const char*>(f);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &i) != FcResultMatch) i = 0;
        index = i;
    }
    FcPatternDestroy(match);
    return ok;
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        SDL_Log("text: cannot start SDL_ttf: %s", TTF_GetError());
        return false;
    }
    return true;
}

int ClampSize(int s) {
    return std::clamp(s, 1, 512);
}

}  // namespace

Font::Font(std::map<TextLanguage, FaceSource> sources) : sources_(std::move(sources)) {}

Font::~Font() {
    // Faces can be closed only while SDL_ttf is running. The fonts kept by Default live until
    // program exit, when it may already have been shut down.
    if (TTF_WasInit())
        for (auto& [key, face] : faces_) TTF_CloseFont(static_cast<TTF_Font*>(face));
}

// Builds one shared font per weight on first use and keeps it. If no family matches, the font is
// still stored, with no sources, and IsUsable returns false.
std::shared_ptr<Font> Font::Default(bool bold) {
    static std::shared_ptr<Font> fonts[2];
    auto& slot = fonts[bold ? 1 : 0];
    if (slot) return slot;
    const std::pair<TextLanguage, const char*> families[] = {
        {TextLanguage::Ja, "Noto Sans CJK JP"},     {TextLanguage::En, "Noto Sans CJK JP"},
        {TextLanguage::ZhHant, "Noto Sans CJK TC"}, {TextLanguage::ZhHans, "Noto Sans CJK SC"},
        {TextLanguage::Ko, "Noto Sans CJK KR"},
    };
    std::map<TextLanguage, FaceSource> sources;
    for (auto& [lang, family] : families) {
        FaceSource src;
        std::string pattern = std::string(family) + (bold ? ":bold" : ":regular");
        // A language without a match gets no entry; Face then uses the first source in the map.
        if (Match(pattern, src.file, src.index))
            sources[lang] = src;
        else
            SDL_Log("text: no font found for %s", pattern.c_str());
    }
    slot = std::shared_ptr<Font>(new Font(std::move(sources)));
    return slot;
}

// Registers the same file for all five languages. The file is not opened here, so a bad path shows
// up only when Face returns nullptr, while IsUsable is already true.
std::shared_ptr<Font> Font::FromFile(const std::string& path, int faceIndex) {
    std::map<TextLanguage, FaceSource> sources;
    for (int l = 0; l <= 4; ++l) sources[static_cast<TextLanguage>(l)] = FaceSource{path, faceIndex};
    return std::shared_ptr<Font>(new Font(std::move(sources)));
}

void Font::SetCurrentLanguage(TextLanguage language) {
    int v = static_cast<int>(language);
    // A value outside the enum, such as one cast from a stored number, becomes English.
    g_language = (v >= 0 && v <= 4) ? language : TextLanguage::En;
}
TextLanguage Font::CurrentLanguage() {
    return g_language;
}

bool Font::IsUsable() const {
    return !sources_.empty();
}

const std::string& Font::File(TextLanguage language) const {
    // Static, so that the returned reference stays valid when the language has no source.
    static const std::string none;
    auto it = sources_.find(language);
    return it == sources_.end() ? none : it->second.file;
}

void* Font::Face(TextLanguage language, int pixelSize) {
    // Clamped before the key is made, so sizes 0 and 1 share one face.
    pixelSize = ClampSize(pixelSize);
    auto key = std::make_pair(static_cast<int>(language), pixelSize);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    TTF_Font* face = nullptr;
    auto src = sources_.find(language);
    // For an empty map begin() equals end(), so the next test covers that case too.
    if (src == sources_.end()) src = sources_.begin();
    if (src != sources_.end() && EnsureTtf()) {
        face = TTF_OpenFontIndex(src->second.file.c_str(), pixelSize, src->second.index);
        if (!face)
            SDL_Log("text: cannot open %s: %s", src->second.file.c_str(), TTF_GetError());
        else
            TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    }
    // A null face is stored as well, which keeps a failed open from being retried and logged for
    // every glyph.
    faces_[key] = face;
    return face;
}

int Font::Ascent(TextLanguage language, int pixelSize) {
    auto* f = static_cast<TTF_Font*>(Face(language, pixelSize));
    // Without a face the clamped pixel size stands in, so a layout still gets a positive height.
    return f ? TTF_FontAscent(f) : ClampSize(pixelSize);
}

int Font::LineHeight(TextLanguage language, int pixelSize) {
    auto* f = static_cast<TTF_Font*>(Face(language, pixelSize));
    return f ? TTF_FontLineSkip(f) : ClampSize(pixelSize);
}

// Returns nullptr when the face or the character is missing. The cache holds each glyph through an
// owning pointer, so adding others does not move one already returned.
const Glyph* Font::GetGlyph(TextLanguage language, int pixelSize, char32_t codepoint) {
    pixelSize = ClampSize(pixelSize);
    auto key = std::make_tuple(static_cast<int>(language), pixelSize, codepoint);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second.get();
    if (missing_.count(key)) return nullptr;
    auto* f = static_cast<TTF_Font*>(Face(language, pixelSize));
    if (!f || !TTF_GlyphIsProvided32(f, codepoint)) {
        missing_[key] = true;
        return nullptr;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    auto g = std::make_unique<Glyph>();
    g->Advance = advance;
    SDL_Color white{255, 255, 255, 255};
    // The space and the ideographic space (U+3000) have no ink, so they skip rendering and carry
    // only their advance.
    SDL_Surface* s =
        (codepoint == U' ' || codepoint == 0x3000) ? nullptr : TTF_RenderGlyph32_Blended(f, codepoint, white);
    if (s) {
        // RGBA32 fixes the byte order as R, G, B, A on every platform, so alpha is at offset 3 of
        // each pixel.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba) {
            // The rendered surface spans the line's full height from the ascent line, the pen at x = 0
            // (less any negative bearing); keep only the rows and columns that hold ink.
            SDL_LockSurface(rgba);
            int w = rgba->w, h = rgba->h;
            // The bounds start inverted; if no pixel has ink, x1 stays -1 and the copy is skipped.
            int x0 = w, x1 = -1, y0 = h, y1 = -1;
            auto A = [&](int x, int y) {
                return static_cast<const std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
            };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (A(x, y)) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                        y1 = std::max(y1, y);
                    }
            if (x1 >= x0) {
                // Both bounds are inclusive: ink from column 2 to column 6 is 5 wide.
                g->Width = x1 - x0 + 1;
                g->Height = y1 - y0 + 1;
                // With minx = -2 and ink from column 0, the offset is -2, left of the pen. A
                // positive bearing is already part of x0.
                g->OffsetX = x0 + std::min(0, minx);
                g->OffsetY = y0;
                g->Alpha.resize(static_cast<std::size_t>(g->Width) * g->Height);
                // Packs the rows without padding: the source steps by pitch, the copy by Width.
                for (int y = 0; y < g->Height; ++y)
                    for (int x = 0; x < g->Width; ++x)
                        g->Alpha[static_cast<std::size_t>(y) * g->Width + x] = A(x0 + x, y0 + y);
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
    }
    const Glyph* out = g.get();
    glyphs_[key] = std::move(g);
    return out;
}

int Font::Kerning(TextLanguage language, int pixelSize, char32_t left, char32_t right) {
    auto* f = static_cast<TTF_Font*>(Face(language, pixelSize));
    // No face means no kerning adjustment.
    return f ? TTF_GetFontKerningSizeGlyphs32(f, left, right) : 0;
}

}  // namespace lf
