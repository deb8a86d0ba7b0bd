/*
 * Keeps a callback in AfterCB and plays a looping animation; Init and Show do not depend on each
 * other, so either may come first.
 */
#include "game/SplashObject.h"

#include <utility>

#include "platform/rig/SkeletonAnimation.h"
#include "platform/scene/SceneObject.h"
#include "util/TQAdvancedDebugLog.h"

void SplashObject::Init(std::function<void()> callback) {
    AfterCB = std::move(callback);
}

void SplashObject::Show() {
    auto* animation = GetComponent<lf::SkeletonAnimation>();
    if (animation == nullptr) {
        TQAdvancedDebugLog::LogWarning("SplashObject: no animated object on " + Object().Name());
        return;
    }
    animation->SetAnimation(0, "animation", true);
}
