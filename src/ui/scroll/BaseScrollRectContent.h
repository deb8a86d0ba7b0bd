#pragma once
// Carried by every item of a BaseScrollRect: whether the item lies in (or next to) the visible part of
// the list, as the list last judged it.
#include "platform/scene/Component.h"

class BaseScrollRectContent : public lf::Component {
  public:
    bool IsVisible = true;
    void SetVisible(bool visible) {
        if (IsVisible != visible) IsVisible = visible;
    }
};
