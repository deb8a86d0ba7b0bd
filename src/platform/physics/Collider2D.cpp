/*
 * Connects the collider components to the physics world through a record that OnCreate obtains and
 * OnDestroy or the destructor gives back. Setters check a value, store it and mark the record
 * dirty; they never touch a Box2D fixture themselves. The BuildShapes overrides later turn the
 * stored values into shape descriptions in the body's frame, or refuse them with an error text.
 * Size limits are applied there and not in the setters, because they hold for the scaled shape.
 * Queries such as OverlapPoint read the fixtures now in the record, so a change made since the
 * last sync does not show in them yet.
 */
#include "platform/physics/Collider2D.h"

#include <cmath>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/World.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/SceneObject.h"

namespace lf::physics {
namespace {
bool FiniteOrLog(const Component& c, float v, const char* what) {
    if (std::isfinite(v)) return true;
    lf::detail::EngineWarning(std::string("physics: ") + what + " of '" + c.Object().Name() +
                              "' refused: not a finite number");
    return false;
}
// The && stops at the first bad component, so a vector with two bad numbers gives one log line.
bool FiniteOrLog(const Component& c, glm::vec2 v, const char* what) {
    return FiniteOrLog(c, v.x, what) && FiniteOrLog(c, v.y, what);
}
// The finite check has to come first, since positive infinity would pass the >= 0 test.
bool NonNegativeOrLog(const Component& c, float v, const char* what) {
    if (!FiniteOrLog(c, v, what)) return false;
    if (v >= 0.0f) return true;
    lf::detail::EngineWarning(std::string("physics: ") + what + " of '" + c.Object().Name() +
                              "' refused: below 0");
    return false;
}

// Rejects non-finite input before the size tests, because comparisons with NaN are false and would
// let it through. The limits apply to the diameter, so with MinSize 0.005 the smallest accepted
// radius is 0.0025.
bool CheckCircle(glm::vec2 center, float radius, std::string& error) {
    if (!detail::ValidPosition(center) || !std::isfinite(radius)) {
        error = "the circle is not made of finite numbers";
        return false;
    }
    if (radius * 2.0f < Collider2D::MinSize) {
        error = "the circle is smaller than the smallest accepted size";
        return false;
    }
    if (radius * 2.0f > Collider2D::MaxSize) {
        error = "the circle is larger than the largest accepted size";
        return false;
    }
    return true;
}

detail::ShapeDesc Circle(glm::vec2 center, float radius) {
    detail::ShapeDesc s;
    s.Type = detail::ShapeDesc::Kind::Circle;
    s.Center = center;
    s.Radius = radius;
    return s;
}

// An empty text from CheckPolygon means accepted. The shape is appended only after that, so a
// refusal leaves `out` as it was.
bool AddPolygon(const std::vector<glm::vec2>& vertices, std::vector<detail::ShapeDesc>& out,
                std::string& error) {
    error = detail::CheckPolygon(vertices, Collider2D::MinSize, Collider2D::MaxSize);
    if (!error.empty()) return false;
    out.push_back(detail::MakePolygon(vertices));
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------

Collider2D::~Collider2D() {
    // OnDestroy clears record_, so a collider that went through it is not removed a second time
    // here. This covers one deleted without that call.
    if (record_)
        if (auto* w = detail::World::Find()) w->RemoveCollider(record_);
}

void Collider2D::OnCreate() {
    record_ = detail::World::Get().AddCollider(this);
}

void Collider2D::OnEnable() {
    MarkChanged();
}

void Collider2D::OnDisable() {
    MarkChanged();
}

// The pointer is dropped even when no world is found, so later setters and queries see a collider
// without a record.
void Collider2D::OnDestroy() {
    if (record_)
        if (auto* w = detail::World::Find()) w->RemoveCollider(record_);
    record_ = nullptr;
}

// Before OnCreate and after OnDestroy there is no record; setters still store their value then,
// but have nothing to mark.
void Collider2D::MarkChanged() {
    if (record_) record_->Dirty = true;
}

void Collider2D::SetOffset(glm::vec2 offset) {
    if (!FiniteOrLog(*this, offset, "offset")) return;
    offset_ = offset;
    MarkChanged();
}

void Collider2D::SetFriction(float friction) {
    if (!NonNegativeOrLog(*this, friction, "friction")) return;
    friction_ = friction;
    MarkChanged();
}

void Collider2D::SetBounciness(float bounciness) {
    if (!NonNegativeOrLog(*this, bounciness, "bounciness")) return;
    bounciness_ = bounciness;
    MarkChanged();
}

void Collider2D::SetDensity(float density) {
    if (!NonNegativeOrLog(*this, density, "density")) return;
    density_ = density;
    MarkChanged();
}

void Collider2D::SetSensor(bool sensor) {
    sensor_ = sensor;
    MarkChanged();
}

// Null has several causes: no record, a record not attached to a body, or an attached record whose
// Owner is null.
Rigidbody2D* Collider2D::AttachedBody() const {
    return record_ && record_->Attached ? record_->Attached->Owner : nullptr;
}

bool Collider2D::HasShape() const {
    return record_ && !record_->Fixtures.empty();
}

// One collider can own several fixtures, as a capsule does, so a point inside any one of them
// counts. No sync is run first.
bool Collider2D::OverlapPoint(glm::vec2 point) const {
    if (!record_ || !detail::Finite(point)) return false;
    for (const b2Fixture* f : record_->Fixtures)
        if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------

void BoxCollider2D::SetSize(glm::vec2 size) {
    if (!FiniteOrLog(*this, size, "box size")) return;
    size_ = size;
    MarkChanged();
}

// Transforms the four corners instead of scaling the size, so rotation and uneven scale relative
// to the body are kept. A 1 by 1 box without offset starts from corners at -0.5 and 0.5 on each
// axis.
bool BoxCollider2D::BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                                std::string& error) const {
    const glm::vec2 h = size_ * 0.5f;
    const glm::vec2 o = Offset();
    const std::vector<glm::vec2> v{
        toBody.Apply(o + glm::vec2(-h.x, -h.y)), toBody.Apply(o + glm::vec2(h.x, -h.y)),
        toBody.Apply(o + glm::vec2(h.x, h.y)), toBody.Apply(o + glm::vec2(-h.x, h.y))};
    if (!AddPolygon(v, out, error)) {
        error = "box: " + error;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------

void CircleCollider2D::SetRadius(float radius) {
    if (!FiniteOrLog(*this, radius, "circle radius")) return;
    radius_ = radius;
    MarkChanged();
}

bool CircleCollider2D::BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                                   std::string& error) const {
    const glm::vec2 s = toBody.AxisScale();
    const glm::vec2 c = toBody.Apply(Offset());
    // A circle cannot become an ellipse, so uneven scale takes the larger axis: radius 0.5 under
    // scale (2, 3) gives 1.5. A negative radius counts by its magnitude.
    const float r = std::abs(radius_) * std::max(s.x, s.y);
    if (!CheckCircle(c, r, error)) {
        error = "circle: " + error;
        return false;
    }
    out.push_back(Circle(c, r));
    return true;
}

// ---------------------------------------------------------------------------------------------------------

std::string PolygonCollider2D::Validate(const std::vector<glm::vec2>& points) {
    // In the object's own space only count, numbers and shape can be judged; sizes are judged after
    // scaling, when the shape is built.
    return detail::CheckPolygon(points, 1e-6f, detail::MaxCoordinate);
}

// Validation runs before the move, so a refused list leaves the current points and shape in place.
// The caller learns the outcome from the result as well as from the log.
bool PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    const std::string error = Validate(points);
    if (!error.empty()) {
        lf::detail::EngineWarning("physics: polygon of '" + Object().Name() + "' refused: " + error);
        return false;
    }
    points_ = std::move(points);
    MarkChanged();
    return true;
}

bool PolygonCollider2D::BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                                    std::string& error) const {
    std::vector<glm::vec2> v;
    v.reserve(points_.size());
    // The offset is added in object space, before the transform, so it scales and turns with the
    // object: an offset of (1, 0) under scale 2 shifts the shape by 2 units.
    for (auto p : points_) v.push_back(toBody.Apply(p + Offset()));
    if (!AddPolygon(v, out, error)) {
        error = "polygon: " + error;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------

void CapsuleCollider2D::SetSize(glm::vec2 size) {
    if (!FiniteOrLog(*this, size, "capsule size")) return;
    size_ = size;
    MarkChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection direction) {
    direction_ = direction;
    MarkChanged();
}

// Works out width and height in body space, picks which is the length, then emits either one
// circle or a box with a circle at each end. For the default 0.5 by 1 vertical capsule at scale 1,
// r is 0.25 and half is 0.25: a 0.5 by 0.5 box with circle centres 0.25 above and below the
// middle, 1 unit long in total.
bool CapsuleCollider2D::BuildShapes(const detail::Affine2& toBody, std::vector<detail::ShapeDesc>& out,
                                    std::string& error) const {
    // The object's axes in body space: their lengths scale the size, their directions orient the parts.
    const glm::vec2 ax = toBody.L[0], ay = toBody.L[1];
    const float lx = glm::length(ax), ly = glm::length(ay);
    const glm::vec2 c = toBody.Apply(Offset());
    const float width = std::abs(size_.x) * lx, height = std::abs(size_.y) * ly;
    // Both axis lengths are divisors below, so a zero scale must stop here. Writing the test as
    // !(x > 0) also catches NaN.
    if (!detail::Finite(c) || !std::isfinite(width) || !std::isfinite(height) || !(lx > 0.0f) ||
        !(ly > 0.0f)) {
        error = "capsule: the size or scale is not usable";
        return false;
    }
    const bool vertical = direction_ == CapsuleDirection::Vertical;
    const glm::vec2 along = vertical ? ay / ly : ax / lx;  // the long axis
    const glm::vec2 across = vertical ? ax / lx : ay / ly;
    const float length = vertical ? height : width;
    const float thickness = vertical ? width : height;
    const float r = thickness * 0.5f;
    // Checking one end circle covers the thickness limits and the centre position for the whole
    // capsule; the length still needs its own upper limit.
    if (!CheckCircle(c, r, error)) {
        error = "capsule: " + error;
        return false;
    }
    if (length > MaxSize) {
        error = "capsule: larger than the largest accepted size";
        return false;
    }
    const float half = length * 0.5f - r;  // from the centre to each end circle's centre
    // half is zero or negative when the length does not exceed the thickness: a vertical 2 by 1
    // size gives r = 1 and half = -0.5. A middle box shorter than MinSize would be refused as a
    // polygon, so those capsules become one circle too.
    if (half * 2.0f < MinSize) {
        out.push_back(Circle(c, r));
        return true;
    }
    const std::vector<glm::vec2> box{c - along * half - across * r, c + along * half - across * r,
                                     c + along * half + across * r, c - along * half + across * r};
    // The box goes first because it is the only part that can still fail; the end circles share
    // the radius already checked, so no partial capsule is left in `out`.
    if (!AddPolygon(box, out, error)) {
        error = "capsule: " + error;
        return false;
    }
    out.push_back(Circle(c - along * half, r));
    out.push_back(Circle(c + along * half, r));
    return true;
}

}  // namespace lf::physics
