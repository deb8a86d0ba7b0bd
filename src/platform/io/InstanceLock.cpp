/*
 * Keeps at most one folder lock per process, in a single state guarded by a mutex. Acquire
 * resolves the folder, drops a lock on any other one, then opens and locks the file; the open
 * descriptor is the lock, so it stays stored until release.
 */
#include "platform/io/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace lf::io {
namespace {

// Fd is -1 and Folder empty whenever nothing is held; both change together under M.
struct State {
    std::mutex M;
    int Fd = -1;
    std::filesystem::path Folder;
};
State& Lock() {
    static State S;
    return S;
}

void ReleaseLocked(State& S) {
    if (S.Fd >= 0) ::close(S.Fd);  // closing the only descriptor lets the flock go
    S.Fd = -1;
    S.Folder.clear();
}

}  // namespace

InstanceLock::Result InstanceLock::Acquire(const std::filesystem::path& Folder, std::string* Why) {
    State& S = Lock();
    std::lock_guard Guard(S.M);
    std::error_code Ec;
    // Resolving links and dots lets two spellings of one folder compare equal.
    const std::filesystem::path Canonical = std::filesystem::weakly_canonical(Folder, Ec);
    const std::filesystem::path Key = Ec ? Folder : Canonical;
    if (S.Fd >= 0 && S.Folder == Key) return Result::Acquired;
    // The old lock goes first, so a failure below leaves the process holding none.
    ReleaseLocked(S);

    const std::filesystem::path File = Key / FILE_NAME;
    // Opening never truncates or writes: a second instance leaves the file exactly as it found it.
    int Fd = ::open(File.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock needs no write access, so an existing file in a read-only folder can still be locked.
    if (Fd < 0 && (errno == EACCES || errno == EROFS)) Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) {
        if (Why) *Why = File.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    int Rc;
    do {
        Rc = ::flock(Fd, LOCK_EX | LOCK_NB);
    } while (Rc != 0 && errno == EINTR);
    if (Rc != 0) {
        // Saved because close may change errno.
        const int Err = errno;
        ::close(Fd);
        if (Err == EWOULDBLOCK) return Result::HeldElsewhere;
        if (Why) *Why = File.string() + ": " + std::strerror(Err);
        return Result::Unavailable;
    }
    S.Fd = Fd;
    S.Folder = Key;
    return Result::Acquired;
}

void InstanceLock::Release() {
    State& S = Lock();
    std::lock_guard Guard(S.M);
    ReleaseLocked(S);
}

std::filesystem::path InstanceLock::Held() {
    State& S = Lock();
    std::lock_guard Guard(S.M);
    return S.Folder;
}

}  // namespace lf::io
