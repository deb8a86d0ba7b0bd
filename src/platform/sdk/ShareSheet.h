#pragma once
// The share-sheet plug-in: hands a text, an address and a picture file to the system's share sheet and
// reports, later and on the main thread, how it ended (completed flag, activity type).
//
// Desktop stand-in: the picture is copied to "image.png" and the text (and the address, when there is one)
// written to "share_text.txt" in the shared folder (OutputDir, default "Shared" in the private data folder),
// replacing what an earlier share left there; then, in a window run, the folder is opened with the
// desktop's opener (xdg-open, started through posix_spawn with an argument vector, never a shell; nothing
// is started in headless runs). The completion is reported on the next routine pass: completed = whether the
// files were written, activity = ReportedActivity (Other unless set; LINEFUSE_SHARE_ACTIVITY = "twitter",
// "line" or "other" sets it for a run, so testers can walk the Twitter and LINE paths).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lf::sdk {

// The plug-in's activity numbers; the game tells only Twitter and LINE apart.
enum class ShareActivityType : int { Unknown = 0, Twitter = 3, Line = 4, Other = 5 };

class ShareSheet {
  public:
    using CompletionHandler = std::function<void(bool Completed, ShareActivityType Activity)>;

    // The one completion handler (replaces any earlier; empty removes it). It receives every later report.
    static void SetCompletionHandler(CompletionHandler Handler);

    // Opens the share sheet. Returns at once; the report follows.
    static void Share(const std::string& Text, const std::string& Url,
                      const std::filesystem::path& ImageFile);

    // The shared folder (default Paths::DataDir() / "Shared"); an empty path restores the default.
    static std::filesystem::path OutputDir();
    static void SetOutputDir(const std::filesystem::path& Dir);

    // The activity the stand-in reports (tests, testers).
    static void SetReportedActivity(ShareActivityType Activity);
    static ShareActivityType ReportedActivity();

    // Replaces the opener start (tests): receives the argument vector, returns whether it started. nullptr
    // restores the default (xdg-open in window runs, nothing in headless runs).
    using Launcher = std::function<bool(const std::vector<std::string>& Args)>;
    static void SetLauncher(Launcher L);

    // Forgets the handler, the launcher, the folder and the activity (tests).
    static void ResetForTests();
};

// Starts Args[0] (looked up on PATH) with the arguments as given, through posix_spawn, without waiting for
// it to end beyond its start; false with a log line when there is no such program or it cannot be started.
bool SpawnDetached(const std::vector<std::string>& Args);

}  // namespace lf::sdk
