/*
 * Moves a hook through an endless cycle of two straight runs and two half turns. Init sets the end
 * points and the clock, then OnFrame passes the scaled phase time to Lerp or Rotate, which each
 * move the hook and, when done, choose the next phase and restart the clock. Both go through Place
 * and SetBodyRotation, which use the physics body when it is simulated and fall back to direct
 * placement otherwise.
 */
#include "game/gimmicks/HookObject.h"

#include <cmath>

#include "platform/app/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Transform.h"

namespace {

float SceneNow() {
    return static_cast<float>(lf::Time::SceneTime());
}

}  // namespace

// A body being destroyed counts as absent, so callers then move the object itself.
lf::physics::Rigidbody2D* HookObject::Body() {
    auto* body = GetComponent<lf::physics::Rigidbody2D>();
    return body != nullptr && !body->IsDestroying() ? body : nullptr;
}

void HookObject::Place(glm::vec3 position) {
    auto* body = Body();
    if (body != nullptr && body->IsSimulated()) {
        body->MovePosition(glm::vec2(position));
        return;
    }
    GetTransform().SetPosition(position);
}

void HookObject::SetBodyRotation(float degrees) {
    auto* body = Body();
    if (body != nullptr && body->IsSimulated()) {
        body->MoveRotation(degrees);
        return;
    }
    if (body != nullptr) {
        body->SetRotation(degrees);
        return;
    }
    // No body: turn the object about the world z axis to the same angle.
    lf::Transform& t = GetTransform();
    // The current angle is read from where the object's x axis points in the world. Turning by the
    // difference, applied in front of the present rotation, keeps a mirrored hook mirrored.
    const glm::vec3 x = t.Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float current = glm::degrees(std::atan2(x.y, x.x));
    t.SetRotation(glm::angleAxis(glm::radians(degrees - current), glm::vec3(0.0f, 0.0f, 1.0f)) *
                  t.Rotation());
}

void HookObject::Init(float speed, float angle, glm::vec3 start, glm::vec3 returnPoint) {
    Speed = speed;
    CurrentRotate = angle - 90.0f;
    StartPoint = start;
    ReturnPoint = returnPoint;
    StartTime = SceneNow();
    if (Speed < 0.0f) {
        lf::Transform& t = GetTransform();
        t.SetLocalEulerAngles(t.LocalEulerAngles() + glm::vec3(0.0f, 180.0f, 0.0f));
        // Phase times use |Speed|, so this swap is what makes a negative speed run the other way.
        std::swap(StartPoint, ReturnPoint);
    }
    GetTransform().SetPosition(StartPoint);
}

void HookObject::OnFrame() {
    const float elapsed = (SceneNow() - StartTime) * std::fabs(Speed);
    switch (CurrentPhase) {
        case Phase::Lerp1:
            Lerp(elapsed, Phase::Rotate1, StartPoint, ReturnPoint);
            break;
        case Phase::Rotate1:
            Rotate(elapsed, Phase::Lerp2);
            break;
        case Phase::Lerp2:
            Lerp(elapsed, Phase::Rotate2, ReturnPoint, StartPoint);
            break;
        case Phase::Rotate2:
            Rotate(elapsed, Phase::Lerp1);
            break;
        default:
            break;
    }
}

void HookObject::Lerp(float elapsed, Phase next, glm::vec3 from, glm::vec3 to) {
    const glm::vec3 span = StartPoint - ReturnPoint;
    // For ends 4 apart this is 16 x 0.25 = 4; at Speed 2 elapsed grows by 2 per second, so the run
    // takes 2 seconds.
    const float d = glm::dot(span, span) * 0.25f;
    if (elapsed > d) {
        Place(to);
        CurrentPhase = next;
        // Time beyond the end of the phase is dropped; the next phase starts from zero.
        StartTime = SceneNow();
        return;
    }
    // d > 0 here unless elapsed is negative or NaN; a zero-length run stays at its start.
    const float f = d > 0.0f ? elapsed / d : 0.0f;
    Place(from + (to - from) * f);
}

void HookObject::Rotate(float elapsed, Phase next) {
    // elapsed already contains |Speed|, so Speed counts twice here and its sign gives the
    // direction. At Speed 2, after 0.25 s, elapsed is 0.5 and a is 180.
    const float a = elapsed * 180.0f * Speed;
    if (std::fabs(a) >= 180.0f) {
        // Wraps the angle into -180..180 so it does not grow with each cycle: 90 + 180 = 270
        // becomes -90.
        const float turned = std::remainder(CurrentRotate + 180.0f, 360.0f);
        SetBodyRotation(turned);
        CurrentPhase = next;
        CurrentRotate = turned;
        StartTime = SceneNow();
        return;
    }
    SetBodyRotation(CurrentRotate + a);
}
