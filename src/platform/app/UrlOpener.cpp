#include "platform/app/UrlOpener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

extern char** environ;

namespace lf::app {

namespace {

struct State {
    std::mutex Mutex;
    UrlOpener::Launcher Launcher;
    std::string OpenerName = "xdg-open";
    std::function<void(const std::string&)> LogSink;
};
State& Config() {
    static State S;
    return S;
}

void Log(const std::string& Line) {
    std::function<void(const std::string&)> Sink;
    {
        std::lock_guard Lock(Config().Mutex);
        Sink = Config().LogSink;
    }
    if (Sink)
        Sink(Line);
    else
        std::fprintf(stderr, "linefuse: %s\n", Line.c_str());
}

bool StartsWithNoCase(const std::string& Text, const char* Prefix) {
    for (std::size_t i = 0; Prefix[i]; ++i) {
        if (i >= Text.size() || std::tolower(static_cast<unsigned char>(Text[i])) != Prefix[i]) return false;
    }
    return true;
}

// The opener's full path found on PATH; empty when there is none.
std::string FindOnPath(const std::string& Name) {
    if (Name.find('/') != std::string::npos) return access(Name.c_str(), X_OK) == 0 ? Name : std::string();
    const char* Path = std::getenv("PATH");
    std::string Dirs = Path ? Path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t Start = 0;
    while (Start <= Dirs.size()) {
        std::size_t End = Dirs.find(':', Start);
        if (End == std::string::npos) End = Dirs.size();
        std::string Dir = Dirs.substr(Start, End - Start);
        if (!Dir.empty()) {
            std::string Candidate = Dir + "/" + Name;
            struct stat St {};
            if (::stat(Candidate.c_str(), &St) == 0 && S_ISREG(St.st_mode) &&
                access(Candidate.c_str(), X_OK) == 0)
                return Candidate;
        }
        Start = End + 1;
    }
    return {};
}

bool Spawn(const std::vector<std::string>& Args) {
    const std::string Program = FindOnPath(Args.at(0));
    if (Program.empty()) {
        Log("url: no '" + Args.at(0) + "' on PATH; the page cannot be opened on this desktop");
        return false;
    }
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    if (int Err = posix_spawn(&Pid, Program.c_str(), nullptr, nullptr, Argv.data(), environ); Err != 0) {
        Log("url: the opener could not be started (error " + std::to_string(Err) + ")");
        return false;
    }
    // xdg-open hands the address to the browser and returns quickly; reap it so no zombie is left.
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return true;
}

}  // namespace

bool UrlOpener::IsOpenable(const std::string& Url) {
    std::size_t Host = 0;
    if (StartsWithNoCase(Url, "https://"))
        Host = 8;
    else if (StartsWithNoCase(Url, "http://"))
        Host = 7;
    else
        return false;
    if (Url.size() <= Host || Url[Host] == '/') return false;
    for (unsigned char C : Url) {
        if (C <= 0x20 || C == 0x7F) return false;
    }
    return true;
}

bool UrlOpener::Open(const std::string& Url) {
    if (!IsOpenable(Url)) {
        // Show only a safe prefix of what was refused.
        std::string Shown;
        for (unsigned char C : Url.substr(0, 80))
            Shown += (C < 0x20 || C == 0x7F) ? '?' : static_cast<char>(C);
        Log("url: refused to open '" + Shown + "': only http and https addresses are opened");
        return false;
    }
    Launcher L;
    std::string Name;
    {
        std::lock_guard Lock(Config().Mutex);
        L = Config().Launcher;
        Name = Config().OpenerName;
    }
    const std::vector<std::string> Args{Name, Url};
    return L ? L(Args) : Spawn(Args);
}

void UrlOpener::SetLauncher(Launcher L) {
    std::lock_guard Lock(Config().Mutex);
    Config().Launcher = std::move(L);
}

void UrlOpener::SetOpenerName(std::string Name) {
    std::lock_guard Lock(Config().Mutex);
    Config().OpenerName = std::move(Name);
}

void UrlOpener::SetLogSink(std::function<void(const std::string&)> Sink) {
    std::lock_guard Lock(Config().Mutex);
    Config().LogSink = std::move(Sink);
}

}  // namespace lf::app
