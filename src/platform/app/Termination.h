#pragma once
// The process-wide "please end now" flag that SIGINT and SIGTERM raise. The main loop reads it at the
// start of every frame (the game then saves and the loop ends); long work elsewhere reads it too, so that
// nothing keeps the process alive for more than a moment once the flag is up: a worker reading a master
// file stops, a database statement started before the request is interrupted (its transaction rolls
// back, so nothing is left half-written), a database lock is waited for only briefly, a download ends.
//
// Request() only stores to a lock-free atomic, so a signal handler may call it.
#include <stdexcept>

namespace lf::app::Termination {

void Request();
bool Requested();

// Thrown by long work that stops because a termination was requested; whoever catches it drops what the
// work had built (it is an ordinary error to code that handles failures generally).
struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("stopped: the program is ending") {}
};
// Throws Stopped when a termination has been requested.
void ThrowIfRequested();

// For tests: lowers the flag again.
void ResetForTests();

}  // namespace lf::app::Termination
