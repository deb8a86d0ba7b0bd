/*
 * Checks the selected stages of a content folder by playing them in workers and prints one table
 * row per stage. The plays come in two rounds: a survey finds the empty places of each board, and
 * then the stage is played without touches, with single dots and with its recorded solution as it
 * is, perturbed, late and slow. The second round can be planned only after the first, since the
 * places found decide the number of dot plays. RunPlay answers with JSON text, Record folds it
 * into the stage's verdict, and Conclude adds the problems that need the complete set before the
 * row is printed.
 */
#include "app/verify/ContentVerifier.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <iterator>
#include <limits>
#include <thread>

#include "app/verify/DotPlaces.h"
#include "app/verify/Perturbation.h"
#include "app/verify/StageTrial.h"
#include "app/verify/TouchTiming.h"
#include "app/verify/WorkerPool.h"
#include "platform/app/Options.h"
#include "platform/app/Processors.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/render/SpriteLibrary.h"

namespace verify {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Limits only the default number of jobs; a count given in the options is used as it is.
constexpr int kMaxJobs = 16;
constexpr double kDefaultTimeLimitSeconds = 120;
constexpr std::size_t kMaxSolutionBytes = 16u << 20;

// PlayName, RunPlay and Record each switch over these kinds, so a new kind needs a case in all
// three and a place in the planning of RunContentVerifier.
enum class PlayKind { Survey, NoTouches, Solution, Perturbed, Late, Slow, Dot };

struct Play {
    std::size_t Stage = 0;  // index into the plan's stages
    PlayKind Kind = PlayKind::Solution;
    int Index = 0;  // perturbed: the trial, 1..kTrials; late: into timing::LateFrames; dot: the place
};

// Content points into the loaded ContentFolder, which must outlive the plan and keep its Stages
// unchanged. An empty Solution means that no play based on it is planned. PlaysLeft counts plays
// of the second round only.
struct PlannedStage {
    const ContentStage* Content = nullptr;
    std::optional<lf::ScriptedInput> Solution;
    StageVerdict Verdict;
    int PlaysLeft = 0;
    std::vector<glm::vec2> Places;  // of the dots, as the look for them found them
};

// The seconds of a frame count as the table says them: 0.25, 0.5, 1.
std::string Seconds(int frames) {
    char text[32];
    // %g drops trailing zeros, so a whole second prints as "1" and not as "1.000000".
    std::snprintf(text, sizeof text, "%g", frames / static_cast<double>(timing::FramesPerSecond));
    return text;
}

std::string Place(float x, float y) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(x), static_cast<double>(y));
    return text;
}

std::string Relative(const fs::path& root, const fs::path& file) {
    // Works on the path text alone, so the file need not exist; the message about a missing
    // solution relies on this.
    return file.lexically_relative(root).generic_string();
}

// Reads the solution of a stage into the plan; a missing or bad one is a problem of the stage.
void ReadSolution(const ContentFolder& content, PlannedStage& s) {
    const std::string rel = Relative(content.Root, s.Content->SolutionPath);
    if (!fs::exists(s.Content->SolutionPath)) {
        s.Verdict.Problems.push_back("no recorded solution (" + rel + ")");
        return;
    }
    auto text = lf::io::Files::ReadText(s.Content->SolutionPath, kMaxSolutionBytes);
    lf::ScriptedInput script;
    std::string error;
    if (!text) {
        s.Verdict.Problems.push_back(rel + ": " + text.Error());
        return;
    }
    if (!lf::ScriptedInput::Parse(text.Value(), script, error)) {
        s.Verdict.Problems.push_back(rel + ": " + error);
        return;
    }
    // A stroke of one Began, two Stationary and three other touches adds 1 line and 4 points: a
    // resting finger adds no point.
    int lines = 0, points = 0;
    for (const lf::ScriptedTouch& t : script.Touches()) {
        lines += t.Phase == lf::TouchPhase::Began;
        points += t.Phase != lf::TouchPhase::Stationary;
    }
    s.Verdict.Lines = lines;
    s.Verdict.Points = points;
    // Set only after a successful parse, so later code can take its presence as proof of a usable
    // script.
    s.Solution = std::move(script);
}

