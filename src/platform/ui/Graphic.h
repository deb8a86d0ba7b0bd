#pragma once
// What an interface root draws: the base Graphic (colour, raycast target, group alpha, clipping by
// RectMask), images (Image) and labels (Label), and the drop-shadow effect (Shadow).
//
// Graphics draw their RectTransform's rectangle. The interface system gives them their sorting group and
// order, overlay flag and camera from the root each frame; they need a root canvas above them to show.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/RectTransform.h"

namespace lf {
class Sprite;
class Texture;
class Material;
class Font;
}  // namespace lf

namespace lf::ui {

class Graphic : public Renderer2D {
  public:
    Color Tint = Color::White();
    // Only raycast targets are hit by pointers (and then block what lies beneath them).
    bool RaycastTarget = true;

    RectTransform* Rect() const;
    // Tint times the transition colour, with the alpha of the CanvasGroups above it.
    Color DrawColor() const;
    // The colour a button's transition sets (multiplied into Tint).
    Color TransitionTint = Color::White();

    // Whether a screen point hits this graphic (its rectangle, inside its masks).
    virtual bool HitTest(glm::vec2 screen) const;

    void OnCreate() override;
    void Draw(render::DrawContext& ctx) final;

  protected:
    // `shadow`: the drop shadow's pass (colour c is the effect colour).
    virtual void DrawGraphic(render::DrawContext& ctx, const Color& c, glm::vec2 offset, bool shadow) = 0;
};

enum class ImageType { Simple, Sliced, Tiled };

class Image : public Graphic {
  public:
    ImageType Type = ImageType::Simple;
    // Canvas units per sprite world unit for the borders and tiles of sliced and tiled drawing.
    float BorderScale = 100.0f;

    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    // A whole texture as the picture.
    void SetTexture(std::shared_ptr<Texture> texture);
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    // Native size of the sprite in canvas units.
    glm::vec2 NativeSize() const;
    void SetNativeSize();

  protected:
    void DrawGraphic(render::DrawContext& ctx, const Color& c, glm::vec2 offset, bool shadow) override;

  private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Material> material_;
};

// A text label: rich text (colour, size, bold tags; inline sprites) set in its rectangle. With a font
// material whose "_FaceTex" holds a texture, the glyphs are filled with that picture: it covers the
// rectangle keeping its aspect, centred, and is multiplied by the text colour and alpha.
class Label : public Graphic {
  public:
    float FontSize = 32;  // canvas units
    render::TextAlign Alignment = render::TextAlign::MiddleCenter;
    bool Wrap = true;
    bool RichText = true;
    float LineSpacing = 1.0f;
    std::shared_ptr<Font> FontFamily;  // none: the default family
    // The face the text is set in and the line-breaking rules it follows; none: the current language
    // (Font::CurrentLanguage). A text that names its own language (a language's name in a language list)
    // keeps that language's glyph forms whatever the player's setting.
    std::optional<TextLanguage> Language;
    // Shrinks the font (down to MinFontSize) until the text fits the rectangle.
    bool BestFit = false;
    float MinFontSize = 10;

    Label() { RaycastTarget = false; }
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // The font material (shared: labels given the same one follow its changes); none draws plain text.
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }

    // The height the text needs at the rectangle's width; the width it needs on one line.
    float PreferredHeight() const;
    float PreferredWidth() const;
    float PreferredHeightFor(float width) const;

    // What the last drawing set, in canvas units: the box around the text's ink measured from the
    // rectangle's top-left corner (x right, y down; text outside the rectangle is cut off), the number of
    // lines, the font size after best fit, and the rectangle's size.
    struct TextExtent {
        float InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;
        int Lines = 0;
        float FontSize = 0;
        float BoxWidth = 0, BoxHeight = 0;
        std::uint64_t Draws = 0;  // how often the label has been drawn (each pass counts)
        // Whether all the ink lies inside the rectangle (a side without length takes any length), with a
        // unit and a half to spare for antialiased edges and a glyph's overhang past its advance.
        bool Fits() const {
            const float e = 1.5f;
            return (BoxWidth <= 0 || (InkLeft >= -e && InkRight <= BoxWidth + e)) &&
                   (BoxHeight <= 0 || (InkTop >= -e && InkBottom <= BoxHeight + e));
        }
    };
    const TextExtent& DrawnExtent() const { return drawn_; }

  protected:
    void DrawGraphic(render::DrawContext& ctx, const Color& c, glm::vec2 offset, bool shadow) override;

  private:
    float FittedSize(float width, float height, float scale) const;
    TextExtent drawn_;
    float drawScale_ = 1.0f;  // output pixels per canvas unit at the last drawing
    std::string text_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Texture> picture_;
    std::shared_ptr<Texture> shadowPicture_;  // the picture's coverage in white
    std::string pictureKey_;
};

// Draws the graphic of its object once more, offset by EffectDistance canvas units and tinted by
// EffectColor, behind it.
class Shadow : public Component {
  public:
    Color EffectColor = Color(0, 0, 0, 0.5f);
    glm::vec2 EffectDistance{1, -1};
};

}  // namespace lf::ui
