#include "platform/physics/detail/ContactPairIndex.h"

#include <box2d/box2d.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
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

std::uint64_t g_totalCalls = 0;

}  // namespace

struct ContactPairIndex::Impl {
    b2ContactManager* Manager = nullptr;
    std::unordered_set<PairKey, PairKeyHash> Pairs;
    std::uint64_t Calls = 0;
    std::uint64_t Pruned = 0;
    // While idle contacts are out of the world's list (from the contact update to the end of the step):
    // the whole list in its order before, and its first contact that stayed in.
    bool Unlinked = false;
    std::vector<b2Contact*> Order;
    b2Contact* FirstKept = nullptr;
    std::vector<b2Contact*> Kept;  // scratch
};

namespace {
std::vector<ContactPairIndex::Impl*>& Registry() {
    static std::vector<ContactPairIndex::Impl*> r;
    return r;
}
ContactPairIndex::Impl* g_last = nullptr;

ContactPairIndex::Impl* IndexOf(const b2ContactManager* m) {
    if (g_last && g_last->Manager == m) return g_last;
    for (auto* i : Registry())
        if (i->Manager == m) return g_last = i;
    return nullptr;
}

// The library's own definitions, for worlds without an index.
using AddPairFn = void (*)(b2ContactManager*, void*, void*);
using DestroyFn = void (*)(b2ContactManager*, b2Contact*);
using CollideFn = void (*)(b2ContactManager*);
AddPairFn LibraryAddPair() {
    static const AddPairFn f =
        reinterpret_cast<AddPairFn>(dlsym(RTLD_NEXT, "_ZN16b2ContactManager7AddPairEPvS0_"));
    return f;
}
DestroyFn LibraryDestroy() {
    static const DestroyFn f =
        reinterpret_cast<DestroyFn>(dlsym(RTLD_NEXT, "_ZN16b2ContactManager7DestroyEP9b2Contact"));
    return f;
}
CollideFn LibraryCollide() {
    static const CollideFn f =
        reinterpret_cast<CollideFn>(dlsym(RTLD_NEXT, "_ZN16b2ContactManager7CollideEv"));
    return f;
}

bool g_pruneTimeOfImpactWalk = true;

// Makes `list` the manager's contact list, in that order. Linking contacts needs the contact manager's
// access to b2Contact, so the function is defined in the manager's Collide below (a lambda there has the
// member's access) and installed on its first call; contacts are only ever taken out after that call.
using LinkFn = void (*)(b2ContactManager&, const std::vector<b2Contact*>&);
LinkFn g_link = nullptr;

// Puts the idle contacts back: contacts created during the step (at the front of the list) first, then the
// whole list in its earlier order, so the world sees the list exactly as Box2D's own manager leaves it.
void Restore(ContactPairIndex::Impl& index);

// Not touching, between two dynamic bodies of which neither is a bullet: nothing the time-of-impact pass
// or the island solve acts on.
bool IdleForTimeOfImpact(const b2Contact* c) {
    if (c->IsTouching()) return false;
    const b2Body* a = c->GetFixtureA()->GetBody();
    const b2Body* b = c->GetFixtureB()->GetBody();
    return !a->IsBullet() && a->GetType() == b2_dynamicBody && !b->IsBullet() &&
           b->GetType() == b2_dynamicBody;
}
}  // namespace

ContactPairIndex::ContactPairIndex(b2ContactManager& manager) : impl_(new Impl) {
    impl_->Manager = &manager;
    Registry().push_back(impl_);
    Rebuild();
}

ContactPairIndex::~ContactPairIndex() {
    Restore(*impl_);
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), impl_), r.end());
    if (g_last == impl_) g_last = nullptr;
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
    return LibraryAddPair() != nullptr && LibraryDestroy() != nullptr && LibraryCollide() != nullptr;
}

void ContactPairIndex::SetPruneTimeOfImpactWalk(bool on) {
    g_pruneTimeOfImpactWalk = on;
}

