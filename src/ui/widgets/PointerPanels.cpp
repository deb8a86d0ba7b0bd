/*
 * Forwards pointer events from the event system to plain callbacks, reduced to a screen position
 * or, for entering, to a bare call. The handlers keep no state between events.
 */
#include "ui/widgets/PointerPanels.h"

#include "ui/widgets/TouchEventPanel.h"
#include "util/TQUtil.h"

void MoveTouchEventPanel::OnCreate() {
    EnsureTouchGraphic(Object());
}
// A press uses the same callback as a drag, so a tap without movement still reports one position
// and the receiver cannot tell them apart.
void MoveTouchEventPanel::OnPointerDown(lf::ui::PointerEventData& eventData) {
    TQUtil::SafeCall(MoveEvent, eventData.Position);
}
void MoveTouchEventPanel::OnDrag(lf::ui::PointerEventData& eventData) {
    TQUtil::SafeCall(MoveEvent, eventData.Position);
}

void PullTouchEventPanel::OnCreate() {
    EnsureTouchGraphic(Object());
}
void PullTouchEventPanel::OnPointerDown(lf::ui::PointerEventData& eventData) {
    TQUtil::SafeCall(BeganEvent, eventData.Position);
}
void PullTouchEventPanel::OnDrag(lf::ui::PointerEventData& eventData) {
    TQUtil::SafeCall(MoveEvent, eventData.Position);
}
void PullTouchEventPanel::OnPointerUp(lf::ui::PointerEventData& eventData) {
    TQUtil::SafeCall(EndEvent, eventData.Position);
}

void PointerEnterEventPanel::OnCreate() {
    EnsureTouchGraphic(Object());
}
void PointerEnterEventPanel::OnPointerEnter(lf::ui::PointerEventData&) {
    TQUtil::SafeCall(OnPointer);
}
