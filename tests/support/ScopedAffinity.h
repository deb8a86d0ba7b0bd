#pragma once
// Pins the calling thread to a few of the processors it may run on, for the life of the object, as
// `taskset -c` does for a command: the threads and programs it starts meanwhile inherit the mask.
#include <sched.h>

namespace lf::testing {

class ScopedAffinity {
  public:
    // The `count` lowest-numbered processors of the thread's present mask; Ok() is false (and nothing is
    // changed) when it has fewer.
    explicit ScopedAffinity(int count);
    ~ScopedAffinity();
    ScopedAffinity(const ScopedAffinity&) = delete;
    ScopedAffinity& operator=(const ScopedAffinity&) = delete;
    bool Ok() const { return ok_; }

  private:
    cpu_set_t before_;
    bool ok_ = false;
};

}  // namespace lf::testing
