#pragma once
// Engine-internal: the program's contact manager behaviour for one Box2D world.
//
// Box2D 2.4's contact manager checks whether a reported pair already has a contact by walking one body's
// whole contact list, so bodies with hundreds of fixtures that touch each other (drawn lines landing on
// lines) make a step quadratic; and the world's time-of-impact pass walks the whole contact list once per
// event, most of it near misses between free lines. This file supplies the program's own
// b2ContactManager::AddPair, b2ContactManager::Destroy and b2ContactManager::Collide (the Debian shared
// library calls them through its symbol table, so the program's definitions take the place of the
// library's). For a world with an index they keep a hash set of (fixture, child) pairs in step with
// contact creation and destruction, and take idle contacts out of the list during the step's solve; for
// any other world they call the library's own definitions (found behind the program's with dlsym).
// Either way the world computes exactly what Box2D's own manager gives (tests compare both, bit for bit).
//
// Written for Box2D 2.4.1 (Debian's libbox2d.so.2.4.1, which reports 2.4.0 in b2_version) from its public
// header and documented behaviour; LibraryVersionSupported tells whether the running library is that one,
// and the world uses the index only then. After every step the world compares the index size with the
// contact count and rebuilds the index on a mismatch (a safety net; it never triggers in the tests).
#include <cstddef>
#include <cstdint>

class b2ContactManager;

namespace lf::physics::detail {

class ContactPairIndex {
  public:
    explicit ContactPairIndex(b2ContactManager& manager);
    ~ContactPairIndex();
    ContactPairIndex(const ContactPairIndex&) = delete;
    ContactPairIndex& operator=(const ContactPairIndex&) = delete;

    std::size_t Size() const;
    // Re-reads the manager's contact list.
    void Rebuild();
    // The index holds exactly the fixture pairs of the manager's contacts (no stale pair, none missing).
    bool Matches() const;
    // Pair reports answered by the index (AddPair calls for this world).
    std::uint64_t Calls() const;
    // Contacts this world's updates left out of the time-of-impact pass (SetPruneTimeOfImpactWalk).
    std::uint64_t PrunedContacts() const;

    // Puts back the contacts that the contact update took out of the world's list for the rest of the
    // step (below). The world calls it right after every Box2D step; every other use of the list through
    // this manager does it first too.
    void AfterStep();

    // After each contact update of a world with an index, take the contacts that are not touching and join
    // two dynamic non-bullet bodies out of the world's contact list until the end of the step: the
    // time-of-impact pass, which walks the whole list once per event, would skip them anyway. The results
    // do not change. Default on; off for side-by-side measurements.
    static void SetPruneTimeOfImpactWalk(bool on);
    static bool PruneTimeOfImpactWalk();

    // The running Box2D library is the one these definitions were written for (2.4.1, shared).
    static bool LibraryVersionSupported();
    // Total AddPair calls that reached the program's definition (any world): > 0 once the library
    // calls into it, which shows the definitions took the library's place.
    static std::uint64_t TotalAddPairCalls();
    // The library's own AddPair, Destroy and Collide were found behind the program's (the stock lookup
    // that worlds without an index use is then really the library's code).
    static bool LibraryDefinitionsFound();

    struct Impl;

  private:
    Impl* impl_;
};

}  // namespace lf::physics::detail