// Ranges include both ends, so {3, 5} selects 3, 4 and 5. An empty list selects every stage.
bool Selected(const VerifyOptions& options, int stage) {
    if (options.Stages.empty()) return true;
    for (const auto& [lo, hi] : options.Stages)
        if (stage >= lo && stage <= hi) return true;
    return false;
}

std::string PlayName(const Play& p) {
    switch (p.Kind) {
        case PlayKind::Survey:
            return "the look for empty places";
        case PlayKind::NoTouches:
            return "the play without touches";
        case PlayKind::Solution:
            return "the play of the solution";
        case PlayKind::Perturbed:
            return "perturbed trial " + std::to_string(p.Index);
        case PlayKind::Late:
            return "the play " + Seconds(timing::LateFrames[p.Index]) + " s late";
        case PlayKind::Slow:
            return "the slow play";
        case PlayKind::Dot:
            // Places are indexed from 0 but named from 1, to match the perturbed trials, whose
            // index already starts at 1.
            return "dot " + std::to_string(p.Index + 1);
    }
    return "a play";
}

// Runs in the worker: plays one play and answers {"cleared": ..., "frame": ..., "error": ...}.
std::string RunPlay(const ContentFolder& content, const std::vector<PlannedStage>& stages, const Play& play,
                    const fs::path& dataDir, const VerifyOptions& options) {
    Json answer;
    // Set before the trial starts. The caller passes a different folder for each play, so plays
    // that run side by side do not share data files.
    lf::io::Paths::SetDataDir(dataDir.string());
    if (auto st = lf::io::Paths::EnsureDir(dataDir.string()); !st) {
        answer["error"] = "data folder: " + st.Error();
        return answer.dump();
    }
    const PlannedStage& s = stages[play.Stage];
    TrialSetup setup;
    setup.Content = &content;
    setup.Stage = s.Content;
    setup.DotCount = options.DotCount;
    setup.DotSpacing = options.DotSpacing;
    // The limit for plays of the solution and for the survey; the plays without touches and with a
    // dot replace it below.
    setup.MaxFrames = kSolutionFrames;
    std::optional<lf::ScriptedInput> script;
    switch (play.Kind) {
        case PlayKind::Survey:
            setup.FindPlaces = true;
            break;
        case PlayKind::NoTouches:
            setup.MaxFrames = kNoTouchFrames;
            setup.EndWhenQuiet = true;
            break;
        case PlayKind::Dot:
            // The places come from the answers of the survey round, so this kind cannot be planned
            // before that round is over.
            setup.Dot = s.Places[static_cast<std::size_t>(play.Index)];
            setup.MaxFrames = dots::Frames;
            setup.EndWhenQuiet = true;
            break;
        case PlayKind::Solution:
            // Dereferencing the solution here and in the cases below relies on the planner, which
            // adds these kinds only for stages that have one.
            script = *s.Solution;
            break;
        case PlayKind::Perturbed: {
            // The seed depends on the run's seed, the stage and the trial number, not on the order
            // of plays. A trial therefore repeats exactly under another job count or stage
            // selection.
            const std::uint64_t trialSeed =
                perturbation::TrialSeed(options.Seed, s.Content->Entity.StageId, play.Index);
            setup.PerturbSeed = trialSeed;
            // The same trial seed drives both the moved touch points and the shifted stroke
            // starts; the jitter is made for as many strokes as the solution has.
            script = timing::Retime(*s.Solution,
                                    timing::StartJitter(timing::Strokes(*s.Solution).size(), trialSeed));
            break;
        }
        case PlayKind::Late:
            script = timing::Delayed(*s.Solution, timing::LateFrames[play.Index]);
            break;
        case PlayKind::Slow:
            script = timing::Slowed(*s.Solution);
            break;
    }
    if (script) {
        // The setup keeps only a pointer, so `script` is declared outside the switch and lives
        // until PlayTrial has returned.
        setup.Script = &*script;
        setup.MaxFrames = kSolutionFrames;
    }
    const TrialResult r = PlayTrial(setup);
    answer["cleared"] = r.Cleared;
    answer["frame"] = r.ClearFrame;
    if (play.Kind == PlayKind::Survey) {
        answer["empty"] = r.EmptyPlaces;
        Json places = Json::array();
        for (const glm::vec2& p : r.Places) places.push_back({p.x, p.y});
        answer["places"] = places;
    }
    answer["settled"] = r.SettledFrame;
    // The key is left out when all went well, because Record takes its mere presence as a failure.
    if (!r.Error.empty()) answer["error"] = r.Error;
    return answer.dump();
}

