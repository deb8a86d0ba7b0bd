/*
 * Runs the game program as a child process over a scratch content folder holding one stage, and
 * turns its JSON report into a pass flag, problem texts and cases to replay. Start writes the
 * folder and spawns the child, Poll collects its exit, reads the report and deletes the folder,
 * and CaseScript rebuilds a case's touches afterwards. A positive pid_ means a child not yet
 * waited for, and a non-empty dir_ means a folder still to be removed. One object runs one check
 * at a time.
 */
#include "StageCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "StageContext.h"
#include "platform/io/Json.h"
#include "app/verify/ContentVerifier.h"
#include "app/verify/DotPlaces.h"
#include "app/verify/Perturbation.h"
#include "app/verify/TouchTiming.h"
#include "platform/io/Files.h"

extern char** environ;

namespace editor {
namespace {

namespace fs = std::filesystem;
using Json = lf::Json;

constexpr int kCheckJobs = 3;
constexpr std::size_t kMaxReportBytes = 4u << 20;

// Makes the missing parent folders first, which is how "tables", "stages" and "solutions" come to
// exist. Error is set only when the write fails.
bool Write(const fs::path& File, const std::string& Text, std::string& Error) {
    std::error_code Ec;
    fs::create_directories(File.parent_path(), Ec);
    const lf::io::Status S = lf::io::Files::WriteAtomic(File, std::string_view(Text));
    if (!S) Error = File.string() + ": " + S.Error();
    return static_cast<bool>(S);
}

Json Table(Json Columns, Json Rows) {
    return Json{{"columns", std::move(Columns)}, {"rows", std::move(Rows)}};
}

// Converts at 60 frames a second, and %g drops trailing zeros: 30 gives "0.5" and 60 gives "1".
std::string Seconds(int Frames) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%g", Frames / 60.0);
    return Text;
}

std::string Place(glm::vec2 P) {
    char Text[48];
    std::snprintf(Text, sizeof Text, "(%.1f, %.1f)", static_cast<double>(P.x), static_cast<double>(P.y));
    return Text;
}

}  // namespace

StageCheck::~StageCheck() {
    Reset();
}

// The child is waited for after the signal, so it has ended before its folder is deleted and
// leaves no zombie. This blocks until it exits. The solution and stage number are not cleared; the
// next Start overwrites them.
void StageCheck::Reset() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    Clean();
    finished_ = passed_ = false;
    problems_.clear();
    cases_.clear();
}

// Clearing dir_ makes a second call do nothing. Whatever is wanted from the folder must be read
// before this.
void StageCheck::Clean() {
    if (dir_.empty()) return;
    std::error_code Ec;
    fs::remove_all(dir_, Ec);
    dir_.clear();
}

// Without a readable /proc/self/exe the bare name is returned, which the caller then looks up
// relative to the working directory.
fs::path StageCheck::GameProgram() {
    std::error_code Ec;
    const fs::path Self = fs::read_symlink("/proc/self/exe", Ec);
    if (Ec) return "linefuse";
    return Self.parent_path() / "linefuse";
}

