/*
 * Runs a function in forked child processes and gathers each result over two pipes, one for the
 * answer and one for error output. RunWorkers is a single-threaded loop: it fills the free slots
 * through Start, sleeps in poll until a pipe has news or a deadline nears, empties the pipes with
 * Drain, and lets Finish reap the workers that have ended or run late. A worker counts as ended
 * once both its pipes have reached end of stream.
 */
#include "app/verify/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace verify {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxAnswerBytes = 1u << 20;
constexpr std::size_t kKeptErrorBytes = 4096;

// The parent's record of one child. A descriptor of -1 means that stream is over.
struct Worker {
    std::size_t Index = 0;
    pid_t Pid = -1;
    int AnswerFd = -1;
    int ErrorFd = -1;
    std::string Answer;
    std::string ErrorTail;
    Clock::time_point Deadline;
};

// A pipe may take only part of the text at once, so this repeats until all is written; a call
// interrupted by a signal is retried.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunChild(std::size_t index, int answerFd, int errorFd,
                           const std::function<std::string(std::size_t)>& work) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
    dup2(errorFd, STDERR_FILENO);
    std::string answer;
    try {
        answer = work(index);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker: %s\n", e.what());
        std::fflush(stderr);
        // _exit skips the exit handlers and static destructors copied from the parent. It does not
        // flush stdio either, hence the fflush before it.
        _exit(1);
    }
    WriteAll(answerFd, answer);
    std::fflush(stderr);
    _exit(0);
}

// Reads what is there; false at the end of the stream (or an error).
bool Drain(int fd, std::string& into, std::size_t keep, bool tail) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // An interrupted or not yet ready read is not the end, so the stream stays open for the next
    // round.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    // Reading goes on past the limit, so a talkative worker does not stall on a full pipe. Error
    // output keeps its last 4096 bytes, an answer its first 1048576.
    if (into.size() > keep) {
        if (tail)
            into.erase(0, into.size() - keep);
        else
            into.resize(keep);
    }
    return true;
}

// The last non-empty lines of the worker's error output, at most three, on one line.
std::string LastLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string out;
    // With five lines i starts at 2. The size is unsigned, so subtracting 3 from a shorter list
    // would wrap, which the test prevents.
    for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
        out += (out.empty() ? "" : " | ") + lines[i];
    return out;
}

std::string Describe(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char* name = strsignal(sig);
        return "the worker crashed (signal " + std::to_string(sig) + (name ? std::string(", ") + name : "") +
               ")";
    }
    if (WIFEXITED(status)) return "the worker exited with " + std::to_string(WEXITSTATUS(status));
    return "the worker ended abnormally";
}

// Forks one worker. On false, error is set and both pipes are closed; on true, w owns the two read
// ends until they are closed at end of stream or in Finish. The child never returns from here,
// because RunChild does not.
bool Start(Worker& w, double limit, const std::function<std::string(std::size_t)>& work, std::string& error) {
    int answer[2];
    int errors[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(errors, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        close(answer[0]);
        close(answer[1]);
        return false;
    }
    // Text still buffered at the fork would be copied into the child and could be written a second
    // time from there.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(answer[0]);
        close(errors[0]);
        RunChild(w.Index, answer[1], errors[1], work);
    }
    // The parent has to drop its write ends, or read would never report the end of the stream.
    // Doing so before the next fork also keeps later workers from inheriting them and holding this
    // stream open.
    close(answer[1]);
    close(errors[1]);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(answer[0]);
        close(errors[0]);
        return false;
    }
    w.Pid = pid;
    w.AnswerFd = answer[0];
    w.ErrorFd = errors[0];
    w.Deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    return true;
}

