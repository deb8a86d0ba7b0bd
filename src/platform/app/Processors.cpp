#include "platform/app/Processors.h"

#include <sched.h>

#include <cerrno>
#include <thread>

namespace lf::app {

int UsableProcessors() {
    // The mask grows with the machine: start at the default set's size and double it while the kernel
    // says it is too small for the processors it knows.
    for (int bits = CPU_SETSIZE; bits <= (1 << 20); bits *= 2) {
        cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(bits));
        if (!set) break;
        const std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(bits));
        CPU_ZERO_S(size, set);
        const int rc = sched_getaffinity(0, size, set);
        const int count = rc == 0 ? CPU_COUNT_S(size, set) : 0;
        const int error = rc == 0 ? 0 : errno;
        CPU_FREE(set);
        if (rc == 0 && count > 0) return count;
        if (error != EINVAL) break;
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all == 0 ? 1 : static_cast<int>(all);
}

}  // namespace lf::app
