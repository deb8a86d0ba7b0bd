#pragma once
// Engine-internal: the program's contact manager behaviour for one Box2D world.
//
// Box2D 2.4 is tuned for bodies of 0.1 to 10 units; a drawn line is a body of a hundred boxes 0.05 long and
// 0.1 thick, and a board where lines pile up on each other meets three costs that grow faster than the
// number of lines:
//   - the contact manager checks whether a reported pair already has a contact by walking one body's whole
//     contact list (quadratic in the fixtures of two lines that touch);
//   - the broad phase fattens every box by 0.1 units on each side (b2_aabbExtension, meant for bodies about
//     a unit across), so a segment box of a line overlaps the fattened boxes of a dozen segments of each
//     line near it: on a pile of lines nineteen contacts of twenty are near misses, and every step
//     updates, solves and walks all of them;
//   - the time-of-impact pass walks the whole contact list once per event, and an event that involves a
//     line moves all of the line's boxes in the broad phase and makes the pass compute again the time of
//     impact of every contact of the line; a line pressed between other bodies (wedged between walls,
//     carried by a hook into a piece) has events on many of its contacts, each up to nine times a step.
// This file supplies the program's own b2ContactManager::AddPair, Destroy and FindNewContacts,
// b2DynamicTree::CreateProxy and MoveProxy, b2World::SolveTOI and b2TimeOfImpact (which only counts; the
// Debian shared library calls them through its symbol table, so the program's definitions take the place of
// the library's). For a world with an index:
//   - a hash set of (fixture, child) pairs kept in step with contact creation and destruction answers the
//     pair check (exact: the world computes what Box2D's own manager gives);
//   - contacts that cannot take part in the time-of-impact pass (both bodies dynamic and neither a bullet,
//     or a sensor) are out of the contact list while the pass runs (exact as well);
//   - the broad phase fattens boxes by a margin sized for the board (SetBroadPhaseMargin);
//   - contacts with a dynamic body of several shapes (a drawn line) have at most one time-of-impact event
//     a step, and while they do not touch and their two shapes move too little relative to each other to
//     pass through each other they are out of the pass; an event that moves a body puts its contacts
//     that now need the pass back at once (SetBoundedTimeOfImpact). Contacts among bodies of one shape
//     (pieces and scenery) keep Box2D's rule.
// The last two change which contacts exist and which time-of-impact events are solved, and with them the
// order in which Box2D solves contacts, not what a contact does; each can be switched off, and with both
// off the world computes bit for bit what Box2D's own manager gives (tests compare both). For any other
// world the library's own definitions run (found behind the program's with dlsym).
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
    // Contacts this world's time-of-impact passes left out because they cannot take part in it (both
    // bodies dynamic non-bullets, or a sensor), summed over the passes.
    std::uint64_t PrunedContacts() const;
    // Contacts with a body of several shapes left out because their shapes could not pass through each
    // other in the step, summed over the passes; and those of them put back during a pass because an
    // event moved one of their bodies.
    std::uint64_t SlowContacts() const;
    std::uint64_t ContactsPutBack() const;
    // Time-of-impact events this world's passes solved (each moves its bodies to the moment of impact,
    // solves a sub-step and synchronises their shapes with the broad phase).
    std::uint64_t TimeOfImpactEvents() const;
    // Times of impact this world's passes computed (each a search along both sweeps of a contact; the
    // pass computes one for every contact it looks at, again after every event that moved one of the
    // contact's bodies).
    std::uint64_t TimeOfImpactComputations() const;
    // The broad-phase margin of this world's proxies.
    float BroadPhaseMargin() const;

    // Puts back any contacts still out of the world's list (the pass puts them back itself; every other
    // use of the list through this manager does it first too). The world calls it after every step.
    void AfterStep();

    // Worlds created from now on leave the contacts that cannot take part in the time-of-impact pass out
    // of its walk (exact). Default on; off for side-by-side measurements.
    static void SetPruneTimeOfImpactWalk(bool on);
    static bool PruneTimeOfImpactWalk();
    // Worlds created from now on bound the time-of-impact pass for contacts with a body of several shapes
    // (see above). Default on; off gives Box2D's rule for every contact.
    static void SetBoundedTimeOfImpact(bool on);
    static bool BoundedTimeOfImpact();
    // Margin (world units) by which worlds created from now on fatten their broad-phase boxes. Default
    // DefaultBroadPhaseMargin; Box2DBroadPhaseMargin() is Box2D's own.
    static constexpr float DefaultBroadPhaseMargin = 0.02f;
    static void SetBroadPhaseMargin(float margin);
    static float ConfiguredBroadPhaseMargin();
    static float Box2DBroadPhaseMargin();
    // All three as Box2D has them (for comparisons with Box2D's own manager), or back to the defaults.
    static void UseBox2DBehaviour();
    static void UseDefaults();

    // The running Box2D library is the one these definitions were written for (2.4.1, shared).
    static bool LibraryVersionSupported();
    // Total AddPair calls that reached the program's definition (any world): > 0 once the library
    // calls into it, which shows the definitions took the library's place.
    static std::uint64_t TotalAddPairCalls();
    // Total proxy moves and time-of-impact passes that reached the program's definitions (any world).
    static std::uint64_t TotalMoveProxyCalls();
    static std::uint64_t TotalTimeOfImpactPasses();
    // The library's own definitions of every replaced member were found behind the program's (worlds
    // without an index then really run the library's code).
    static bool LibraryDefinitionsFound();

    struct Impl;

  private:
    Impl* impl_;
};

}  // namespace lf::physics::detail
