/*
 * Builds interface objects in code from a few small steps. Box makes a placed rectangle and
 * Stretch turns margins into a Box; the label, image and button helpers add components to such
 * objects. Root makes the canvas that a tree of them can hang under.
 */
#include "ui/widgets/UiKit.h"

#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "util/GlobalParameter.h"
#include "util/TQResourceCommon.h"

namespace UiKit {

// With equal anchors sizeDelta is the size itself; with anchors apart it is the difference from
// the parent's span, so negative values shrink the rectangle.
lf::SceneObject* Box(lf::SceneObject* parent, const std::string& name, glm::vec2 anchorMin,
                     glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 sizeDelta) {
    auto* o = lf::SceneObject::Create(name, parent);
    auto* rt = lf::ui::EnsureRect(*o);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(position);
    return o;
}

// Margins {12, 6, 12, 14} give position (0, 4) and size delta (-24, -20): 24 narrower and 20
// shorter than the parent, moved up 4 because the bottom margin is larger.
lf::SceneObject* Stretch(lf::SceneObject* parent, const std::string& name, glm::vec4 m) {
    // Offsets: left m.x, top m.y, right m.z, bottom m.w.
    return Box(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {(m.x - m.z) * 0.5f, (m.w - m.y) * 0.5f},
               {-(m.x + m.z), -(m.y + m.w)});
}

lf::ui::Image* AddImage(lf::SceneObject* object, const std::string& sprite, lf::Color tint) {
    auto* img = object->AddComponent<lf::ui::Image>();
    img->Tint = tint;
    if (!sprite.empty()) {
        img->SetSprite(TQResourceCommon::LoadSprite(sprite, true));
        // Slicing keeps a bordered sprite's corners undistorted at any size. The sprite is checked
        // because loading may yield none.
        if (img->GetSprite() && !img->GetSprite()->Border().IsZero()) img->Type = lf::ui::ImageType::Sliced;
    }
    return img;
}

lf::ui::Label* AddLabel(lf::SceneObject* object, const std::string& text, float size, lf::Color color,
                        bool bold) {
    auto* l = object->AddComponent<lf::ui::Label>();
    l->SetText(text);
    l->FontSize = size;
    l->Tint = color;
    if (bold) l->FontFamily = lf::Font::Default(true);
    return l;
}

lf::ui::Button* AddButton(lf::SceneObject* object, lf::Color plate, const std::string& caption,
                          const std::string& captionName, float fontSize) {
    AddImage(object, "button", plate);
    auto* b = object->AddComponent<lf::ui::Button>();
    auto* text = Stretch(object, captionName, {12, 6, 12, 14});
    auto* l = AddLabel(text, caption, fontSize, lf::Color::White(), true);
    // Long captions shrink to fit, down to size 18, and stay on one line because wrapping is off.
    l->BestFit = true;
    l->MinFontSize = 18;
    l->Wrap = false;
    return b;
}

// Anchors and pivot are all the header's top left corner, so the disc sits 22 units in and 40 down
// from it.
lf::ui::Button* AddBackButton(lf::SceneObject* header, float discAlpha, bool shadow) {
    lf::SceneObject* object = Box(header, "BtnBack", {0, 1}, {0, 1}, {0, 1}, {22, -40}, {96, 96});
    AddImage(object, "circle", lf::Color(1, 1, 1, discAlpha));
    auto* button = object->AddComponent<lf::ui::Button>();
    if (shadow) object->AddComponent<lf::ui::Shadow>()->EffectDistance = {0, -3};
    lf::SceneObject* arrow = Box(object, "Arrow", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-2, 0}, {46, 46});
    arrow->GetTransform().SetLocalEulerAngles({0, 0, 180});
    // The arrow takes no pointers, so a tap on it reaches the disc that carries the button.
    AddImage(arrow, "arrow", Ink)->RaycastTarget = false;
    return button;
}

lf::ui::Canvas* Root(const std::string& name, int sortingOrder) {
    auto* o = lf::SceneObject::Create(name);
    auto* c = o->AddComponent<lf::ui::Canvas>();
    c->SortingOrder = sortingOrder;
    auto* s = o->AddComponent<lf::ui::CanvasScaler>();
    s->UiScaleMode = lf::ui::ScaleMode::ScaleWithScreenSize;
    s->ReferenceResolution = GlobalParameter::ScreenSize;
    s->MatchMode = lf::ui::ScreenMatchMode::Expand;
    // Buttons under this canvas receive pointers through the raycaster.
    o->AddComponent<lf::ui::GraphicRaycaster>();
    return c;
}

}  // namespace UiKit
