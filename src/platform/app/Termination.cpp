/*
 * Holds the stop request in one atomic flag that Request raises, Requested polls and
 * ThrowIfRequested turns into an exception.
 */
#include "platform/app/Termination.h"

#include <atomic>

namespace lf::app::Termination {
namespace {
std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is raised from a signal handler");
}  // namespace

void Request() {
    gRequested.store(true, std::memory_order_release);
}

bool Requested() {
    // Acquire pairs with the release store, so a thread that sees the flag also sees what was
    // written before it.
    return gRequested.load(std::memory_order_acquire);
}

void ThrowIfRequested() {
    if (Requested()) throw Stopped{};
}

void ResetForTests() {
    gRequested.store(false, std::memory_order_release);
}

}  // namespace lf::app::Termination
