/*
 * Keeps one Box2D world in step with the scene. Components register records for bodies, colliders
 * and hinges; Sync turns those records into Box2D bodies, fixtures and joints, Step advances the
 * world, and WriteTransforms copies the resulting poses back to the scene. Signatures built from
 * transform ids and revisions tell Sync what changed, and the pose last exchanged with Box2D
 * separates scene edits from the simulation's own writes. Fixtures point back to their
 * ColliderRecord through user data, so a record has to outlive its fixtures. Contact callbacks run
 * inside the step and queue what they see; OnAfterFixedStep hands it to the scene objects once the
 * step is over.
 */
#include "platform/physics/detail/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "platform/app/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ConveyorSurface2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/ContactPairIndex.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/SceneObject.h"

namespace lf::physics::detail {
namespace {

// The world constructed last; its destructor clears the pointer only if it still points at that
// world.
World* g_world = nullptr;

// Solver passes per step, handed to b2World::Step. More passes cost time and make stacks stiffer,
// and a change to either number alters the motion of existing scenes.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Sign of a surface's speed when the surface is fixture B of a contact (see PreSolve).
constexpr float kConveyorSignAsB = 1.0f;
// Refusals 1 to 20 after a Reset are logged one by one, the 21st logs the closing notice, and
// later ones are silent.
constexpr int kMaxRefusalLogs = 20;
// Poses closer than this are the same (float noise of reading back what was written).
constexpr float kPoseEpsilon = 1e-6f;

// Static leaves the switch and shares the final return, so a value outside the enum also becomes a
// static body.
b2BodyType ToBox2D(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            break;
    }
    return b2_staticBody;
}

// Reads the record address that SyncCollider stored in the fixture. Records are held by
// unique_ptr, so growth of the colliders_ vector does not move them and the address stays good
// until the record is erased.
ColliderRecord* RecordOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderRecord*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Drops z. The matrix is indexed as [column][row], so columns 0 and 1 give the images of the x and
// y axes and column 3 gives the translation.
Affine2 ToAffine(const glm::mat4& m) {
    Affine2 a;
    a.L = glm::mat2(m[0][0], m[0][1], m[1][0], m[1][1]);
    a.T = glm::vec2(m[3][0], m[3][1]);
    return a;
}

// Column-major: (c, s) is the image of the x axis, so a positive angle turns counter-clockwise.
glm::mat2 Rotation2(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return glm::mat2(c, s, -s, c);
}

// The result depends on the order of the values, so the same ids in another parent order give
// another hash. Unsigned overflow wraps and is intended.
void Mix(std::uint64_t& h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

// Takes the exact bits, so 0.0 and -0.0 differ; memcpy avoids reading a float through an integer
// pointer.
std::uint64_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Wakes the bodies in contact with `body` (only those touching `fixture` when given): Box2D leaves a
// sleeping body where it is when the shape under it goes away or changes.
void WakeTouching(b2Body* body, const b2Fixture* fixture = nullptr) {
    // The list also holds contacts whose broad-phase boxes overlap without the shapes touching, so
    // near neighbours wake too. Call this before the body or fixture is destroyed or disabled,
    // because its contacts go with it.
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        if (fixture && e->contact->GetFixtureA() != fixture && e->contact->GetFixtureB() != fixture) continue;
        e->other->SetAwake(true);
    }
}

}  // namespace

// One instance for the whole process. Reset reads Gravity and IndexedPairs when it builds a world,
// while the collision matrix and the ray cast flags are read at each use.
Settings& GlobalSettings() {
    static Settings s;
    return s;
}

// Covers the object and all its ancestors, so moving or replacing a parent changes the value too.
// A new value means that something may have moved, not that the pose differs, so callers compare
// poses afterwards.
std::uint64_t ChainSignature(const SceneObject& object) {
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        Mix(h, o->Id());
        Mix(h, o->GetTransform().Revision());
    }
    return h;
}

// Splits the world matrix into position, angle and the part a Box2D body cannot hold (scale,
// shear, mirroring). With a 90 degree turn and scale (2, 3), x is (0, 2) and y is (-3, 0); the
// angle is 90 degrees and rest comes out as the diagonal 2, 3.
void WorldPose(const SceneObject& object, glm::vec2& position, float& angle, glm::mat2& rest) {
    const glm::mat4 m = object.GetTransform().WorldMatrix();
    position = glm::vec2(m[3][0], m[3][1]);
    const glm::vec2 x(m[0][0], m[0][1]);
    const glm::vec2 y(m[1][0], m[1][1]);
    // The angle comes from the image of the x axis. If that axis is scaled to nothing, the y axis
    // serves, being (-sin, cos) for a pure rotation; if both have vanished the angle is 0.
    if (glm::dot(x, x) > 1e-12f)
        angle = std::atan2(x.y, x.x);
    else if (glm::dot(y, y) > 1e-12f)
        angle = std::atan2(-y.x, y.y);
    else
        angle = 0.0f;
    if (!std::isfinite(angle)) angle = 0.0f;
    // A mirror in x ends up in both parts: x = (-1, 0) and y = (0, 1) give a half turn and a rest
    // that maps y to (0, -1).
    rest = Rotation2(-angle) * glm::mat2(x, y);
}

// ---------------------------------------------------------------------------------------------------------

World::World() {
    g_world = this;
    Reset();
}

// Components can outlive the world, so their record_ pointers are cleared before the records are
// freed. Bodies, fixtures and joints are not destroyed singly, since they go with world_.
World::~World() {
    for (auto& b : bodies_) {
        b->Body = nullptr;
        if (b->Owner) b->Owner->record_ = nullptr;
    }
    for (auto& c : colliders_) {
        c->Fixtures.clear();
        c->StaticBody = nullptr;
        if (c->Owner) c->Owner->record_ = nullptr;
    }
    for (auto& j : joints_) {
        j->Joint = nullptr;
        if (j->Owner) j->Owner->record_ = nullptr;
    }
    // The index was built on the contact manager inside world_, so it has to go first.
    pairIndex_.reset();
    world_.reset();
    if (g_world == this) g_world = nullptr;
}

World& World::Get() {
    if (g_world) return *g_world;
    // The constructor sets g_world, and FrameSystems has to keep the shared_ptr, or the return
    // below would dereference null.
    app::FrameSystems::Add(std::make_shared<World>(), app::SystemScope::App);
    return *g_world;
}

