#pragma once
// Runs jobs in worker processes made by fork(), at most `Jobs` at a time, and hands each job's answer to
// the caller in the parent as it comes. Call it before any engine, thread or window exists: the child is
// a copy of the parent at the call and runs `work` with the job's index (it may build its own engine),
// whose answer text goes back through a pipe; the child then ends with _exit. Its standard output goes to
// /dev/null, its standard error is collected (the last lines are kept for the report of a failure).
//
// A job whose worker crashes, exits without an answer, or outlives TimeLimitSeconds (the worker is then
// killed) gets Ok false and an Error saying so. Jobs start in index order.
#include <cstddef>
#include <functional>
#include <string>

namespace verify {

struct WorkerAnswer {
    bool Ok = false;
    std::string Text;   // what the job answered (Ok)
    std::string Error;  // why there is no answer (not Ok), with the end of the worker's error output
};

struct WorkerPoolOptions {
    int Jobs = 1;
    double TimeLimitSeconds = 120;
};

void RunWorkers(std::size_t count, const WorkerPoolOptions& options,
                const std::function<std::string(std::size_t index)>& work,
                const std::function<void(std::size_t index, const WorkerAnswer& answer)>& done);

}  // namespace verify
