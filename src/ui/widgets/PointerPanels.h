#pragma once
// Small pointer panels placed in scenes and templates (each takes pointers through its own invisible
// graphic when its object has none; every callback runs only when set):
//   MoveTouchEventPanel     pointer down and every drag raise MoveEvent with the pointer's screen position
//   PullTouchEventPanel     pointer down, drag and pointer up raise BeganEvent, MoveEvent, EndEvent with it
//   PointerEnterEventPanel  OnPointer when the pointer enters the panel
#include <functional>
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

class MoveTouchEventPanel : public lf::Component,
                            public lf::ui::IPointerDownHandler,
                            public lf::ui::IDragHandler {
  public:
    std::function<void(glm::vec2)> MoveEvent;
    void OnPointerDown(lf::ui::PointerEventData& eventData) override;
    void OnDrag(lf::ui::PointerEventData& eventData) override;
    void OnCreate() override;
};

class PullTouchEventPanel : public lf::Component,
                            public lf::ui::IPointerDownHandler,
                            public lf::ui::IDragHandler,
                            public lf::ui::IPointerUpHandler {
  public:
    std::function<void(glm::vec2)> BeganEvent;
    std::function<void(glm::vec2)> MoveEvent;
    std::function<void(glm::vec2)> EndEvent;
    void OnPointerDown(lf::ui::PointerEventData& eventData) override;
    void OnDrag(lf::ui::PointerEventData& eventData) override;
    void OnPointerUp(lf::ui::PointerEventData& eventData) override;
    void OnCreate() override;
};

class PointerEnterEventPanel : public lf::Component, public lf::ui::IPointerEnterHandler {
  public:
    std::function<void()> OnPointer;
    void OnPointerEnter(lf::ui::PointerEventData& eventData) override;
    void OnCreate() override;
};
