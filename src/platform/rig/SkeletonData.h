#pragma once
// Animation data of the skeletal-animation stand-in: a set of drawn parts (procedural sprites or text
// labels, each with a set-up pose) and named animations that move them with key-framed timelines.
// Loaded by resource path ("Spine/Ingame/BallAction_SkeletonData") through the resource registry; the
// game's own data is built in code and registered there (src/scenes/rig/).

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"

namespace lf {

// How a key's value moves towards the next key's value.
enum class RigEase { Linear, Step, EaseIn, EaseOut, EaseInOut, BackOut };

// What a timeline animates on its part. Scale sets both axes; Rotation is in degrees; Alpha multiplies
// the part's colour alpha; Red, Green, Blue multiply its colour channels (1 keeps the part's colour).
enum class RigChannel { X, Y, Rotation, Scale, ScaleX, ScaleY, Alpha, Red, Green, Blue };

struct RigKey {
    float Time = 0;
    float Value = 0;
    RigEase Ease = RigEase::Linear;  // from this key to the next
};

struct RigTimeline {
    int Part = 0;
    RigChannel Channel = RigChannel::X;
    std::vector<RigKey> Keys;  // ascending Time
};

struct RigAnimation {
    std::string Name;
    float Duration = 0;  // seconds; the end of the track, where "complete" is raised
    std::vector<RigTimeline> Timelines;
};

enum class RigPartKind { Sprite, Text };

struct RigPart {
    std::string Name;
    RigPartKind Kind = RigPartKind::Sprite;
    std::string Sprite;            // a name of the procedural sprite library ("circle", "star", ...)
    std::string Text;              // for text parts
    glm::vec2 Size{1.0f, 1.0f};    // drawing size in the object's units (text: Size.y is the text height)
    Color Tint = Color::White();   // the part's own colour
    bool UsesSkeletonTint = true;  // multiplied by the animated object's tint colour
    int DrawOrder = 0;             // within the object; higher is drawn later (on top)
    // Set-up pose.
    glm::vec2 Position{0.0f, 0.0f};
    float Rotation = 0;
    glm::vec2 Scale{1.0f, 1.0f};
    float Alpha = 1;
};

// One part's pose at some time.
struct RigPartPose {
    glm::vec2 Position{0.0f, 0.0f};
    float Rotation = 0;
    glm::vec2 Scale{1.0f, 1.0f};
    float Alpha = 1;
    Color Shade = Color::White();  // the animated multiplier of the part's colour (alpha unused)
};

class SkeletonData {
  public:
    std::string Name;
    std::vector<RigPart> Parts;
    std::vector<RigAnimation> Animations;

    // The animation of that name, or nullptr.
    const RigAnimation* FindAnimation(std::string_view name) const;
    // Index of the part of that name, or -1.
    int FindPart(std::string_view name) const;

    // The set-up pose of every part.
    std::vector<RigPartPose> SetupPose() const;
    // Applies `animation` at `time` (clamped to 0..Duration) over `pose` (one entry per part); channels the
    // animation has no timeline for keep their values.
    void Apply(const RigAnimation& animation, float time, std::vector<RigPartPose>& pose) const;

    // Through the resource registry; none for an unknown path.
    static std::shared_ptr<SkeletonData> Load(const std::string& path);
};

// The value of a timeline at `time`: the first key's value before it, the last key's after it.
float EvaluateTimeline(const RigTimeline& timeline, float time);

}  // namespace lf