// Folds the answer of one play into its stage's verdict.
void Record(PlannedStage& s, const Play& play, const WorkerAnswer& a) {
    StageVerdict& v = s.Verdict;
    bool cleared = false;
    int frame = 0;
    // A worker that failed outright gives its own error; otherwise the answer is examined for one
    // below.
    std::string error = a.Ok ? std::string() : a.Error;
    if (a.Ok) {
        const Json answer = Json::parse(a.Text, nullptr, false);
        if (answer.is_object() && answer.value("cleared", false) && answer.contains("frame")) {
            cleared = true;
            frame = answer["frame"].get<int>();
        }
        if (!answer.is_object())
            error = "the worker's answer is not readable";
        else if (answer.contains("error"))
            error = answer["error"].get<std::string>();
    }
    // Noted for all kinds of play, so the cases below need only avoid counting the failure a
    // second time.
    if (!error.empty()) v.Problems.push_back(PlayName(play) + ": " + error);
    Json answer = a.Ok ? Json::parse(a.Text, nullptr, false) : Json();
    // The lookups below need an object: value() throws on other JSON types. An unreadable answer
    // is therefore replaced by an empty one.
    if (!answer.is_object()) answer = Json::object();
    switch (play.Kind) {
        case PlayKind::Survey:
            // A failed survey adds no places, so no dot plays are planned for the stage.
            if (!error.empty()) break;
            // Takes the trial's own count of empty places, not the length of the list that
            // follows.
            v.DotPlaces = answer.value("empty", 0);
            if (answer.contains("places") && answer["places"].is_array())
                for (const Json& p : answer["places"])
                    if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
                        s.Places.emplace_back(p[0].get<float>(), p[1].get<float>());
            break;
        case PlayKind::Dot: {
            // A dot play that failed counts neither as played nor as held. Of 20 dots with one
            // failure and one clear, 19 are played, 18 held and one is listed as a clear.
            if (!error.empty()) break;
            ++v.DotsPlayed;
            const glm::vec2 place = s.Places[static_cast<std::size_t>(play.Index)];
            if (cleared)
                v.DotClears.push_back({place.x, place.y, frame});
            else
                ++v.DotsHeld;
            break;
        }
        case PlayKind::Late:
            // Unlike a dot, a late play counts as played even after an error, but it joins
            // LateFailed only when it ran properly and did not clear.
            ++v.LatePlayed;
            if (cleared)
                ++v.LateCleared;
            else if (error.empty())
                v.LateFailed.push_back(timing::LateFrames[play.Index]);
            break;
        case PlayKind::Slow:
            // Stays false after an error, which keeps Conclude from also reporting that the slow
            // play did not clear.
            v.SlowPlayed = error.empty();
            if (cleared) v.SlowFrames = frame;
            break;
        case PlayKind::NoTouches:
            v.NoTouchPlayed = error.empty();
            if (cleared) v.NoTouchFrames = frame;
            break;
        case PlayKind::Solution:
            if (cleared) v.SolutionFrames = frame;
            break;
        case PlayKind::Perturbed:
            ++v.PerturbedPlayed;
            // Adds 1 or 0. A trial that ended in an error adds nothing, so it counts against the
            // number of trials needed.
            v.PerturbedCleared += cleared;
            if (!cleared && error.empty()) v.PerturbedFailed.push_back(play.Index);
            break;
    }
}

