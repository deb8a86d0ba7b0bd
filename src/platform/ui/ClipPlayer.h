#pragma once
// Interface animation clips: named clips of keyframed properties of an object and its children, and the
// component that plays them.
//
// A curve names its object by a path below the player's object ("" = the object itself, "Panel/Title"),
// a property and keys (time, value, easing of the segment that starts at the key). Between keys the
// value is eased from one key to the next; before the first key it is the first key's value, after the
// last the last's. Properties:
//   PositionX/Y/Z   the local position (x and y of an object with a RectTransform go through its anchored
//                   position, so layout keeps them)
//   ScaleX/Y/Z      the local scale;   RotationZ   degrees about z
//   Alpha           a CanvasGroup's alpha on the object, else the alpha of each of its graphics
//   Active          the object's active flag (value >= 0.5)
// Play(name, time, speed) samples the clip at once and advances it every frame by the frame time times
// speed; a negative speed plays backwards (from the end when no start time is given). The clip stops,
// holding its last sampled frame, when it passes either end (unless it loops); IsPlaying turns false then.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Easing.h"

namespace lf::ui {

enum class ClipProperty { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, RotationZ, Alpha, Active };

struct Keyframe {
    float Time = 0;
    float Value = 0;
    Ease EaseToNext = Ease::Linear;
};

struct ClipCurve {
    std::string Path;
    ClipProperty Property = ClipProperty::ScaleX;
    std::vector<Keyframe> Keys;  // in time order
    float Evaluate(float time) const;
};

struct AnimationClip {
    std::string Name;
    bool Loop = false;
    std::vector<ClipCurve> Curves;
    // The last key's time over every curve.
    float Length() const;
    // Adds a curve and returns it for chaining keys.
    AnimationClip& Curve(std::string path, ClipProperty property, std::vector<Keyframe> keys);
};

class ClipPlayer : public Component {
  public:
    void AddClip(AnimationClip clip);
    const AnimationClip* GetClip(const std::string& name) const;
    const std::vector<AnimationClip>& Clips() const { return clips_; }

    // False (and nothing changes) for an unknown clip.
    bool Play(const std::string& name, std::optional<float> time = std::nullopt, float speed = 1.0f);
    void Stop();
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(const std::string& name) const { return playing_ && current_ == name; }
    const std::string& CurrentClip() const { return current_; }
    float CurrentTime() const { return time_; }
    float Speed() const { return speed_; }
    // Applies a clip's values at a time without playing it.
    void Sample(const std::string& name, float time);

    void OnFrame() override;

  private:
    void Apply(const AnimationClip& clip, float time);
    std::vector<AnimationClip> clips_;
    std::string current_;
    float time_ = 0;
    float speed_ = 1;
    bool playing_ = false;
};

}  // namespace lf::ui
