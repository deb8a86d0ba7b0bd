#pragma once
// An animated object of the skeletal-animation stand-in: draws the parts of its SkeletonData in the pose
// of its tracks (RigAnimationState.h), tinted by its colour, at its renderer's sorting order.
//
// Typical use (the fusion splash):
//   auto* splash = lf::SkeletonAnimation::Create(lf::SkeletonData::Load(path));  // a root object
//   splash->SetColor(pieceColour);
//   auto entry = splash->AnimationState().SetAnimation(0, "animation", false);
//   splash->SortingOrder = 20;
//   entry->Complete = [](lf::RigTrackEntry&) { ... };   // or AnimationState().AddCompleteListener
//
// Timing: the tracks advance in the late frame step by the frame's scaled delta (Time::DeltaTime), so
// they follow the time scale and stop while the object is inactive or the component disabled. An
// animation set during a frame (in a frame step or a routine) advances already in that frame's late
// step; "complete" is raised there, on the main thread. Parts are drawn in DrawOrder (ties: part order).
// Sprite parts are drawn with the procedural sprite library's sprite at the part's Size; text parts
// through a child object "<part name>" carrying a TextRenderer, kept in step with the pose.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/Renderer2D.h"
#include "platform/rig/RigAnimationState.h"
#include "platform/rig/SkeletonData.h"

namespace lf {

class Sprite;
class TextRenderer;

class SkeletonAnimation final : public Renderer2D {
  public:
    // A new object (named after the data) carrying the component, under `parent` or at the root.
    // Data may be none: the object then draws nothing and every animation is unknown.
    static SkeletonAnimation* Create(std::shared_ptr<SkeletonData> data, SceneObject* parent = nullptr);

    // Replaces the data; every track is cleared.
    void SetSkeletonData(std::shared_ptr<SkeletonData> data);
    const std::shared_ptr<SkeletonData>& Data() const { return data_; }

    RigAnimationState& AnimationState() { return state_; }
    const RigAnimationState& AnimationState() const { return state_; }
    // Shortcut for AnimationState().SetAnimation.
    std::shared_ptr<RigTrackEntry> SetAnimation(int track, std::string_view name, bool loop) {
        return state_.SetAnimation(track, name, loop);
    }

    // The tint multiplied into every part that uses it (all four channels).
    void SetColor(const Color& color) { tint_ = color; }
    const Color& GetColor() const { return tint_; }

    // Advances the tracks by dt (what the late frame step does); exposed for tests and tools.
    void Advance(float dt);
    // The current pose of every part.
    std::vector<RigPartPose> Pose() const { return state_.Pose(); }
    // The colour a part is drawn with now (its tint, the animated shade and alpha, the object's tint).
    Color PartColor(int part) const;

    void OnLateFrame() override;
    void Draw(render::DrawContext& ctx) override;

  private:
    void RebuildTextParts();
    void SyncTextParts();

    std::shared_ptr<SkeletonData> data_;
    RigAnimationState state_{nullptr};
    Color tint_ = Color::White();
    std::vector<std::shared_ptr<Sprite>> sprites_;  // per part (none for text parts)
    std::vector<Handle<Component>> textParts_;      // per part (empty for sprite parts)
    std::vector<int> drawOrder_;
};

}  // namespace lf