// Creates nothing, unlike Get, and returns null when there is no world.
World* World::Find() {
    return g_world;
}

// Throws away the Box2D world but keeps the records, with their Box2D pointers cleared. The next
// Sync finds records without bodies, fixtures or joints and builds them again from the scene.
void World::Reset() {
    for (auto& b : bodies_) b->Body = nullptr;
    for (auto& c : colliders_) {
        c->Fixtures.clear();
        c->StaticBody = nullptr;
        c->BuiltOn = nullptr;
        c->Attached = nullptr;
        c->Built = false;
        c->Dirty = true;
    }
    for (auto& j : joints_) {
        j->Joint = nullptr;
        j->On = nullptr;
        j->Dirty = true;
    }
    pending_.clear();
    // The new world starts without contacts. A count left from the old one would make BeginContact
    // take the first touch of a pair for a repeated one and drop it.
    touching_.clear();
    pairIndex_.reset();
    world_.reset();
    const Settings& s = GlobalSettings();
    world_ = std::make_unique<b2World>(b2Vec2(s.Gravity.x, s.Gravity.y));
    world_->SetContactListener(this);
    world_->SetContactFilter(this);
    {
        // An empty static body at the origin that serves as the fixed side of the hinges; Stats
        // leaves it out of the body count.
        b2BodyDef ground;
        ground_ = world_->CreateBody(&ground);
    }
    if (s.IndexedPairs) {
        if (ContactPairIndex::LibraryVersionSupported()) {
            pairIndex_ = std::make_unique<ContactPairIndex>(
                const_cast<b2ContactManager&>(world_->GetContactManager()));
        } else {
            // Static, so the warning appears once per process however often Reset runs.
            static bool logged = false;
            if (!logged)
                lf::detail::EngineWarning(
                    "physics: Box2D is not the shared 2.4.1 library; using its own contact-pair lookup");
            logged = true;
        }
    }
    // A fixed seed makes the random part of conveyor speeds start from the same sequence after
    // each Reset.
    random_.seed(12345u);
    steps_ = 0;
    mismatches_ = conveyorAsA_ = conveyorAsB_ = 0;
    refusalsLogged_ = 0;
    lastStepMs_ = maxStepMs_ = 0.0;
    conveyorsDirty_ = true;
}

void World::OnSceneUnloading() {
    Reset();
}

// ---------------------------------------------------------------------------------------------------------
// records

BodyRecord* World::AddBody(Rigidbody2D* body) {
    // Makes only the record; the b2Body is created by the next Sync. The record sits on the heap
    // because its address goes into bodyByObject_ and into Box2D user data.
    auto r = std::make_unique<BodyRecord>();
    r->Owner = body;
    BodyRecord* raw = r.get();
    bodies_.push_back(std::move(r));
    // Switches off the shortcut in SyncCollider, so that colliders search their ancestors again:
    // the new body may be nearer than the one they are attached to.
    ++bodiesVersion_;
    const SceneObject* o = &body->Object();
    if (bodyByObject_.count(o))
        lf::detail::EngineWarning("physics: object '" + o->Name() +
                                  "' has a second Rigidbody2D; the first one keeps its shapes");
    else
        bodyByObject_[o] = raw;
    return raw;
}

// Has to run before DestroyBody, which frees the body's fixtures and joints as well. Clearing the
// pointers here prevents a second destroy, and Built = false makes SyncCollider build the shapes
// elsewhere.
void World::DetachFrom(b2Body* body) {
    // Box2D destroys a body's joints with it.
    for (auto& j : joints_)
        if (j->On == body) {
            j->Joint = nullptr;
            j->On = nullptr;
            j->Dirty = true;
        }
    for (auto& c : colliders_) {
        if (c->BuiltOn == body) {
            c->Fixtures.clear();
            c->BuiltOn = nullptr;
            c->Built = false;
        }
        // Tested apart from BuiltOn, because a collider whose shapes were refused is attached to
        // the body without having fixtures on it.
        if (c->Attached && c->Attached->Body == body) c->Attached = nullptr;
    }
}

void World::RemoveBody(BodyRecord* record) {
    if (!record) return;
    ++bodiesVersion_;
    if (record->Body) {
        DetachFrom(record->Body);
        // Comes before DestroyBody, because the contact list it walks disappears with the body.
        WakeTouching(record->Body);
        world_->DestroyBody(record->Body);
        record->Body = nullptr;
    }
    // DetachFrom matches by b2Body and does not run for a record that never got one, so pointers
    // to the record itself are cleared here before it is freed.
    for (auto& c : colliders_)
        if (c->Attached == record) c->Attached = nullptr;
    // Searches by record, not by object, so removing the second body of an object leaves the entry
    // of the first alone.
    for (auto it = bodyByObject_.begin(); it != bodyByObject_.end(); ++it)
        if (it->second == record) {
            bodyByObject_.erase(it);
            break;
        }
    // A second body on the same object takes over.
    if (record->Owner) {
        const SceneObject* o = &record->Owner->Object();
        for (auto& b : bodies_)
            if (b.get() != record && b->Owner && &b->Owner->Object() == o && !bodyByObject_.count(o))
                bodyByObject_[o] = b.get();
    }
    // Frees the record, so it has to stay the last use of it.
    for (auto it = bodies_.begin(); it != bodies_.end(); ++it)
        if (it->get() == record) {
            bodies_.erase(it);
            break;
        }
}

ColliderRecord* World::AddCollider(Collider2D* collider) {
    auto r = std::make_unique<ColliderRecord>();
    r->Owner = collider;
    // A rising creation number. It forms the pair key in PairOf and settles ties in ray and point
    // queries, so results do not hang on the order in which Box2D reports fixtures.
    r->Serial = nextSerial_++;
    ColliderRecord* raw = r.get();
    colliders_.push_back(std::move(r));
    conveyorsDirty_ = true;
    return raw;
}

JointRecord* World::AddJoint(HingeJoint2D* joint) {
    auto r = std::make_unique<JointRecord>();
    r->Owner = joint;
    JointRecord* raw = r.get();
    joints_.push_back(std::move(r));
    return raw;
}

