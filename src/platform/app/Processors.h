#pragma once
// How many processors this process may run on: its affinity mask, as `taskset`, a CPU set or a
// container's cpuset limits it. std::thread::hardware_concurrency() counts every processor of the
// machine whatever the mask says, so a process pinned to two of fifteen cores would start fifteen
// workers; pools and job counts size themselves by this instead.

namespace lf::app {

// At least 1. Falls back to the machine's count when the mask cannot be read.
int UsableProcessors();

}  // namespace lf::app
