/*
 * Handles a component's enabled state, destruction requests, routines and delayed calls. It
 * decides here which hooks to call, and leaves scheduling and the actual destruction to the
 * runtime. A destroy request only marks and queues the component, but that mark already blocks new
 * routines and OnEnable.
 */
#include "platform/scene/Component.h"

#include "platform/scene/EngineLog.h"
#include "platform/scene/Runtime.h"

namespace lf {

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gone_) return;
    // Enabling under an inactive object stores the flag without calling OnEnable, and a later
    // disable then skips OnDisable, so the two hooks stay paired.
    if (enabled && object_->ActiveInHierarchy() && !destroying_ && !enabledNotified_) {
        // Set before the hook, so that SetEnabled(false) called inside OnEnable still triggers
        // OnDisable.
        enabledNotified_ = true;
        OnEnable();
    } else if (!enabled && enabledNotified_) {
        enabledNotified_ = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroying_ && !gone_ && object_ && object_->ActiveInHierarchy();
}

void Component::Destroy(Component* component) {
    if (!component || component->destroying_ || component->gone_) return;
    // Marked before queuing, so a repeated call returns early and requests nothing twice.
    component->destroying_ = true;
    Runtime::Get().RequestDestroy(component);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return RoutineHandle();
    if (gone_ || destroying_ || !object_->ActiveInHierarchy()) {
        detail::EngineWarning("routine not started: object '" + object_->Name() +
                              "' is inactive or being destroyed");
        return RoutineHandle();
    }
    return Runtime::Get().StartRoutine(this, std::move(routine));
}

void Component::StopAllRoutines() {
    Runtime::Get().StopRoutinesOf(this);
}

InvokeId Component::Invoke(float delaySeconds, std::function<void()> fn) {
    return Runtime::Get().AddInvoke(Anchor(), this, delaySeconds, 0.0, std::move(fn));
}

InvokeId Component::InvokeRepeating(float delaySeconds, float repeatSeconds, std::function<void()> fn) {
    // A non-positive period repeats once per frame.
    return Runtime::Get().AddInvoke(Anchor(), this, delaySeconds, repeatSeconds > 0.0f ? repeatSeconds : 1e-6,
                                    std::move(fn));
}

void Component::CancelInvoke(InvokeId id) {
    Runtime::Get().CancelInvoke(id);
}

void Component::CancelAllInvokes() {
    Runtime::Get().CancelInvokesOf(this);
}

}  // namespace lf