bool StageCheck::Start(const std::string& Document, const lf::Json& Solution,
                       const StageContext& Context, std::string& Error) {
    if (pid_ > 0) {
        Error = "a check is running already";
        return false;
    }
    // No child can be running here, so this only drops the last check's results. They are gone
    // even if the start fails further down.
    Reset();
    if (!lf::ScriptedInput::Parse(Solution.dump(), solution_, Error)) {
        Error = "the play-test's touches: " + Error;
        return false;
    }
    const fs::path Program = GameProgram();
    std::error_code Ec;
    if (!fs::exists(Program, Ec)) {
        Error = "no game program at " + Program.string() + " to run the check with";
        return false;
    }
    // mkdtemp overwrites the six X's in place, so Pattern holds the real folder name afterwards.
    // Once dir_ is set, each failing path below has to call Clean.
    std::string Pattern = (fs::temp_directory_path(Ec) / "linefuse-check-XXXXXX").string();
    if (Ec || !mkdtemp(Pattern.data())) {
        Error = "no scratch folder for the check";
        return false;
    }
    dir_ = Pattern;
    stageId_ = Context.StageId;
    const fs::path Tables = dir_ / "tables";
    const Json Integer = "INTEGER NOT NULL", Text = "TEXT NOT NULL";
    // json_id is 1 to match the 0001.json files written below, while level and stage_id are the
    // real ones: CaseScript derives its trial seeds from the same stage number.
    Json Row{{"id", 1},          {"level", Context.Level},   {"stage_id", Context.StageId},
             {"json_id", 1},     {"is_hint_mode", false},    {"start_date", "null"},
             {"end_date", "null"}, {"version_ios", "null"}, {"version_android", "null"}};
    Json Columns{{"id", "INTEGER PRIMARY KEY NOT NULL"}, {"level", Integer}, {"stage_id", Integer},
                 {"json_id", Integer}, {"is_hint_mode", Integer}, {"start_date", Text}, {"end_date", Text},
                 {"version_ios", Text}, {"version_android", Text}};
    bool Ok = Write(Tables / "stage.json", Table(Columns, Json::array({Row})).dump(1), Error);
    for (const char* Name : {"parameter.json", "stage_color.json"}) {
        if (!Ok) break;
        const fs::path Source = fs::path(Context.Root) / "tables" / Name;
        if (Context.InContent && fs::exists(Source, Ec)) {
            const lf::io::Status S = lf::io::Files::CopyAtomic(Source, Tables / Name);
            if (!S) Error = Source.string() + ": " + S.Error(), Ok = false;
        } else {
            // Outside a content folder: the default line width, white pieces.
            Json Rows = Json::array();
            if (std::string(Name) == "parameter.json")
                Rows.push_back({{"id", 1}, {"keyword", "line_width"}, {"number", 0.1}});
            Ok = Write(Tables / Name, Table(Json::object(), Rows).dump(1), Error);
        }
    }
    Ok = Ok && Write(dir_ / "stages" / "0001.json", Document, Error) &&
         Write(dir_ / "solutions" / "0001.json", Solution.dump(), Error);
    if (!Ok) {
        Clean();
        return false;
    }

    // Args owns the text that Argv points into, so it must stay unchanged and alive until
    // posix_spawn returns. The null entry ends the argument list.
    const std::vector<std::string> Args = {Program.string(),
                                           "--headless",
                                           "--verify-content",
                                           dir_.string(),
                                           "--jobs",
                                           std::to_string(kCheckJobs),
                                           "--seed",
                                           std::to_string(seed_),
                                           "--verify-report",
                                           (dir_ / "report.json").string()};
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    const std::string Log = (dir_ / "log.txt").string();
    // The order matters: stderr is made a copy of stdout after stdout has been sent to the log, so
    // both end up in log.txt, which ReadReport quotes when there is no usable report.
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&Actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t Pid = -1;
    const int Rc = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (Rc != 0) {
        Error = "could not start " + Program.string() + ": " + std::strerror(Rc);
        Clean();
        return false;
    }
    pid_ = Pid;
    return true;
}

// Returns true again on later calls without waiting, and false when no check was started or the
// child still runs.
bool StageCheck::Poll(bool Wait) {
    if (finished_) return true;
    if (pid_ <= 0) return false;
    int Status = 0;
    pid_t R;
    // A signal can interrupt the wait without the child having ended, so it is tried again.
    do {
        R = waitpid(pid_, &Status, Wait ? 0 : WNOHANG);
    } while (R < 0 && errno == EINTR);
    if (R == 0) return false;
    // The process is already collected and its number may be reused, so it is forgotten at once;
    // otherwise Reset could signal a stranger.
    pid_ = -1;
    // An exit by signal or a failed wait is passed on as -1, which can never count as a pass.
    ReadReport(R > 0 && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1);
    Clean();
    return true;
}

