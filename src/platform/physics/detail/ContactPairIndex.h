#pragma once
// Engine-internal: an indexed lookup of the fixture pairs that have a contact, for one Box2D world.
//
// Box2D 2.4's contact manager checks whether a reported pair already has a contact by walking one body's
// whole contact list, so bodies with hundreds of fixtures that touch each other (drawn lines landing on
// lines) make a step quadratic. This file supplies the program's own b2ContactManager::AddPair and
// b2ContactManager::Destroy (the Debian shared library calls both through its symbol table, so the
// program's definitions take the place of the library's): for a world with an index they keep a hash set
// of (fixture, child) pairs in step with contact creation and destruction; for any other world they call
// the library's own definitions. Written for Box2D 2.4.1 (Debian's libbox2d.so.2.4.1, which reports 2.4.0
// in b2_version); LibraryVersionSupported tells whether the running library is that one, and the world
// uses the index only then. After every step the world
// compares the index size with the contact count and rebuilds the index on a mismatch.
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
    // Pair reports answered by the index (AddPair calls for this world).
    std::uint64_t Calls() const;

    // The running Box2D library is the one these definitions were written for (2.4.1, shared).
    static bool LibraryVersionSupported();
    // Total AddPair calls that reached the program's definition (any world): > 0 once the library
    // calls into it, which shows the definitions took the library's place.
    static std::uint64_t TotalAddPairCalls();

    struct Impl;

  private:
    Impl* impl_;
};

}  // namespace lf::physics::detail
