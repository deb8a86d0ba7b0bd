/*
 * Keeps a hinge's settings and its record in the physics world, without making the Box2D joint
 * itself. OnCreate obtains the record, changes mark it dirty for the world to act on, and
 * OnDestroy or the destructor gives it back.
 */
#include "platform/physics/HingeJoint2D.h"

#include <cmath>

#include "platform/physics/detail/World.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/SceneObject.h"

namespace lf::physics {

HingeJoint2D::~HingeJoint2D() {
    if (record_)
        if (auto* w = detail::World::Find()) w->RemoveJoint(record_);
}

void HingeJoint2D::OnCreate() {
    record_ = detail::World::Get().AddJoint(this);
}

void HingeJoint2D::OnEnable() {
    MarkChanged();
}

void HingeJoint2D::OnDisable() {
    MarkChanged();
}

// Clearing record_ keeps the destructor from removing the same joint record again.
void HingeJoint2D::OnDestroy() {
    if (record_)
        if (auto* w = detail::World::Find()) w->RemoveJoint(record_);
    record_ = nullptr;
}

void HingeJoint2D::MarkChanged() {
    if (record_) record_->Dirty = true;
}

void HingeJoint2D::SetAnchor(glm::vec2 anchor) {
    if (!detail::Finite(anchor)) {
        lf::detail::EngineWarning("physics: hinge anchor of '" + Object().Name() + "' refused: not finite");
        return;
    }
    anchor_ = anchor;
    MarkChanged();
}

// Both angles are checked and stored together, so lower never exceeds upper: (45, -30) is refused
// and the old pair stays, while equal angles are accepted. This does not switch the limits on;
// SetUseLimits does.
void HingeJoint2D::SetLimits(float lowerDegrees, float upperDegrees) {
    if (!std::isfinite(lowerDegrees) || !std::isfinite(upperDegrees) || lowerDegrees > upperDegrees) {
        lf::detail::EngineWarning("physics: hinge limits of '" + Object().Name() +
                                  "' refused: not finite, or lower above upper");
        return;
    }
    lower_ = lowerDegrees;
    upper_ = upperDegrees;
    MarkChanged();
}

void HingeJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    MarkChanged();
}

// Marking a change leaves the joint pointer alone, so a hinge that was connected still reports
// true right after a setter.
bool HingeJoint2D::IsConnected() const {
    return record_ && record_->Joint;
}

}  // namespace lf::physics
