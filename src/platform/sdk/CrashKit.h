#pragma once
// The crash-reporting kit, started once by a component of the first scene. The desktop stand-in records
// that it started (IsStarted, and a line "crashkit.log" in the private folder) and installs handlers for
// fatal signals (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) that write a short crash note, "crash.txt" in
// the private folder (the signal number), before the default action ends the process.
// Signals that already have a handler (a sanitizer's, say) keep it.
#include <string>

namespace lf::sdk {

class CrashKit {
  public:
    // Starts the kit (later calls do nothing).
    static void Start();
    static bool IsStarted();
    // Where a crash note is written (the private folder's crash.txt at the time Start ran).
    static std::string CrashNotePath();
    // Forgets the started state and restores the default signal handlers (tests).
    static void ResetForTests();
};

}  // namespace lf::sdk
