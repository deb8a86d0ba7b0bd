/*
 * Turns drags, wheel input and leftover velocity into changes of the content's anchored position.
 * The movement code first calls UpdateBounds, which measures view and content in the viewport's
 * local space, then uses CalculateOffset to learn how far a planned move would leave a gap at an
 * edge. The drag handlers place the content relative to start points saved in OnBeginDrag, while
 * OnLateFrame applies velocity, springs back, estimates velocity during a drag and raises
 * OnValueChanged. The bounds are cached, so they must be refreshed after the content moves and
 * before they are read.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace lf::ui {

namespace {
// Maps the distance pulled past an edge to the distance shown, which grows ever more slowly and
// stays below viewSize. With a view of 400, a pull of 100 gives (1 - 1 / 1.1375) * 400, about 48.
// The sign of the pull is kept, and an empty view gives 0.
float RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize > 0)) return 0;
    return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Moves current towards target like a critically damped spring, with e approximating exp(-x). The
// caller must keep speed between frames, since it carries the motion on.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would pass the target lands on it with speed 0, so the spring does not swing to
    // the other side.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

// Viewport falls back on this object's own RectTransform, so one has to exist before any bounds
// are measured.
void ScrollRect::OnCreate() {
    EnsureRect(Object());
    UiSystem::Ensure();
}

void ScrollRect::SetContent(RectTransform* content) {
    content_ = Handle<RectTransform>(content);
}
RectTransform* ScrollRect::Content() const {
    return content_.Get();
}
void ScrollRect::SetViewport(RectTransform* viewport) {
    viewport_ = Handle<RectTransform>(viewport);
    // Remembers that a viewport was chosen, so one that no longer resolves yields null instead of
    // silently switching to the view's own rectangle.
    hasViewport_ = viewport != nullptr;
}
RectTransform* ScrollRect::Viewport() const {
    if (hasViewport_) return viewport_.Get();
    return Object().GetComponent<RectTransform>();
}

bool ScrollRect::LocalCursor(glm::vec2 screen, glm::vec2& local) const {
    RectTransform* vp = Viewport();
    Canvas* root = Canvas::RootFor(Object());
    if (!vp || !root) return false;
    return vp->WorldToLocal(root->ScreenToWorld(screen), local);
}

// Refreshes view_ and contentBounds_. Without content both are equal, so no offset arises. If a
// corner cannot be mapped into the viewport, contentBounds_ keeps its previous value.
void ScrollRect::UpdateBounds() {
    RectTransform* vp = Viewport();
    RectTransform* c = Content();
    if (!vp) return;
    Rect vr = vp->GetRect();
    view_.Min = {vr.X, vr.Y};
    view_.Max = {vr.XMax(), vr.YMax()};
    if (!c) {
        contentBounds_ = view_;
        return;
    }
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // Taking the minimum and maximum of all four mapped corners gives an axis-aligned box even
    // when the content is rotated or scaled relative to the viewport.
    for (auto& w : corners) {
        glm::vec2 l;
        if (!vp->WorldToLocal(w, l)) return;
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    // A content smaller than the view behaves as if it were as large, around its pivot.
    glm::vec2 size = hi - lo, centre = (hi + lo) * 0.5f;
    glm::vec2 excess = view_.Size() - size;
    glm::vec2 pivot = c->Pivot();
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // Example: the view spans -200..200 and the content 100..200 with pivot 1. The excess
            // is 300, so the centre moves from 150 to 0 and the bounds become -200..200, which
            // counts as resting at the top.
            centre[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = view_.Size()[a];
        }
    contentBounds_.Min = centre - size * 0.5f;
    contentBounds_.Max = centre + size * 0.5f;
}

// Returns the correction to add after moving by delta so that no gap shows at an edge, or 0 where
// none is needed. Example: with the view at 0..400 and the content at -50..750, a delta of 80 puts
// the left edge at 30, so the offset is -30. If both edges would show a gap, the left or the top
// one wins.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0);
    if (Movement == MovementType::Unrestricted) return offset;
    glm::vec2 mn = contentBounds_.Min, mx = contentBounds_.Max;
    if (Horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        if (mn.x > view_.Min.x)
            offset.x = view_.Min.x - mn.x;
        else if (mx.x < view_.Max.x)
            offset.x = view_.Max.x - mx.x;
    }
    if (Vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        if (mx.y < view_.Max.y)
            offset.y = view_.Max.y - mx.y;
        else if (mn.y > view_.Min.y)
            offset.y = view_.Min.y - mn.y;
    }
    return offset;
}

// Axes that are switched off keep their current value, whatever the caller asks for. The bounds
// are measured again only after a real change.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
    RectTransform* c = Content();
    if (!c) return;
    glm::vec2 cur = c->AnchoredPosition();
    if (!Horizontal) p.x = cur.x;
    if (!Vertical) p.y = cur.y;
    if (p != cur) {
        c->SetAnchoredPosition(p);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = glm::vec2(0);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !Content()) return;
    UpdateBounds();
    // If the cursor cannot be mapped, dragging_ stays false and the following OnDrag calls do
    // nothing.
    if (!LocalCursor(e.Position, pointerStart_)) return;
    contentStart_ = Content()->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !IsActiveAndEnabled() || !Content()) return;
    glm::vec2 local;
    if (!LocalCursor(e.Position, local)) return;
    UpdateBounds();
    // The position comes from the start of the drag, not from the last event, so rubber-band
    // corrections do not add up from one event to the next.
    glm::vec2 position = contentStart_ + (local - pointerStart_);
    // The bounds describe the content where it is now, so the offset needs the step from there,
    // not the distance since the drag began.
    glm::vec2 offset = CalculateOffset(position - Content()->AnchoredPosition());
    position += offset;
    if (Movement == MovementType::Elastic) {
        // Adding the offset has put the content exactly on the edge; this lets it out again by the
        // damped part of the pull.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !Content()) return;
    UpdateBounds();
    glm::vec2 delta = e.ScrollDelta;
    delta.y *= -1;  // a wheel turned away from the user shows what lies above
    if (Vertical && !Horizontal) {
        // A view that scrolls one way takes the stronger wheel axis, so a sideways wheel also
        // moves a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (Horizontal && !Vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    glm::vec2 position = Content()->AnchoredPosition() + delta * ScrollSensitivity;
    // Only Clamped is limited here. An Elastic view may be scrolled past its edge and is pulled
    // back by OnLateFrame.
    if (Movement == MovementType::Clamped)
        position += CalculateOffset(position - Content()->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnLateFrame() {
    RectTransform* c = Content();
    if (!c) return;
    UpdateBounds();
    float dt = Time::UnscaledDeltaTime();
    glm::vec2 offset = CalculateOffset(glm::vec2(0));
    if (!dragging_ && dt > 0 && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
        glm::vec2 position = c->AnchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (Movement == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                // The target is the current position plus the offset, which is the edge itself.
                // The axis velocity feeds the spring, so a fling runs smoothly into the return.
                position[a] = SmoothDamp(c->AnchoredPosition()[a], c->AnchoredPosition()[a] + offset[a],
                                         speed, Elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (Inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a velocity of 1000 falls to 135 after one second.
                velocity_[a] *= std::pow(DecelerationRate, dt);
                if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (Movement == MovementType::Clamped) {
            glm::vec2 o = CalculateOffset(position - c->AnchoredPosition());
            position += o;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && Inertia && dt > 0) {
        glm::vec2 now = (c->AnchoredPosition() - prevPosition_) / dt;
        // Blends the measured velocity in by dt * 10, about 16% at a 0.016 s frame and fully from
        // 0.1 s on, so one uneven frame before release does not decide the fling.
        velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
    }
    // The first pass only records the position. Later changes raise the event once per late frame,
    // whichever code moved the content.
    if (!hasPrev_ || prevPosition_ != c->AnchoredPosition()) {
        bool notify = hasPrev_;
        prevPosition_ = c->AnchoredPosition();
        hasPrev_ = true;
        if (notify) OnValueChanged.Invoke(NormalizedPosition());
    }
}

glm::vec2 ScrollRect::NormalizedPosition() {
    return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
}

float ScrollRect::HorizontalNormalizedPosition() {
    UpdateBounds();
    float hidden = contentBounds_.Size().x - view_.Size().x;
    // Content that fits has nothing hidden, so the division is skipped and the result is 0 or 1.
    if (hidden <= 0) return view_.Min.x > contentBounds_.Min.x ? 1.0f : 0.0f;
    // Example: with the view starting at 0, the content at -150 and 600 hidden, the result is
    // 0.25.
    return (view_.Min.x - contentBounds_.Min.x) / hidden;
}

float ScrollRect::VerticalNormalizedPosition() {
    UpdateBounds();
    float hidden = contentBounds_.Size().y - view_.Size().y;
    if (hidden <= 0) return view_.Min.y > contentBounds_.Min.y ? 1.0f : 0.0f;
    return (view_.Min.y - contentBounds_.Min.y) / hidden;
}

// Inverts the normalised getters: 0.25 with 600 hidden puts the content's low edge 150 before the
// view's. It writes the position directly, so it also works on an axis whose scrolling is off, and
// value is not limited to 0..1.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
    RectTransform* c = Content();
    if (!c) return;
    UpdateBounds();
    float hidden = contentBounds_.Size()[axis] - view_.Size()[axis];
    float minPos = view_.Min[axis] - value * hidden;
    float delta = minPos - contentBounds_.Min[axis];
    if (std::fabs(delta) > 0.001f) {
        glm::vec2 p = c->AnchoredPosition();
        p[axis] += delta;
        c->SetAnchoredPosition(p);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    SetNormalizedAxis(p.x, 0);
    SetNormalizedAxis(p.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 0);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 1);
}

}  // namespace lf::ui
