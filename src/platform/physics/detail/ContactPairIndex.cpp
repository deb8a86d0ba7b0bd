#include "platform/physics/detail/ContactPairIndex.h"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace lf::physics::detail {
namespace {

struct PairKey {
    const b2Fixture* A;
    const b2Fixture* B;
    int32 ChildA;
    int32 ChildB;
    PairKey(const b2Fixture* a, int32 ia, const b2Fixture* b, int32 ib) : A(a), B(b), ChildA(ia), ChildB(ib) {
        // One key for both orders of the pair.
        if (std::less<const b2Fixture*>()(B, A) || (A == B && ChildB < ChildA)) {
            std::swap(A, B);
            std::swap(ChildA, ChildB);
        }
    }
    bool operator==(const PairKey& o) const {
        return A == o.A && B == o.B && ChildA == o.ChildA && ChildB == o.ChildB;
    }
};

struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.A) * 0x9e3779b97f4a7c15ull;
        h ^= (reinterpret_cast<std::uintptr_t>(k.B) + 0x632be59bd9b4e019ull) * 0xbf58476d1ce4e5b9ull;
        h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.ChildA)) << 32) ^
             static_cast<std::uint32_t>(k.ChildB);
        h ^= h >> 31;
        return static_cast<std::size_t>(h);
    }
};

// The pairs of one world: an open-addressing table (linear probing, at most half full, deletion by moving
// the following entries back), so a lookup touches one or two cache lines; the broad phase asks for every
// overlapping pair of every proxy that moved, and nearly all of them exist already.
class PairSet {
  public:
    std::size_t size() const { return size_; }
    void clear() {
        slots_.assign(slots_.size(), PairKey(nullptr, 0, nullptr, 0));
        size_ = 0;
    }
    std::size_t count(const PairKey& k) const {
        if (slots_.empty()) return 0;
        for (std::size_t i = Home(k);; i = (i + 1) & Mask()) {
            if (!slots_[i].A) return 0;
            if (slots_[i] == k) return 1;
        }
    }
    void insert(const PairKey& k) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        std::size_t i = Home(k);
        for (; slots_[i].A; i = (i + 1) & Mask())
            if (slots_[i] == k) return;
        slots_[i] = k;
        ++size_;
    }
    void erase(const PairKey& k) {
        if (slots_.empty()) return;
        std::size_t i = Home(k);
        for (; !(slots_[i] == k); i = (i + 1) & Mask())
            if (!slots_[i].A) return;
        // Move back every following entry that would no longer be found past the hole.
        for (std::size_t j = (i + 1) & Mask(); slots_[j].A; j = (j + 1) & Mask()) {
            const std::size_t home = Home(slots_[j]);
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (between) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = PairKey(nullptr, 0, nullptr, 0);
        --size_;
    }

  private:
    std::size_t Mask() const { return slots_.size() - 1; }
    std::size_t Home(const PairKey& k) const { return PairKeyHash()(k) & Mask(); }
    void Grow() {
        std::vector<PairKey> old(std::max<std::size_t>(64, slots_.size() * 2),
                                 PairKey(nullptr, 0, nullptr, 0));
        old.swap(slots_);
        size_ = 0;
        for (const PairKey& k : old)
            if (k.A) insert(k);
    }
    std::vector<PairKey> slots_;  // A == nullptr: empty
    std::size_t size_ = 0;
};

std::uint64_t g_totalCalls = 0;
std::uint64_t g_moveProxyCalls = 0;
std::uint64_t g_toiPasses = 0;

bool g_pruneTimeOfImpactWalk = true;
bool g_boundedTimeOfImpact = true;
float g_broadPhaseMargin = ContactPairIndex::DefaultBroadPhaseMargin;

// m_toiCount of a contact that is out of the list during a time-of-impact pass (the pass itself only ever
// counts up from 0, and only for contacts it walks).
constexpr int32 kOutOfPass = -1;
// m_toiCount a contact with a body of several shapes starts the pass with: the pass skips a contact whose
// count is above b2_maxSubSteps, so such a contact has at most one event per step (Box2D allows nine). An
// event moves every shape of the body and makes the pass look at all of the body's contacts again; a line
// pressed between other bodies would otherwise be solved again up to nine times a step for each of its
// pressed contacts.
constexpr int32 kOneEvent = b2_maxSubSteps;