void World::RemoveJoint(JointRecord* record) {
    if (!record) return;
    // DetachFrom nulls Joint when Box2D has already destroyed it along with its body, so it is not
    // destroyed twice.
    if (record->Joint) world_->DestroyJoint(record->Joint);
    for (auto it = joints_.begin(); it != joints_.end(); ++it)
        if (it->get() == record) {
            joints_.erase(it);
            break;
        }
}

// Needs the bodies synced first. A hinge uses the body on its own object, not one on an ancestor;
// it is removed when either side stops being active, and made again when marked dirty or when the
// b2Body was replaced.
void World::SyncJoint(JointRecord& r) {
    HingeJoint2D& h = *r.Owner;
    auto it = bodyByObject_.find(&h.Object());
    BodyRecord* body = it != bodyByObject_.end() ? it->second : nullptr;
    const bool live = h.IsActiveAndEnabled() && body && body->Body && body->Owner &&
                      !body->Owner->IsDestroying() && body->Owner->IsActiveAndEnabled();
    // The test of live comes first and shields body->Body, since body may be null when live is
    // false.
    if (r.Joint && (!live || r.Dirty || r.On != body->Body)) {
        world_->DestroyJoint(r.Joint);
        r.Joint = nullptr;
        r.On = nullptr;
    }
    if (!live || r.Joint) return;
    // Read only when the joint is created, so moving the object later does not move the anchor of
    // an existing hinge.
    const glm::vec2 anchor = glm::vec2(h.Object().GetTransform().TransformPoint(glm::vec3(h.anchor_, 0.0f)));
    // Joint stays null, so the next Sync tries again.
    if (!ValidPosition(anchor)) return;
    b2RevoluteJointDef def;
    // Initialize stores the body's present angle as the reference, so the limits count from the
    // pose at creation. Limits of -30 and 30 on a body standing at 90 degrees allow 60 to 120.
    def.Initialize(ground_, body->Body, b2Vec2(anchor.x, anchor.y));
    def.enableLimit = h.useLimits_;
    def.lowerAngle = glm::radians(h.lower_);
    def.upperAngle = glm::radians(h.upper_);
    r.Joint = world_->CreateJoint(&def);
    r.On = body->Body;
    r.Dirty = false;
}

void World::DestroyFixtures(ColliderRecord& r) {
    for (b2Fixture* f : r.Fixtures) {
        WakeTouching(f->GetBody(), f);
        f->GetBody()->DestroyFixture(f);
    }
    r.Fixtures.clear();
    r.BuiltOn = nullptr;
    r.Built = false;
}

void World::RemoveCollider(ColliderRecord* record) {
    if (!record) return;
    // The record must still exist here: Box2D calls EndContact for touching contacts of a
    // destroyed fixture, and that reads the record through the user data.
    DestroyFixtures(*record);
    if (record->StaticBody) world_->DestroyBody(record->StaticBody);
    record->StaticBody = nullptr;
    for (auto it = colliders_.begin(); it != colliders_.end(); ++it)
        if (it->get() == record) {
            colliders_.erase(it);
            break;
        }
}

// Refilter marks existing contacts for a new ShouldCollide test and touches the broad-phase
// proxies, so pairs that were refused before can be found in the next step. Needed after the
// collision matrix changes.
void World::RefilterAll() {
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// ---------------------------------------------------------------------------------------------------------
// sync

void World::ApplyBodySettings(BodyRecord& r) {
    // SyncBody reads these settings only when it creates the body, so changes to a live one have
    // to come through here. Without a body nothing is lost, because creation reads the same
    // fields.
    if (!r.Body || !r.Owner) return;
    const Rigidbody2D& rb = *r.Owner;
    const b2BodyType t = ToBox2D(rb.type_);
    if (r.Body->GetType() != t) r.Body->SetType(t);
    r.Body->SetFixedRotation(rb.freezeRotation_);
    r.Body->SetBullet(rb.bullet_);
    r.Body->SetGravityScale(rb.gravityScale_);
    r.Body->SetLinearDamping(rb.linearDamping_);
    r.Body->SetAngularDamping(rb.angularDamping_);
    r.Body->SetSleepingAllowed(rb.sleepingAllowed_);
    // Comes last, because a change of type or of fixed rotation makes Box2D recompute the mass
    // from the fixtures, which would undo a mass set by hand.
    ApplyMass(r);
}

void World::ApplyMass(BodyRecord& r) {
    if (!r.Body || !r.Owner) return;
    // Starts from the mass the densities give, so that repeated calls do not scale an earlier
    // override.
    r.Body->ResetMassData();
    if (r.Body->GetType() != b2_dynamicBody || r.Owner->autoMass_) return;
    b2MassData md;
    r.Body->GetMassData(&md);
    const float target = r.Owner->mass_;
    // If the fixtures give mass 2 and inertia 0.5 and the target is 6, the inertia becomes 1.5.
    if (md.mass > 0.0f) {
        // Keep the shape of the inertia, scaled to the given mass (I is about the body origin).
        md.I *= target / md.mass;
    } else {
        md.I = target * 0.1f;
    }
    md.mass = target;
    r.Body->SetMassData(&md);
}

// Creates the body, or carries scene edits to it, and then matches its enabled state. Running this
// for all bodies before the colliders matters, because SyncCollider reads Body and Scale.
void World::SyncBody(BodyRecord& r) {
    Rigidbody2D& rb = *r.Owner;
    if (rb.IsDestroying()) {
        ++bodiesVersion_;
        if (r.Body) {
            DetachFrom(r.Body);
            WakeTouching(r.Body);
            world_->DestroyBody(r.Body);
            r.Body = nullptr;
        }
        return;
    }
    const SceneObject& obj = rb.Object();
    const std::uint64_t sig = ChainSignature(obj);
    if (!r.Body) {
        glm::vec2 p;
        float a;
        glm::mat2 rest;
        WorldPose(obj, p, a, rest);
        if (!ValidPosition(p) || !Finite(a)) {
            // Creation is tried again on each Sync; the stored signature keeps the warning from
            // repeating until a transform in the chain changes.
            if (r.Signature != sig)
                lf::detail::EngineWarning("physics: body of '" + obj.Name() +
                                          "' is not created: its position is not finite or too far out");
            r.Signature = sig;
            return;
        }
        b2BodyDef def;
        def.type = ToBox2D(rb.type_);
        def.position.Set(p.x, p.y);
        def.angle = a;
        def.fixedRotation = rb.freezeRotation_;
        def.bullet = rb.bullet_;
        def.gravityScale = rb.gravityScale_;
        def.linearDamping = rb.linearDamping_;
        def.angularDamping = rb.angularDamping_;
        def.allowSleep = rb.sleepingAllowed_;
        def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
        def.angularVelocity = rb.freezeRotation_ ? 0.0f : glm::radians(rb.angularVelocity_);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
        r.Body = world_->CreateBody(&def);
        // Records the pose both sides now agree on, so that neither WriteTransforms nor the next
        // Sync takes it for a movement.
        r.SyncedPosition = p;
        r.SyncedAngle = a;
        r.Scale = rest;
        r.Signature = sig;
        r.Enabled = true;
    } else if (sig != r.Signature) {
        glm::vec2 p;
        float a;
        glm::mat2 rest;
        WorldPose(obj, p, a, rest);
        // Stored even if the pose is refused or unchanged: SyncCollider compares it with
        // AttachedScale and reshapes the fixtures when it differs.
        r.Scale = rest;
        r.Signature = sig;
        if (glm::length(p - r.SyncedPosition) > kPoseEpsilon || std::abs(a - r.SyncedAngle) > kPoseEpsilon) {
            if (!ValidPosition(p) || !Finite(a)) {
                lf::detail::EngineWarning("physics: '" + obj.Name() +
                                          "' was moved to a position that is not finite or too far out; its "
                                          "body stays where it was");
            } else {
                r.Body->SetTransform(b2Vec2(p.x, p.y), a);
                r.Body->SetAwake(true);
                // The contact list still describes the old place, so this wakes whatever was
                // resting on the body before it moved.
                WakeTouching(r.Body);
                r.SyncedPosition = p;
                r.SyncedAngle = a;
            }
        }
    }
    const bool enabled = rb.IsActiveAndEnabled();
    if (enabled != r.Body->IsEnabled()) {
        // Disabling destroys the body's contacts, so the neighbours have to be woken first.
        if (!enabled) WakeTouching(r.Body);
        r.Body->SetEnabled(enabled);
    }
}

namespace {
// Signature of the transforms between a collider's object and the object of its body (ids and revisions of
// the objects from `object` up to, not including, `bodyObject`); 0 when `bodyObject` is not an ancestor.
std::uint64_t RelativeChainKey(const SceneObject& object, const SceneObject* bodyObject) {
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        // 0 is reserved for "not an ancestor", so a hash that happens to be 0 is returned as 1.
        if (o == bodyObject) return h == 0 ? 1 : h;
        Mix(h, o->Id());
        Mix(h, o->GetTransform().Revision());
    }
    return 0;
}
}  // namespace

