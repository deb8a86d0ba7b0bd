/*
 * Ties a subscription to the life of a scene object or component by registering its disposal as a
 * destroy callback.
 */
#include "platform/rx/Subscription.h"

#include "platform/app/Time.h"
#include "platform/rx/Observable.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace lf::rx {

const Subscription& Subscription::AddTo(SceneObject* object) const {
    // A dead target has already run its callbacks, so one added now would not fire.
    if (!object || !object->Anchor()->Alive) {
        Dispose();
        return *this;
    }
    // The copy shares the dispose state, so after an earlier manual Dispose the callback does
    // nothing.
    Subscription self = *this;
    object->AddDestroyCallback([self] { self.Dispose(); });
    return *this;
}

const Subscription& Subscription::AddTo(Component* component) const {
    if (!component || !component->Anchor()->Alive) {
        Dispose();
        return *this;
    }
    Subscription self = *this;
    component->AddDestroyCallback([self] { self.Dispose(); });
    return *this;
}

namespace detail {
double RealTimeNow() {
    return Time::RealTime();
}
}  // namespace detail

}  // namespace lf::rx