// Two shapes that move less than this share of the sum of their smallest extents relative to each other in
// a step cannot pass through each other (see NeedsContinuous).
constexpr float kSafeShareOfExtents = 0.5f;

// A body's sweep as the pass last saw it (a time-of-impact event moves its bodies to a new sweep).
struct BodySweep {
    b2Body* Body = nullptr;
    b2Sweep Sweep{};
};

bool SameSweep(const b2Sweep& a, const b2Sweep& b) {
    return a.c0 == b.c0 && a.c == b.c && a.a0 == b.a0 && a.a == b.a;
}

// The smallest extent of a shape (the inner radius: half the short side of a box, a circle's radius, skin
// included) and its reach (the farthest point from `centre`, the body's centre of mass). A shape kind the
// program does not build gives no extent and an unbounded reach, so its contacts always take part.
void ShapeExtent(const b2Shape* shape, b2Vec2 centre, float& extent, float& reach) {
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        extent = circle->m_radius;
        reach = b2Distance(circle->m_p, centre) + circle->m_radius;
        return;
    }
    if (shape->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        float inner = std::numeric_limits<float>::infinity();
        float far = 0.0f;
        for (int32 i = 0; i < polygon->m_count; ++i) {
            inner =
                std::min(inner, b2Dot(polygon->m_normals[i], polygon->m_vertices[i] - polygon->m_centroid));
            far = std::max(far, b2Distance(polygon->m_vertices[i], centre));
        }
        extent = std::max(0.0f, inner) + polygon->m_radius;
        reach = far + polygon->m_radius;
        return;
    }
    extent = 0.0f;
    reach = std::numeric_limits<float>::infinity();
}

// Box2D's time-of-impact pass acts on a contact only when neither shape is a sensor and one of the bodies
// is a bullet, static or kinematic (two plain dynamic bodies are left to the solve).
bool TakesPart(bool sensorA, const b2Body* a, bool sensorB, const b2Body* b) {
    return !sensorA && !sensorB &&
           (a->IsBullet() || a->GetType() != b2_dynamicBody || b->IsBullet() ||
            b->GetType() != b2_dynamicBody);
}

// A dynamic body of several shapes (a drawn line). A time-of-impact event costs in proportion to the shapes
// of the dynamic bodies it moves: Box2D moves all of them in the broad phase and computes again the time of
// impact of all of their contacts. For bodies of one shape (the pieces) an event is cheap, and Box2D's rule
// stays: its pass also solves a bullet again when it starts a step pressed into scenery, which is part of
// how pieces roll and settle. Contacts with a body of several shapes follow NeedsContinuous and kOneEvent.
bool ManyShapes(const b2Body* b) {
    return b->GetType() == b2_dynamicBody && b->GetFixtureList() && b->GetFixtureList()->GetNext();
}

// Whether the time-of-impact pass needs a contact with a body of several shapes, given the sweeps of its two
// bodies in this step (from where the solve found them to where it left them, or from an event on). Two
// shapes whose relative motion (translation plus the turn of the farthest point of each) is less than half
// the sum of their smallest extents end the step overlapping by less than that: neither has passed the
// middle of the other, and the next solve pushes them apart on the side they came from. A touching
// contact stays in the pass: a shape pressed deep into another (a line driven into thin scenery) is held
// by the event that solves it again (see kOneEvent).
bool NeedsContinuous(bool touching, const b2Sweep& sweepA, const b2Shape* shapeA, const b2Sweep& sweepB,
                     const b2Shape* shapeB) {
    if (touching) return true;
    float extentA, reachA, extentB, reachB;
    ShapeExtent(shapeA, sweepA.localCenter, extentA, reachA);
    ShapeExtent(shapeB, sweepB.localCenter, extentB, reachB);
    const b2Vec2 translation = (sweepA.c - sweepA.c0) - (sweepB.c - sweepB.c0);
    const float motion = translation.Length() + std::abs(sweepA.a - sweepA.a0) * reachA +
                         std::abs(sweepB.a - sweepB.a0) * reachB;
    return !(motion < kSafeShareOfExtents * (extentA + extentB));
}

}  // namespace

