/*
 * Keeps a body static and polls each frame for the signal that releases it. The signal comes from
 * a replaceable source shared by all instances, or else from the stage service.
 */
#include "game/gimmicks/GravityObject.h"

#include "platform/physics/Rigidbody2D.h"
#include "services/SVC.h"
#include "services/StageService.h"

namespace {

std::function<bool()>& DrawnSource() {
    static std::function<bool()> source;
    return source;
}

}  // namespace

bool GravityObject::IsDrawn() {
    // An installed source decides alone: its false is final and the stage service is not asked.
    if (const auto& source = DrawnSource()) return source();
    StageService* stage = SVC::Registered().Stage;
    return stage != nullptr && stage->IsDrawn;
}

void GravityObject::SetDrawnSource(std::function<bool()> source) {
    DrawnSource() = std::move(source);
}

void GravityObject::OnFirstActivate() {
    auto* body = GetComponent<lf::physics::Rigidbody2D>();
    Body = lf::Handle<lf::physics::Rigidbody2D>(body);
    if (body != nullptr) body->SetBodyType(lf::physics::BodyType::Static);
}

void GravityObject::OnFrame() {
    auto* body = Body.Get();
    if (body == nullptr || body->IsDestroying()) return;
    // After the release this returns early, so the signal is no longer polled.
    if (body->GetBodyType() != lf::physics::BodyType::Static) return;
    if (IsDrawn()) body->SetBodyType(lf::physics::BodyType::Dynamic);
}