// The problems that only the whole set of plays shows, once every play of the stage is in.
void Conclude(PlannedStage& s, const VerifyOptions& options) {
    // Must run once per stage: a second call would append the same problems again. printReady
    // ensures this by moving past a stage as it concludes it.
    StageVerdict& v = s.Verdict;
    if (v.NoTouchFrames)
        v.Problems.push_back("it clears without touches (on frame " + std::to_string(*v.NoTouchFrames) + ")");
    // A requested dot count below the minimum lowers the demand: if 3 dots are asked for and the
    // minimum were 10, 3 places are enough. A count of 0 asks for the full minimum.
    const int placesNeeded = options.DotCount == 0 ? dots::MinPlaces : std::min(dots::MinPlaces, options.DotCount);
    if (v.DotPlaces >= 0 && v.DotPlaces < placesNeeded)
        v.Problems.push_back("only " + std::to_string(v.DotPlaces) + " empty places for dots (" +
                             std::to_string(placesNeeded) + " needed)");
    if (!v.DotClears.empty()) {
        // Sorted by frame so that the quickest clears are the ones listed; the JSON report shows
        // the same order.
        std::sort(v.DotClears.begin(), v.DotClears.end(),
                  [](const DotClear& a, const DotClear& b) { return a.Frame < b.Frame; });
        constexpr std::size_t kListed = 4;
        std::string where;
        // At most four places are spelled out: with six clears the text lists four and ends in ",
        // and 2 more".
        for (std::size_t i = 0; i < v.DotClears.size() && i < kListed; ++i)
            where += (i ? ", " : "") + Place(v.DotClears[i].X, v.DotClears[i].Y) + " on frame " +
                     std::to_string(v.DotClears[i].Frame);
        if (v.DotClears.size() > kListed) where += ", and " + std::to_string(v.DotClears.size() - kListed) + " more";
        v.Problems.push_back(std::string(v.DotClears.size() == 1 ? "a dot clears it: " : "dots clear it: ") +
                             where);
    }
    // The checks below judge plays of the solution. Without one, ReadSolution has already recorded
    // the reason.
    if (!s.Solution) return;
    if (!v.SolutionFrames)
        v.Problems.push_back("the solution does not clear it within " + std::to_string(kSolutionFrames) +
                             " frames");
    if (v.PerturbedCleared < kTrialsNeeded)
        v.Problems.push_back("moved touch points and stroke starts clear it in " +
                             std::to_string(v.PerturbedCleared) + " of " + std::to_string(kTrials) +
                             " trials (" + std::to_string(kTrialsNeeded) + " needed)");
    if (!v.LateFailed.empty()) {
        // Sorted so that the message does not depend on the order in which the answers arrived.
        std::sort(v.LateFailed.begin(), v.LateFailed.end());
        std::string late;
        // Joins the delays as a sentence would: three read "0.25, 0.5 or 1", two read "0.25 or 1".
        for (std::size_t i = 0; i < v.LateFailed.size(); ++i)
            late += (i == 0 ? "" : i + 1 == v.LateFailed.size() ? " or " : ", ") + Seconds(v.LateFailed[i]);
        v.Problems.push_back("drawn " + late + " s late it does not clear within " +
                             std::to_string(kSolutionFrames) + " frames");
    }
    if (v.SlowPlayed && !v.SlowFrames)
        v.Problems.push_back("drawn " + std::to_string(timing::Slowdown) +
                             " times slower it does not clear within " + std::to_string(kSolutionFrames) +
                             " frames");
}

// One worker per processor the process may run on (a run pinned to two cores starts two).
int DefaultJobs() {
    // On 64 usable processors this gives 16 jobs, and it never gives fewer than one.
    return std::clamp(lf::app::UsableProcessors(), 1, kMaxJobs);
}

// A fresh private folder for the workers' data folders.
std::optional<fs::path> MakeScratch() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return std::nullopt;
    // mkdtemp overwrites the six X in place with a unique ending, so it needs a writable string,
    // which afterwards holds the path of the new folder.
    std::string pattern = (base / "linefuse-verify-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return fs::path(pattern);
}

// The procedural sprites and sheets are the same in every play and cost a good part of a short play to
// paint: they are made once here, and every worker starts with them.
void MakeSharedSprites() {
    lf::render::SpriteLibrary::FrameCount("icon_star");
    for (const std::string& name : lf::render::SpriteLibrary::Names()) lf::render::SpriteLibrary::Get(name);
}