struct ContactPairIndex::Impl {
    b2ContactManager* Manager = nullptr;
    PairSet Pairs;
    std::uint64_t Calls = 0;
    std::uint64_t Pruned = 0;
    std::uint64_t Slow = 0;
    std::uint64_t PutBack = 0;
    std::uint64_t Events = 0;
    std::uint64_t Computations = 0;
    // Fixed when the world is made.
    float Margin = ContactPairIndex::DefaultBroadPhaseMargin;
    bool Prune = true;
    bool Bounded = true;
    // While contacts are out of the world's list (during a time-of-impact pass): the whole list in its
    // order before, its first contact that stayed in, and the contacts put back during the pass.
    bool Unlinked = false;
    bool InPass = false;
    std::vector<b2Contact*> Order;
    b2Contact* FirstKept = nullptr;
    std::vector<b2Contact*> Kept;  // scratch
    std::vector<b2Contact*> PutBackDuringPass;
    std::vector<BodySweep> Sweeps;
};

namespace {
std::vector<ContactPairIndex::Impl*>& Registry() {
    static std::vector<ContactPairIndex::Impl*> r;
    return r;
}
ContactPairIndex::Impl* g_last = nullptr;
// The world whose time-of-impact pass is running (nullptr outside a pass).
ContactPairIndex::Impl* g_inPass = nullptr;
ContactPairIndex::Impl* g_lastTree = nullptr;

ContactPairIndex::Impl* IndexOf(const b2ContactManager* m) {
    if (g_last && g_last->Manager == m) return g_last;
    for (auto* i : Registry())
        if (i->Manager == m) return g_last = i;
    return nullptr;
}

// The index whose world's broad phase owns `tree`; `treeOf` reads a manager's tree (only members of the
// tree have that access).
using TreeOfFn = const b2DynamicTree* (*)(const b2ContactManager*);
ContactPairIndex::Impl* IndexOfTree(const b2DynamicTree* tree, TreeOfFn treeOf) {
    if (g_lastTree && treeOf(g_lastTree->Manager) == tree) return g_lastTree;
    for (auto* i : Registry())
        if (treeOf(i->Manager) == tree) return g_lastTree = i;
    return nullptr;
}

// The library's own definitions, for worlds without an index.
template <typename Fn>
Fn LibraryFunction(const char* symbol) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}
using AddPairFn = void (*)(b2ContactManager*, void*, void*);
using DestroyFn = void (*)(b2ContactManager*, b2Contact*);
using FindNewContactsFn = void (*)(b2ContactManager*);
using CreateProxyFn = int32 (*)(b2DynamicTree*, const b2AABB&, void*);
using MoveProxyFn = bool (*)(b2DynamicTree*, int32, const b2AABB&, const b2Vec2&);
using SolveTOIFn = void (*)(b2World*, const b2TimeStep&);
using TimeOfImpactFn = void (*)(b2TOIOutput*, const b2TOIInput*);
AddPairFn LibraryAddPair() {
    static const auto f = LibraryFunction<AddPairFn>("_ZN16b2ContactManager7AddPairEPvS0_");
    return f;
}
DestroyFn LibraryDestroy() {
    static const auto f = LibraryFunction<DestroyFn>("_ZN16b2ContactManager7DestroyEP9b2Contact");
    return f;
}
FindNewContactsFn LibraryFindNewContacts() {
    static const auto f = LibraryFunction<FindNewContactsFn>("_ZN16b2ContactManager15FindNewContactsEv");
    return f;
}
CreateProxyFn LibraryCreateProxy() {
    static const auto f = LibraryFunction<CreateProxyFn>("_ZN13b2DynamicTree11CreateProxyERK6b2AABBPv");
    return f;
}
MoveProxyFn LibraryMoveProxy() {
    static const auto f = LibraryFunction<MoveProxyFn>("_ZN13b2DynamicTree9MoveProxyEiRK6b2AABBRK6b2Vec2");
    return f;
}
SolveTOIFn LibrarySolveTOI() {
    static const auto f = LibraryFunction<SolveTOIFn>("_ZN7b2World8SolveTOIERK10b2TimeStep");
    return f;
}

TimeOfImpactFn LibraryTimeOfImpact() {
    static const auto f = LibraryFunction<TimeOfImpactFn>("_Z14b2TimeOfImpactP11b2TOIOutputPK10b2TOIInput");
    return f;
}

[[noreturn]] void Missing(const char* what) {
    // Only reachable if the program's definitions were linked without the shared library behind them.
    std::fprintf(stderr, "physics: Box2D's %s is missing from the library\n", what);
    std::abort();
}