// Climbs from the collider's object to the nearest object with a usable body and gathers the
// transform relative to it. A collider at (1, 0) under a parent at (2, 0) under the body gets the
// offset (3, 0). The body object's own matrix is not included, since its pose and scale are kept
// in the BodyRecord. With no body found, relative is left untouched.
BodyRecord* World::FindBodyFor(const Collider2D& collider, Affine2& relative) const {
    glm::mat4 rel(1.0f);
    for (const SceneObject* o = &collider.Object(); o; o = o->Parent()) {
        auto it = bodyByObject_.find(o);
        if (it != bodyByObject_.end() && it->second->Owner && !it->second->Owner->IsDestroying()) {
            relative = ToAffine(rel);
            return it->second;
        }
        // The parent goes on the left, because points pass through the child's matrix first.
        rel = o->GetTransform().LocalMatrix() * rel;
    }
    return nullptr;
}

// Picks the b2Body the shapes belong on (that of the nearest Rigidbody2D, or a static body of the
// collider's own), works out the geometry in that body's space, and then leaves the fixtures
// alone, reshapes them in place or builds them anew.
void World::SyncCollider(ColliderRecord& r) {
    Collider2D& c = *r.Owner;
    SceneObject& obj = c.Object();
    const bool live = c.IsActiveAndEnabled();
    if (!live) {
        if (!r.Fixtures.empty() || r.Built) DestroyFixtures(r);
        if (r.StaticBody) {
            world_->DestroyBody(r.StaticBody);
            r.StaticBody = nullptr;
        }
        r.Attached = nullptr;
        return;
    }
    // A shape on a body whose own transforms, body and body scale are as at its last full sync, and that
    // nothing marked for rebuilding, has nothing to do (a drawn line's hundred boxes, every step and before
    // every ray cast).
    if (!r.Dirty && r.Built && r.Attached && r.BuiltOn && r.Attached->Body == r.BuiltOn &&
        r.AttachedVersion == bodiesVersion_ && r.Layer == obj.Layer() && r.Attached->Owner &&
        r.AttachedScale == r.Attached->Scale &&
        r.RelativeKey == RelativeChainKey(obj, &r.Attached->Owner->Object()))
        return;
    Affine2 rel;
    BodyRecord* body = FindBodyFor(c, rel);
    if (body && body->Owner) {
        r.RelativeKey = RelativeChainKey(obj, &body->Owner->Object());
        r.AttachedScale = body->Scale;
        r.AttachedVersion = bodiesVersion_;
    }
    Affine2 geometry;
    b2Body* target = nullptr;
    if (body) {
        // The collider has gained a Rigidbody2D above it, so its own static body is no longer
        // needed.
        if (r.StaticBody) {
            DestroyFixtures(r);
            world_->DestroyBody(r.StaticBody);
            r.StaticBody = nullptr;
        }
        // A b2Body holds only position and angle, so the body's scale is worked into the vertices.
        // Under a body scaled by 2, a child offset of (1, 0) becomes (2, 0).
        geometry = Affine2{body->Scale, glm::vec2(0.0f)} * rel;
        target = body->Body;  // nullptr while the body cannot be created
    } else {
        const std::uint64_t sig = ChainSignature(obj);
        if (!r.StaticBody || sig != r.Signature) {
            glm::vec2 p;
            float a;
            glm::mat2 rest;
            WorldPose(obj, p, a, rest);
            r.Signature = sig;
            if (!ValidPosition(p) || !Finite(a)) {
                if (r.StaticBody || !r.Built)
                    lf::detail::EngineWarning("physics: shape of '" + obj.Name() +
                                              "' is left out: its position is not finite or too far out");
                DestroyFixtures(r);
                if (r.StaticBody) world_->DestroyBody(r.StaticBody);
                r.StaticBody = nullptr;
                // Marks the refusal as dealt with: with no StaticBody the pose is tested on each
                // Sync, and this flag silences the warning after the first time.
                r.Built = true;
                r.Attached = nullptr;
                return;
            }
            if (!r.StaticBody) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position.Set(p.x, p.y);
                def.angle = a;
                r.StaticBody = world_->CreateBody(&def);
                r.Built = false;
            } else if (glm::length(p - r.StaticPosition) > kPoseEpsilon ||
                       std::abs(a - r.StaticAngle) > kPoseEpsilon) {
                r.StaticBody->SetTransform(b2Vec2(p.x, p.y), a);
                WakeTouching(r.StaticBody);
            }
            r.StaticPosition = p;
            r.StaticAngle = a;
            geometry = Affine2{rest, glm::vec2(0.0f)};
        } else {
            geometry = r.Geometry;
        }
        target = r.StaticBody;
    }
    r.Attached = body;

    // BuiltOn and target are both null while the body cannot be created, so such a collider is not
    // rebuilt on each Sync; it is built once the body exists.
    const bool rebuild = r.Dirty || !r.Built || r.BuiltOn != target || !NearlyEqual(geometry, r.Geometry);
    if (obj.Layer() != r.Layer) {
        r.Layer = obj.Layer();
        // The layer decides in ShouldCollide, so existing contacts have to be tested again even if
        // the shapes stay.
        for (b2Fixture* f : r.Fixtures) f->Refilter();
    }
    if (!rebuild) return;

    // Only the geometry changed (a scale or a relative pose): reshape the fixtures in place, so that the
    // contacts persist (no new contact-begin for a shape that merely grows or shrinks).
    if (!r.Dirty && r.Built && target && r.BuiltOn == target && !r.Fixtures.empty()) {
        std::vector<ShapeDesc> shapes;
        std::string error;
        // Shapes are edited in place only if their number and kinds match the fixtures one for
        // one, since a fixture cannot change its shape type. If that or BuildShapes fails, the
        // full rebuild below takes over and reports the error.
        bool same = c.BuildShapes(geometry, shapes, error) && shapes.size() == r.Fixtures.size();
        for (std::size_t i = 0; same && i < shapes.size(); ++i)
            same = (shapes[i].Type == ShapeDesc::Kind::Circle) ==
                   (r.Fixtures[i]->GetType() == b2Shape::e_circle);
        if (same) {
            for (std::size_t i = 0; i < shapes.size(); ++i) {
                const ShapeDesc& sd = shapes[i];
                b2Shape* shape = r.Fixtures[i]->GetShape();
                if (sd.Type == ShapeDesc::Kind::Circle) {
                    auto* circle = static_cast<b2CircleShape*>(shape);
                    circle->m_p.Set(sd.Center.x, sd.Center.y);
                    circle->m_radius = sd.Radius;
                } else {
                    b2Vec2 v[b2_maxPolygonVertices];
                    for (int k = 0; k < sd.Count; ++k) v[k].Set(sd.Vertices[k].x, sd.Vertices[k].y);
                    static_cast<b2PolygonShape*>(shape)->Set(v, sd.Count);
                }
            }
            // Refresh the broad-phase boxes now (a body that does not move would keep the old ones).
            target->SetTransform(target->GetPosition(), target->GetAngle());
            if (target->GetType() != b2_staticBody) target->SetAwake(true);
            WakeTouching(target);
            r.Geometry = geometry;
            // Mass follows from density and area, and editing a shape directly does not make Box2D
            // recompute it.
            if (body) ApplyMass(*body);
            return;
        }
    }

    // Destroying the fixtures ends their contacts, so shapes that still touch after the rebuild
    // report a new contact begin.
    DestroyFixtures(r);
    r.Dirty = false;
    r.Geometry = geometry;
    r.Built = true;
    r.Sensor = c.sensor_;
    if (!target) return;

    std::vector<ShapeDesc> shapes;
    std::string error;
    if (!c.BuildShapes(geometry, shapes, error)) {
        // A refused collider keeps BuiltOn null and is therefore tried on each Sync. Comparing
        // with the last error stops the same message from being logged every time.
        if (error != c.error_) {
            // A drawn line of refused segments would log a line per segment: the first few are enough.
            if (refusalsLogged_ < kMaxRefusalLogs)
                lf::detail::EngineWarning("physics: shape of '" + obj.Name() + "' is refused: " + error);
            else if (refusalsLogged_ == kMaxRefusalLogs)
                lf::detail::EngineWarning("physics: further refused shapes in this scene are not logged");
            ++refusalsLogged_;
        }
        c.error_ = error;
        if (body) ApplyMass(*body);
        return;
    }
    c.error_.clear();
    r.BuiltOn = target;
    for (const ShapeDesc& s : shapes) {
        b2FixtureDef def;
        // These locals may go out of scope after the loop body, because CreateFixture copies the
        // shape.
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (s.Type == ShapeDesc::Kind::Circle) {
            circle.m_p.Set(s.Center.x, s.Center.y);
            circle.m_radius = s.Radius;
            def.shape = &circle;
        } else {
            b2Vec2 v[b2_maxPolygonVertices];
            for (int i = 0; i < s.Count; ++i) v[i].Set(s.Vertices[i].x, s.Vertices[i].y);
            polygon.Set(v, s.Count);
            def.shape = &polygon;
        }
        def.friction = c.friction_;
        def.restitution = c.bounciness_;
        def.density = c.density_;
        def.isSensor = c.sensor_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
        r.Fixtures.push_back(target->CreateFixture(&def));
    }
    // Box2D recomputes the mass from densities as fixtures come and go, so a mass set by hand is
    // put back once all of them exist.
    if (body) ApplyMass(*body);
}

