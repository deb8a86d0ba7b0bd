#pragma once
// Runs the tool programs of the build tree as separate processes: a command whose output is collected,
// and the content server, started on a free loopback port and always stopped at the end of the test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tool_test {

struct CommandRun {
    int Exit = -1;
    std::string Output;  // stdout and stderr together
};

// Runs a shell command line (the test's own, fixed text), collecting what it prints.
inline CommandRun Run(const std::string& CommandLine) {
    CommandRun R;
    FILE* P = popen((CommandLine + " 2>&1").c_str(), "r");
    if (P == nullptr) return R;
    char Buffer[1024];
    while (std::fgets(Buffer, sizeof Buffer, P)) R.Output += Buffer;
    const int Status = pclose(P);
    R.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return R;
}

inline std::string Quote(const std::string& S) {
    std::string Q = "'";
    for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Q + "'";
}

inline std::string Program(const std::string& Name) {
    return std::string(LINEFUSE_BINARY_DIR) + "/" + Name;
}

// The content server as a child process. Start() waits (bounded) for its "listening on" line.
class ContentServer {
  public:
    ContentServer(std::vector<std::string> Args, std::filesystem::path LogFile)
        : args_(std::move(Args)), log_(std::move(LogFile)) {}
    ~ContentServer() { Stop(); }
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    bool Start(std::chrono::milliseconds Wait = std::chrono::seconds(10)) {
        // Everything the child needs is prepared before the fork: only exec-safe calls follow it.
        std::vector<std::string> All = {Program("linefuse-content")};
        All.insert(All.end(), args_.begin(), args_.end());
        std::vector<char*> Argv;
        for (std::string& A : All) Argv.push_back(A.data());
        Argv.push_back(nullptr);
        const int Err = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int Out[2];
        if (Err < 0 || pipe2(Out, O_CLOEXEC) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(Out[1], 1);
            dup2(Err, 2);
            execv(Argv[0], Argv.data());
            _exit(127);
        }
        close(Err);
        close(Out[1]);
        out_ = Out[0];
        if (pid_ < 0) return false;
        const auto Deadline = std::chrono::steady_clock::now() + Wait;
        while (std::chrono::steady_clock::now() < Deadline) {
            pollfd P{out_, POLLIN, 0};
            if (poll(&P, 1, 100) <= 0) continue;
            char Buffer[256];
            const ssize_t N = read(out_, Buffer, sizeof Buffer);
            if (N <= 0) return false;  // the server ended before listening
            printed_.append(Buffer, static_cast<std::size_t>(N));
            const std::string Prefix = "listening on 127.0.0.1:";
            const std::size_t At = printed_.find(Prefix);
            const std::size_t End = At == std::string::npos ? At : printed_.find('\n', At);
            if (End != std::string::npos) {
                port_ = std::atoi(printed_.substr(At + Prefix.size(), End - At - Prefix.size()).c_str());
                return port_ > 0;
            }
        }
        return false;
    }

    // Sends Signal and waits (bounded) for the exit; kills it when it does not end. Returns the exit
    // status (or -1 when it had to be killed).
    int Stop(int Signal = SIGTERM) {
        if (pid_ <= 0) return exit_;
        kill(pid_, Signal);
        int Status = 0;
        for (int I = 0; I < 100; ++I) {
            if (waitpid(pid_, &Status, WNOHANG) == pid_) {
                exit_ = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
                pid_ = 0;
                close(out_);
                return exit_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &Status, 0);
        pid_ = 0;
        close(out_);
        exit_ = -1;
        return exit_;
    }

    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::string Url(const std::string& Path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + Path;
    }
    const std::string& Printed() const { return printed_; }
    std::string Log() const {
        std::ifstream In(log_);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }

  private:
    std::vector<std::string> args_;
    std::filesystem::path log_;
    pid_t pid_ = 0;
    int out_ = -1;
    int port_ = 0;
    int exit_ = -1;
    std::string printed_;
};

}  // namespace tool_test
