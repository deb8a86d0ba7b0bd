/*
 * Finds helper programs and runs them as child processes. RunProgram builds on StartProgram, which
 * resolves the name through FindProgram before it spawns; failures come back as a text in Error.
 */
#include "platform/app/Process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace lf::app {

std::string FindProgram(const std::string& Name) {
    if (Name.empty()) return {};
    if (Name.find('/') != std::string::npos) return access(Name.c_str(), X_OK) == 0 ? Name : std::string();
    const char* Path = std::getenv("PATH");
    std::string_view Rest = Path ? Path : "/usr/local/bin:/usr/bin:/bin";
    while (!Rest.empty()) {
        // Without a colon, substr takes the whole rest and the next line empties Rest, which ends
        // the loop. "/a::/b" yields "/a", an empty entry and "/b".
        const auto Colon = Rest.find(':');
        const std::string_view Dir = Rest.substr(0, Colon);
        Rest = Colon == std::string_view::npos ? std::string_view() : Rest.substr(Colon + 1);
        if (Dir.empty()) continue;
        const std::string Candidate = std::string(Dir) + "/" + Name;
        struct stat St {};
        // The regular-file test matters because X_OK on a folder means that it can be searched.
        if (::stat(Candidate.c_str(), &St) == 0 && S_ISREG(St.st_mode) &&
            access(Candidate.c_str(), X_OK) == 0)
            return Candidate;
    }
    return {};
}

pid_t StartProgram(const std::vector<std::string>& Args, std::string& Error) {
    if (Args.empty()) {
        Error = "no program given";
        return -1;
    }
    const std::string Program = FindProgram(Args[0]);
    if (Program.empty()) {
        Error = "no '" + Args[0] + "' on PATH";
        return -1;
    }
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    // The array borrows the strings of Args, and its end is marked by this null pointer.
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    // posix_spawn returns its error number, so errno is not read. The child gets this process's
    // environment.
    if (int Err = posix_spawn(&Pid, Program.c_str(), nullptr, nullptr, Argv.data(), environ); Err != 0) {
        Error = "'" + Args[0] + "' could not be started (" + std::strerror(Err) + ")";
        return -1;
    }
    // The caller now has to wait for the child, as RunProgram does.
    return Pid;
}

bool RunProgram(const std::vector<std::string>& Args, std::string& Error) {
    const pid_t Pid = StartProgram(Args, Error);
    if (Pid < 0) return false;
    int Status = 0;
    if (waitpid(Pid, &Status, 0) < 0) return true;  // reaped elsewhere: it was started
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 0) return true;
    // An opener that finds no browser or file manager says so by its exit status.
    Error = "'" + Args[0] + "' failed (" +
            (WIFEXITED(Status) ? "exit status " + std::to_string(WEXITSTATUS(Status))
                               : std::string("ended by a signal")) +
            ")";
    return false;
}

}  // namespace lf::app
