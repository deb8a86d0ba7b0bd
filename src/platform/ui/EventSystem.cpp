/*
 * Turns the polled pointer into handler calls on scene objects. Process raycasts once, updates the
 * hovered chain, then handles press, drag, release and scroll in that order, so a press and
 * release within one frame still works. The file's single static State carries the press, drag and
 * hover targets from frame to frame. Targets are kept as handles and read again between calls,
 * because a handler can change the scene or the state.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace lf::ui {

namespace {
struct State {
    PointerEventData Data;
    glm::vec2 LastPosition{0};
    bool HasLast = false;
    glm::vec2 PendingScroll{0};
    std::vector<Handle<SceneObject>> Hovered;  // the hovered object and its parents with enter handlers
};
State& S() {
    static State s;
    return s;
}

// Collects parents before children and siblings in order, matching the drawing order, so the
// caller reads the list backwards to meet the topmost graphic first. An inactive or dying object
// cuts off its whole subtree.
void CollectGraphics(SceneObject* o, std::vector<Graphic*>& out) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) return;
    for (auto& c : o->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsEnabled() && !g->IsDestroying())
            out.push_back(g);
    for (SceneObject* child : o->Children()) CollectGraphics(child, out);
}

SceneObject* RaycastInterface(glm::vec2 screen) {
    for (Canvas* root : Canvas::RootsTopDown()) {
        if (!root->Object().GetComponent<GraphicRaycaster>()) continue;
        std::vector<Graphic*> graphics;
        CollectGraphics(&root->Object(), graphics);
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            Graphic* g = *it;
            if (!g->RaycastTarget) continue;
            // A graphic that fails any of these tests does not stop the search; the next one
            // beneath it is tried.
            if (!CanvasGroup::EffectiveBlocksRaycasts(g->Object())) continue;
            if (g->HitTest(screen)) return &g->Object();
        }
    }
    return nullptr;
}

// Compares the old and new parent chains and notifies only the difference. Moving from one button
// to its sibling in a panel exits the first and enters the second, while the panel hears nothing.
void UpdateHover(SceneObject* hit, PointerEventData& data) {
    State& s = S();
    std::vector<Handle<SceneObject>> chain;
    // Every parent joins the chain, with or without a handler; Execute passes over those that have
    // none.
    for (SceneObject* o = hit; o; o = o->Parent()) chain.push_back(Handle<SceneObject>(o));
    auto contains = [](const std::vector<Handle<SceneObject>>& v, SceneObject* o) {
        for (auto& h : v)
            if (h.Get() == o) return true;
        return false;
    };
    // Exit the objects left, innermost first; then enter the new ones, outermost first.
    auto old = s.Hovered;
    for (auto& h : old)
        if (SceneObject* o = h.Get(); o && !contains(chain, o))
            EventSystem::Execute<IPointerExitHandler>(o,
                                                      [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    // Set between the two loops, so exit handlers still see the previous hit and enter handlers
    // see the new one.
    data.PointerEnter = Handle<SceneObject>(hit);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (SceneObject* o = it->Get(); o && !contains(old, o))
            EventSystem::Execute<IPointerEnterHandler>(
                o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    s.Hovered = std::move(chain);
}
}  // namespace

SceneObject* EventSystem::RaycastTop(glm::vec2 screen) {
    if (SceneObject* o = RaycastInterface(screen)) return o;
    if (WorldRaycaster) return WorldRaycaster(screen);
    return nullptr;
}

bool EventSystem::IsPointerOverInterface(glm::vec2 screen) {
    return RaycastInterface(screen) != nullptr;
}

void EventSystem::InjectScroll(glm::vec2 delta) {
    S().PendingScroll += delta;
}

const PointerEventData& EventSystem::Pointer() {
    return S().Data;
}

// Drops all pointer state without sending exit, up or end-drag events.
void EventSystem::Reset() {
    S() = State{};
}

void EventSystem::Process() {
    State& s = S();
    PointerEventData& d = s.Data;
    glm::vec2 pos = Input::MousePosition();
    // The first frame has no earlier position, so its delta is zero rather than a jump from the
    // origin.
    d.Delta = s.HasLast ? pos - s.LastPosition : glm::vec2(0);
    s.LastPosition = pos;
    s.HasLast = true;
    d.Position = pos;

    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    const bool held = Input::GetMouseButton(0);
    SceneObject* hit = RaycastTop(pos);
    d.PointerCurrent = Handle<SceneObject>(hit);
    UpdateHover(hit, d);

    if (down) {
        d.Delta = glm::vec2(0);
        d.PressPosition = pos;
        d.EligibleForClick = true;
        d.Dragging = false;
        // Restored at each press, before the potential-drag call below, so a drag handler can
        // clear it for this press alone.
        d.UseDragThreshold = true;
        d.RawPointerPress = Handle<SceneObject>(hit);
        SceneObject* press = GetEventHandler<IPointerDownHandler>(hit);
        if (press)
            Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        else
            press = GetEventHandler<IPointerClickHandler>(hit);
        double now = Time::RealTime();
        if (press && press == d.PointerPress.Get() && now - d.ClickTime < 0.3)
            ++d.ClickCount;
        else
            d.ClickCount = 1;
        d.ClickTime = now;
        d.PointerPress = Handle<SceneObject>(press);
        SceneObject* drag = GetEventHandler<IDragHandler>(hit);
        d.PointerDrag = Handle<SceneObject>(drag);
        if (drag)
            Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }

    // Drag: while held (or in the release frame, for a last move).
    if ((held || up) && !down && d.PointerDrag.Get() && d.Delta != glm::vec2(0)) {
        SceneObject* drag = d.PointerDrag.Get();
        if (!d.Dragging) {
            glm::vec2 moved = pos - d.PressPosition;
            // Compares squared lengths to avoid a root: at a threshold of 10, a move of (6, 8)
            // gives 100 >= 100 and starts the drag.
            bool far = glm::dot(moved, moved) >= PixelDragThreshold * PixelDragThreshold;
            if (!d.UseDragThreshold || far) {
                d.Dragging = true;
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            }
        }
        // The target is read again because the begin-drag handler may have removed it. The frame
        // that begins a drag also sends the first OnDrag.
        if (d.Dragging && d.PointerDrag.Get()) {
            // The drag takes over from a different press target, which gets its pointer up now;
            // with PointerPress cleared, the release sends it neither a second up nor a click.
            // When both are the same object, the press is kept.
            if (SceneObject* press = d.PointerPress.Get(); press && press != drag) {
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.EligibleForClick = false;
                d.PointerPress.Reset();
                d.RawPointerPress.Reset();
            }
            Execute<IDragHandler>(d.PointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
        }
    }

    if (up) {
        SceneObject* press = d.PointerPress.Get();
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        SceneObject* click = GetEventHandler<IPointerClickHandler>(hit);
        // Pressing one button and releasing over another clicks neither, since the handler under
        // the release must be the press target.
        if (press && press == click && d.EligibleForClick)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (SceneObject* drag = d.PointerDrag.Get(); drag && d.Dragging)
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        // Cleared only after the up, click and end-drag calls, so those handlers can still read
        // Dragging and the targets.
        d.Dragging = false;
        d.EligibleForClick = false;
        d.PointerPress.Reset();
        d.RawPointerPress.Reset();
        d.PointerDrag.Reset();
    }

    if (s.PendingScroll != glm::vec2(0)) {
        d.ScrollDelta = s.PendingScroll;
        // Emptied before the handler runs, so scroll injected from inside it waits for the next
        // frame. With no scroll handler under the pointer, the movement is dropped.
        s.PendingScroll = glm::vec2(0);
        if (SceneObject* target = GetEventHandler<IScrollHandler>(hit))
            Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
        // ScrollDelta is nonzero only while the scroll is being delivered.
        d.ScrollDelta = glm::vec2(0);
    }
}

}  // namespace lf::ui