// Makes `list` the manager's contact list, in that order. Linking contacts needs access to b2Contact,
// which the world and the contact manager have: the function is defined in b2World::SolveTOI below (a
// lambda there has the member's access) and installed on its first call; contacts are only ever taken
// out of the list after that call.
using LinkFn = void (*)(b2ContactManager&, const std::vector<b2Contact*>&);
LinkFn g_link = nullptr;

// Puts the contacts that are out of the list back: contacts created during the pass (at the front) first,
// then the whole list in its earlier order, so the world sees the list as Box2D's own manager leaves it.
void Restore(ContactPairIndex::Impl& index);

}  // namespace

ContactPairIndex::ContactPairIndex(b2ContactManager& manager) : impl_(new Impl) {
    impl_->Manager = &manager;
    impl_->Margin = g_broadPhaseMargin;
    impl_->Prune = g_pruneTimeOfImpactWalk;
    impl_->Bounded = g_boundedTimeOfImpact;
    Registry().push_back(impl_);
    Rebuild();
}

ContactPairIndex::~ContactPairIndex() {
    Restore(*impl_);
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), impl_), r.end());
    if (g_last == impl_) g_last = nullptr;
    if (g_lastTree == impl_) g_lastTree = nullptr;
    if (g_inPass == impl_) g_inPass = nullptr;
    delete impl_;
}

std::size_t ContactPairIndex::Size() const {
    return impl_->Pairs.size();
}

std::uint64_t ContactPairIndex::Calls() const {
    return impl_->Calls;
}

void ContactPairIndex::AfterStep() {
    Restore(*impl_);
}

void ContactPairIndex::Rebuild() {
    Restore(*impl_);
    impl_->Pairs.clear();
    for (b2Contact* c = impl_->Manager->m_contactList; c; c = c->GetNext())
        impl_->Pairs.insert(
            PairKey(c->GetFixtureA(), c->GetChildIndexA(), c->GetFixtureB(), c->GetChildIndexB()));
}

bool ContactPairIndex::Matches() const {
    Restore(*impl_);
    std::size_t n = 0;
    for (b2Contact* c = impl_->Manager->m_contactList; c; c = c->GetNext(), ++n)
        if (!impl_->Pairs.count(
                PairKey(c->GetFixtureA(), c->GetChildIndexA(), c->GetFixtureB(), c->GetChildIndexB())))
            return false;
    return n == impl_->Pairs.size();
}

bool ContactPairIndex::LibraryDefinitionsFound() {
    return LibraryAddPair() && LibraryDestroy() && LibraryFindNewContacts() && LibraryCreateProxy() &&
           LibraryMoveProxy() && LibrarySolveTOI() && LibraryTimeOfImpact();
}

void ContactPairIndex::SetPruneTimeOfImpactWalk(bool on) {
    g_pruneTimeOfImpactWalk = on;
}

bool ContactPairIndex::PruneTimeOfImpactWalk() {
    return g_pruneTimeOfImpactWalk;
}

void ContactPairIndex::SetBoundedTimeOfImpact(bool on) {
    g_boundedTimeOfImpact = on;
}

bool ContactPairIndex::BoundedTimeOfImpact() {
    return g_boundedTimeOfImpact;
}

void ContactPairIndex::SetBroadPhaseMargin(float margin) {
    g_broadPhaseMargin = std::isfinite(margin) && margin >= 0.0f ? margin : DefaultBroadPhaseMargin;
}

float ContactPairIndex::ConfiguredBroadPhaseMargin() {
    return g_broadPhaseMargin;
}

float ContactPairIndex::Box2DBroadPhaseMargin() {
    return b2_aabbExtension;
}

void ContactPairIndex::UseBox2DBehaviour() {
    g_pruneTimeOfImpactWalk = false;
    g_boundedTimeOfImpact = false;
    g_broadPhaseMargin = b2_aabbExtension;
}

void ContactPairIndex::UseDefaults() {
    g_pruneTimeOfImpactWalk = true;
    g_boundedTimeOfImpact = true;
    g_broadPhaseMargin = DefaultBroadPhaseMargin;
}

float ContactPairIndex::BroadPhaseMargin() const {
    return impl_->Margin;
}

std::uint64_t ContactPairIndex::PrunedContacts() const {
    return impl_->Pruned;
}

