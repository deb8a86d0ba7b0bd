/*
 * Relays pointer events with their full data to callbacks while unlocked, and holds the helper
 * that makes an object able to receive pointers.
 */
#include "ui/widgets/TouchEventPanel.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "util/TQUtil.h"

void EnsureTouchGraphic(lf::SceneObject& object) {
    lf::ui::EnsureRect(object);
    // A graphic of whatever kind is kept untouched; only a bare object gets the fully transparent
    // image.
    if (!object.GetComponent<lf::ui::Graphic>()) {
        auto* img = object.AddComponent<lf::ui::Image>();
        img->Tint = lf::Color::Clear();
    }
}

void TouchEventPanel::OnCreate() {
    EnsureTouchGraphic(Object());
}

void TouchEventPanel::OnPointerDown(lf::ui::PointerEventData& eventData) {
    // The lock is read at each event, so locking during a gesture also silences its EndEvent.
    if (IsLock) return;
    TQUtil::SafeCall<const lf::ui::PointerEventData&>(BeganEvent, eventData);
}

void TouchEventPanel::OnDrag(lf::ui::PointerEventData& eventData) {
    if (IsLock) return;
    TQUtil::SafeCall<const lf::ui::PointerEventData&>(MoveEvent, eventData);
}

void TouchEventPanel::OnPointerUp(lf::ui::PointerEventData& eventData) {
    if (IsLock) return;
    TQUtil::SafeCall<const lf::ui::PointerEventData&>(EndEvent, eventData);
}
