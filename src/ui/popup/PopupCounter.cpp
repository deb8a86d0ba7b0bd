/*
 * Keeps the popup count and the stack of opened popups, and holds the one registered counter in a
 * function-local static.
 */
#include "ui/popup/PopupCounter.h"

#include "platform/scene/SceneObject.h"

namespace {
PopupCounter*& CurrentSlot() {
    static PopupCounter* current = nullptr;
    return current;
}
}  // namespace

PopupCounter::~PopupCounter() {
    // A counter that has since been replaced by another leaves the registration alone.
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

PopupCounter* PopupCounter::Current() {
    return CurrentSlot();
}

void PopupCounter::SetCurrent(PopupCounter* counter) {
    CurrentSlot() = counter;
}

void PopupCounter::IncreasePopupCount(lf::SceneObject* Popup) {
    ++popupCount_;
    displayed_.push_back(lf::Handle<lf::SceneObject>(Popup));
}

void PopupCounter::DecreasePopupCount() {
    // The floor matters after RemovePopupAll: popups it destroys still call this, with the count
    // already 0.
    if (popupCount_ > 0) --popupCount_;
}

void PopupCounter::RemovePopupAll() {
    popupCount_ = 0;
    while (!displayed_.empty()) {
        lf::Handle<lf::SceneObject> h = displayed_.back();
        displayed_.pop_back();
        if (lf::SceneObject* o = h.Get(); o && !o->IsDestroying()) lf::SceneObject::Destroy(o);
    }
}
