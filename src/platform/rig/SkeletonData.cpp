/*
 * Turns key-framed timelines into part poses. SetupPose produces one entry per part, in part
 * order, and Apply then overwrites the animated channels with values from EvaluateTimeline, which
 * blends the two keys around the time using the earlier key's easing. Because Apply assigns values
 * rather than adding them, several animations can be layered on one pose and the last one applied
 * wins on shared channels.
 */
#include "platform/rig/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "platform/resources/ResourceRegistry.h"

namespace lf {
namespace {

float Eased(RigEase ease, float u) {
    switch (ease) {
        case RigEase::Linear:
            return u;
        case RigEase::Step:
            return 0.0f;
        case RigEase::EaseIn:
            return u * u;
        case RigEase::EaseOut:
            return 1.0f - (1.0f - u) * (1.0f - u);
        case RigEase::EaseInOut:
            return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        case RigEase::BackOut: {
            const float s = 1.70158f;
            const float v = u - 1.0f;
            return 1.0f + v * v * ((s + 1.0f) * v + s);
        }
    }
    return u;
}

}  // namespace

float EvaluateTimeline(const RigTimeline& timeline, float time) {
    const auto& keys = timeline.Keys;
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().Time) return keys.front().Value;
    if (time >= keys.back().Time) return keys.back().Value;
    // First key after `time`.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const RigKey& k) { return t < k.Time; });
    const RigKey& b = *next;
    const RigKey& a = *(next - 1);
    const float span = b.Time - a.Time;
    const float u = span > 0 ? (time - a.Time) / span : 1.0f;
    return a.Value + (b.Value - a.Value) * Eased(a.Ease, u);
}

// The first match wins on duplicate names. The pointer leads into Animations and is valid only
// until that vector changes.
const RigAnimation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : Animations)
        if (a.Name == name) return &a;
    return nullptr;
}

int SkeletonData::FindPart(std::string_view name) const {
    for (std::size_t i = 0; i < Parts.size(); ++i)
        if (Parts[i].Name == name) return static_cast<int>(i);
    return -1;
}

std::vector<RigPartPose> SkeletonData::SetupPose() const {
    // White shade is the neutral multiplier, so parts without colour timelines keep their own
    // colour.
    std::vector<RigPartPose> pose(Parts.size());
    for (std::size_t i = 0; i < Parts.size(); ++i)
        pose[i] =
            RigPartPose{Parts[i].Position, Parts[i].Rotation, Parts[i].Scale, Parts[i].Alpha, Color::White()};
    return pose;
}

void SkeletonData::Apply(const RigAnimation& animation, float time, std::vector<RigPartPose>& pose) const {
    // The inner max keeps the clamp's bounds in order if Duration is negative.
    const float t = std::clamp(time, 0.0f, std::max(0.0f, animation.Duration));
    for (const auto& timeline : animation.Timelines) {
        // A timeline naming a missing part or holding no keys leaves the pose untouched.
        if (timeline.Part < 0 || static_cast<std::size_t>(timeline.Part) >= pose.size() ||
            timeline.Keys.empty())
            continue;
        RigPartPose& p = pose[timeline.Part];
        const float v = EvaluateTimeline(timeline, t);
        switch (timeline.Channel) {
            case RigChannel::X:
                p.Position.x = v;
                break;
            case RigChannel::Y:
                p.Position.y = v;
                break;
            case RigChannel::Rotation:
                p.Rotation = v;
                break;
            case RigChannel::Scale:
                // Writes both axes, so when Scale and ScaleX timelines exist for one part, the one
                // later in the list decides x.
                p.Scale = {v, v};
                break;
            case RigChannel::ScaleX:
                p.Scale.x = v;
                break;
            case RigChannel::ScaleY:
                p.Scale.y = v;
                break;
            case RigChannel::Red:
                // Shade has no upper limit, so values above 1 brighten the part. Alpha is held to
                // 0..1, which also cuts off any BackOut overshoot.
                p.Shade.r = std::max(0.0f, v);
                break;
            case RigChannel::Green:
                p.Shade.g = std::max(0.0f, v);
                break;
            case RigChannel::Blue:
                p.Shade.b = std::max(0.0f, v);
                break;
            case RigChannel::Alpha:
                p.Alpha = std::clamp(v, 0.0f, 1.0f);
                break;
        }
    }
}

std::shared_ptr<SkeletonData> SkeletonData::Load(const std::string& path) {
    return ResourceRegistry::Find<SkeletonData>(path);
}

}  // namespace lf
