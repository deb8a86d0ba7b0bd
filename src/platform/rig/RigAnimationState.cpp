/*
 * Keeps one playing entry per track index and turns elapsed time into poses and completion events.
 * Update moves the track times and then raises the events, while Pose reads those times and
 * changes nothing, so it can be called any number of times between updates. Entries are shared: a
 * caller's handle outlives a replaced track, but its time then stands still. Each entry points
 * into the Animations of the data, so these must stay in place while it is used.
 */
#include "platform/rig/RigAnimationState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace lf {

// With a duration of 2 and a track time of 5, a loop gives 1 and a single play gives 2. At exactly
// 2 a loop is already back at 0.
float RigTrackEntry::AnimationTime() const {
    const float d = animation_->Duration;
    if (d <= 0) return 0.0f;
    if (loop_) return std::fmod(trackTime_, d);
    return std::min(trackTime_, d);
}

RigAnimationState::RigAnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

std::shared_ptr<RigTrackEntry> RigAnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const RigAnimation* animation = data_ ? data_->FindAnimation(name) : nullptr;
    if (!animation || track < 0) {
        std::fprintf(stderr, "[rig] %s has no animation \"%.*s\" (track %d)\n",
                     data_ ? data_->Name.c_str() : "(no data)", static_cast<int>(name.size()), name.data(),
                     track);
        return nullptr;
    }
    auto entry = std::make_shared<RigTrackEntry>(animation, track, loop);
    tracks_[track] = entry;
    return entry;
}

std::shared_ptr<RigTrackEntry> RigAnimationState::GetCurrent(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second;
}

void RigAnimationState::ClearTrack(int track) {
    tracks_.erase(track);
}

void RigAnimationState::ClearTracks() {
    tracks_.clear();
}

void RigAnimationState::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const float step = dt * (std::isfinite(TimeScale) && TimeScale > 0 ? TimeScale : 0.0f);
    // Advance first, then raise events, so every track sees the same frame before any callback runs.
    std::vector<std::shared_ptr<RigTrackEntry>> completed;
    // Events are only collected here, since a callback that changes tracks_ would break this
    // iteration. A duration of 2 going from 1.5 to 6.5 gives floors 0 and 3, yet adds the entry
    // once.
    for (auto& [index, entry] : tracks_) {
        const float duration = entry->animation_->Duration;
        const float before = entry->trackTime_;
        entry->trackTime_ += step;
        const float after = entry->trackTime_;
        // Handled apart because the loop test below divides by the duration.
        if (duration <= 0) {
            if (entry->loop_ || entry->completions_ == 0) completed.push_back(entry);
            continue;
        }
        if (entry->loop_) {
            // Loops ended during this step: floor(after / d) > floor(before / d).
            if (std::floor(after / duration) > std::floor(before / duration)) completed.push_back(entry);
        } else if (entry->completions_ == 0 && after >= duration) {
            completed.push_back(entry);
        }
    }
    for (auto& entry : completed) {
        // A callback earlier in this list may have replaced or cleared this entry's track.
        auto current = tracks_.find(entry->track_);
        if (current == tracks_.end() || current->second != entry) continue;
        // Counted before the callbacks run, so IsComplete() is already true inside them.
        ++entry->completions_;
        if (entry->Complete) {
            auto callback = entry->Complete;  // the callback may replace itself
            callback(*entry);
        }
        // Iterates over a copy, as listeners may add or remove others. The id check skips one
        // removed meanwhile; one added now is first called for the next completed entry.
        auto listeners = listeners_;
        for (auto& [id, listener] : listeners) {
            const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                                [&id = id](const auto& l) { return l.first == id; });
            if (stillThere && listener) listener(*entry);
        }
    }
}

std::vector<RigPartPose> RigAnimationState::Pose() const {
    if (!data_) return {};
    std::vector<RigPartPose> pose = data_->SetupPose();
    // The map iterates by ascending index, so a higher track overwrites the channels it shares
    // with lower ones.
    for (const auto& [index, entry] : tracks_) data_->Apply(*entry->animation_, entry->AnimationTime(), pose);
    return pose;
}

int RigAnimationState::AddCompleteListener(Listener listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void RigAnimationState::RemoveCompleteListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace lf
