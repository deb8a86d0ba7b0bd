#pragma once
// A touch panel lying over a scroll view that hands real scroll gestures on to it: a drag whose first
// movement is smaller than ScrollThreshold in both x and y stays with the panel; a larger one, and every
// later drag movement, goes to ScrollView (which begins its drag at the first movement it gets), and so
// does the end of a drag that reached it.
#include "platform/scene/Handle.h"
#include "platform/ui/ScrollRect.h"
#include "ui/widgets/TouchEventPanel.h"

class ScrollTouchEventPanel : public TouchEventPanel,
                              public lf::ui::IBeginDragHandler,
                              public lf::ui::IEndDragHandler {
  public:
    lf::Handle<lf::ui::ScrollRect> ScrollView;
    float ScrollThreshold = 20.0f;
    bool IsScrollingScreen() const { return isScrollingScreen_; }

    void OnBeginDrag(lf::ui::PointerEventData& eventData) override;
    void OnDrag(lf::ui::PointerEventData& eventData) override;
    void OnEndDrag(lf::ui::PointerEventData& eventData) override;

  private:
    bool isScrollingScreen_ = false;
};