std::uint64_t ContactPairIndex::SlowContacts() const {
    return impl_->Slow;
}

std::uint64_t ContactPairIndex::ContactsPutBack() const {
    return impl_->PutBack;
}

std::uint64_t ContactPairIndex::TimeOfImpactEvents() const {
    return impl_->Events;
}

std::uint64_t ContactPairIndex::TimeOfImpactComputations() const {
    return impl_->Computations;
}

bool ContactPairIndex::LibraryVersionSupported() {
    static const bool supported = [] {
        // Box2D 2.4.1 still reports 2.4.0 in b2_version, so the library file's own version is checked too.
        if (b2_version.major != 2 || b2_version.minor != 4 || b2_version.revision != 0) return false;
        // The file that defines a member the program does not replace (b2_version itself is copied into
        // the program when it is linked).
        void* step = dlsym(RTLD_DEFAULT, "_ZN7b2World4StepEfii");
        Dl_info info{};
        if (!step || !dladdr(step, &info) || !info.dli_fname) return false;
        char* real = realpath(info.dli_fname, nullptr);
        if (!real) return false;
        const std::string file(real);
        std::free(real);
        const std::string expected = "/libbox2d.so.2.4.1";
        return file.size() >= expected.size() &&
               file.compare(file.size() - expected.size(), expected.size(), expected) == 0;
    }();
    return supported;
}

std::uint64_t ContactPairIndex::TotalAddPairCalls() {
    return g_totalCalls;
}

std::uint64_t ContactPairIndex::TotalMoveProxyCalls() {
    return g_moveProxyCalls;
}

std::uint64_t ContactPairIndex::TotalTimeOfImpactPasses() {
    return g_toiPasses;
}

}  // namespace lf::physics::detail

// ---------------------------------------------------------------------------------------------------------
// The program's definitions of Box2D members (see the header). AddPair and Destroy behave as Box2D 2.4.1's
// except for how an existing contact is found; CreateProxy and MoveProxy as its own with the world's
// margin; FindNewContacts and SolveTOI run the library's own around the bookkeeping of the pass.

using lf::physics::detail::ContactPairIndex;

void b2ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB) {
    ++lf::physics::detail::g_totalCalls;
    ContactPairIndex::Impl* index = lf::physics::detail::IndexOf(this);
    if (!index) {
        if (auto library = lf::physics::detail::LibraryAddPair()) {
            library(this, proxyUserDataA, proxyUserDataB);
            return;
        }
    }
    const auto* proxyA = static_cast<const b2FixtureProxy*>(proxyUserDataA);
    const auto* proxyB = static_cast<const b2FixtureProxy*>(proxyUserDataB);
    b2Fixture* fixtureA = proxyA->fixture;
    b2Fixture* fixtureB = proxyB->fixture;
    const int32 childA = proxyA->childIndex;
    const int32 childB = proxyB->childIndex;
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    if (bodyA == bodyB) return;  // shapes of one body never collide

    if (index) {
        ++index->Calls;
        if (index->Pairs.count(lf::physics::detail::PairKey(fixtureA, childA, fixtureB, childB))) return;
    } else {
        // No index and no library definition to defer to: look through body B's contacts.
        for (b2ContactEdge* e = bodyB->GetContactList(); e; e = e->next) {
            if (e->other != bodyA) continue;
            const b2Contact* c = e->contact;
            if (lf::physics::detail::PairKey(c->GetFixtureA(), c->GetChildIndexA(), c->GetFixtureB(),
                                             c->GetChildIndexB()) ==
                lf::physics::detail::PairKey(fixtureA, childA, fixtureB, childB))
                return;
        }
    }

    if (!bodyB->ShouldCollide(bodyA)) return;
    if (m_contactFilter && !m_contactFilter->ShouldCollide(fixtureA, fixtureB)) return;

    b2Contact* c = b2Contact::Create(fixtureA, childA, fixtureB, childB, m_allocator);
    if (!c) return;
    // The factory may have swapped the two fixtures.
    bodyA = c->m_fixtureA->GetBody();
    bodyB = c->m_fixtureB->GetBody();

    // Front of the world's contact list.
    c->m_prev = nullptr;
    c->m_next = m_contactList;
    if (m_contactList) m_contactList->m_prev = c;
    m_contactList = c;

    // Front of each body's contact edge list.
    c->m_nodeA.contact = c;
    c->m_nodeA.other = bodyB;
    c->m_nodeA.prev = nullptr;
    c->m_nodeA.next = bodyA->m_contactList;
    if (bodyA->m_contactList) bodyA->m_contactList->prev = &c->m_nodeA;
    bodyA->m_contactList = &c->m_nodeA;

    c->m_nodeB.contact = c;
    c->m_nodeB.other = bodyA;
    c->m_nodeB.prev = nullptr;
    c->m_nodeB.next = bodyB->m_contactList;
    if (bodyB->m_contactList) bodyB->m_contactList->prev = &c->m_nodeB;
    bodyB->m_contactList = &c->m_nodeB;

    ++m_contactCount;
    if (index)
        index->Pairs.insert(
            lf::physics::detail::PairKey(c->m_fixtureA, c->m_indexA, c->m_fixtureB, c->m_indexB));
}

