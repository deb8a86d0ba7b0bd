#pragma once
// A page view: after a fling has slowed to 500 units/s or less, the content glides to the nearest whole
// item step (closing POWER x the frame time of the distance per frame), and EndEvent is raised on every
// frame in which it rests within 5 units of a step boundary (on either side). Its axis is the axis of the
// InfiniteScroll found below it. The content is the view's first child.
#include "platform/scene/Handle.h"
#include "ui/scroll/BaseScrollRect.h"

class InfiniteScroll;

class FixedScrollRect : public BaseScrollRect {
  public:
    static constexpr float POWER = 10.0f;

    // Velocity along the axis (x when horizontal, minus y when vertical).
    float Velocity();
    // Position of the content along the axis; writing places it at (p, 0) or (0, -p).
    float AnchoredPosition();
    void SetAnchoredPosition(float p);
    float ItemScale();
    // True while set, and while a drag is under way (so the snap never fights the finger).
    bool isDrag() const { return isDrag_ || HasBegunDrag(); }
    void SetIsDrag(bool drag) { isDrag_ = drag; }

    InfiniteScroll* InfinityScroll();
    void OnFrame() override;

  private:
    bool Horizontal();
    lf::ui::RectTransform* FirstChild();
    lf::Handle<InfiniteScroll> _infinityScroll;
    lf::Handle<lf::ui::RectTransform> content_;
    bool isDrag_ = false;
};
