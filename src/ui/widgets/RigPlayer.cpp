/*
 * Starts an animation on a track and leaves a routine behind that polls its track entry once a
 * frame, then runs the caller's callback.
 */
#include "ui/widgets/RigPlayer.h"

#include <memory>

#include "platform/rig/SkeletonAnimation.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQUtil.h"

namespace {
// Both parameters are taken by value because the coroutine outlives the call to Play; the shared
// pointer keeps the entry alive while it is polled.
lf::Routine PlayRoutine(std::shared_ptr<lf::RigTrackEntry> entry, std::function<void()> after) {
    while (!entry->IsComplete()) co_await lf::NextFrame{};
    TQUtil::SafeCall(after);
}
}  // namespace

void RigPlayer::OnCreate() {
    graphic_ = GetComponent<lf::SkeletonAnimation>();
}

lf::SkeletonAnimation* RigPlayer::Graphic() const {
    return graphic_;
}

void RigPlayer::Play(const std::string& AnimName, bool IsLoop, int TrackIndex,
                     std::function<void()> AfterCB) {
    // Looks again when creation found no graphic or has not run yet.
    if (!graphic_) graphic_ = GetComponent<lf::SkeletonAnimation>();
    if (!graphic_) {
        TQAdvancedDebugLog::LogWarning("RigPlayer: no skeletal graphic on " + Object().Name());
        return;
    }
    std::shared_ptr<lf::RigTrackEntry> entry = graphic_->SetAnimation(TrackIndex, AnimName, IsLoop);
    // Neither early return runs AfterCB, so a caller must not rely on it when the graphic or the
    // animation is absent.
    if (!entry) {
        TQAdvancedDebugLog::LogWarning("RigPlayer: no animation '" + AnimName + "' on " + Object().Name());
        return;
    }
    StartRoutine(PlayRoutine(std::move(entry), std::move(AfterCB)));
}