void b2ContactManager::Destroy(b2Contact* c) {
    ContactPairIndex::Impl* index = lf::physics::detail::IndexOf(this);
    if (!index) {
        if (auto library = lf::physics::detail::LibraryDestroy()) {
            library(this, c);
            return;
        }
    } else {
        lf::physics::detail::Restore(*index);
        index->Pairs.erase(
            lf::physics::detail::PairKey(c->m_fixtureA, c->m_indexA, c->m_fixtureB, c->m_indexB));
    }
    b2Body* bodyA = c->m_fixtureA->GetBody();
    b2Body* bodyB = c->m_fixtureB->GetBody();
    if (m_contactListener && c->IsTouching()) m_contactListener->EndContact(c);

    // Out of the world's list.
    if (c->m_prev) c->m_prev->m_next = c->m_next;
    if (c->m_next) c->m_next->m_prev = c->m_prev;
    if (m_contactList == c) m_contactList = c->m_next;

    // Out of both bodies' edge lists.
    if (c->m_nodeA.prev) c->m_nodeA.prev->next = c->m_nodeA.next;
    if (c->m_nodeA.next) c->m_nodeA.next->prev = c->m_nodeA.prev;
    if (bodyA->m_contactList == &c->m_nodeA) bodyA->m_contactList = c->m_nodeA.next;

    if (c->m_nodeB.prev) c->m_nodeB.prev->next = c->m_nodeB.next;
    if (c->m_nodeB.next) c->m_nodeB.next->prev = c->m_nodeB.prev;
    if (bodyB->m_contactList == &c->m_nodeB) bodyB->m_contactList = c->m_nodeB.next;

    b2Contact::Destroy(c, m_allocator);
    --m_contactCount;
}

// Box2D fattens a proxy's box by its margin on every side and stretches it four times the last step's
// displacement ahead; a proxy moves in the tree only when its box leaves the fat box, or when the fat box
// has grown more than four margins beyond what it needs (a body that moved fast and has slowed down).
int32 b2DynamicTree::CreateProxy(const b2AABB& aabb, void* userData) {
    const auto* index = lf::physics::detail::IndexOfTree(
        this, [](const b2ContactManager* m) -> const b2DynamicTree* { return &m->m_broadPhase.m_tree; });
    if (!index) {
        auto library = lf::physics::detail::LibraryCreateProxy();
        if (!library) lf::physics::detail::Missing("broad-phase tree");
        return library(this, aabb, userData);
    }
    const int32 proxyId = AllocateNode();
    const b2Vec2 r(index->Margin, index->Margin);
    b2TreeNode& node = m_nodes[proxyId];
    node.aabb.lowerBound = aabb.lowerBound - r;
    node.aabb.upperBound = aabb.upperBound + r;
    node.userData = userData;
    node.height = 0;
    node.moved = true;
    InsertLeaf(proxyId);
    return proxyId;
}

