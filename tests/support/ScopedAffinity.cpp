/*
 * Saves and narrows the processor mask of the calling thread (id 0), so the object has to be
 * destroyed on the thread that made it.
 */
#include "support/ScopedAffinity.h"

namespace lf::testing {

ScopedAffinity::ScopedAffinity(int count) {
    CPU_ZERO(&before_);
    if (sched_getaffinity(0, sizeof before_, &before_) != 0 || CPU_COUNT(&before_) < count) return;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    // With processors 2, 3 and 6 allowed and a count of 2, this picks 2 and 3.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &before_)) CPU_SET(cpu, &pinned), ++taken;
    ok_ = sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

ScopedAffinity::~ScopedAffinity() {
    if (ok_) sched_setaffinity(0, sizeof before_, &before_);
}

}  // namespace lf::testing
