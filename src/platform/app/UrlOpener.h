#pragma once
// Opens a web address in the desktop's browser through its URL opener (xdg-open). Only http and https
// addresses without spaces or control characters are accepted; the address is handed to the opener as
// one argument of a spawned process, never through a shell. A refused address or a missing opener is
// reported with a log line and false.
#include <functional>
#include <string>
#include <vector>

namespace lf::app {

class UrlOpener {
  public:
    // Whether the address may be opened: "http://" or "https://" (any letter case) followed by a host,
    // and no whitespace or control character anywhere.
    static bool IsOpenable(const std::string& Url);

    // Opens the address; false (with a log line) when it is refused or no opener could be started.
    static bool Open(const std::string& Url);

    // Replaces the process start (tests): receives the argument vector, returns whether it started.
    // nullptr restores spawning the real opener.
    using Launcher = std::function<bool(const std::vector<std::string>& Args)>;
    static void SetLauncher(Launcher L);
    // The opener looked up on PATH (default "xdg-open").
    static void SetOpenerName(std::string Name);
    // Where log lines go (standard error unless set).
    static void SetLogSink(std::function<void(const std::string&)> Sink);
};

}  // namespace lf::app