bool b2DynamicTree::MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement) {
    ++lf::physics::detail::g_moveProxyCalls;
    const auto* index = lf::physics::detail::IndexOfTree(
        this, [](const b2ContactManager* m) -> const b2DynamicTree* { return &m->m_broadPhase.m_tree; });
    if (!index) {
        auto library = lf::physics::detail::LibraryMoveProxy();
        if (!library) lf::physics::detail::Missing("broad-phase tree");
        return library(this, proxyId, aabb, displacement);
    }
    const b2Vec2 r(index->Margin, index->Margin);
    b2AABB fat;
    fat.lowerBound = aabb.lowerBound - r;
    fat.upperBound = aabb.upperBound + r;
    const b2Vec2 d = b2_aabbMultiplier * displacement;
    if (d.x < 0.0f)
        fat.lowerBound.x += d.x;
    else
        fat.upperBound.x += d.x;
    if (d.y < 0.0f)
        fat.lowerBound.y += d.y;
    else
        fat.upperBound.y += d.y;

    const b2AABB& treeAABB = m_nodes[proxyId].aabb;
    if (treeAABB.Contains(aabb)) {
        b2AABB huge;
        huge.lowerBound = fat.lowerBound - 4.0f * r;
        huge.upperBound = fat.upperBound + 4.0f * r;
        if (huge.Contains(treeAABB)) return false;
    }
    RemoveLeaf(proxyId);
    m_nodes[proxyId].aabb = fat;
    InsertLeaf(proxyId);
    m_nodes[proxyId].moved = true;
    return true;
}

// During a time-of-impact pass the library calls this after every event, once the bodies of the event
// have been moved to their new sweep: contacts of those bodies that now need the pass are put back before
// the next search.
void b2ContactManager::FindNewContacts() {
    static const auto library = lf::physics::detail::LibraryFindNewContacts();
    if (!library) lf::physics::detail::Missing("pair search");
    library(this);
    ContactPairIndex::Impl* index = lf::physics::detail::IndexOf(this);
    if (!index || !index->InPass) return;
    ++index->Events;
    if (!index->Bounded) return;
    for (lf::physics::detail::BodySweep& seen : index->Sweeps) {
        b2Body* body = seen.Body;
        if (lf::physics::detail::SameSweep(seen.Sweep, body->m_sweep)) continue;
        seen.Sweep = body->m_sweep;
        for (b2ContactEdge* edge = body->m_contactList; edge; edge = edge->next) {
            b2Contact* c = edge->contact;
            if (c->m_toiCount != lf::physics::detail::kOutOfPass) continue;
            const b2Fixture* fa = c->m_fixtureA;
            const b2Fixture* fb = c->m_fixtureB;
            if (index->Prune &&
                !lf::physics::detail::TakesPart(fa->m_isSensor, fa->m_body, fb->m_isSensor, fb->m_body))
                continue;
            if (!lf::physics::detail::NeedsContinuous(c->IsTouching(), fa->m_body->m_sweep, fa->m_shape,
                                                      fb->m_body->m_sweep, fb->m_shape))
                continue;
            c->m_toiCount = lf::physics::detail::kOneEvent;
            c->m_prev = nullptr;
            c->m_next = m_contactList;
            if (m_contactList) m_contactList->m_prev = c;
            m_contactList = c;
            index->PutBackDuringPass.push_back(c);
            ++index->PutBack;
        }
    }
}