// waitpid blocks, so a late worker is killed before it is waited for. The wait also reaps the
// child, which would otherwise stay behind as a zombie.
WorkerAnswer Finish(Worker& w, bool timedOut, double limit) {
    if (timedOut) kill(w.Pid, SIGKILL);
    int status = 0;
    while (waitpid(w.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (w.AnswerFd >= 0) close(w.AnswerFd);
    if (w.ErrorFd >= 0) close(w.ErrorFd);
    WorkerAnswer a;
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // All three must hold, so an empty string returned by the work counts as no answer even when
    // the worker exits with 0.
    if (!timedOut && exitedWell && !w.Answer.empty()) {
        a.Ok = true;
        a.Text = std::move(w.Answer);
        return a;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", limit);
    a.Error = timedOut     ? std::string("the worker took longer than ") + seconds + " s and was stopped"
              : exitedWell ? std::string("the worker gave no answer")
                           : Describe(status);
    const std::string tail = LastLines(w.ErrorTail);
    if (!tail.empty()) a.Error += ": " + tail;
    return a;
}

}  // namespace

void RunWorkers(std::size_t count, const WorkerPoolOptions& options,
                const std::function<std::string(std::size_t)>& work,
                const std::function<void(std::size_t, const WorkerAnswer&)>& done) {
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.Jobs));
    std::vector<Worker> running;
    std::size_t next = 0;
    while (next < count || !running.empty()) {
        while (next < count && running.size() < jobs) {
            Worker w;
            w.Index = next++;
            std::string error;
            if (!Start(w, options.TimeLimitSeconds, work, error)) {
                done(w.Index, WorkerAnswer{false, "", "the worker could not be started: " + error});
                continue;
            }
            running.push_back(std::move(w));
        }
        // Reached with nothing running when every start failed; the code below needs at least one
        // worker for front().
        if (running.empty()) continue;

        std::vector<pollfd> fds;
        // Worker i owns entries 2i and 2i + 1. Closed streams keep their place, since poll ignores
        // a negative descriptor and sets its revents to 0.
        for (const Worker& w : running) {
            fds.push_back({w.AnswerFd, POLLIN, 0});
            fds.push_back({w.ErrorFd, POLLIN, 0});
        }
        auto nearest = running.front().Deadline;
        for (const Worker& w : running) nearest = std::min(nearest, w.Deadline);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count();
        // The cast to milliseconds cuts fractions off, so with 0.4 ms left the wait would be 0 and
        // the loop would spin; the extra 1 avoids that. An overdue deadline gives 0, and 2500 ms
        // becomes 1000.
        const int timeout = static_cast<int>(std::clamp<long long>(wait + 1, 0, 1000));
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            std::perror("poll");
            break;
        }
        for (std::size_t i = 0; i < running.size(); ++i) {
            Worker& w = running[i];
            const short answerEvents = fds[2 * i].revents;
            const short errorEvents = fds[2 * i + 1].revents;
            // Any event leads to a read, not just POLLIN: a closed writer may show up as a hang-up
            // alone, and only the read returning 0 ends the stream.
            if (w.AnswerFd >= 0 && answerEvents != 0 &&
                !Drain(w.AnswerFd, w.Answer, kMaxAnswerBytes, false)) {
                close(w.AnswerFd);
                w.AnswerFd = -1;
            }
            if (w.ErrorFd >= 0 && errorEvents != 0 && !Drain(w.ErrorFd, w.ErrorTail, kKeptErrorBytes, true)) {
                close(w.ErrorFd);
                w.ErrorFd = -1;
            }
        }
        // Removal waits until all streams are read, because erasing a worker earlier would break
        // the pairing of running with fds. A worker that has ended is not late, even past its
        // deadline.
        const auto now = Clock::now();
        for (std::size_t i = 0; i < running.size();) {
            Worker& w = running[i];
            const bool ended = w.AnswerFd < 0 && w.ErrorFd < 0;
            const bool late = !ended && now >= w.Deadline;
            if (!ended && !late) {
                ++i;
                continue;
            }
            const WorkerAnswer a = Finish(w, late, options.TimeLimitSeconds);
            // The index is copied because erase invalidates w. i stays put, as the next worker
            // moves into this place.
            const std::size_t index = w.Index;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            done(index, a);
        }
    }
}

}  // namespace verify
