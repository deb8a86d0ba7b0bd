/*
 * Checks a web address, then starts the opener with it, through the installed launcher or else
 * RunProgram. Launcher, opener name and log sink share one static record guarded by a mutex.
 * Readers copy what they need under the lock and call out after releasing it, so a callback can
 * use the setters without deadlock.
 */
#include "platform/app/UrlOpener.h"

#include "platform/app/Process.h"

#include <cctype>
#include <cstdio>
#include <mutex>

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

// Prefix must be lower case, since only Text is folded. The cast keeps bytes above 0x7F from
// reaching tolower as negative values.
bool StartsWithNoCase(const std::string& Text, const char* Prefix) {
    for (std::size_t i = 0; Prefix[i]; ++i) {
        if (i >= Text.size() || std::tolower(static_cast<unsigned char>(Text[i])) != Prefix[i]) return false;
    }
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
        // Bytes from 0x80 up pass, so an address may hold unescaped UTF-8.
        if (C <= 0x20 || C == 0x7F) return false;
    }
    return true;
}

bool UrlOpener::Open(const std::string& Url) {
    if (!IsOpenable(Url)) {
        // Show only a safe prefix of what was refused.
        std::string Shown;
        // Replacing control characters keeps a line break in the address from splitting the log
        // line.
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
    // The launcher's answer is final: on false nothing is logged and RunProgram is not tried.
    if (L) return L(Args);
    // xdg-open hands the address to the browser and returns quickly.
    std::string Error;
    if (RunProgram(Args, Error)) return true;
    Log("url: " + Error + "; the page cannot be opened on this desktop");
    return false;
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
