/*
 * Turns keyframe curves into writes on scene objects. Play picks a stored clip by name and samples
 * it at once; OnFrame then moves the play time, wraps or stops it at the ends, and samples again.
 * Both, like Sample, go through Apply, which evaluates the curves and finds each target afresh.
 * Only the clip's name is kept between frames, so AddClip can replace a playing clip and the next
 * frame uses the new curves.
 */
#include "platform/ui/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace lf::ui {

// The keys must be in time order, since the end checks and the search rely on it. A curve without
// keys gives 0.
float ClipCurve::Evaluate(float time) const {
    if (Keys.empty()) return 0;
    if (time <= Keys.front().Time) return Keys.front().Value;
    if (time >= Keys.back().Time) return Keys.back().Value;
    for (std::size_t i = 0; i + 1 < Keys.size(); ++i) {
        const Keyframe& a = Keys[i];
        const Keyframe& b = Keys[i + 1];
        // The first segment ending at or after the time is used: linear keys (0, 10) and (2, 20)
        // at time 0.5 give t = 0.25 and the value 12.5. Two inner keys with one time make a step,
        // the earlier key holding at that exact time.
        if (time > b.Time) continue;
        float span = b.Time - a.Time;
        float t = span > 0 ? (time - a.Time) / span : 1;
        return a.Value + (b.Value - a.Value) * ui::Evaluate(a.EaseToNext, t);
    }
    return Keys.back().Value;
}

float AnimationClip::Length() const {
    float len = 0;
    for (auto& c : Curves)
        if (!c.Keys.empty()) len = std::max(len, c.Keys.back().Time);
    return len;
}

AnimationClip& AnimationClip::Curve(std::string path, ClipProperty property, std::vector<Keyframe> keys) {
    // The stable sort keeps keys of equal time in the order given, which decides the two sides of
    // a step.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
    Curves.push_back(ClipCurve{std::move(path), property, std::move(keys)});
    return *this;
}

void ClipPlayer::AddClip(AnimationClip clip) {
    for (auto& c : clips_)
        if (c.Name == clip.Name) {
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

const AnimationClip* ClipPlayer::GetClip(const std::string& name) const {
    for (auto& c : clips_)
        if (c.Name == name) return &c;
    return nullptr;
}

bool ClipPlayer::Play(const std::string& name, std::optional<float> time, float speed) {
    const AnimationClip* clip = GetClip(name);
    // Refuses before any field is written, so a clip already playing carries on.
    if (!clip || !std::isfinite(speed)) return false;
    current_ = name;
    speed_ = speed;
    float len = clip->Length();
    time_ = time ? std::clamp(*time, 0.0f, len) : (speed < 0 ? len : 0.0f);
    playing_ = true;
    Apply(*clip, time_);
    if (len <= 0) playing_ = false;  // a clip of one frame is done once sampled
    return true;
}

void ClipPlayer::Stop() {
    playing_ = false;
}

void ClipPlayer::Sample(const std::string& name, float time) {
    if (const AnimationClip* clip = GetClip(name)) Apply(*clip, time);
}

void ClipPlayer::OnFrame() {
    if (!playing_) return;
    const AnimationClip* clip = GetClip(current_);
    if (!clip) {
        playing_ = false;
        return;
    }
    float len = clip->Length();
    time_ += Time::DeltaTime() * speed_;
    if (clip->Loop && len > 0) {
        // fmod keeps the sign of its first argument, so backward play needs the extra step: with
        // length 2, 2.2 wraps to 0.2, while -0.2 stays negative and becomes 1.8.
        time_ = std::fmod(time_, len);
        if (time_ < 0) time_ += len;
    } else if (time_ >= len) {
        // Pinning the time to the end lets the Apply below write the exact end pose on the frame
        // that stops.
        time_ = len;
        playing_ = false;
    } else if (time_ <= 0) {
        time_ = 0;
        playing_ = false;
    }
    Apply(*clip, time_);
}

void ClipPlayer::Apply(const AnimationClip& clip, float time) {
    for (const ClipCurve& c : clip.Curves) {
        SceneObject* target = c.Path.empty() ? &Object() : Object().FindChild(c.Path);
        if (!target || target->IsDestroying()) continue;
        float v = c.Evaluate(time);
        Transform& t = target->GetTransform();
        auto* rt = target->GetComponent<RectTransform>();
        switch (c.Property) {
            case ClipProperty::PositionX:
            case ClipProperty::PositionY: {
                int axis = c.Property == ClipProperty::PositionX ? 0 : 1;
                if (rt) {
                    glm::vec3 p = rt->LocalPosition();
                    // Changes one axis of the current position, so separate X and Y curves
                    // combine.
                    p[axis] = v;
                    rt->SetLocalPosition(p);
                } else {
                    glm::vec3 p = t.LocalPosition();
                    p[axis] = v;
                    t.SetLocalPosition(p);
                }
                break;
            }
            case ClipProperty::PositionZ: {
                glm::vec3 p = t.LocalPosition();
                p.z = v;
                t.SetLocalPosition(p);
                break;
            }
            case ClipProperty::ScaleX:
            case ClipProperty::ScaleY:
            case ClipProperty::ScaleZ: {
                glm::vec3 s = t.LocalScale();
                // Relies on ScaleX, ScaleY and ScaleZ being consecutive in the enum: ScaleY gives
                // index 1.
                s[static_cast<int>(c.Property) - static_cast<int>(ClipProperty::ScaleX)] = v;
                t.SetLocalScale(s);
                break;
            }
            case ClipProperty::RotationZ:
                // Sets the x and y angles to 0 as well.
                t.SetLocalEulerAngles({0, 0, v});
                break;
            case ClipProperty::Alpha:
                if (auto* g = target->GetComponent<CanvasGroup>())
                    g->Alpha = v;
                else
                    for (auto* gr : target->GetComponents<Graphic>()) gr->Tint.a = v;
                break;
            case ClipProperty::Active:
                target->SetActive(v >= 0.5f);
                break;
        }
    }
}

}  // namespace lf::ui
