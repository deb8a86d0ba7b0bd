#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
//
// Conventions: world units, y up, right-handed like the physics (2D in the x-y plane, z towards the
// viewer is unused by the game except for draw depth). Rotation is a quaternion; the Euler helpers take
// and give degrees applied z first, then x, then y (q = Ry * Rx * Rz), and give angles in [0, 360).
// World values are computed on demand from the parent chain; setting a world value converts it into the
// parent's space. Every change of a local value bumps Revision(), so a system (physics) can tell a moved
// object from an untouched one.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lf {

class SceneObject;

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }
    // The parent's transform, or nullptr for a root object.
    Transform* Parent() const;

    // ---- local (relative to the parent) ----
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalPosition(const glm::vec2& p) { SetLocalPosition(glm::vec3(p, localPosition_.z)); }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalEulerAngles() const;  // degrees, z then x then y, each in [0, 360)
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    void SetLocalScale(const glm::vec2& s) { SetLocalScale(glm::vec3(s, localScale_.z)); }

    // ---- world ----
    glm::mat4 LocalMatrix() const;  // T * R * S
    glm::mat4 WorldMatrix() const;  // parent world * local
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    void SetPosition(const glm::vec2& p) { SetPosition(glm::vec3(p, Position().z)); }
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // Product of the scales up the chain (exact without rotated non-uniform parents, approximate otherwise).
    glm::vec3 LossyScale() const;

    // ---- helpers ----
    glm::vec3 Right() const;  // world +x of this object
    glm::vec3 Up() const;     // world +y
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
    void Translate(const glm::vec3& delta, bool worldSpace = false);
    // Rotates by Euler degrees (z, x, y) about the object's own axes (or the world axes).
    void Rotate(const glm::vec3& degrees, bool worldSpace = false);

    std::uint64_t Revision() const { return revision_; }

    // Euler conversion used everywhere (degrees, q = Ry * Rx * Rz).
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

  private:
    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t revision_ = 0;
};

}  // namespace lf