// Caches the active ConveyorSurface2D on each collider's own object, so that PreSolve can use it
// without searching the scene. The cache is renewed only when conveyorsDirty_ is set.
void World::ResolveConveyors() {
    conveyorsDirty_ = false;
    for (auto& c : colliders_) {
        auto* cv = c->Owner->Object().GetComponent<ConveyorSurface2D>();
        c->Conveyor = cv && cv->IsActiveAndEnabled() ? cv : nullptr;
    }
}

// The order matters: colliders need the bodies' b2Body and scale, and hinges need the b2Body.
// During a step it does nothing, because Box2D does not allow bodies or fixtures to be created or
// destroyed while the world is locked.
void World::Sync() {
    if (inStep_) return;
    for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
    for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    for (std::size_t i = 0; i < joints_.size(); ++i) SyncJoint(*joints_[i]);
    if (conveyorsDirty_) ResolveConveyors();
}

// Box2D does not solve sleeping bodies, so a body asleep on a running belt would stay put.
void World::WakeConveyorContacts() {
    for (auto& c : colliders_) {
        if (!c->Conveyor || c->Fixtures.empty()) continue;
        // A belt that stands still lets the bodies on it sleep; speed 0 with some variation still
        // counts as running.
        if (c->Conveyor->Speed() == 0.0f && c->Conveyor->SpeedVariation() == 0.0f) continue;
        // The fixtures of one collider share a body, so the first one leads to it. The list covers
        // the whole body, so things touching its other colliders wake too.
        for (b2ContactEdge* e = c->Fixtures.front()->GetBody()->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching()) e->other->SetAwake(true);
    }
}

