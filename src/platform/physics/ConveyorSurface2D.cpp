/*
 * Stores the settings of a conveyor and tells the physics world when the set of conveyors may have
 * changed. Enabling, disabling and destroying each ask the world to refresh its conveyors, while
 * the setters only store accepted values and request no refresh. A refused value is logged and the
 * previous one stays.
 */
#include "platform/physics/ConveyorSurface2D.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/World.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/SceneObject.h"

namespace lf::physics {
namespace {
bool FiniteOrLog(const ConveyorSurface2D& c, float v, const char* what) {
    if (std::isfinite(v)) return true;
    lf::detail::EngineWarning(std::string("physics: conveyor ") + what + " of '" + c.Object().Name() +
                              "' refused: not a finite number");
    return false;
}
}  // namespace

void ConveyorSurface2D::SetSpeed(float speed) {
    if (FiniteOrLog(*this, speed, "speed")) speed_ = speed;
}

void ConveyorSurface2D::SetSpeedVariation(float variation) {
    if (FiniteOrLog(*this, variation, "speed variation")) speedVariation_ = variation;
}

void ConveyorSurface2D::SetForceScale(float scale) {
    // Clamping alone would let NaN through, so the finite check comes first. A scale of 1.7 is
    // stored as 1, and -0.2 as 0.
    if (FiniteOrLog(*this, scale, "force scale")) forceScale_ = std::clamp(scale, 0.0f, 1.0f);
}

void ConveyorSurface2D::OnEnable() {
    detail::World::Get().RefreshConveyors();
}

void ConveyorSurface2D::OnDisable() {
    if (auto* w = detail::World::Find()) w->RefreshConveyors();
}

void ConveyorSurface2D::OnDestroy() {
    if (auto* w = detail::World::Find()) w->RefreshConveyors();
}

}  // namespace lf::physics