std::string StageList(const std::vector<int>& stages) {
    std::string out;
    for (int s : stages) out += (out.empty() ? "" : ", ") + std::to_string(s);
    return out;
}

}  // namespace

// The column widths must match those in TableRow. The verdict comes last and has no width, because
// its length is open.
std::string TableHeader() {
    char line[200];
    std::snprintf(line, sizeof line, "%5s %5s %5s %6s %6s %9s %-13s %6s %4s %5s %s", "stage", "level", "lines",
                  "points", "frames", "perturbed", "no touches", "dots", "late", "slow", "verdict");
    return line;
}

std::string TableRow(const StageVerdict& v) {
    auto number = [](int n) { return n < 0 ? std::string("-") : std::to_string(n); };
    // `played` only decides between a ratio and "-": 2 good, 3 played of 3 gives "2/3", and
    // nothing played gives "-" rather than "0/3".
    auto ratio = [](int good, int played, int of) {
        return played > 0 ? std::to_string(good) + "/" + std::to_string(of) : std::string("-");
    };
    const std::string frames = v.SolutionFrames ? std::to_string(*v.SolutionFrames) : "-";
    const std::string perturbed = ratio(v.PerturbedCleared, v.PerturbedPlayed, kTrials);
    const std::string noTouch = v.NoTouchFrames   ? "cleared " + std::to_string(*v.NoTouchFrames)
                                : v.NoTouchPlayed ? "not cleared"
                                                  : "-";
    // Measured against the dots that ran without error, not against the places found.
    const std::string dotsHeld = ratio(v.DotsHeld, v.DotsPlayed, v.DotsPlayed);
    const std::string late =
        ratio(v.LateCleared, v.LatePlayed, static_cast<int>(std::size(timing::LateFrames)));
    const std::string slow = v.SlowFrames ? std::to_string(*v.SlowFrames) : "-";
    std::string verdict = v.Passed() ? "PASS" : "FAIL: ";
    for (std::size_t i = 0; i < v.Problems.size(); ++i) verdict += (i ? "; " : "") + v.Problems[i];
    // Holds only the columns of bounded width; the verdict is appended outside the buffer, since a
    // list of problems could be longer than 200 characters.
    char line[200];
    std::snprintf(line, sizeof line, "%5d %5d %5s %6s %6s %9s %-13s %6s %4s %5s ", v.Stage, v.Level,
                  number(v.Lines).c_str(), number(v.Points).c_str(), frames.c_str(), perturbed.c_str(),
                  noTouch.c_str(), dotsHeld.c_str(), late.c_str(), slow.c_str());
    return line + verdict;
}

VerifyOptions FromProgramOptions(const lf::app::Options& options) {
    VerifyOptions v;
    v.Content = options.VerifyContent;
    v.Stages = options.VerifyStages;
    v.Jobs = options.Jobs;
    // A negative seed stands for "not given" and selects the default, so such runs repeat each
    // other.
    v.Seed = options.Seed < 0 ? kDefaultSeed : static_cast<std::uint64_t>(options.Seed);
    v.TimeLimitSeconds = options.VerifyTimeLimit;
    // 0 is a valid count here and is passed on, while a spacing of 0 leaves the default in place.
    if (options.VerifyDots >= 0) v.DotCount = options.VerifyDots;
    if (options.VerifyDotSpacing > 0) v.DotSpacing = static_cast<float>(options.VerifyDotSpacing);
    v.ReportFile = options.VerifyReport;
    return v;
}