void World::WriteTransforms() {
    for (auto& rp : bodies_) {
        BodyRecord& r = *rp;
        // Static bodies are never written back: for them the scene sets the pose.
        if (!r.Body || r.Body->GetType() == b2_staticBody || !r.Body->IsEnabled()) continue;
        const b2Vec2 bp = r.Body->GetPosition();
        const glm::vec2 p(bp.x, bp.y);
        const float a = r.Body->GetAngle();
        // Compared exactly, so a body at rest leaves its transform and revision alone while the
        // smallest real movement is written.
        if (p == r.SyncedPosition && a == r.SyncedAngle) continue;
        Transform& t = r.Owner->Object().GetTransform();
        if (a != r.SyncedAngle) {
            // Applies only the change in angle about z, which keeps any tilt about x or y. Going
            // from 0.5 to 0.7 radians turns the object by 0.2.
            const glm::quat dz = glm::angleAxis(a - r.SyncedAngle, glm::vec3(0.0f, 0.0f, 1.0f));
            t.SetRotation(dz * t.Rotation());
        }
        t.SetPosition(glm::vec3(p, t.Position().z));
        r.SyncedPosition = p;
        r.SyncedAngle = a;
        // Taken after the write. With the old signature, the next Sync would take this movement
        // for a scene edit.
        r.Signature = ChainSignature(r.Owner->Object());
    }
}

// Turns a requested pose into the velocity that covers the distance in one step, so that the body
// meets obstacles on the way instead of jumping. From x = 1 to 1.5 with dt = 0.02 that is 25 units
// per second. dt must not be 0.
void World::BeginMoves(float dt) {
    for (auto& rp : bodies_) {
        BodyRecord& r = *rp;
        if (!r.Body || (!r.HasMove && !r.HasTurn)) continue;
        // EndMoves puts these back, so a move leaves no momentum behind; what collisions did to
        // the mover's velocity in that step is dropped with it.
        r.SavedVelocity = r.Body->GetLinearVelocity();
        r.SavedAngularVelocity = r.Body->GetAngularVelocity();
        if (r.HasMove) {
            const b2Vec2 p = r.Body->GetPosition();
            r.Body->SetLinearVelocity(b2Vec2((r.MoveTarget.x - p.x) / dt, (r.MoveTarget.y - p.y) / dt));
        }
        if (r.HasTurn && !r.Body->IsFixedRotation())
            r.Body->SetAngularVelocity((r.TurnTarget - r.Body->GetAngle()) / dt);
        r.Body->SetAwake(true);
    }
}

void World::EndMoves() {
    for (auto& rp : bodies_) {
        BodyRecord& r = *rp;
        if (!r.HasMove && !r.HasTurn) continue;
        if (r.Body) {
            r.Body->SetLinearVelocity(r.SavedVelocity);
            r.Body->SetAngularVelocity(r.SavedAngularVelocity);
        }
        // Cleared even without a body, so a request lasts for one step and does not fire later
        // when a body appears.
        r.HasMove = r.HasTurn = false;
    }
}

// Scene edits go in first, because waking and moves work on the synced bodies and fixtures. The
// saved velocities are restored before the poses are written back.
void World::Step(float dt) {
    const auto start = std::chrono::steady_clock::now();
    Sync();
    WakeConveyorContacts();
    BeginMoves(dt);
    inStep_ = true;
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    if (pairIndex_) pairIndex_->AfterStep();
    inStep_ = false;
    EndMoves();
    WriteTransforms();
    if (pairIndex_ && pairIndex_->Size() != static_cast<std::size_t>(world_->GetContactCount())) {
        ++mismatches_;
        if (mismatches_ == 1)
            lf::detail::EngineWarning("physics: the contact-pair index disagreed with the world; rebuilt");
        pairIndex_->Rebuild();
    }
    ++steps_;
    // Includes syncing and writing back, not just Box2D's own step.
    lastStepMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (lastStepMs_ > maxStepMs_) maxStepMs_ = lastStepMs_;
}

void World::OnFixedStep(float dt) {
    Step(dt);
}

