#pragma once
// One game per data folder: an advisory lock (flock) on the file "instance.lock" in the folder, held for
// the life of the process (the kernel lets it go when the process ends, however it ends). A second copy
// of the game started on the same folder finds the lock taken and leaves the folder as it is.
//
// The lock file is created when missing and never written; an existing one is only opened. The
// descriptor is not inherited by programs the game starts (close-on-exec).
#include <filesystem>
#include <string>

namespace lf::io {

class InstanceLock {
  public:
    enum class Result {
        Acquired,     // this process holds the folder now
        HeldElsewhere,  // another process holds it
        Unavailable   // the lock file cannot be opened or locked (a read-only folder without one, ...)
    };

    static constexpr const char* FILE_NAME = "instance.lock";

    // Takes the lock of Folder (without waiting). Why says what went wrong for Unavailable. Acquiring
    // a folder this process already holds succeeds; taking another folder releases the first.
    static Result Acquire(const std::filesystem::path& Folder, std::string* Why = nullptr);
    // Lets the lock go (tests; the process end does it otherwise).
    static void Release();
    // The folder held, or empty.
    static std::filesystem::path Held();
};

}  // namespace lf::io