// Returns 0 when all played stages pass, 2 when the folder or a requested stage does not exist,
// and 1 for a failed stage or a failure to load, to set up or to write the report. `verdicts` may
// be null and is left untouched by the early returns.
int RunContentVerifier(const VerifyOptions& options, std::vector<StageVerdict>* verdicts) {
    const auto began = std::chrono::steady_clock::now();
    std::error_code ec;
    if (!fs::is_directory(options.Content, ec) || !fs::is_directory(options.Content / "tables", ec)) {
        std::fprintf(stderr, "linefuse: --verify-content '%s': not a content folder (no tables/ in it)\n",
                     options.Content.string().c_str());
        return 2;
    }
    ContentFolder content;
    std::string error;
    if (!ContentFolder::Load(options.Content, content, error)) {
        std::fprintf(stderr, "linefuse: --verify-content: %s\n", error.c_str());
        return 1;
    }

    std::vector<PlannedStage> stages;
    std::set<int> present;
    for (const ContentStage& c : content.Stages) {
        // Gathers unselected stages as well, since the check for unknown numbers below compares
        // with the whole table.
        present.insert(c.Entity.StageId);
        if (!Selected(options, c.Entity.StageId)) continue;
        PlannedStage s;
        s.Content = &c;
        s.Verdict.Stage = c.Entity.StageId;
        s.Verdict.Level = c.Entity.Level;
        s.Verdict.JsonId = c.Entity.JsonId;
        stages.push_back(std::move(s));
    }
    std::vector<int> unknown;
    // Overlapping ranges name a missing stage only once, and the search ends at 20 numbers, which
    // keeps the message short and cuts a huge range off early.
    for (const auto& [lo, hi] : options.Stages)
        for (int n = lo; n <= hi && unknown.size() < 20; ++n)
            if (!present.count(n) && std::find(unknown.begin(), unknown.end(), n) == unknown.end())
                unknown.push_back(n);
    if (!unknown.empty()) {
        std::fprintf(stderr, "linefuse: --verify-stages: no stage %s in tables/stage.json\n",
                     StageList(unknown).c_str());
        return 2;
    }
    if (stages.empty()) {
        std::fprintf(stderr, "linefuse: --verify-content: tables/stage.json lists no stages\n");
        return 1;
    }

    const std::optional<fs::path> scratch = MakeScratch();
    if (!scratch) {
        std::fprintf(stderr, "linefuse: --verify-content: no temporary folder for the plays\n");
        return 1;
    }
    WorkerPoolOptions pool;
    pool.Jobs = options.Jobs > 0 ? options.Jobs : DefaultJobs();
    pool.TimeLimitSeconds =
        options.TimeLimitSeconds > 0 ? options.TimeLimitSeconds : kDefaultTimeLimitSeconds;
    MakeSharedSprites();

    // First every board is built once to find its empty places; the dot plays depend on how many.
    std::vector<Play> plays;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        PlannedStage& s = stages[i];
        // A stage without a usable document is planned in neither round; it keeps this problem and
        // has no plays left to wait for.
        if (!s.Content->DocumentError.empty()) {
            s.Verdict.Problems.push_back(s.Content->DocumentError);
            continue;
        }
        // A missing or bad solution does not end the checks: the stage is still played without
        // touches and with dots.
        ReadSolution(content, s);
        // A negative dot count skips the survey, and with it all dot plays, because no places are
        // ever found.
        if (options.DotCount >= 0) plays.push_back({i, PlayKind::Survey, 0});
    }
    RunWorkers(
        plays.size(), pool,
        [&](std::size_t index) {
            return RunPlay(content, stages, plays[index], *scratch / ("survey-" + std::to_string(index)),
                           options);
        },
        [&](std::size_t index, const WorkerAnswer& answer) { Record(stages[plays[index].Stage], plays[index], answer); });

    // The second round numbers its plays from 0 again. Both callbacks look plays up by index, so
    // the list must not change while workers run.
    plays.clear();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        PlannedStage& s = stages[i];
        if (!s.Content->DocumentError.empty()) continue;
        plays.push_back({i, PlayKind::NoTouches, 0});
        for (std::size_t d = 0; d < s.Places.size(); ++d) plays.push_back({i, PlayKind::Dot, static_cast<int>(d)});
        if (s.Solution) {
            plays.push_back({i, PlayKind::Solution, 0});
            for (int t = 1; t <= kTrials; ++t) plays.push_back({i, PlayKind::Perturbed, t});
            for (int k = 0; k < static_cast<int>(std::size(timing::LateFrames)); ++k)
                plays.push_back({i, PlayKind::Late, k});
            plays.push_back({i, PlayKind::Slow, 0});
        }
    }
    // Counted for the whole plan before the first answer can arrive; otherwise a stage could seem
    // finished too early.
    for (const Play& p : plays) ++stages[p.Stage].PlaysLeft;

    std::fputs((TableHeader() + "\n").c_str(), stdout);
    std::fflush(stdout);
    std::size_t printed = 0;
    // Prints rows in table order, as soon as they are complete. If the second and third stages
    // finish first, they wait, and all three rows appear once the first is done.
    auto printReady = [&] {
        while (printed < stages.size() && stages[printed].PlaysLeft == 0) {
            PlannedStage& s = stages[printed++];
            Conclude(s, options);
            std::fputs((TableRow(s.Verdict) + "\n").c_str(), stdout);
        }
        std::fflush(stdout);
    };
    // Handles stages at the top of the table that have no plays. If no stage has any, this is the
    // only call that prints them.
    printReady();
    RunWorkers(
        plays.size(), pool,
        [&](std::size_t index) {
            return RunPlay(content, stages, plays[index], *scratch / ("play-" + std::to_string(index)), options);
        },
        [&](std::size_t index, const WorkerAnswer& answer) {
            PlannedStage& s = stages[plays[index].Stage];
            Record(s, plays[index], answer);
            // Lowered only after Record, because printReady may conclude the stage at once and
            // needs this last answer in the verdict.
            --s.PlaysLeft;
            printReady();
        });
    // Takes an error code, so a folder that cannot be removed neither throws nor changes the
    // result.
    fs::remove_all(*scratch, ec);

    std::vector<int> failed;
    for (const PlannedStage& s : stages)
        if (!s.Verdict.Passed()) failed.push_back(s.Verdict.Stage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    char tail[96];
    std::snprintf(tail, sizeof tail, " (seed %llu, %d jobs, %.1f s)",
                  static_cast<unsigned long long>(options.Seed), pool.Jobs, seconds);
    if (failed.empty())
        std::printf("all %zu stages pass%s\n", stages.size(), tail);
    else
        std::printf("%zu of %zu stages pass; failing: %s%s\n", stages.size() - failed.size(), stages.size(),
                    StageList(failed).c_str(), tail);
    std::fflush(stdout);
    if (verdicts) {
        verdicts->clear();
        for (const PlannedStage& s : stages) verdicts->push_back(s.Verdict);
    }
    if (!options.ReportFile.empty()) {
        std::vector<StageVerdict> all;
        for (const PlannedStage& s : stages) all.push_back(s.Verdict);
        const std::string report = ReportJson(all, options.Seed);
        auto written = lf::io::Files::WriteAtomic(options.ReportFile, std::string_view(report));
        // The summary has already been printed at this point, but a report that cannot be written
        // still makes the run return 1, even if all stages passed.
        if (!written) {
            std::fprintf(stderr, "linefuse: --verify-report '%s': %s\n", options.ReportFile.string().c_str(),
                         written.Error().c_str());
            return 1;
        }
    }
    return failed.empty() ? 0 : 1;
}