void World::OnAfterFixedStep() {
    delivering_.clear();
    // Handlers run arbitrary scene code. Swapping lets them cause a Reset or queue contacts in
    // pending_ without disturbing the list being walked.
    delivering_.swap(pending_);
    for (const PendingContact& pc : delivering_) {
        // Handles are used because an earlier handler may have destroyed either collider; the
        // contact is then skipped.
        Collider2D* a = pc.A.Get();
        Collider2D* b = pc.B.Get();
        if (!a || !b) continue;
        auto deliver = [&](Collider2D& own, Collider2D& other, const Handle<SceneObject>& ownBody,
                           const Handle<SceneObject>& otherBody, glm::vec2 normal) {
            ContactBegin cb;
            cb.Other = otherBody ? otherBody : Handle<SceneObject>(&other.Object());
            cb.OtherShape = Handle<Component>(&other);
            cb.OwnShape = Handle<Component>(&own);
            cb.Points = pc.Points;
            cb.PointCount = pc.PointCount;
            cb.Normal = normal;
            Handle<SceneObject> ownObject(&own.Object());
            if (SceneObject* o = ownObject.Get()) o->SendContactBegin(cb);
            // A shape below its body's object reports to both objects; if they are the same, the
            // second call is left out. The handle is resolved only now, after the first handler
            // has run.
            if (SceneObject* bo = ownBody.Get(); bo && bo != ownObject.Get()) bo->SendContactBegin(cb);
        };
        deliver(*a, *b, pc.BodyObjectA, pc.BodyObjectB, pc.Normal);
        a = pc.A.Get();
        b = pc.B.Get();
        // Box2D's normal points from A to B. Turning it round for B means each receiver gets a
        // normal that points from itself towards the other.
        if (a && b) deliver(*b, *a, pc.BodyObjectB, pc.BodyObjectA, -pc.Normal);
    }
    delivering_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Box2D callbacks (inside the step: nothing here touches the scene)

namespace {
// Gives the same key whichever collider comes first: serials 7 and 3 both ways give 3 in the upper
// half and 7 in the lower. Keys are unique while serials fit in 32 bits.
std::uint64_t PairOf(const ColliderRecord* a, const ColliderRecord* b) {
    std::uint64_t x = a->Serial, y = b->Serial;
    if (y < x) std::swap(x, y);
    return (x << 32) ^ y;
}
}  // namespace

void World::EndContact(b2Contact* contact) {
    ColliderRecord* ra = RecordOf(contact->GetFixtureA());
    ColliderRecord* rb = RecordOf(contact->GetFixtureB());
    if (!ra || !rb) return;
    auto it = touching_.find(PairOf(ra, rb));
    // Counts touching fixture pairs per collider pair. Two boxes of a line on one floor count 1, 2
    // and, on leaving, 1, 0; at 0 the entry goes, so the next touch is reported again. This also
    // runs when fixtures are destroyed outside a step.
    if (it != touching_.end() && --it->second <= 0) touching_.erase(it);
}

void World::BeginContact(b2Contact* contact) {
    ColliderRecord* ra = RecordOf(contact->GetFixtureA());
    ColliderRecord* rb = RecordOf(contact->GetFixtureB());
    if (!ra || !rb || !ra->Owner || !rb->Owner) return;
    if (++touching_[PairOf(ra, rb)] > 1) return;  // the two colliders already touch elsewhere
    PendingContact pc;
    pc.A = Handle<Collider2D>(ra->Owner);
    pc.B = Handle<Collider2D>(rb->Owner);
    // Looked up now, because the attachment may have changed by the time the contact is delivered.
    if (ra->Attached && ra->Attached->Owner)
        pc.BodyObjectA = Handle<SceneObject>(&ra->Attached->Owner->Object());
    if (rb->Attached && rb->Attached->Owner)
        pc.BodyObjectB = Handle<SceneObject>(&rb->Attached->Owner->Object());
    const int n = contact->GetManifold()->pointCount;
    // Sensor contacts have no manifold points, so they are queued without points or a normal
    // computed here.
    if (n > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        pc.PointCount = n;
        for (int i = 0; i < n && i < 2; ++i)
            pc.Points[static_cast<std::size_t>(i)] = {wm.points[i].x, wm.points[i].y};
        pc.Normal = {wm.normal.x, wm.normal.y};
    }
    pending_.push_back(std::move(pc));
}

// Sets belt speed and friction on the contact before it is solved. Both values stay on the contact
// between steps, so they are worked out afresh on each call.
void World::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ColliderRecord* ra = RecordOf(fa);
    ColliderRecord* rb = RecordOf(fb);
    if (!ra || !rb) return;
    if (!ra->Conveyor && !rb->Conveyor) {
        // A surface that stopped driving (disabled, removed) leaves its speed and friction on the contact.
        if (contact->GetTangentSpeed() != 0.0f) contact->SetTangentSpeed(0.0f);
        if (contact->GetFriction() != b2MixFriction(fa->GetFriction(), fb->GetFriction()))
            contact->ResetFriction();
        return;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    float tangent = 0.0f;
    float scale = 1.0f;
    // The tangent speed is the speed of B relative to A along the contact tangent (the normal, which
    // points from A to B, turned clockwise): for the surface as A that is the speed of the other body,
    // for the surface as B the speed of the surface seen from the other body, turned the other way.
    auto drive = [&](const ConveyorSurface2D& cv, float sign) {
        float s = cv.Speed();
        // Draws a number only if there is variation, so steady belts do not shift the random
        // sequence. Speed 2 with variation 0.5 gives 2 to 2.5.
        if (cv.SpeedVariation() != 0.0f) s += cv.SpeedVariation() * unit(random_);
        tangent += sign * s;
        scale *= cv.ForceScale();
    };
    if (ra->Conveyor) {
        drive(*ra->Conveyor, 1.0f);
        ++conveyorAsA_;
    }
    if (rb->Conveyor) {
        drive(*rb->Conveyor, kConveyorSignAsB);
        ++conveyorAsB_;
    }
    contact->SetTangentSpeed(tangent);
    // Starts from the fixtures' friction rather than the contact's, or the scale would multiply up
    // step after step. When both sides are belts, their scales are multiplied and their speeds
    // added.
    contact->SetFriction(b2MixFriction(fa->GetFriction(), fb->GetFriction()) * scale);
}

bool World::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    ColliderRecord* ra = RecordOf(a);
    ColliderRecord* rb = RecordOf(b);
    if (ra && rb) {
        const auto& m = GlobalSettings().Collides;
        const int la = ra->Layer & 31, lb = rb->Layer & 31;
        // Tests bit lb in row la: layers 2 and 5 read bit 5 of row 2. Only one direction is read
        // and Box2D chooses which fixture is A, so the matrix has to be symmetric. Layers wrap at
        // 32, so 33 uses row 1.
        if (!((m[static_cast<std::size_t>(la)] >> lb) & 1u)) return false;
    }
    // A pair the matrix allows still has to pass Box2D's own category, mask and group test.
    return b2ContactFilter::ShouldCollide(a, b);
}

