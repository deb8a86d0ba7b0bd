#pragma once
// Handing work back to the main thread from other threads (network transfers, workers).
//
// Post may be called from any thread; the function runs on the main thread at the next routine pass,
// in posting order. Functions still queued when the engine shuts down are dropped.
#include <functional>

namespace lf {

class MainThread {
  public:
    static void Post(std::function<void()> fn);
    // True on the thread that runs the main loop.
    static bool IsMainThread();
};

}  // namespace lf
