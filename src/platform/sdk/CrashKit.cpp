/*
 * Prepares a crash note path in normal code, then installs handlers that use only that fixed
 * buffer when a fatal signal arrives. Start must fill the buffer before it installs any handler.
 */
#include "platform/sdk/CrashKit.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/io/Paths.h"

namespace lf::sdk {
namespace {

bool gStarted = false;
std::string gNotePath;
// The note path as a plain buffer: a signal handler may not allocate.
char gNoteBuffer[4096] = {};
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Async-signal-safe: open, write, close, then the default action.
void OnFatalSignal(int Signal) {
    // Truncating leaves only the latest crash in the note.
    const int Fd = ::open(gNoteBuffer, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (Fd >= 0) {
        char Line[96] = "linefuse crashed: signal ";
        std::size_t Len = std::strlen(Line);
        char Digits[24];
        int N = 0;
        int Value = Signal;
        // Digits come out last first, so 15 is stored as 5, 1 and the next loop copies it
        // backwards. The do form still gives one digit for zero.
        do {
            Digits[N++] = static_cast<char>('0' + Value % 10);
            Value /= 10;
        } while (Value > 0 && N < 20);
        while (N > 0 && Len < sizeof Line - 2) Line[Len++] = Digits[--N];
        Line[Len++] = '\n';
        ssize_t Ignored = ::write(Fd, Line, Len);
        (void)Ignored;
        ::close(Fd);
    }
    // The default action must be back before the raise, or the signal would lead into this handler
    // again.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

}  // namespace

void CrashKit::Start() {
    if (gStarted) return;
    gStarted = true;
    const std::filesystem::path Dir = lf::io::Paths::DataDir();
    gNotePath = (Dir / "crash.txt").string();
    // Copying one byte less than the buffer keeps a terminating zero, and strncpy pads the rest,
    // so no tail of a longer earlier path remains.
    std::strncpy(gNoteBuffer, gNotePath.c_str(), sizeof gNoteBuffer - 1);
    // A handler someone else installed first (a sanitizer, a debugger helper) is left in place.
    for (int Signal : kSignals) {
        struct sigaction Old {};
        if (::sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler == SIG_DFL &&
            !(Old.sa_flags & SA_SIGINFO))
            std::signal(Signal, OnFatalSignal);
    }
    std::ofstream Log(Dir / "crashkit.log", std::ios::app);
    if (Log) Log << "crash kit started at " << std::time(nullptr) << "\n";
}

bool CrashKit::IsStarted() {
    return gStarted;
}

std::string CrashKit::CrashNotePath() {
    return gNotePath;
}

void CrashKit::ResetForTests() {
    if (gStarted) {
        for (int Signal : kSignals) {
            struct sigaction Current {};
            // Only handlers that are still ours are reset.
            if (::sigaction(Signal, nullptr, &Current) == 0 && Current.sa_handler == OnFatalSignal)
                std::signal(Signal, SIG_DFL);
        }
    }
    gStarted = false;
}

}  // namespace lf::sdk
