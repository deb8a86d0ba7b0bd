/*
 * Stores only local values and derives world values by recursing up the parent chain on each call.
 * World setters convert into the parent's space and end in the local setters, the only places that
 * bump the revision. Nothing is cached, so a parent's move shows in its children at once, but
 * their revisions stay the same.
 */
#include "platform/scene/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/SceneObject.h"

namespace lf {
namespace {
float Wrap360(float deg) {
    // fmod keeps the sign: 725 gives 5, while -90 stays -90 and is then raised to 270.
    float d = std::fmod(deg, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Rounding noise around 0 / 360 reads as 0.
    if (d >= 360.0f - 1e-4f || d < 1e-4f) d = 0.0f;
    return d;
}
}  // namespace

Transform* Transform::Parent() const {
    SceneObject* p = owner_.Parent();
    return p ? &p->GetTransform() : nullptr;
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // ToEuler is derived for exactly this product, so the two must change together.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz: m12 = -sin(x); m10 = cos(x) sin(z), m11 = cos(x) cos(z); m02 = sin(y) cos(x),
    // m22 = cos(y) cos(x). glm matrices are indexed [column][row].
    const glm::mat3 M = glm::mat3_cast(glm::normalize(q));
    auto m = [&](int r, int c) { return M[c][r]; };
    // Rounding can push the value slightly past 1, where asin would return NaN.
    const float sx = glm::clamp(-m(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // The limit lies at about 89.7 degrees of x. Beyond it cos(x) is nearly 0, and so are the
    // arguments of both atan2 calls.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m(0, 2), m(2, 2));
        z = std::atan2(m(1, 0), m(1, 1));
    } else {
        // Gimbal lock: only y +- z is defined; put it all in y.
        z = 0.0f;
        // With z at 0, m00 is cos(y) and m20 is -sin(y).
        y = std::atan2(-m(2, 0), m(0, 0));
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // asin gives x between -90 and 90, so the angles may differ from those put in: (120, 0, 0)
    // comes back as (60, 180, 180), the same rotation. An x of -30 reads as 330.
    return {Wrap360(d.x), Wrap360(d.y), Wrap360(d.z)};
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++revision_;
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalizing here stops rounding errors from building up over repeated rotations.
    localRotation_ = glm::normalize(q);
    ++revision_;
}
glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(FromEuler(degrees));
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++revision_;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::WorldMatrix() const {
    const Transform* p = Parent();
    return p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    const Transform* p = Parent();
    // The local position is a point in the parent's space, so the object's own rotation and scale
    // play no part. The w of 1 makes the parent's translation count.
    return p ? glm::vec3(p->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = Parent();
    // Under an unrotated parent at x = 10 with scale 2, a world x of 16 becomes a local x of 3.
    SetLocalPosition(p ? glm::vec3(glm::inverse(p->WorldMatrix()) * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? glm::normalize(p->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = Parent();
    // Undoes the product in Rotation(): with turns about one axis, a parent at 30 degrees and a
    // world angle of 90 leave 60 local.
    SetLocalRotation(p ? glm::inverse(p->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? p->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is turned by the object's rotation but not scaled: after a 90 degree turn
    // about z, (1, 0, 0) moves the object one unit along world +y.
    if (worldSpace)
        SetPosition(Position() + delta);
    else
        SetPosition(Position() + Rotation() * delta);
}

void Transform::Rotate(const glm::vec3& degrees, bool worldSpace) {
    // The side of the product picks the axes: r on the left turns about the world axes, r on the
    // right about the object's own. The second case needs no parent conversion.
    const glm::quat r = FromEuler(degrees);
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

}  // namespace lf
