#include "platform/scene/Handle.h"

namespace lf {

HandleTarget::~HandleTarget() {
    // A target freed without going through the engine's flush (never expected) still reads as dead.
    if (anchor_) anchor_->Alive = false;
}

void HandleTarget::MarkDestroyed() {
    if (!anchor_->Alive) return;
    anchor_->Alive = false;
    auto callbacks = std::move(destroyCallbacks_);
    destroyCallbacks_.clear();
    for (auto& fn : callbacks)
        if (fn) fn();
}

}  // namespace lf
