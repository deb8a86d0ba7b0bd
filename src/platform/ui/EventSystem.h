#pragma once
// Pointer events for interface objects (and, through WorldRaycaster, for world objects).
//
// Once per frame, right after input, the primary pointer (mouse button 0 or the first finger, see
// input/Input.h) is hit-tested from the top interface root down (Canvas::RootsTopDown; only roots with a
// GraphicRaycaster; within a root the graphics with RaycastTarget set, from the last drawn to the first),
// then the world. Only the topmost hit counts: a full-screen popup background hides everything beneath it.
// From the hit object the event climbs to the first object (itself or a parent) with an enabled component
// implementing the handler:
//   pointer enter / exit   when the hovered chain changes (every handler on the new / left objects)
//   pointer down           at the press; the press target is the down handler (else the click handler)
//   initialize drag        at the press, on the drag target (the drag handler above the hit)
//   begin drag, drag       once the pointer moved PixelDragThreshold pixels from the press (at once when
//                          UseDragThreshold was cleared), then on every move; a press target that is not
//                          the drag target gets its pointer up at the begin drag and no click
//   pointer up             at the release, on the press target
//   click                  at the release, when the click handler under the pointer is the press target
//   end drag               at the release, after a begin drag
//   scroll                 wheel deltas (InjectScroll), on the scroll handler under the pointer
// Handlers are interfaces that components inherit next to Component.
#include <functional>
#include <glm/glm.hpp>

#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
class Component;
}  // namespace lf

namespace lf::ui {

struct PointerEventData {
    int PointerId = -1;
    glm::vec2 Position{0};       // screen pixels, origin bottom-left
    glm::vec2 Delta{0};          // since the previous frame
    glm::vec2 PressPosition{0};  // where the press began
    glm::vec2 ScrollDelta{0};
    bool Dragging = false;
    bool EligibleForClick = false;
    bool UseDragThreshold = true;
    int ClickCount = 0;
    double ClickTime = 0;
    Handle<SceneObject> PointerEnter;     // the hovered object (the hit)
    Handle<SceneObject> PointerPress;     // the press target
    Handle<SceneObject> RawPointerPress;  // the hit at the press
    Handle<SceneObject> PointerDrag;      // the drag target
    Handle<SceneObject> PointerCurrent;   // the hit this frame
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

class EventSystem {
  public:
    // Distance (screen pixels) the pointer must move from the press before a drag begins.
    static inline float PixelDragThreshold = 10.0f;
    // Hit-test of the world below the interface roots (physics or sprites); none by default.
    static inline std::function<SceneObject*(glm::vec2 screen)> WorldRaycaster;

    // The topmost object hit at a screen point (interface roots first, then the world), or nullptr.
    static SceneObject* RaycastTop(glm::vec2 screen);
    // Whether a screen point lies over an interface graphic that takes pointers.
    static bool IsPointerOverInterface(glm::vec2 screen);

    // A scroll-wheel movement (lines; +y scrolls content up as a wheel turned away from the user) for
    // the next frame, at the pointer position. The window's input layer calls it for wheel events.
    static void InjectScroll(glm::vec2 delta);

    // The first object from `from` up the parents with an enabled component implementing H.
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* from);
    // Calls fn on every enabled component of `target` implementing H; false when there was none.
    template <class H>
    static bool Execute(SceneObject* target, const std::function<void(H&)>& fn);

    // The pointer's state (for tests and tools).
    static const PointerEventData& Pointer();
    // Handles the frame's pointer input; the interface system calls it after input.
    static void Process();
    static void Reset();
};

}  // namespace lf::ui

#include "platform/scene/SceneObject.h"

namespace lf::ui {

template <class H>
SceneObject* EventSystem::GetEventHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->Parent()) {
        if (o->IsDestroying()) continue;
        for (auto& c : o->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroying()) return o;
    }
    return nullptr;
}

template <class H>
bool EventSystem::Execute(SceneObject* target, const std::function<void(H&)>& fn) {
    if (!target || target->IsDestroying()) return false;
    std::vector<Handle<Component>> list;
    for (auto& c : target->Components())
        if (dynamic_cast<H*>(c.get())) list.push_back(c->GetHandle());
    bool any = false;
    for (auto& h : list) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroying()) continue;
        fn(*dynamic_cast<H*>(c));
        any = true;
    }
    return any;
}

}  // namespace lf::ui
