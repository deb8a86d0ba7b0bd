/*
 * Forwards program-wide physics calls to two places: global settings, which exist without a world,
 * and the current world, if there is one. Gravity and layer changes are stored first and then
 * pushed to a live world, so they also hold when set before any world exists. Calls that need a
 * world do nothing or return an empty result without one.
 */
#include "platform/physics/Physics2D.h"

#include "platform/physics/detail/World.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/Tags.h"

namespace lf::physics {

unsigned Physics2D::DefaultRaycastLayers() {
    const int ignore = Layers::NameToLayer("Ignore Raycast");
    // An unknown name gives a negative index, which must not reach the shift. If the layer is 2,
    // the mask becomes 0xFFFFFFFB.
    return ignore < 0 ? AllLayers : AllLayers & ~(1u << ignore);
}

glm::vec2 Physics2D::Gravity() {
    return detail::GlobalSettings().Gravity;
}

void Physics2D::SetGravity(glm::vec2 gravity) {
    if (!detail::Finite(gravity)) {
        lf::detail::EngineWarning("physics: gravity refused: not a finite number");
        return;
    }
    detail::GlobalSettings().Gravity = gravity;
    if (auto* w = detail::World::Find()) w->SetGravity(gravity);
}

// Each matrix row is a bit mask in which a set bit means the two layers collide. Both rows are
// written to keep it symmetric: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. The
// range check guards both the row index and the shift.
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        lf::detail::EngineWarning("physics: layer collision between " + std::to_string(a) + " and " +
                                  std::to_string(b) + " ignored: layers are 0..31");
        return;
    }
    auto& m = detail::GlobalSettings().Collides;
    auto set = [&](int i, int j) {
        if (ignore)
            m[static_cast<std::size_t>(i)] &= ~(1u << j);
        else
            m[static_cast<std::size_t>(i)] |= 1u << j;
    };
    set(a, b);
    set(b, a);
    // The matrix is only data, so a live world is told to filter its existing shapes again.
    if (auto* w = detail::World::Find()) w->RefilterAll();
}

// Inverts the stored bit, since the matrix records who collides. Layers outside 0..31 read as not
// ignored.
bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !((detail::GlobalSettings().Collides[static_cast<std::size_t>(a)] >> b) & 1u);
}

// Both names are resolved before anything changes, so one unknown name leaves the matrix
// untouched.
bool Physics2D::IgnoreLayerCollision(std::string_view a, std::string_view b, bool ignore) {
    const int la = Layers::NameToLayer(a), lb = Layers::NameToLayer(b);
    if (la < 0 || lb < 0) {
        lf::detail::EngineWarning("physics: layer collision between '" + std::string(a) + "' and '" +
                                  std::string(b) + "' ignored: unknown layer");
        return false;
    }
    IgnoreLayerCollision(la, lb, ignore);
    return true;
}

void Physics2D::ResetLayerCollisions() {
    detail::GlobalSettings().Collides.fill(0xFFFFFFFFu);
    if (auto* w = detail::World::Find()) w->RefilterAll();
}

// Only the global setting changes here; the live world gets no call, unlike with gravity or the
// layer matrix.
void Physics2D::SetQueriesHitSensors(bool hit) {
    detail::GlobalSettings().HitSensors = hit;
}

void Physics2D::SetQueriesStartInColliders(bool report) {
    detail::GlobalSettings().StartInColliders = report;
}

std::optional<RaycastHit2D> Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                               unsigned layerMask) {
    auto* w = detail::World::Find();
    if (!w) return std::nullopt;
    return w->Raycast(origin, direction, distance, layerMask);
}

void Physics2D::SetIndexedPairLookup(bool on) {
    detail::GlobalSettings().IndexedPairs = on;
}

bool Physics2D::IndexedPairLookup() {
    return detail::GlobalSettings().IndexedPairs;
}

void Physics2D::SyncNow() {
    if (auto* w = detail::World::Find()) w->Sync();
}

// Returns 0 when there is no world.
std::uint64_t Physics2D::StateHash() {
    auto* w = detail::World::Find();
    return w ? w->StateHash() : 0;
}

PhysicsStats Physics2D::Stats() {
    auto* w = detail::World::Find();
    return w ? w->Stats() : PhysicsStats{};
}

}  // namespace lf::physics
