#pragma once
// A 2D physics body on a scene object. The colliders on its object and on its descendants (down to the next
// object with a body of its own) are its shapes; without a body, colliders belong to the static world.
//
// Contract:
//   - The body is created in the physics world at the next physics sync point (before the next fixed step,
//     or before a ray cast) at its object's world position and z rotation; until then the setters below
//     are stored and applied on creation.
//   - After every world step the positions and rotations of dynamic and kinematic bodies are written to
//     their objects' transforms (rotation about the world z axis; other axes of the rotation are kept).
//   - Moving a body's object (or one of its parents) by code teleports the body at the next sync point.
//   - Destroying this component (or calling Destroy on it) removes the body at the next sync point, before
//     any further step; its colliders stay in place as part of the static world.
//   - Disabling the component (or deactivating its object) takes the body and its shapes out of the
//     simulation until it is enabled again.
//   - Angles are in degrees, angular velocities in degrees per second; positions in world units, y up.
//   - Non-finite values are refused with a log line and leave the body unchanged.
#include <glm/glm.hpp>

#include "platform/physics/BodyType.h"
#include "platform/scene/Component.h"

namespace lf::physics {

namespace detail {
struct BodyRecord;
class World;
}  // namespace detail

class Rigidbody2D : public Component {
  public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    BodyType GetBodyType() const { return type_; }
    // Switches at once (dynamic bodies wake up; a body made static stops).
    void SetBodyType(BodyType type);

    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // Automatic mass (the default): the mass follows from the shapes' areas and densities. Otherwise the
    // body has the mass given by SetMass, with the centre of mass still taken from the shapes.
    bool UseAutoMass() const { return autoMass_; }
    void SetUseAutoMass(bool automatic);
    // The current mass (0 for static and kinematic bodies, and before the body exists).
    float Mass() const;
    // Mass used without automatic mass (> 0).
    void SetMass(float mass);

    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float LinearDamping() const { return linearDamping_; }
    void SetLinearDamping(float damping);
    float AngularDamping() const { return angularDamping_; }
    void SetAngularDamping(float damping);
    // Continuous collision against other dynamic bodies too (against static ones it is always on).
    bool IsBullet() const { return bullet_; }
    void SetBullet(bool bullet);
    bool SleepingAllowed() const { return sleepingAllowed_; }
    void SetSleepingAllowed(bool allowed);

    glm::vec2 Velocity() const;
    void SetVelocity(glm::vec2 velocity);
    float AngularVelocity() const;  // degrees per second, counter-clockwise positive
    // Ignored (0) while the rotation is frozen.
    void SetAngularVelocity(float degreesPerSecond);

    // World position and z rotation of the body (of the object before the body exists).
    glm::vec2 Position() const;
    float Rotation() const;
    // Teleport the body and its object.
    void SetPosition(glm::vec2 position);
    void SetRotation(float degrees);

    // Moves the body to `position` (turns it to `degrees`) during the next fixed step by giving it, for that
    // step only, the velocity that gets it there: unlike a teleport, a kinematic body moved this way carries
    // and pushes what it touches. The body's own velocity is restored after the step.
    void MovePosition(glm::vec2 position);
    void MoveRotation(float degrees);

    void AddForce(glm::vec2 force);
    void AddImpulse(glm::vec2 impulse);
    void AddTorque(float torque);

    bool IsAwake() const;
    void WakeUp();

    // True once the body exists in the physics world.
    bool IsSimulated() const;
    // Number of enabled shapes (fixtures) attached to the body now.
    int ShapeCount() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class detail::World;
    detail::BodyRecord* record_ = nullptr;
    BodyType type_ = BodyType::Dynamic;
    bool freezeRotation_ = false;
    bool autoMass_ = true;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float linearDamping_ = 0.0f;
    float angularDamping_ = 0.05f;
    bool bullet_ = false;
    bool sleepingAllowed_ = true;
    glm::vec2 velocity_{0.0f};      // applied on creation
    float angularVelocity_ = 0.0f;  // degrees per second, applied on creation
};

}  // namespace lf::physics
