// Soak: a bot plays every starter stage that has a recorded solution (content/solutions/NNNN.json), each
// twice in a row (the second time as a retry of the same stage), over and over, through the real
// start-up against the content server, for LINEFUSE_SOAK_SECONDS of wall time (default 20; the game runs
// accelerated, a fixed 1/60 s per frame as fast as the machine allows). Every stage must give the same
// outcome at every play (whether a recorded solution clears its stage is the board tests' concern; a
// solution being re-recorded must not make this test fail), at least one must clear; resident memory is
// sampled after every play and the median of the last tenth of the samples must stay within 5 %
// (LINEFUSE_SOAK_RSS_TOLERANCE, percent) of the median of the tenth that follows the warm-up (the first
// half of the plays, while the caches fill). With LINEFUSE_SOAK_REPORT=FILE the
// figures (frame times p50/p99/max, memory, game time, plays) are written there as JSON for the performance
// report. scripts/soak.sh runs the long version.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/StageRunner.h"
#include "platform/app/Options.h"
#include "support/ContentServerFixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ResidentMiB() {
    std::ifstream In("/proc/self/statm");
    long Size = 0, Resident = 0;
    In >> Size >> Resident;
    return static_cast<double>(Resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double EnvNumber(const char* Name, double Default) {
    const char* V = std::getenv(Name);
    if (!V || !*V) return Default;
    char* End = nullptr;
    const double D = std::strtod(V, &End);
    return (End && *End == '\0' && D > 0) ? D : Default;
}

double Median(std::vector<double> V) {
    if (V.empty()) return 0;
    std::sort(V.begin(), V.end());
    const std::size_t N = V.size();
    return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

double Percentile(std::vector<double> V, double P) {
    if (V.empty()) return 0;
    std::sort(V.begin(), V.end());
    const std::size_t I = std::min(V.size() - 1, static_cast<std::size_t>(P / 100.0 * (V.size() - 1) + 0.5));
    return V[I];
}

struct Solved {
    int Level = 0;
    int StageId = 0;
    fs::path Input;
};

std::vector<Solved> SolvedStages() {
    std::vector<Solved> Out;
    for (const auto& E : fs::directory_iterator(fs::path(LINEFUSE_SOURCE_DIR) / "content" / "solutions")) {
        if (E.path().extension() != ".json") continue;
        const int Id = std::atoi(E.path().stem().string().c_str());
        if (Id <= 0) continue;
        // Ten stages to a level in the starter content.
        Out.push_back({(Id - 1) / 10 + 1, Id, E.path()});
    }
    std::sort(Out.begin(), Out.end(), [](const Solved& A, const Solved& B) { return A.StageId < B.StageId; });
    return Out;
}

class SoakTest : public content_fixture::ContentServerFixture {
  protected:
    void TearDown() override {
        StageRunner::Reset();
        ContentServerFixture::TearDown();
    }
};

TEST_F(SoakTest, EverySolvedStageClearsAgainAndAgainWithoutGrowingMemory) {
    const double WallSeconds = EnvNumber("LINEFUSE_SOAK_SECONDS", 20);
    const double Tolerance = EnvNumber("LINEFUSE_SOAK_RSS_TOLERANCE", 5);
    const std::vector<Solved> Stages = SolvedStages();
    ASSERT_FALSE(Stages.empty()) << "content/solutions holds recorded solutions";
    StartServer();

    std::vector<double> Rss, FrameMs;
    double GameSeconds = 0;
    int Plays = 0, Clears = 0;
    std::map<int, std::set<bool>> Outcomes;
    double WorstMs = 0;
    int WorstAt =
        0;  // in-game frame index of the worst frame within its play  // stage id -> the outcomes seen
    const auto End = Clock::now() + std::chrono::duration<double>(WallSeconds);
    for (std::size_t Round = 0; Clock::now() < End || Plays < 4; ++Round) {
        const Solved& S = Stages[(Round / 2) % Stages.size()];  // each stage twice: the play and a retry
        SCOPED_TRACE("stage " + std::to_string(S.StageId) + ", play " + std::to_string(Plays + 1));
        StageRunner::Reset();
        lf::app::Options Opt;
        BeginRun(5.0, [&](lf::app::Options& O) {
            O.StageLevel = S.Level;
            O.StageId = S.StageId;
            O.InputFile = S.Input.string();
            Opt = O;
        });
        ASSERT_EQ(StageRunner::Install(Opt), StageRunner::Mode::Installed);
        // Up to a minute of game time per play; the network of the start-up gets real time.
        const auto PlayDeadline = Clock::now() + std::chrono::seconds(30);
        int Frames = 0;
        int InGameFrames = 0;
        while (!StageRunner::IsCleared() && Frames < 3600 && Clock::now() < PlayDeadline) {
            const auto Begin = Clock::now();
            driver_->Step(1);
            const double Ms = std::chrono::duration<double, std::milli>(Clock::now() - Begin).count();
            if (OnScene("InGame")) {
                FrameMs.push_back(Ms);
                if (Ms > WorstMs) {
                    WorstMs = Ms;
                    WorstAt = InGameFrames;
                }
                ++InGameFrames;
            }
            ++Frames;
            if (!OnScene("InGame")) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        GameSeconds += Frames / 60.0;
        ++Plays;
        Outcomes[S.StageId].insert(StageRunner::IsCleared());
        if (StageRunner::IsCleared()) ++Clears;
        // A few frames of the clear sequence and its popup.
        for (int I = 0; I < 90; ++I) driver_->Step(1);
        GameSeconds += 1.5;
        EndRun();
        StageRunner::Reset();
        Rss.push_back(ResidentMiB());
        if (HasFatalFailure()) return;
    }

    // The first half of the plays is warm-up: the caches of pictures, glyphs, hue-shifted backgrounds
    // and popup art fill as each stage and popup is met for the first time (measured with the result popup
    // after every clear: 50 MiB over the first plays, 81 MiB after 60 plays and still 81 MiB after 139).
    // Growth is judged after it, between the tenth that follows the warm-up and the last tenth.
    const std::size_t Tenth = std::max<std::size_t>(1, Rss.size() / 10);
    const std::size_t WarmUp = Rss.size() / 2;
    const double First = Median(std::vector<double>(Rss.begin() + WarmUp, Rss.begin() + WarmUp + Tenth));
    const double Last = Median(std::vector<double>(Rss.end() - Tenth, Rss.end()));
    const double Growth = First > 0 ? (Last - First) / First * 100.0 : 0;
    std::printf(
        "soak: %d plays (%d cleared), %.0f s of game time, resident %.1f MiB after warm-up, %.1f MiB "
        "last tenth (%+.1f %%), frame p50 %.2f ms p99 %.2f ms max %.2f ms\n",
        Plays, Clears, GameSeconds, First, Last, Growth, Percentile(FrameMs, 50), Percentile(FrameMs, 99),
        Percentile(FrameMs, 100));
    EXPECT_GT(Clears, 0);
    std::string Uncleared;
    for (const auto& [Id, Seen] : Outcomes) {
        EXPECT_EQ(Seen.size(), 1u) << "stage " << Id << " cleared at some plays only";
        if (!*Seen.begin()) Uncleared += " " + std::to_string(Id);
    }
    if (!Uncleared.empty())
        std::printf("soak: solutions that do not clear their stage:%s\n", Uncleared.c_str());
    // AddressSanitizer keeps freed blocks in a quarantine (256 MiB unless told otherwise), which the
    // resident size shows as growth; there the comparison holds only with the quarantine turned off
    // (scripts/soak.sh does: ASAN_OPTIONS=quarantine_size_mb=0).
    const char* AsanOptions = std::getenv("ASAN_OPTIONS");
    const bool Quarantine =
        kAddressSanitizer && !(AsanOptions && std::strstr(AsanOptions, "quarantine_size_mb=0"));
    if (Quarantine) {
        std::printf("soak: memory growth not judged under AddressSanitizer with its quarantine on\n");
    } else {
        EXPECT_LE(Growth, Tolerance) << "resident memory grew from " << First << " to " << Last << " MiB";
    }

    if (const char* Report = std::getenv("LINEFUSE_SOAK_REPORT"); Report && *Report) {
        nlohmann::ordered_json J;
        J["plays"] = Plays;
        J["clears"] = Clears;
        J["stages"] = Outcomes.size();
        J["gameSeconds"] = GameSeconds;
        J["wallSeconds"] = WallSeconds;
        J["rssFirstTenthMiB"] = First;
        J["rssLastTenthMiB"] = Last;
        J["rssMaxMiB"] = *std::max_element(Rss.begin(), Rss.end());
        J["frames"] = FrameMs.size();
        J["frameP50Ms"] = Percentile(FrameMs, 50);
        J["frameP99Ms"] = Percentile(FrameMs, 99);
        J["frameMaxMs"] = Percentile(FrameMs, 100);
        J["frameMaxAtInGameFrame"] = WorstAt;
        J["framesOverBudget"] =
            std::count_if(FrameMs.begin(), FrameMs.end(), [](double M) { return M > 1000.0 / 60; });
        std::ofstream(Report) << J.dump(2) << "\n";
    }
}

}  // namespace
