/*
 * Advances a scale animation by frame time and removes itself at the end.
 */
#include "ui/widgets/EaseBackInOut.h"

#include "platform/app/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Easing.h"

void EaseBackInOut::OnCreate() {
    GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void EaseBackInOut::OnFrame() {
    UpdateTime += lf::Time::DeltaTime() * Speed;
    // With 0.25 s frames UpdateTime goes 0.4, 0.9, 1.4, so the last scale applied is the curve's
    // at 0.9.
    if (UpdateTime >= 1.0f) {
        lf::Component::Destroy(this);
        return;
    }
    float s = lf::ui::Evaluate(lf::ui::Ease::InOutBack, UpdateTime);
    GetTransform().SetLocalScale(glm::vec3(s, s, s));
}
