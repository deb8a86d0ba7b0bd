#pragma once
// An invisible touch panel: pointer down raises BeganEvent, drag MoveEvent and pointer up EndEvent, each
// with the pointer event, unless IsLock is set. The panel takes pointers through its own graphic (an
// invisible image is added when its object has none), so it blocks what lies beneath it.
#include <functional>

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

class TouchEventPanel : public lf::Component,
                        public lf::ui::IPointerDownHandler,
                        public lf::ui::IDragHandler,
                        public lf::ui::IPointerUpHandler {
  public:
    using PointerCallback = std::function<void(const lf::ui::PointerEventData&)>;
    PointerCallback BeganEvent;
    PointerCallback MoveEvent;
    PointerCallback EndEvent;
    bool IsLock = false;

    void OnPointerDown(lf::ui::PointerEventData& eventData) override;
    void OnDrag(lf::ui::PointerEventData& eventData) override;
    void OnPointerUp(lf::ui::PointerEventData& eventData) override;
    void OnCreate() override;
};

// Gives an object a rectangle and, when it has no graphic, an invisible raycast-target image.
void EnsureTouchGraphic(lf::SceneObject& object);
