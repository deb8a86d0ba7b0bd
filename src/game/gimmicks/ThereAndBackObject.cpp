/*
 * Drives a body to and fro with a cosine velocity, using sumTime as the running phase. The path
 * follows from the velocity alone; no position is ever set here.
 */
#include "game/gimmicks/ThereAndBackObject.h"

#include <cmath>
#include <numbers>

#include "platform/app/Time.h"
#include "platform/physics/Rigidbody2D.h"

void ThereAndBackObject::OnFirstActivate() {
    auto* body = GetComponent<lf::physics::Rigidbody2D>();
    body_ = lf::Handle<lf::physics::Rigidbody2D>(body);
    if (body == nullptr) return;
    body->SetFreezeRotation(true);
    body->SetAngularVelocity(0.0f);
}

glm::vec2 ThereAndBackObject::CurrentVelocity() const {
    // The two 180s cancel, leaving pi x sumTime. At Speed 1 and InitPhase 0, one second gives
    // sumTime 0.5, an angle of pi/2 and velocity 0: the turning point.
    const float theta = InitPhase + sumTime * 180.0f * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(theta);
    return {DegreeOfVibrationX * c, DegreeOfVibrationY * c};
}

void ThereAndBackObject::OnFrame() {
    sumTime += lf::Time::DeltaTime() * Speed * 0.5f;
    if (auto* body = body_.Get()) body->SetVelocity(CurrentVelocity());
}
