#pragma once
// A font family (Noto Sans CJK, found through fontconfig) opened per language face and pixel size,
// with a cache of rendered glyphs. The .ttc collection holds one face per CJK language; Latin text
// uses the face of the current language, which covers it as well.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace lf {

// The face a text is set in; numbers follow the game's language setting.
enum class TextLanguage { Ja = 0, En = 1, ZhHant = 2, ZhHans = 3, Ko = 4 };

struct Glyph {
    int Width = 0, Height = 0;  // bitmap size
    int OffsetX = 0;            // bitmap left from the pen position
    int OffsetY = 0;            // bitmap top below the line's top (ascent line)
    int Advance = 0;
    std::vector<std::uint8_t> Alpha;  // Width × Height coverage
};

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The shared default family (regular or bold). Never none, but may have no faces when no font is
    // installed: then `IsUsable()` is false and text measures as empty.
    static std::shared_ptr<Font> Default(bool bold = false);
    // A font from an explicit file (a .ttf, or a .ttc with one face for every language).
    static std::shared_ptr<Font> FromFile(const std::string& path, int faceIndex = 0);

    // The language used when a text does not name one (the player's setting).
    static void SetCurrentLanguage(TextLanguage language);
    static TextLanguage CurrentLanguage();

    bool IsUsable() const;
    const std::string& File(TextLanguage language) const;

    // Metrics in pixels for a pixel size (clamped to 1..512).
    int Ascent(TextLanguage language, int pixelSize);
    int LineHeight(TextLanguage language, int pixelSize);
    // A cached glyph, or none when the face lacks it (then the caller draws the replacement box).
    const Glyph* GetGlyph(TextLanguage language, int pixelSize, char32_t codepoint);
    int Kerning(TextLanguage language, int pixelSize, char32_t left, char32_t right);

    std::size_t CachedGlyphCount() const { return glyphs_.size(); }

  private:
    struct FaceSource {
        std::string file;
        int index = 0;
    };
    explicit Font(std::map<TextLanguage, FaceSource> sources);
    void* Face(TextLanguage language, int pixelSize);  // TTF_Font*

    std::map<TextLanguage, FaceSource> sources_;
    std::map<std::pair<int, int>, void*> faces_;  // (language, size) → TTF_Font*
    std::map<std::tuple<int, int, char32_t>, std::unique_ptr<Glyph>> glyphs_;
    std::map<std::tuple<int, int, char32_t>, bool> missing_;
};

}  // namespace lf
