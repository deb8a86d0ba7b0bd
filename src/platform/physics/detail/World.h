#pragma once
// Engine-internal: the Box2D world of the loaded scene and the bookkeeping between scene components and
// Box2D bodies and fixtures. Only src/platform/physics includes this header.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/app/FrameSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/detail/Geometry.h"

namespace lf::physics {
class Rigidbody2D;
class Collider2D;
class ConveyorSurface2D;
class HingeJoint2D;
}  // namespace lf::physics

namespace lf::physics::detail {

class ContactPairIndex;

struct BodyRecord {
    Rigidbody2D* Owner = nullptr;
    b2Body* Body = nullptr;
    std::uint64_t Signature = 0;  // transform chain signature at the last sync
    glm::vec2 SyncedPosition{0.0f};
    float SyncedAngle = 0.0f;  // radians
    glm::mat2 Scale{1.0f};     // object world linear part in the body frame (scale, mirror)
    bool Enabled = true;
    // MovePosition / MoveRotation targets for the next step, and the velocities they replace.
    bool HasMove = false, HasTurn = false;
    glm::vec2 MoveTarget{0.0f};
    float TurnTarget = 0.0f;  // radians
    b2Vec2 SavedVelocity{0.0f, 0.0f};
    float SavedAngularVelocity = 0.0f;
};

struct ColliderRecord {
    Collider2D* Owner = nullptr;
    std::uint64_t Serial = 0;        // creation order
    BodyRecord* Attached = nullptr;  // body the fixtures are on (nullptr: own static body)
    b2Body* StaticBody = nullptr;    // own static body when not attached
    std::vector<b2Fixture*> Fixtures;
    b2Body* BuiltOn = nullptr;    // body the fixtures were built on (nullptr: none built)
    bool Built = false;           // an attempt was made with the current geometry and attachment
    Affine2 Geometry;             // object space → body space used for the fixtures
    std::uint64_t Signature = 0;  // static bodies: transform chain signature
    glm::vec2 StaticPosition{0.0f};
    float StaticAngle = 0.0f;
    int Layer = 0;
    // What the last full sync of an attached collider saw (see World::SyncCollider's fast path): the
    // transform chain from its object up to the body's, the body's scale, and the world's body version.
    std::uint64_t RelativeKey = 0;
    glm::mat2 AttachedScale{1.0f};
    std::uint64_t AttachedVersion = 0;
    bool Sensor = false;
    bool Dirty = true;
    bool Removed = false;
    ConveyorSurface2D* Conveyor = nullptr;
};

struct JointRecord {
    HingeJoint2D* Owner = nullptr;
    b2Joint* Joint = nullptr;
    b2Body* On = nullptr;  // the body the joint holds
    bool Dirty = true;
};

struct PendingContact {
    Handle<Collider2D> A, B;
    Handle<SceneObject> BodyObjectA, BodyObjectB;  // objects of the bodies (empty: static world)
    std::array<glm::vec2, 2> Points{};
    int PointCount = 0;
    glm::vec2 Normal{0.0f};  // from A to B
};

class World final : public app::FrameSystem, b2ContactListener, b2ContactFilter {
  public:
    World();
    ~World() override;

    // The world of the loaded scene (created on first use, adding its frame system).
    static World& Get();
    // The world if one exists, else nullptr (never creates one).
    static World* Find();

    int Order() const override { return -100; }
    void OnFixedStep(float dt) override;
    void OnAfterFixedStep() override;
    void OnSceneUnloading() override;

    BodyRecord* AddBody(Rigidbody2D* body);
    void RemoveBody(BodyRecord* record);
    ColliderRecord* AddCollider(Collider2D* collider);
    void RemoveCollider(ColliderRecord* record);
    void RefreshConveyors() { conveyorsDirty_ = true; }
    JointRecord* AddJoint(HingeJoint2D* joint);
    void RemoveJoint(JointRecord* record);
    void RefilterAll();

    // Applies every pending change (bodies, shapes, teleports). Safe outside the Box2D step only.
    void Sync();
    void Step(float dt);

    std::optional<RaycastHit2D> Raycast(glm::vec2 origin, glm::vec2 direction, float distance, unsigned mask);
    std::uint64_t StateHash() const;
    PhysicsStats Stats() const;

    b2World& Box2D() { return *world_; }
    // The indexed contact-pair lookup of this world (nullptr: Box2D's own lookup).
    const ContactPairIndex* PairIndex() const { return pairIndex_.get(); }
    void SetGravity(glm::vec2 g) { world_->SetGravity({g.x, g.y}); }

    // Applies the stored settings of a body component to its Box2D body.
    void ApplyBodySettings(BodyRecord& record);
    void ApplyMass(BodyRecord& record);

  private:
    void Reset();
    void SyncBody(BodyRecord& r);
    void SyncCollider(ColliderRecord& r);
    void DestroyFixtures(ColliderRecord& r);
    void WriteTransforms();
    void BeginMoves(float dt);
    void EndMoves();
    void WakeConveyorContacts();
    void ResolveConveyors();
    BodyRecord* FindBodyFor(const Collider2D& collider, Affine2& relative) const;
    void DetachFrom(b2Body* body);
    void SyncJoint(JointRecord& r);
    std::vector<std::unique_ptr<JointRecord>> joints_;
    b2Body* ground_ = nullptr;  // the static world's anchor for hinges
    std::unordered_map<const SceneObject*, BodyRecord*> bodyByObject_;

    // b2ContactListener / b2ContactFilter
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactPairIndex> pairIndex_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<PendingContact> pending_;
    // Touching fixture contacts per pair of colliders: a collider pair begins once, when the first of its
    // fixture pairs (a capsule has three fixtures) starts touching.
    std::unordered_map<std::uint64_t, int> touching_;
    std::vector<PendingContact> delivering_;
    std::minstd_rand random_{12345u};
    std::uint64_t nextSerial_ = 1;
    // Changes whenever a body is added, removed or goes away: which body a collider belongs to may change.
    std::uint64_t bodiesVersion_ = 1;
    std::uint64_t steps_ = 0;
    std::uint64_t mismatches_ = 0;
    int refusalsLogged_ = 0;
    std::uint64_t conveyorAsA_ = 0, conveyorAsB_ = 0;
    double lastStepMs_ = 0.0, maxStepMs_ = 0.0;
    bool conveyorsDirty_ = true;
    bool inStep_ = false;
};

// Settings of the program that every world reads (they survive scene loads).
struct Settings {
    glm::vec2 Gravity{0.0f, -9.81f};
    std::array<std::uint32_t, 32> Collides{};  // bit j of row i: layers i and j collide
    bool HitSensors = true;
    bool StartInColliders = true;
    bool IndexedPairs = true;
    Settings() { Collides.fill(0xFFFFFFFFu); }
};
Settings& GlobalSettings();

// Signature of an object's transform chain (ids and revisions up to the root): changes whenever the
// object or one of its parents is moved, scaled, rotated or re-parented.
std::uint64_t ChainSignature(const SceneObject& object);
// World position, z angle (radians) and the remaining linear part of an object's world matrix.
void WorldPose(const SceneObject& object, glm::vec2& position, float& angle, glm::mat2& rest);

}  // namespace lf::physics::detail
