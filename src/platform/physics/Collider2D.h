#pragma once
// Base of the 2D collision shapes (box, circle, polygon, capsule) on a scene object.
//
// Contract:
//   - A collider belongs to the nearest Rigidbody2D on its object or up its parents; without one it is
//     part of the static world (positioned at its object). Removing the body leaves it static in place.
//   - The shape follows its object's world scale (and its position and rotation relative to the body):
//     a change is picked up at the next physics sync point and rebuilds the shape.
//   - A disabled collider (component disabled, or its object inactive) takes no part in collisions,
//     contacts or ray casts.
//   - Its physics layer is its object's layer (SceneObject::Layer); see Physics2D for the collision matrix.
//   - Geometry that the physics cannot take (non-finite numbers, sizes below MinSize or above MaxSize,
//     non-convex or degenerate polygons) is refused with one log line; the collider then has no shape
//     until it is given a valid one.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace lf::physics {

class Rigidbody2D;

namespace detail {
struct ColliderRecord;
struct ShapeDesc;
struct Affine2;
class World;
}  // namespace detail

class Collider2D : public Component {
  public:
    // Smallest and largest accepted extent of a shape along any axis, in world units (after scaling).
    static constexpr float MinSize = 0.005f;
    static constexpr float MaxSize = 1000.0f;

    ~Collider2D() override;

    glm::vec2 Offset() const { return offset_; }
    void SetOffset(glm::vec2 offset);
    float Friction() const { return friction_; }
    void SetFriction(float friction);  // >= 0, default 0.4
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);  // >= 0, default 0
    float Density() const { return density_; }
    void SetDensity(float density);  // >= 0, default 1 (mass per square unit)
    // A sensor reports contacts (without points) but does not collide.
    bool IsSensor() const { return sensor_; }
    void SetSensor(bool sensor);

    // The body this collider is attached to now (nullptr: static world, or not yet synced).
    Rigidbody2D* AttachedBody() const;
    // True when the shape is in the physics world now (enabled, valid and synced).
    bool HasShape() const;
    // The last refusal of this collider's geometry, or "" when the geometry is accepted.
    const std::string& GeometryError() const { return error_; }
    // True when the world point lies inside the shape (false without a shape).
    bool OverlapPoint(glm::vec2 point) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    // Marks the shape for rebuilding at the next sync point (derived setters call it).
    void MarkChanged();
    // Appends the shapes of this collider, in the body's frame given by `toBody` (object space → body
    // space, scale included). Returns false with `error` set when the geometry is refused.
    virtual bool BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                             std::string& error) const = 0;

  private:
    friend class detail::World;
    detail::ColliderRecord* record_ = nullptr;
    glm::vec2 offset_{0.0f};
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    float density_ = 1.0f;
    bool sensor_ = false;
    std::string error_;
};

}  // namespace lf::physics
