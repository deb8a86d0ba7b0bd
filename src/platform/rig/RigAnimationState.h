#pragma once
// The tracks of an animated object: each track plays one animation of its SkeletonData, looping or
// not, and raises "complete" when the animation has played to its end.
//
// Timing: Update(dt) advances every track by dt × TimeScale (dt < 0 or not finite counts as 0).
// "Complete" rules (checked at the end of each Update):
//   - a non-looping entry raises it exactly once, in the first Update that brings its track time to its
//     animation's duration or beyond; it then holds the animation's final pose until replaced or cleared;
//   - a looping entry raises it once at the end of each loop, at most once per Update (a single Update
//     spanning several loops raises it once); it never stops by itself;
//   - an animation of zero length completes in the first Update after it is set (a looping one in every
//     Update).
// The entry's own Complete callback runs first, then the state's listeners, in the order they were added.
// Callbacks may set or clear animations (also on their own track) and add or remove listeners.
// Tracks are applied in ascending index; a later track overrides the channels it animates.

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rig/SkeletonData.h"

namespace lf {

class RigTrackEntry {
  public:
    RigTrackEntry(const RigAnimation* animation, int trackIndex, bool loop)
        : animation_(animation), track_(trackIndex), loop_(loop) {}

    const RigAnimation& Animation() const { return *animation_; }
    int TrackIndex() const { return track_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Seconds played since it was set (keeps growing while looping).
    float TrackTime() const { return trackTime_; }
    // Position within the animation: looping, the track time modulo the duration; otherwise the track time
    // held at the duration.
    float AnimationTime() const;
    // Has reached its end at least once.
    bool IsComplete() const { return completions_ > 0; }
    int Completions() const { return completions_; }

    // Raised at the end as described in the header.
    std::function<void(RigTrackEntry&)> Complete;

  private:
    friend class RigAnimationState;
    const RigAnimation* animation_;
    int track_;
    bool loop_;
    float trackTime_ = 0;
    int completions_ = 0;
};

class RigAnimationState {
  public:
    using Listener = std::function<void(RigTrackEntry&)>;

    explicit RigAnimationState(std::shared_ptr<const SkeletonData> data);

    const std::shared_ptr<const SkeletonData>& Data() const { return data_; }

    // Starts the named animation on `track` from its beginning, replacing what the track played. An
    // unknown name (or a negative track) logs a warning, leaves the track as it was and returns nullptr.
    std::shared_ptr<RigTrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // The entry playing on `track`, or nullptr.
    std::shared_ptr<RigTrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    void Update(float dt);
    // The pose of every part: the set-up pose with each track's animation applied at its time.
    std::vector<RigPartPose> Pose() const;

    // Listeners for "complete" on every track. Returns an id for RemoveCompleteListener.
    int AddCompleteListener(Listener listener);
    void RemoveCompleteListener(int id);

    float TimeScale = 1.0f;

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::map<int, std::shared_ptr<RigTrackEntry>> tracks_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace lf
