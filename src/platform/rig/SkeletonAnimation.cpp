/*
 * Shows a skeleton by two routes that share one pose calculation: sprite parts are drawn directly
 * in Draw, while text parts live as child objects that SyncTextParts updates. The late frame step
 * advances the tracks and then syncs the labels; Draw computes the pose again from the same track
 * times. sprites_, textParts_ and the pose are all indexed by part, and drawOrder_ lists those
 * indices in drawing order, so the part list must keep its size and order until SetSkeletonData is
 * called again.
 */
#include "platform/rig/SkeletonAnimation.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/Time.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/SceneObject.h"

namespace lf {

SkeletonAnimation* SkeletonAnimation::Create(std::shared_ptr<SkeletonData> data, SceneObject* parent) {
    // The name is read here, before data is moved away below.
    SceneObject* object = SceneObject::Create(data ? data->Name : std::string("Skeleton"), parent);
    auto* animation = object->AddComponent<SkeletonAnimation>();
    animation->SetSkeletonData(std::move(data));
    return animation;
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<SkeletonData> data) {
    data_ = std::move(data);
    // The fresh state also starts without complete listeners and with a TimeScale of 1, so set
    // these after the data.
    state_ = RigAnimationState(data_);
    sprites_.clear();
    drawOrder_.clear();
    if (data_) {
        // Text parts get a null entry too, which keeps the indices equal to those of Parts.
        for (const RigPart& part : data_->Parts)
            sprites_.push_back(part.Kind == RigPartKind::Sprite ? render::SpriteLibrary::Get(part.Sprite)
                                                                : nullptr);
        for (std::size_t i = 0; i < data_->Parts.size(); ++i) drawOrder_.push_back(static_cast<int>(i));
        // Stable, so that equal orders keep part order: DrawOrder values 5, 0, 5 give the indices
        // 1, 0, 2.
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                         [&](int a, int b) { return data_->Parts[a].DrawOrder < data_->Parts[b].DrawOrder; });
    }
    RebuildTextParts();
}

void SkeletonAnimation::RebuildTextParts() {
    // A label may already be gone, in which case its handle yields null and there is nothing to
    // destroy.
    for (auto& handle : textParts_)
        if (Component* c = handle.Get()) SceneObject::Destroy(&c->Object());
    textParts_.assign(data_ ? data_->Parts.size() : 0, Handle<Component>());
    if (!data_) return;
    for (int i : drawOrder_) {
        const RigPart& part = data_->Parts[i];
        if (part.Kind != RigPartKind::Text) continue;
        SceneObject* child = SceneObject::Create(part.Name, &Object());
        auto* text = child->AddComponent<TextRenderer>();
        text->Text = part.Text;
        text->FontSize = part.Size.y;
        text->Wrap = false;
        textParts_[i] = text->GetHandle();
    }
    // Puts the new labels in the current pose at once instead of leaving them at their defaults
    // until the next late step.
    SyncTextParts();
}

// An index outside the parts gives a clear colour. Each call evaluates the whole pose, so its cost
// grows with the number of parts and timelines.
Color SkeletonAnimation::PartColor(int index) const {
    if (!data_ || index < 0 || static_cast<std::size_t>(index) >= data_->Parts.size()) return Color::Clear();
    const RigPart& part = data_->Parts[index];
    const std::vector<RigPartPose> pose = state_.Pose();
    const RigPartPose& p = pose[index];
    Color c = part.Tint * Color(p.Shade.r, p.Shade.g, p.Shade.b, p.Alpha);
    if (part.UsesSkeletonTint) c = c * tint_;
    return c;
}

// Copies pose, colour and sorting settings to the labels. A changed tint or SortingOrder therefore
// reaches text at the next sync, whereas Draw reads the tint directly.
void SkeletonAnimation::SyncTextParts() {
    if (!data_) return;
    const std::vector<RigPartPose> pose = state_.Pose();
    for (std::size_t i = 0; i < textParts_.size(); ++i) {
        auto* text = dynamic_cast<TextRenderer*>(textParts_[i].Get());
        if (!text) continue;
        const RigPart& part = data_->Parts[i];
        const RigPartPose& p = pose[i];
        Transform& t = text->GetTransform();
        t.SetLocalPosition(glm::vec3(p.Position, 0.0f));
        t.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, p.Rotation));
        t.SetLocalScale(glm::vec3(p.Scale, 1.0f));
        Color c = part.Tint * Color(p.Shade.r, p.Shade.g, p.Shade.b, p.Alpha);
        if (part.UsesSkeletonTint) c = c * tint_;
        text->TextColor = c;
        text->SortingOrder = SortingOrder;
        text->SortingGroup = SortingGroup;
        text->ScreenSpaceOverlay = ScreenSpaceOverlay;
        if (HasTargetCamera()) text->SetTargetCamera(TargetCamera());
        // Set on every sync, so a label that faded out is enabled again once its alpha rises above
        // zero.
        text->SetEnabled(c.a > 0.0f);
    }
}

void SkeletonAnimation::Advance(float dt) {
    // Must come before the sync: completion callbacks may set another animation, and the labels
    // then already show it.
    state_.Update(dt);
    SyncTextParts();
}

void SkeletonAnimation::OnLateFrame() {
    Advance(Time::DeltaTime());
}

void SkeletonAnimation::Draw(render::DrawContext& ctx) {
    if (!data_) return;
    const std::vector<RigPartPose> pose = state_.Pose();
    const glm::mat4 world = GetTransform().WorldMatrix();
    for (int i : drawOrder_) {
        const RigPart& part = data_->Parts[i];
        const Sprite* sprite = sprites_[i].get();
        if (part.Kind != RigPartKind::Sprite || !sprite) continue;
        const RigPartPose& p = pose[i];
        Color c = part.Tint * Color(p.Shade.r, p.Shade.g, p.Shade.b, p.Alpha);
        if (part.UsesSkeletonTint) c = c * tint_;
        // Invisible or flattened parts are skipped. A negative scale passes and mirrors the
        // sprite.
        if (c.a <= 0.0f || p.Scale.x == 0.0f || p.Scale.y == 0.0f) continue;
        // The part's size goes into the matrix (simple drawing at native size), so the renderer picks the
        // texture level that suits the size on screen.
        const glm::vec2 native(sprite->WorldWidth(), sprite->WorldHeight());
        // Guards the division by native below.
        if (native.x <= 0.0f || native.y <= 0.0f) continue;
        glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(p.Position, 0.0f));
        local = glm::rotate(local, glm::radians(p.Rotation), glm::vec3(0.0f, 0.0f, 1.0f));
        // Scale applies first, then rotation, then position. A native width of 1.5, a Size of 3
        // and a pose scale of 0.5 give a factor of 1, so the part is drawn 1.5 wide.
        local = glm::scale(local, glm::vec3(p.Scale * part.Size / native, 1.0f));
        render::SpriteDraw d;
        d.S = sprite;
        d.World = world * local;
        d.Tint = c;
        render::DrawSprite(ctx, d);
    }
}

}  // namespace lf
