/*
 * Keeps a process-wide list of frame systems, sorted whenever one is added, so that callers can
 * walk it in calling order. The list shares ownership of its systems and hands out plain pointers.
 * The bulk removals take entries out of the list before releasing them, because a destructor may
 * call back into it.
 */
#include "platform/app/FrameSystem.h"

#include <algorithm>

namespace lf::app {
namespace {
struct Entry {
    std::shared_ptr<FrameSystem> System;
    SystemScope Scope;
    std::uint64_t Seq;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> e;
    return e;
}
std::uint64_t nextSeq = 1;
}  // namespace

FrameSystem* FrameSystems::Add(std::shared_ptr<FrameSystem> system, SystemScope scope) {
    if (!system) return nullptr;
    FrameSystem* raw = system.get();
    auto& e = Entries();
    e.push_back({std::move(system), scope, nextSeq++});
    // Order() is read only during this sort, so a changed value has no effect until the next Add.
    // Systems added with orders 10, 0, 10 end up as second, first, third.
    std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) {
        if (a.System->Order() != b.System->Order()) return a.System->Order() < b.System->Order();
        return a.Seq < b.Seq;
    });
    return raw;
}

void FrameSystems::Remove(FrameSystem* system) {
    auto& e = Entries();
    e.erase(std::remove_if(e.begin(), e.end(), [system](const Entry& x) { return x.System.get() == system; }),
            e.end());
}

// Returns a copy, so adding or removing systems during a walk does not disturb the loop. The
// copied pointers do not keep a system alive.
std::vector<FrameSystem*> FrameSystems::All() {
    std::vector<FrameSystem*> out;
    out.reserve(Entries().size());
    for (auto& x : Entries()) out.push_back(x.System.get());
    return out;
}

void FrameSystems::RemoveSceneScoped() {
    auto& e = Entries();
    // Move out first: a system's destructor may add or remove systems.
    std::vector<Entry> removed;
    for (auto it = e.begin(); it != e.end();) {
        if (it->Scope == SystemScope::Scene) {
            removed.push_back(std::move(*it));
            it = e.erase(it);
        } else {
            ++it;
        }
    }
    removed.clear();
}

void FrameSystems::Clear() {
    // Destructors run at the last clear and see an empty list; a system that one of them adds
    // stays registered.
    auto removed = std::move(Entries());
    Entries().clear();
    removed.clear();
}

}  // namespace lf::app