// Marks the check finished even without a usable report; passed_ then stays false and the single
// problem says why.
void StageCheck::ReadReport(int ExitStatus) {
    finished_ = true;
    auto Text = lf::io::Files::ReadText(dir_ / "report.json", kMaxReportBytes);
    const Json Report = Text ? Json::parse(Text.Value(), nullptr, false) : Json();
    if (!Report.is_object() || !Report.contains("stages") || !Report["stages"].is_array() ||
        Report["stages"].size() != 1) {
        auto Log = lf::io::Files::ReadText(dir_ / "log.txt", 1u << 20);
        std::string Tail = Log ? Log.Value() : std::string();
        // Keeps the end of the log: of 1000 bytes, "..." and the last 400 remain.
        if (Tail.size() > 400) Tail = "..." + Tail.substr(Tail.size() - 400);
        problems_.push_back("the check did not finish (exit " + std::to_string(ExitStatus) + ")" +
                            (Tail.empty() ? "" : ": " + Tail));
        return;
    }
    const Json& S = Report["stages"][0];
    // The report and the exit status must agree before the check passes.
    passed_ = S.value("passed", false) && ExitStatus == 0;
    for (const Json& P : S["problems"]) problems_.push_back(P.get<std::string>());
    for (const Json& D : S["dotClears"]) {
        CheckCase C;
        C.What = CheckCase::Kind::Dot;
        C.Place = glm::vec2(D.value("x", 0.0f), D.value("y", 0.0f));
        C.Frames = D.value("frame", 0);
        C.Text = "a dot at " + Place(C.Place) + " clears it on frame " + std::to_string(C.Frames);
        cases_.push_back(C);
    }
    if (S.value("noTouchClears", false)) cases_.push_back({CheckCase::Kind::NoTouch, {}, 0, 0, "it clears untouched"});
    for (const Json& L : S["lateFailed"]) {
        CheckCase C;
        C.What = CheckCase::Kind::Late;
        // Each entry is a delay in frames, kept for the replay and shown in seconds: 30 reads
        // "drawn 0.5 s late".
        C.Frames = L.get<int>();
        C.Text = "drawn " + Seconds(C.Frames) + " s late it does not clear";
        cases_.push_back(C);
    }
    if (S.value("slowFailed", false))
        cases_.push_back({CheckCase::Kind::Slow, {}, 0, 0,
                          "drawn " + std::to_string(timing::Slowdown) + " times slower it does not clear"});
    for (const Json& T : S["perturbedFailed"]) {
        CheckCase C;
        C.What = CheckCase::Kind::Moved;
        C.Trial = T.get<int>();
        C.Text = "moved trial " + std::to_string(C.Trial) + " (points moved, starts shifted) does not clear";
        cases_.push_back(C);
    }
}

// Works from the solution, seed and stage number of the latest Start, so a case should be replayed
// before another check is started.
lf::ScriptedInput StageCheck::CaseScript(const CheckCase& Case, const lf::Camera& Camera) const {
    switch (Case.What) {
        case CheckCase::Kind::Dot:
            return dots::DotScript(Case.Place, Camera);
        case CheckCase::Kind::NoTouch:
            return lf::ScriptedInput{};
        case CheckCase::Kind::Late:
            return timing::Delayed(solution_, Case.Frames);
        case CheckCase::Kind::Slow:
            return timing::Slowed(solution_);
        case CheckCase::Kind::Moved: {
            // The one seed drives both the start shifts and the point offsets, so a trial number
            // gives the same touches each time. The starts are shifted first, and the offsets are
            // then made for the touches of the shifted script.
            const std::uint64_t Seed = perturbation::TrialSeed(seed_, stageId_, Case.Trial);
            const lf::ScriptedInput Shifted =
                timing::Retime(solution_, timing::StartJitter(timing::Strokes(solution_).size(), Seed));
            return perturbation::Apply(Shifted, perturbation::Offsets(Shifted.Touches().size(), Seed), Camera);
        }
    }
    return {};
}

}  // namespace editor
