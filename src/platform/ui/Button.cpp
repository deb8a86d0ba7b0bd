/*
 * Turns pointer callbacks into two flags, pressed_ and hovered_, derives the selection state from
 * them on demand and writes its colour to the target graphic. The frame callbacks tint again, so
 * changes to Interactable, the colours or a canvas group show without a notification.
 */
#include "platform/ui/Button.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace lf::ui {

void Button::OnCreate() {
    EnsureRect(Object());
}

void Button::SetTargetGraphic(Graphic* g) {
    target_ = Handle<Graphic>(g);
    // While this is set, TargetGraphic trusts the handle alone and does not fall back to the
    // object's own Graphic. Passing null restores the fallback.
    hasTarget_ = g != nullptr;
}

Graphic* Button::TargetGraphic() const {
    if (hasTarget_) return target_.Get();
    return Object().GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    return Interactable && CanvasGroup::EffectiveInteractable(Object());
}

SelectionState Button::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Needs both flags: dragging off a held button shows Normal, and dragging back shows Pressed
    // again.
    if (pressed_ && hovered_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    hovered_ = true;
    ApplyTint();
    OnPress.Invoke();
}

void Button::OnPointerUp(PointerEventData&) {
    // Not gated by IsInteractable, so a button switched off during a press still clears the flag
    // and sends the OnRelease that pairs with its OnPress.
    bool was = pressed_;
    pressed_ = false;
    ApplyTint();
    if (was) OnRelease.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !IsActiveAndEnabled()) return;
    OnClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTint();
}

void Button::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

void Button::OnFrame() {
    ApplyTint();
}

void Button::OnLateFrame() {
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = hovered_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    Color c = Colors.NormalColor;
    switch (State()) {
        case SelectionState::Normal:
            c = Colors.NormalColor;
            break;
        case SelectionState::Highlighted:
            c = Colors.HighlightedColor;
            break;
        case SelectionState::Pressed:
            c = Colors.PressedColor;
            break;
        case SelectionState::Disabled:
            c = Colors.DisabledColor;
            break;
    }
    float m = Colors.ColorMultiplier;
    // The multiplier scales alpha as well: a disabled alpha of 0.5 with multiplier 0.5 gives 0.25.
    g->TransitionTint = Color(c.r * m, c.g * m, c.b * m, c.a * m);
}

}  // namespace lf::ui