std::string ReportJson(const std::vector<StageVerdict>& verdicts, std::uint64_t seed) {
    Json stages = Json::array();
    for (const StageVerdict& v : verdicts) {
        Json dotsJson = Json::array();
        for (const DotClear& d : v.DotClears) dotsJson.push_back({{"x", d.X}, {"y", d.Y}, {"frame", d.Frame}});
        Json stage{{"stage", v.Stage},
                   {"level", v.Level},
                   {"jsonId", v.JsonId},
                   {"passed", v.Passed()},
                   {"problems", v.Problems},
                   {"dotsPlayed", v.DotsPlayed},
                   {"dotClears", dotsJson},
                   {"lateFailed", v.LateFailed},
                   {"slowFailed", v.SlowPlayed && !v.SlowFrames},
                   {"perturbedFailed", v.PerturbedFailed},
                   {"noTouchClears", v.NoTouchFrames.has_value()}};
        // "frames" is left out when the solution did not clear the stage, so a reader has to test
        // for the key.
        if (v.SolutionFrames) stage["frames"] = *v.SolutionFrames;
        stages.push_back(std::move(stage));
    }
    // Indented by one space per level and ended with a newline; the seed is included so that the
    // perturbed trials can be repeated.
    return Json{{"seed", seed}, {"stages", stages}}.dump(1) + "\n";
}

}  // namespace verify
