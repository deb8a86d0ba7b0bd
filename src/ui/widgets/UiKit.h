#pragma once
// Small builders for authored interface content: boxes, images, labels and buttons with the game's look
// (rounded plates from the procedural sprite library, Noto Sans labels).
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Color.h"

namespace lf {
class SceneObject;
namespace ui {
class Image;
class Label;
class Button;
class Canvas;
}  // namespace ui
}  // namespace lf

namespace UiKit {

// The game's interface colours.
inline constexpr lf::Color Ink = lf::Color::FromHex(0x2B3A55);
inline constexpr lf::Color SubInk = lf::Color::FromHex(0x5E6B84);
inline constexpr lf::Color Accent = lf::Color::FromHex(0x3CC58A);
inline constexpr lf::Color Secondary = lf::Color::FromHex(0xA9B4C8);
inline constexpr lf::Color Warm = lf::Color::FromHex(0xFF8A5B);

// A child with a rectangle: anchors (min, max), pivot, anchored position and size delta.
lf::SceneObject* Box(lf::SceneObject* parent, const std::string& name, glm::vec2 anchorMin,
                     glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 sizeDelta);
// A child stretched over its parent, inset by the margins (left, top, right, bottom).
lf::SceneObject* Stretch(lf::SceneObject* parent, const std::string& name, glm::vec4 margins = glm::vec4(0));
// An image on the object: a library sprite by name (empty: a plain colour), sliced when it has borders.
lf::ui::Image* AddImage(lf::SceneObject* object, const std::string& sprite, lf::Color tint);
lf::ui::Label* AddLabel(lf::SceneObject* object, const std::string& text, float size, lf::Color color,
                        bool bold = false);
// A button with a plate and a caption label named `captionName` stretched over it.
lf::ui::Button* AddButton(lf::SceneObject* object, lf::Color plate, const std::string& caption,
                          const std::string& captionName, float fontSize = 34);
// The round back button at the top left of a screen's header ("BtnBack", a white disc with an arrow
// pointing left), with a drop shadow unless the header has a picture behind it.
lf::ui::Button* AddBackButton(lf::SceneObject* header, float discAlpha = 0.95f, bool shadow = true);
// An interface root (overlay, 640 x 1136 expand scaler, raycaster).
lf::ui::Canvas* Root(const std::string& name, int sortingOrder);

}  // namespace UiKit