void b2World::SolveTOI(const b2TimeStep& step) {
    static const auto library = lf::physics::detail::LibrarySolveTOI();
    if (!library) lf::physics::detail::Missing("time-of-impact pass");
    static const bool linkInstalled = [] {
        lf::physics::detail::g_link = [](b2ContactManager& m, const std::vector<b2Contact*>& list) {
            b2Contact* prev = nullptr;
            for (b2Contact* c : list) {
                // Back in the list: no longer marked as left out.
                if (c->m_toiCount == lf::physics::detail::kOutOfPass) c->m_toiCount = 0;
                c->m_prev = prev;
                if (prev) prev->m_next = c;
                prev = c;
            }
            if (prev) prev->m_next = nullptr;
            m.m_contactList = list.empty() ? nullptr : list.front();
        };
        return true;
    }();
    (void)linkInstalled;
    ++lf::physics::detail::g_toiPasses;
    ContactPairIndex::Impl* index = lf::physics::detail::IndexOf(&m_contactManager);
    if (!index) {
        library(this, step);
        return;
    }
    lf::physics::detail::Restore(*index);
    index->Sweeps.clear();
    // A pass that resumes an earlier one (sub-stepping, which the program does not use) keeps its contacts'
    // state: nothing is left out.
    if ((!index->Prune && !index->Bounded) || !m_stepComplete) {
        index->InPass = true;
        lf::physics::detail::g_inPass = index;
        library(this, step);
        lf::physics::detail::g_inPass = nullptr;
        index->InPass = false;
        return;
    }

    // The bodies' sweeps in this step (the solve has moved them from c0 to c), to see which bodies an
    // event moves.
    if (index->Bounded)
        for (b2Body* b = m_bodyList; b; b = b->m_next)
            if (b->m_type != b2_staticBody) index->Sweeps.push_back({b, b->m_sweep});

    // Every contact's per-pass state is reset as the pass resets it; contacts left out of the walk are
    // marked so that an event can put them back.
    index->Order.clear();
    std::vector<b2Contact*>& kept = index->Kept;
    kept.clear();
    std::uint64_t pruned = 0, slow = 0;
    for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next) {
        index->Order.push_back(c);
        c->m_flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
        c->m_toiCount = 0;
        c->m_toi = 1.0f;
        const b2Fixture* fa = c->m_fixtureA;
        const b2Fixture* fb = c->m_fixtureB;
        const bool takesPart =
            lf::physics::detail::TakesPart(fa->m_isSensor, fa->m_body, fb->m_isSensor, fb->m_body);
        if (index->Prune && !takesPart) {
            ++pruned;
            c->m_toiCount = lf::physics::detail::kOutOfPass;
        } else if (index->Bounded && (lf::physics::detail::ManyShapes(fa->m_body) ||
                                      lf::physics::detail::ManyShapes(fb->m_body))) {
            if (lf::physics::detail::NeedsContinuous(c->IsTouching(), fa->m_body->m_sweep, fa->m_shape,
                                                     fb->m_body->m_sweep, fb->m_shape)) {
                c->m_toiCount = lf::physics::detail::kOneEvent;
                kept.push_back(c);
            } else {
                if (takesPart) ++slow;
                c->m_toiCount = lf::physics::detail::kOutOfPass;
            }
        } else {
            kept.push_back(c);
        }
    }
    // The pass's own start (the contacts reset above, and the bodies) is done here, so that the counts set
    // above hold: the pass resets nothing when it is told that it resumes an earlier one.
    for (b2Body* b = m_bodyList; b; b = b->m_next) {
        b->m_flags &= ~b2Body::e_islandFlag;
        b->m_sweep.alpha0 = 0.0f;
    }
    m_stepComplete = false;
    index->Pruned += pruned;
    index->Slow += slow;
    index->PutBackDuringPass.clear();
    if (kept.size() == index->Order.size()) {
        index->Order.clear();
    } else {
        index->FirstKept = kept.empty() ? nullptr : kept.front();
        lf::physics::detail::g_link(m_contactManager, kept);
        index->Unlinked = true;
    }
    index->InPass = true;
    lf::physics::detail::g_inPass = index;
    library(this, step);
    lf::physics::detail::g_inPass = nullptr;
    index->InPass = false;
    lf::physics::detail::Restore(*index);
}

// Counts the computations of the pass (the library's own does the work).
void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input) {
    static const auto library = lf::physics::detail::LibraryTimeOfImpact();
    if (!library) lf::physics::detail::Missing("time-of-impact computation");
    if (lf::physics::detail::g_inPass) ++lf::physics::detail::g_inPass->Computations;
    library(output, input);
}

namespace lf::physics::detail {
namespace {
void Restore(ContactPairIndex::Impl& index) {
    if (!index.Unlinked) return;
    index.Unlinked = false;
    b2ContactManager& m = *index.Manager;
    // Contacts created since the list was cut are at the front, before the first contact that stayed in,
    // among the ones put back during the pass.
    std::vector<b2Contact*>& all = index.Kept;
    all.clear();
    const auto& putBack = index.PutBackDuringPass;
    for (b2Contact* c = m.m_contactList; c && c != index.FirstKept; c = c->GetNext())
        if (std::find(putBack.begin(), putBack.end(), c) == putBack.end()) all.push_back(c);
    all.insert(all.end(), index.Order.begin(), index.Order.end());
    index.Order.clear();
    index.PutBackDuringPass.clear();
    index.FirstKept = nullptr;
    if (static_cast<int32>(all.size()) != m.m_contactCount) {
        std::fputs("physics: contact list restored with a count that differs from the manager's\n", stderr);
        std::abort();
    }
    g_link(m, all);
    all.clear();
}
}  // namespace
}  // namespace lf::physics::detail
