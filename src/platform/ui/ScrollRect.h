#pragma once
// A scroll view: Content (a RectTransform, usually a child of Viewport) moves inside Viewport (the view's
// own rectangle unless set) when dragged, keeps moving after release (Inertia: the velocity shrinks to
// DecelerationRate of itself per second, and stops below 1 unit/s), and springs back when pulled past its
// edges (Elastic: rubber-band resistance while dragged, smoothed return over Elasticity seconds), or stops
// at them (Clamped). The scroll wheel moves it ScrollSensitivity units per line. Normalised positions run
// from 0 (left / bottom) to 1 (right / top) over the hidden part of the content.
//
// The drag, scroll and first-activation handlers and the frame steps are virtual so that derived views
// can wrap them; the movement itself runs in the late frame step (after the components' frame steps).
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace lf::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    bool Horizontal = true;
    bool Vertical = true;
    MovementType Movement = MovementType::Elastic;
    float Elasticity = 0.1f;
    bool Inertia = true;
    float DecelerationRate = 0.135f;
    float ScrollSensitivity = 40.0f;
    UiEvent<glm::vec2> OnValueChanged;

    void SetContent(RectTransform* content);
    RectTransform* Content() const;
    void SetViewport(RectTransform* viewport);
    RectTransform* Viewport() const;  // the view's own rectangle when unset

    glm::vec2 GetVelocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0); }
    bool IsDragging() const { return dragging_; }

    glm::vec2 NormalizedPosition();
    void SetNormalizedPosition(glm::vec2 p);
    float HorizontalNormalizedPosition();
    float VerticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    // ---- handlers ----
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnCreate() override;
    void OnLateFrame() override;

  protected:
    void SetContentAnchoredPosition(glm::vec2 p);

  private:
    struct Bounds {
        glm::vec2 Min{0}, Max{0};
        glm::vec2 Size() const { return Max - Min; }
    };
    void UpdateBounds();
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    bool LocalCursor(glm::vec2 screen, glm::vec2& local) const;
    void SetNormalizedAxis(float value, int axis);

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool hasViewport_ = false;
    glm::vec2 velocity_{0};
    bool dragging_ = false;
    glm::vec2 pointerStart_{0};
    glm::vec2 contentStart_{0};
    glm::vec2 prevPosition_{0};
    bool hasPrev_ = false;
    Bounds view_, contentBounds_;
};

}  // namespace lf::ui
