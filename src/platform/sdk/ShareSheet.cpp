/*
 * Writes a share as files in one output folder, has a launcher open that folder, then posts the
 * outcome to the main thread. A folder that cannot be made ends the share early; a failed picture
 * copy still lets the text be written but suppresses the launch. Handler, launcher, folder and
 * activity are process-wide and persist between shares until replaced or reset.
 */
#include "platform/sdk/ShareSheet.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/app/App.h"
#include "platform/app/Process.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/scene/MainThread.h"

namespace lf::sdk {

namespace {

ShareSheet::CompletionHandler g_handler;
ShareSheet::Launcher g_launcher;
std::filesystem::path g_outputDir;
// Tells a chosen activity from the default, so that an explicit Other still overrides the
// environment variable.
bool g_activitySet = false;
ShareActivityType g_activity = ShareActivityType::Other;

void Log(const std::string& Line) {
    std::fprintf(stderr, "share: %s\n", Line.c_str());
}

// Read afresh at each call. The match is case-sensitive, so "Twitter" gives Other.
ShareActivityType ActivityFromEnvironment() {
    const char* Value = std::getenv("LINEFUSE_SHARE_ACTIVITY");
    if (!Value) return ShareActivityType::Other;
    std::string V = Value;
    if (V == "twitter") return ShareActivityType::Twitter;
    if (V == "line") return ShareActivityType::Line;
    return ShareActivityType::Other;
}

bool DefaultLaunch(const std::vector<std::string>& Args) {
    app::App* A = app::App::Current();
    // A missing App counts as headless.
    if (!A || A->IsHeadless()) return false;  // nobody would see the folder
    return SpawnDetached(Args);
}

void Report(bool Completed) {
    // The activity is fixed when the report is queued, but the handler is looked up when it runs.
    // A handler set after Share and before that pass therefore still gets the report.
    ShareActivityType Activity = ShareSheet::ReportedActivity();
    MainThread::Post([Completed, Activity] {
        // Copied first: the handler may replace itself.
        ShareSheet::CompletionHandler H = g_handler;
        if (H) H(Completed, Activity);
    });
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& Args) {
    // xdg-open hands the folder to the file manager and returns quickly.
    std::string Error;
    if (app::RunProgram(Args, Error)) return true;
    Log(Error + "; the shared folder is not opened");
    return false;
}

void ShareSheet::SetCompletionHandler(CompletionHandler Handler) {
    g_handler = std::move(Handler);
}

std::filesystem::path ShareSheet::OutputDir() {
    return g_outputDir.empty() ? io::Paths::DataDir() / "Shared" : g_outputDir;
}

void ShareSheet::SetOutputDir(const std::filesystem::path& Dir) {
    g_outputDir = Dir;
}

void ShareSheet::SetReportedActivity(ShareActivityType Activity) {
    g_activity = Activity;
    g_activitySet = true;
}

ShareActivityType ShareSheet::ReportedActivity() {
    return g_activitySet ? g_activity : ActivityFromEnvironment();
}

void ShareSheet::SetLauncher(Launcher L) {
    g_launcher = std::move(L);
}

void ShareSheet::ResetForTests() {
    g_handler = nullptr;
    g_launcher = nullptr;
    g_outputDir.clear();
    g_activitySet = false;
    g_activity = ShareActivityType::Other;
}

void ShareSheet::Share(const std::string& Text, const std::string& Url,
                       const std::filesystem::path& ImageFile) {
    const std::filesystem::path Dir = OutputDir();
    if (io::Status S = io::Paths::EnsureDir(Dir); !S) {
        Log("cannot make the shared folder: " + S.Error());
        Report(false);
        return;
    }
    bool Ok = true;
    if (!ImageFile.empty() && io::Files::Exists(ImageFile)) {
        if (io::Status S = io::Files::CopyAtomic(ImageFile, Dir / "image.png"); !S) {
            Log("cannot copy the picture: " + S.Error());
            Ok = false;
        }
    } else {
        // No picture to hand over: leave no stale one from an earlier share beside the new text.
        (void)io::Files::Remove(Dir / "image.png");
        Log("no picture at " + ImageFile.string() + "; sharing the text only");
    }
    // Text "Hi" with address "U" gives the lines Hi and U; without an address there is just Hi.
    // The file ends with a newline either way.
    std::string Body = Text;
    if (!Url.empty()) Body += "\n" + Url;
    Body += "\n";
    if (io::Status S = io::Files::WriteAtomic(Dir / "share_text.txt", std::string_view(Body)); !S) {
        Log("cannot write the text: " + S.Error());
        Ok = false;
    }
    if (Ok) {
        const std::vector<std::string> Args = {"xdg-open", Dir.string()};
        // A custom launcher is called in headless runs too, since that test sits in DefaultLaunch.
        // Both results are ignored: completion tells whether the files were written, not whether
        // the folder opened.
        if (g_launcher)
            g_launcher(Args);
        else
            DefaultLaunch(Args);
    }
    Report(Ok);
}

}  // namespace lf::sdk
