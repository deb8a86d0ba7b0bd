/*
 * Keeps a scene object's physics settings and passes them to its Box2D body while that body
 * exists. OnCreate obtains a record from the physics world, but the record's Body can still be
 * null, so the code tests both pointers before touching Box2D. Setters for settings and velocities
 * store the value first and then update a live body, while forces and impulses are not stored.
 * Teleports write the scene transform, the body and the record's sync data together, whereas
 * MovePosition and MoveRotation leave a target in the record for the world to carry out. Degrees
 * are converted to Box2D's radians here.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/detail/World.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/SceneObject.h"

namespace lf::physics {
namespace {
bool Refuse(const Rigidbody2D& rb, const char* what) {
    lf::detail::EngineWarning(std::string("physics: ") + what + " of '" + rb.Object().Name() +
                              "' refused: not a finite number");
    return false;
}
// Returns true when the caller may go on; otherwise Refuse has already logged and the caller must
// return before storing anything.
bool Check(const Rigidbody2D& rb, float v, const char* what) {
    return std::isfinite(v) ? true : Refuse(rb, what);
}
bool Check(const Rigidbody2D& rb, glm::vec2 v, const char* what) {
    return detail::Finite(v) ? true : Refuse(rb, what);
}
}  // namespace

// Covers a component destroyed while it still holds a record. OnDestroy clears record_, so the
// removal is not repeated here. Find is checked for null because the world may not exist at this
// point.
Rigidbody2D::~Rigidbody2D() {
    if (record_)
        if (auto* w = detail::World::Find()) w->RemoveBody(record_);
}

void Rigidbody2D::OnCreate() {
    record_ = detail::World::Get().AddBody(this);
}

void Rigidbody2D::OnEnable() {
    if (record_ && record_->Body) record_->Body->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
    if (record_ && record_->Body) {
        // Wakes the neighbours so that sleeping bodies respond to the loss of this one. This must
        // come before SetEnabled(false), which destroys the body's contacts and so empties the
        // list being walked.
        for (b2ContactEdge* e = record_->Body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
        record_->Body->SetEnabled(false);
    }
}

void Rigidbody2D::OnDestroy() {
    if (record_)
        if (auto* w = detail::World::Find()) w->RemoveBody(record_);
    // From here on the setters only store their values, and the destructor finds nothing to
    // remove.
    record_ = nullptr;
}

void Rigidbody2D::SetBodyType(BodyType type) {
    type_ = type;
    if (record_ && record_->Body) {
        detail::World::Get().ApplyBodySettings(*record_);
        if (type != BodyType::Static) record_->Body->SetAwake(true);
    }
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (record_ && record_->Body) {
        record_->Body->SetFixedRotation(freeze);
        // Box2D's SetFixedRotation recomputes the mass from the fixtures, which would discard a
        // mass given through SetMass, so the mass is applied again afterwards.
        detail::World::Get().ApplyMass(*record_);
    }
}

void Rigidbody2D::SetUseAutoMass(bool automatic) {
    autoMass_ = automatic;
    if (record_ && record_->Body) detail::World::Get().ApplyMass(*record_);
}

// Reads the live body, not mass_: after SetMass(5) with no body yet, this still returns 0.
float Rigidbody2D::Mass() const {
    return record_ && record_->Body ? record_->Body->GetMass() : 0.0f;
}

void Rigidbody2D::SetMass(float mass) {
    if (!Check(*this, mass, "mass")) return;
    if (!(mass > 0.0f)) {
        lf::detail::EngineWarning("physics: mass of '" + Object().Name() + "' refused: not above 0");
        return;
    }
    // Stored even while automatic mass is on, so the value is ready when SetUseAutoMass(false) is
    // called.
    mass_ = mass;
    if (record_ && record_->Body) detail::World::Get().ApplyMass(*record_);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!Check(*this, scale, "gravity scale")) return;
    gravityScale_ = scale;
    if (record_ && record_->Body) record_->Body->SetGravityScale(scale);
}

void Rigidbody2D::SetLinearDamping(float damping) {
    if (!Check(*this, damping, "damping")) return;
    // Negative damping is clamped, not refused: -0.5 is stored as 0, and the body gets that
    // clamped value.
    linearDamping_ = std::max(0.0f, damping);
    if (record_ && record_->Body) record_->Body->SetLinearDamping(linearDamping_);
}

void Rigidbody2D::SetAngularDamping(float damping) {
    if (!Check(*this, damping, "damping")) return;
    angularDamping_ = std::max(0.0f, damping);
    if (record_ && record_->Body) record_->Body->SetAngularDamping(angularDamping_);
}

void Rigidbody2D::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (record_ && record_->Body) record_->Body->SetBullet(bullet);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    if (record_ && record_->Body) record_->Body->SetSleepingAllowed(allowed);
}

glm::vec2 Rigidbody2D::Velocity() const {
    if (record_ && record_->Body) {
        const b2Vec2 v = record_->Body->GetLinearVelocity();
        return {v.x, v.y};
    }
    // The last value given to SetVelocity; the simulation's own changes are read from the body
    // above and are not copied back here.
    return velocity_;
}

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
    if (!Check(*this, velocity, "velocity")) return;
    velocity_ = velocity;
    if (record_ && record_->Body) record_->Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::AngularVelocity() const {
    if (record_ && record_->Body) return glm::degrees(record_->Body->GetAngularVelocity());
    return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Check(*this, degreesPerSecond, "angular velocity")) return;
    // Storing 0 while frozen means that a speed requested during that time does not reappear once
    // rotation is unfrozen.
    angularVelocity_ = freezeRotation_ ? 0.0f : degreesPerSecond;
    // Box2D would keep turning a body of fixed rotation at a given angular velocity.
    if (record_ && record_->Body && !freezeRotation_)
        record_->Body->SetAngularVelocity(glm::radians(degreesPerSecond));
}

glm::vec2 Rigidbody2D::Position() const {
    if (record_ && record_->Body) {
        const b2Vec2 p = record_->Body->GetPosition();
        return {p.x, p.y};
    }
    return glm::vec2(Object().GetTransform().Position());
}

float Rigidbody2D::Rotation() const {
    if (record_ && record_->Body) return glm::degrees(record_->Body->GetAngle());
    // WorldPose fills all three outputs, but just the angle, in radians, is needed here.
    glm::vec2 p;
    float a;
    glm::mat2 rest;
    detail::WorldPose(Object(), p, a, rest);
    return glm::degrees(a);
}

void Rigidbody2D::SetPosition(glm::vec2 position) {
    if (!detail::ValidPosition(position)) {
        lf::detail::EngineWarning("physics: position of '" + Object().Name() +
                                  "' refused: not finite or too far out");
        return;
    }
    Transform& t = Object().GetTransform();
    // The object's depth survives: moving an object at z = 5 to (2, 3) puts it at (2, 3, 5).
    t.SetPosition(glm::vec3(position, t.Position().z));
    if (record_ && record_->Body) {
        record_->Body->SetTransform(b2Vec2(position.x, position.y), record_->Body->GetAngle());
        record_->Body->SetAwake(true);
        record_->SyncedPosition = position;
        // Taken after the transform has changed; an earlier signature would describe the pose
        // before the teleport.
        record_->Signature = detail::ChainSignature(Object());
    }
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!Check(*this, degrees, "rotation")) return;
    Transform& t = Object().GetTransform();
    // Must be read before the body is turned below, since Rotation() takes its answer from the
    // live body.
    const float current = Rotation();
    // Applies just the difference about the z axis, which keeps any tilt about the other axes.
    // Going from 30 to 90 degrees multiplies in a 60 degree turn.
    const glm::quat dz = glm::angleAxis(glm::radians(degrees - current), glm::vec3(0.0f, 0.0f, 1.0f));
    t.SetRotation(dz * t.Rotation());
    if (record_ && record_->Body) {
        const float a = glm::radians(degrees);
        record_->Body->SetTransform(record_->Body->GetPosition(), a);
        record_->Body->SetAwake(true);
        record_->SyncedAngle = a;
        record_->Signature = detail::ChainSignature(Object());
    }
}

void Rigidbody2D::MovePosition(glm::vec2 position) {
    if (!detail::ValidPosition(position)) {
        lf::detail::EngineWarning("physics: move of '" + Object().Name() +
                                  "' refused: not finite or too far out");
        return;
    }
    // Without a record the request is dropped, but a record whose body does not exist yet still
    // accepts it. A second call before the target is used replaces the first.
    if (!record_) return;
    record_->HasMove = true;
    record_->MoveTarget = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!Check(*this, degrees, "rotation")) return;
    if (!record_) return;
    // The nearest turn to the target, so that 350 -> 10 degrees turns by 20.
    const float current = Rotation();
    // The remainder lies between -180 and 180. For 350 to 10, -340 becomes 20 and the target is
    // 370 degrees, not 10, so it stays continuous with the body's unwrapped angle.
    float delta = std::remainder(degrees - current, 360.0f);
    record_->HasTurn = true;
    record_->TurnTarget = glm::radians(current + delta);
}

void Rigidbody2D::AddForce(glm::vec2 force) {
    if (!Check(*this, force, "force")) return;
    // The final true wakes a sleeping body, which would otherwise ignore the force. With no body
    // the force is lost.
    if (record_ && record_->Body) record_->Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

// Changes the velocity at once instead of over a step: an impulse of 6 on a dynamic body of mass 2
// adds 3 to its speed.
void Rigidbody2D::AddImpulse(glm::vec2 impulse) {
    if (!Check(*this, impulse, "impulse")) return;
    if (record_ && record_->Body)
        record_->Body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

void Rigidbody2D::AddTorque(float torque) {
    if (!Check(*this, torque, "torque")) return;
    if (record_ && record_->Body) record_->Body->ApplyTorque(torque, true);
}

bool Rigidbody2D::IsAwake() const {
    return record_ && record_->Body && record_->Body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (record_ && record_->Body) record_->Body->SetAwake(true);
}

bool Rigidbody2D::IsSimulated() const {
    return record_ && record_->Body && record_->Body->IsEnabled();
}

// Walks the body's fixture list on each call, so the cost grows with the number of shapes; without
// a body the result is 0.
int Rigidbody2D::ShapeCount() const {
    int n = 0;
    if (record_ && record_->Body)
        for (const b2Fixture* f = record_->Body->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

}  // namespace lf::physics
