#pragma once
// The 2D physics world of the loaded scene: settings, the layer collision matrix, ray casts and figures.
//
// One world exists per scene: it is created with the first body or collider and re-created on every scene
// load (objects kept across loads are rebuilt in the new world), so replays start from the same state.
// y is up, gravity defaults to (0, -9.81), units are world units. The world steps once per fixed step
// (0.02 s of scaled time; none while the time scale is 0), after the components' OnFixedStep:
//   1. sync: bodies and shapes created, changed or removed since the last step are applied, objects
//      moved by code teleport their bodies, shapes follow scale changes;
//   2. the Box2D step (contacts that begin are buffered, conveyor surfaces drive touching bodies);
//   3. dynamic and kinematic bodies write their poses to their objects' transforms;
//   4. after the step (FrameSystem::OnAfterFixedStep), every buffered contact-begin is delivered with
//      Component::OnContactBegin to the components of both colliders' objects (and of their bodies'
//      objects when those differ). Handlers may destroy objects and bodies, change types or shapes:
//      nothing of that reaches the world before the next sync.
// The layer collision matrix is a setting of the program (it survives scene loads); all layers collide
// with all layers by default.
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
}

namespace lf::physics {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
    glm::vec2 Point{0.0f};   // world point of the hit
    glm::vec2 Normal{0.0f};  // surface normal at the hit (facing the ray)
    float Fraction = 0.0f;   // 0..1 along the cast distance
    float Distance = 0.0f;   // from the origin
    Handle<Collider2D> Collider;
    Handle<SceneObject> Object;  // the collider's object
    Handle<Rigidbody2D> Body;    // its body, empty for the static world
};

struct PhysicsStats {
    int Bodies = 0;    // Box2D bodies (own static bodies of body-less colliders included)
    int Fixtures = 0;  // Box2D fixtures
    int Contacts = 0;  // Box2D contacts (overlapping pairs)
    std::uint64_t Steps = 0;
    double LastStepMs = 0.0;             // the last world step (sync + Box2D step + transform write)
    double MaxStepMs = 0.0;              // worst step since the world was created
    bool IndexedPairLookup = false;      // this world uses the indexed contact-pair lookup
    std::uint64_t IndexedPairCalls = 0;  // pair reports the indexed lookup answered in this world
    std::uint64_t IndexMismatches = 0;   // times the index disagreed with the world (then rebuilt)
    std::uint64_t ConveyorAsA = 0;       // conveyor contacts solved with the surface as fixture A
    std::uint64_t ConveyorAsB = 0;       // ... as fixture B
};

class Physics2D {
  public:
    static constexpr unsigned AllLayers = 0xFFFFFFFFu;
    // Every layer except one named "Ignore Raycast", when such a layer is registered.
    static unsigned DefaultRaycastLayers();

    static glm::vec2 Gravity();
    static void SetGravity(glm::vec2 gravity);

    // Layer collision matrix (layers 0..31, symmetric). Bad indices are logged and ignored.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The same by layer names (Layers::Register); false when a name is unknown.
    static bool IgnoreLayerCollision(std::string_view layerA, std::string_view layerB, bool ignore = true);
    // Back to "everything collides".
    static void ResetLayerCollisions();

    // Ray queries see sensors (default true) and report a shape that contains the origin at fraction 0
    // (default true).
    static void SetQueriesHitSensors(bool hit);
    static void SetQueriesStartInColliders(bool report);

    // The first shape hit by the ray from `origin` along `direction` (need not be normalised) within
    // `distance`, among enabled shapes on layers in `layerMask`. Nothing for a zero or non-finite
    // direction, a negative or non-finite distance, or no hit. Applies pending changes first.
    static std::optional<RaycastHit2D> Raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                               unsigned layerMask = DefaultRaycastLayers());

    // Use the program's contact manager in worlds created from now on (default on): the indexed
    // contact-pair lookup, a broad-phase margin sized for the board and a time-of-impact pass bounded for
    // drawn lines (platform/physics/detail/ContactPairIndex.h). Off gives Box2D's own manager throughout,
    // which walks a body's whole contact list for every new pair.
    static void SetIndexedPairLookup(bool on);
    static bool IndexedPairLookup();

    // Applies pending changes now (normally done before each step and each ray cast).
    static void SyncNow();
    // A hash of every body's position, angle and velocity bits, in creation order (determinism checks).
    static std::uint64_t StateHash();
    static PhysicsStats Stats();
};

}  // namespace lf::physics
