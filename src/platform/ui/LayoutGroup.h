#pragma once
// Layout groups: a vertical or horizontal run of the active children (those without LayoutElement's
// IgnoreLayout), in sibling order, inside the padding, Spacing apart, aligned by ChildAlignment on the
// cross axis and, when the run is shorter than the rectangle, on the main axis. Each child's anchors are
// set to the top-left corner and its size kept, unless ChildControlWidth / ChildControlHeight makes the
// group set it: to its preferred size (LayoutElement, else a label's text), or, with ChildForceExpand on
// the cross axis, to the whole inner width (vertical) / height (horizontal).
// ContentSizeFitter sizes its own rectangle to the preferred size of the group or label on its object.
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UiSystem.h"

namespace lf::ui {

struct RectOffset {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

enum class ChildAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class LayoutElement : public Component {
  public:
    float PreferredWidth = -1;  // < 0: none
    float PreferredHeight = -1;
    bool IgnoreLayout = false;
};

class LayoutGroup : public Component, public ILayoutController {
  public:
    RectOffset Padding;
    float Spacing = 0;
    ChildAlign ChildAlignment = ChildAlign::UpperLeft;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = false;
    bool ChildForceExpandHeight = false;

    // The size the run needs (padding included).
    glm::vec2 PreferredSize() const;
    void ArrangeLayout() override;
    void OnCreate() override;

  protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    bool vertical_;
};

class VerticalLayoutGroup : public LayoutGroup {
  public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LayoutGroup {
  public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Component, public ILayoutController {
  public:
    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;
    void ArrangeLayout() override;
};

// The preferred size of an object for layout: LayoutElement, else a label's text, else its rectangle.
glm::vec2 PreferredSizeOf(SceneObject& object);

}  // namespace lf::ui