// ---------------------------------------------------------------------------------------------------------
// queries

namespace {
struct RayCallback final : b2RayCastCallback {
    unsigned Mask = 0;
    bool Sensors = true;
    b2Fixture* Best = nullptr;
    std::uint64_t BestSerial = 0;
    b2Vec2 Point{0, 0}, Normal{0, 0};
    float Fraction = 1.0f;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        ColliderRecord* r = RecordOf(f);
        // -1 tells Box2D to ignore this fixture and go on with the ray at its present length.
        if (!r || !((Mask >> (r->Layer & 31)) & 1u) || (f->IsSensor() && !Sensors)) return -1.0f;
        if (!Best || fraction < Fraction || (fraction == Fraction && r->Serial < BestSerial)) {
            Best = f;
            BestSerial = r->Serial;
            Point = point;
            Normal = normal;
            Fraction = fraction;
        }
        // Shortens the ray to this hit, so that farther fixtures can be skipped. At equal
        // fractions the older collider wins.
        return fraction;
    }
};

struct PointCallback final : b2QueryCallback {
    unsigned Mask = 0;
    bool Sensors = true;
    b2Vec2 P{0, 0};
    b2Fixture* Best = nullptr;
    std::uint64_t BestSerial = 0;
    bool ReportFixture(b2Fixture* f) override {
        ColliderRecord* r = RecordOf(f);
        if (!r || !((Mask >> (r->Layer & 31)) & 1u) || (f->IsSensor() && !Sensors)) return true;
        // The query reports fixtures by their fattened boxes, so TestPoint has to confirm the hit.
        if (f->TestPoint(P) && (!Best || r->Serial < BestSerial)) {
            Best = f;
            BestSerial = r->Serial;
        }
        // Goes on after a hit, because an older collider that also holds the point may be reported
        // later.
        return true;
    }
};
}  // namespace

// Finds the nearest collider on the ray whose layer is in mask. It syncs first, so scene edits
// made since the last step count. Invalid input gives no hit, and direction need not have unit
// length.
std::optional<RaycastHit2D> World::Raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                           unsigned mask) {
    if (!ValidPosition(origin) || !Finite(direction) || !Finite(distance) || distance < 0.0f)
        return std::nullopt;
    const float len = glm::length(direction);
    // Written as a negated comparison so that NaN is refused as well.
    if (!(len > 1e-12f) || !std::isfinite(len)) return std::nullopt;
    Sync();
    const glm::vec2 d = direction / len;
    // Keeps the end point finite for huge distances. Fractions refer to this shortened distance,
    // and hitOf multiplies by it.
    distance = std::min(distance, 4.0f * MaxCoordinate);
    const Settings& s = GlobalSettings();

    auto hitOf = [&](b2Fixture* f, glm::vec2 point, glm::vec2 normal, float fraction) {
        ColliderRecord* r = RecordOf(f);
        RaycastHit2D hit;
        hit.Point = point;
        hit.Normal = normal;
        hit.Fraction = fraction;
        hit.Distance = fraction * distance;
        hit.Collider = Handle<Collider2D>(r->Owner);
        hit.Object = Handle<SceneObject>(&r->Owner->Object());
        if (r->Attached && r->Attached->Owner) hit.Body = Handle<Rigidbody2D>(r->Attached->Owner);
        return hit;
    };

    // Box2D's ray cast does not report a shape the ray starts inside, so the origin is tested
    // separately. Such a hit has distance 0 and a normal that points back along the ray.
    if (s.StartInColliders) {
        PointCallback pc;
        pc.Mask = mask;
        pc.Sensors = s.HitSensors;
        pc.P.Set(origin.x, origin.y);
        b2AABB box;
        box.lowerBound.Set(origin.x - 1e-4f, origin.y - 1e-4f);
        box.upperBound.Set(origin.x + 1e-4f, origin.y + 1e-4f);
        world_->QueryAABB(&pc, box);
        if (pc.Best) return hitOf(pc.Best, origin, -d, 0.0f);
    }
    // A ray of no length can hit only what holds its origin, and Box2D needs two distinct end
    // points.
    if (distance <= 0.0f) return std::nullopt;
    const glm::vec2 end = origin + d * distance;
    RayCallback rc;
    rc.Mask = mask;
    rc.Sensors = s.HitSensors;
    world_->RayCast(&rc, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (!rc.Best) return std::nullopt;
    return hitOf(rc.Best, {rc.Point.x, rc.Point.y}, {rc.Normal.x, rc.Normal.y}, rc.Fraction);
}

// Mixes the exact bits of pose and velocity, so two runs match only if they agree to the last bit.
// Records are walked in order of creation, so both runs must create their components in the same
// order.
std::uint64_t World::StateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&](const b2Body* b) {
        Mix(h, FloatBits(b->GetPosition().x));
        Mix(h, FloatBits(b->GetPosition().y));
        Mix(h, FloatBits(b->GetAngle()));
        Mix(h, FloatBits(b->GetLinearVelocity().x));
        Mix(h, FloatBits(b->GetLinearVelocity().y));
        Mix(h, FloatBits(b->GetAngularVelocity()));
    };
    for (auto& b : bodies_)
        if (b->Body) add(b->Body);
    for (auto& c : colliders_)
        if (c->StaticBody) add(c->StaticBody);
    return h;
}

PhysicsStats World::Stats() const {
    PhysicsStats s;
    s.Bodies = world_->GetBodyCount() - 1;  // not the hinges' ground
    // Walks all fixtures on each call, so the cost grows with the scene.
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++s.Fixtures;
    // Includes pairs whose boxes overlap although the shapes do not touch.
    s.Contacts = world_->GetContactCount();
    s.Steps = steps_;
    s.LastStepMs = lastStepMs_;
    s.MaxStepMs = maxStepMs_;
    s.IndexedPairLookup = pairIndex_ != nullptr;
    s.IndexedPairCalls = pairIndex_ ? pairIndex_->Calls() : 0;
    s.IndexMismatches = mismatches_;
    s.ConveyorAsA = conveyorAsA_;
    s.ConveyorAsB = conveyorAsB_;
    return s;
}

}  // namespace lf::physics::detail
