#pragma once
// Text drawn at its object: rich text (see RichText.h) in the default Noto Sans CJK family, set in a
// box of `BoxSize` (local units; 0 = as wide / as high as the text, no wrapping without a width),
// aligned in it, with its pivot at the box's `Pivot`. `FontSize` is in local units (world units
// under a camera, pixels in the overlay pass). The picture is set once at the pixel scale it is drawn
// at and kept until something changes. With a material that has "_FaceTex", the glyphs are filled
// with that texture stretched over the box.

#include <memory>
#include <optional>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/TextLayout.h"

namespace lf {

class TextRenderer : public Renderer2D {
  public:
    std::string Text;
    float FontSize = 0.36f;
    Color TextColor = Color::White();
    render::TextAlign Alignment = render::TextAlign::MiddleCenter;
    bool Wrap = true;
    bool RichText = true;
    float LineSpacing = 1.0f;
    glm::vec2 BoxSize{0, 0};
    glm::vec2 Pivot{0.5f, 0.5f};
    std::optional<TextLanguage> Language;  // none: the current language
    std::shared_ptr<Font> FontFamily;      // none: the default family

    void SetSharedMaterial(std::shared_ptr<Material> material) {
        material_ = std::move(material);
        ownMaterial_ = false;
    }
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    Material& GetMaterial();

    // Measured in local units.
    float PreferredWidth() const;
    float PreferredHeight(float width) const;

    void Draw(render::DrawContext& ctx) override;

    // The picture drawn last (for tests).
    const std::shared_ptr<Texture>& LastPicture() const { return picture_; }

  private:
    render::TextStyle StyleAt(float pixelScale) const;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    std::shared_ptr<Texture> picture_;
    std::string pictureKey_;
    glm::vec2 pictureSize_{0};  // local units
};

}  // namespace lf