bool ContactPairIndex::PruneTimeOfImpactWalk() {
    return g_pruneTimeOfImpactWalk;
}

std::uint64_t ContactPairIndex::PrunedContacts() const {
    return impl_->Pruned;
}

bool ContactPairIndex::LibraryVersionSupported() {
    static const bool supported = [] {
        // Box2D 2.4.1 still reports 2.4.0 in b2_version, so the library file's own version is checked too.
        if (b2_version.major != 2 || b2_version.minor != 4 || b2_version.revision != 0) return false;
        // The file that defines a member the program does not replace (b2_version itself is copied into
        // the program when it is linked).
        void* collide = dlsym(RTLD_DEFAULT, "_ZN16b2ContactManager15FindNewContactsEv");
        Dl_info info{};
        if (!collide || !dladdr(collide, &info) || !info.dli_fname) return false;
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

}  // namespace lf::physics::detail

// ---------------------------------------------------------------------------------------------------------
// The program's definitions of three contact-manager members (see the header). AddPair and Destroy behave
// as Box2D 2.4.1's except for how an existing contact is found; Collide runs the library's own and then, for
// a world with an index, marks the contacts that the time-of-impact pass can never act on.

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

void b2ContactManager::Collide() {
    static const auto library = lf::physics::detail::LibraryCollide();
    if (!library) {
        // Only reachable if the program's definitions were linked without the shared library behind them.
        std::fputs("physics: Box2D's contact update is missing from the library\n", stderr);
        std::abort();
    }
    static const bool linkInstalled = [] {
        lf::physics::detail::g_link = [](b2ContactManager& m, const std::vector<b2Contact*>& list) {
            b2Contact* prev = nullptr;
            for (b2Contact* c : list) {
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
    ContactPairIndex::Impl* index = lf::physics::detail::IndexOf(this);
    if (index) lf::physics::detail::Restore(*index);
    library(this);
    if (!index || !lf::physics::detail::g_pruneTimeOfImpactWalk) return;
    // The world's time-of-impact pass walks the whole contact list once per event it handles, and on boards
    // of drawn lines most contacts are near misses between segments of two free lines: the walk is then
    // mostly cache misses on contacts it skips. A contact that is not touching and whose bodies are both
    // dynamic and not bullets takes no part in that pass, nor in the island solve (which follows the
    // bodies' contact edges and needs touching contacts). Such contacts leave the list until the end of
    // the step (ContactPairIndex::AfterStep, or any earlier use of the list here); their per-step
    // time-of-impact state is reset here as the pass would have reset it, so nothing the world computes
    // changes.
    index->Order.clear();
    std::vector<b2Contact*>& kept = index->Kept;
    kept.clear();
    std::uint64_t idle = 0;
    for (b2Contact* c = m_contactList; c; c = c->m_next) {
        index->Order.push_back(c);
        if (lf::physics::detail::IdleForTimeOfImpact(c)) {
            c->m_flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
            c->m_toiCount = 0;
            c->m_toi = 1.0f;
            ++idle;
        } else {
            kept.push_back(c);
        }
    }
    if (idle == 0) {
        index->Order.clear();
        return;
    }
    index->FirstKept = kept.empty() ? nullptr : kept.front();
    lf::physics::detail::g_link(*this, kept);
    index->Unlinked = true;
    index->Pruned += idle;
}

namespace lf::physics::detail {
namespace {
void Restore(ContactPairIndex::Impl& index) {
    if (!index.Unlinked) return;
    index.Unlinked = false;
    b2ContactManager& m = *index.Manager;
    // Contacts created since the update are at the front, before the first contact that stayed in.
    std::vector<b2Contact*>& all = index.Kept;
    all.clear();
    for (b2Contact* c = m.m_contactList; c && c != index.FirstKept; c = c->GetNext()) all.push_back(c);
    all.insert(all.end(), index.Order.begin(), index.Order.end());
    index.Order.clear();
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
