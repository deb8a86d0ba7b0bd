#pragma once
// The rectangle of an interface object inside its parent's rectangle.
//
// Anchors (AnchorMin, AnchorMax, normalised in the parent's rectangle) give the part of the parent the
// rectangle follows; SizeDelta is added to that part's size; Pivot (normalised in the rectangle) is the
// point the object's Transform sits on; AnchoredPosition is the pivot's offset from the anchor point
// (the anchors' point at the pivot's proportion). With both anchors at the centre, SizeDelta is the size
// and AnchoredPosition the offset from the parent's centre.
//
// Units are the interface root's units (design pixels under a scaler). The object's local x and y are
// written from these values whenever one of them changes and at every layout pass of the interface
// system, so interface objects are moved through their RectTransform (or SetLocalPosition below), not by
// writing the Transform directly. The local z is left alone. Sibling order (the object's child order)
// is drawing order: later siblings draw over earlier ones.
#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace lf::ui {

struct Rect {
    float X = 0, Y = 0, Width = 0, Height = 0;  // X, Y: the bottom-left corner
    float XMax() const { return X + Width; }
    float YMax() const { return Y + Height; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= X && p.x <= XMax() && p.y >= Y && p.y <= YMax(); }
};

class RectTransform : public Component {
  public:
    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    glm::vec2 Pivot() const { return pivot_; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
    glm::vec2 SizeDelta() const { return sizeDelta_; }

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    // Stretches over the whole parent (anchors 0..1, size delta 0, position 0).
    void StretchToParent();

    // The rectangle in the object's own local space (relative to the pivot).
    Rect GetRect() const;
    glm::vec2 Size() const { return {GetRect().Width, GetRect().Height}; }
    // Sets the size along one axis (0 = x, 1 = y) keeping the anchors, as an editor would.
    void SetSizeWithCurrentAnchors(int axis, float size);
    void SetSize(glm::vec2 size);

    // Local position of the pivot in the parent's space; setting it changes AnchoredPosition.
    glm::vec3 LocalPosition() const;
    void SetLocalPosition(const glm::vec3& p);

    // The rectangle's corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec3 out[4]) const;
    // A world point in the rectangle's local space (z dropped); false when the transform is degenerate.
    bool WorldToLocal(glm::vec3 world, glm::vec2& local) const;

    // The parent's rectangle in the parent's local space (the interface root's size for a root child).
    Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;

    // Writes the local position from the values (and, with `children`, every descendant's).
    void Apply(bool children = false);

  private:
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0, 0};
    glm::vec2 sizeDelta_{100, 100};
};

// The RectTransform of an object, added when missing.
RectTransform* EnsureRect(SceneObject& object);

}  // namespace lf::ui
