// Soak: a bot plays every stage of the stage table that has a recorded solution
// (content/solutions/<json_id>.json; the others are skipped), each twice in a row (the second time as a
// retry of the same stage), over and over, through the real start-up against the content server; after
// the second play of each stage it tours the rest of the game in a launch of its own (level select with
// the language popup, stage list, the stage from its cell, the retry button, a hint bought with gems, the
// share button, a clear with the result popup, settings, the language, ad gift and share popups, the
// debug menu) and every part of the tour must be reached. It runs for LINEFUSE_SOAK_SECONDS of wall time
// (default 20) or, with LINEFUSE_SOAK_GAME_SECONDS, for that much game time (the game runs accelerated,
// a fixed 1/60 s per frame as fast as the machine allows). Every stage must give the same outcome at
// every play (whether a recorded solution clears its stage is the board tests' concern; a solution being
// re-recorded must not make this test fail), at least one must clear; resident memory is sampled after
// every play and the median of the last tenth of the samples must stay within 5 %
// (LINEFUSE_SOAK_RSS_TOLERANCE, percent) of the median of the tenth that follows the warm-up (the first
// half of the plays, while the caches fill); the medians of the first and the last ten minutes of game
// time are printed too. With LINEFUSE_SOAK_REPORT=FILE the figures (frame times p50/p99/max, memory,
// game time, plays, tours, the first frames of every stage) are written there as JSON for the performance
// report; LINEFUSE_SOAK_VERBOSE=1 prints each tour. scripts/soak.sh runs the long version.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/StageRunner.h"
#include "debug/DebugMenuRoot.h"
#include "debug/DebugMenuTrigger.h"
#include "game/GimmickManager.h"
#include "platform/app/Options.h"
#include "platform/app/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/MediationAds.h"
#include "platform/ui/Button.h"
#include "scenes/InGameScene.h"
#include "scenes/SettingScene.h"
#include "scenes/StageSelectScene.h"
#include "scenes/rig/RigLibrary.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "scenes/ui/SharePopupTemplate.h"
#include "scenes/ui/UiTemplates.h"
#include "services/GemService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/ContentServerFixture.h"
#include "support/Sanitizers.h"
#include "ui/popup/BasePopup.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupAdGift.h"
#include "ui/popup/PopupHint.h"
#include "ui/popup/PopupLang.h"
#include "ui/popup/PopupResult.h"
#include "ui/popup/PopupShare.h"
#include "ui/screens/BtnHint.h"
#include "ui/screens/BtnRetry.h"
#include "ui/screens/CellStage.h"
#include "ui/screens/StageSelectScrollRect.h"
#include "util/GlobalSceneName.h"
#include "util/TQResourceCommon.h"

namespace {

using lf::testing::kAddressSanitizer;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The memory the program holds itself: resident pages less those backed by files or shared. Music is
// mapped from its files, and how much of a 6 MB piece is resident depends on what has played lately (the
// kernel may drop such pages and read them again): counted, it showed as a growth of 5 to 7 % from one
// run to the next without any leak.
double ResidentMiB() {
    std::ifstream In("/proc/self/statm");
    long Size = 0, Resident = 0, Shared = 0;
    In >> Size >> Resident >> Shared;
    return static_cast<double>(Resident - Shared) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// CPU time of the calling thread.
double ThreadCpuMs() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) * 1e3 + static_cast<double>(T.tv_nsec) * 1e-6;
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

// Every recorded solution (solutions/<json_id>.json) of a stage the stage table lists, with the stage's
// level and number from the table; solutions of documents no stage uses are skipped.
std::vector<Solved> SolvedStages() {
    const fs::path Content = fs::path(LINEFUSE_SOURCE_DIR) / "content";
    std::map<int, std::pair<int, int>> ByDocument;  // json_id -> (level, stage_id)
    std::ifstream Table(Content / "tables" / "stage.json");
    const nlohmann::json Stages = nlohmann::json::parse(Table, nullptr, false);
    if (Stages.is_object() && Stages.contains("rows"))
        for (const auto& Row : Stages["rows"])
            if (Row.is_object() && Row.contains("json_id") && Row.contains("level") &&
                Row.contains("stage_id"))
                ByDocument[Row["json_id"].get<int>()] = {Row["level"].get<int>(), Row["stage_id"].get<int>()};
    std::vector<Solved> Out;
    for (const auto& E : fs::directory_iterator(Content / "solutions")) {
        if (E.path().extension() != ".json") continue;
        const int Id = std::atoi(E.path().stem().string().c_str());
        const auto It = ByDocument.find(Id);
        if (Id <= 0 || It == ByDocument.end()) continue;
        Out.push_back({It->second.first, It->second.second, E.path()});
    }
    std::sort(Out.begin(), Out.end(), [](const Solved& A, const Solved& B) { return A.StageId < B.StageId; });
    return Out;
}

class SoakTest : public content_fixture::ContentServerFixture {
  protected:
    void SetUp() override {
        ContentServerFixture::SetUp();
        // The screens and popup templates of the game program.
        if (!lf::SceneManager::HasScene(GlobalSceneName::StageSelect)) StageSelectScene::Register();
        if (!lf::SceneManager::HasScene(GlobalSceneName::InGame)) InGameScene::Register();
        if (!lf::SceneManager::HasScene(SettingScene::Name)) SettingScene::Register();
        SharePopupTemplate::Register();
        GamePopupTemplates::Register();
        RigLibrary::RegisterAll();
        UiTemplates::Register();
    }
    void TearDown() override {
        StageRunner::Reset();
        ContentServerFixture::TearDown();
    }

    void Frames(int N) {
        for (int I = 0; I < N; ++I) {
            // Advertisements are closed as a player would.
            auto& Ads = lf::sdk::MediationAds::Instance();
            if (Ads.IsShowingInterstitial() || Ads.IsShowingRewardedVideo()) Ads.CloseShowing();
            StepFrame();
        }
    }
    // Every frame of a tour (Frames and the fixture's taps) is timed here.
    void StepFrame() override {
        const std::size_t LoadsBefore = lf::SceneManager::LoadedScenes().size();
        const auto Begin = Clock::now();
        const double CpuBegin = ThreadCpuMs();
        ContentServerFixture::StepFrame();
        const double Ms = std::chrono::duration<double, std::milli>(Clock::now() - Begin).count();
        const double CpuMs = ThreadCpuMs() - CpuBegin;
        if (timingClear_) {
            ClearFrameMs.push_back(Ms);
            ClearFrameCpuMs.push_back(CpuMs);
        }
        const auto& Loaded = lf::SceneManager::LoadedScenes();
        if (Loaded.size() != LoadsBefore && !Loaded.empty() && Loaded.back() == GlobalSceneName::InGame) {
            TourLoadFrameMs.push_back(Ms);
            TourLoadFrameCpuMs.push_back(CpuMs);
            framesSinceStageLoad_ = 0;
        } else if (framesSinceStageLoad_ >= 0 && framesSinceStageLoad_ < kStartFrames) {
            TourStartFrameMs.push_back(Ms);
            TourStartFrameCpuMs.push_back(CpuMs);
            ++framesSinceStageLoad_;
        } else {
            framesSinceStageLoad_ = -1;
        }
    }
    // The frames a stage starts with (the frames that begin with its scene loaded: its board built, its
    // screen started, its first physics steps).
    static constexpr int kStartFrames = 3;
    // The frame times of the tours' clears: from the last piece leaving the board through the clear
    // sequence (unlocks, saves) and the result popup's first 90 frames.
    std::vector<double> ClearFrameMs, ClearFrameCpuMs;  // wall time, CPU time of this thread
    bool timingClear_ = false;
    // The stages the tours start as a player does (a cell of the stage list, the retry button): the frame
    // whose end loads the stage's scene, and its first frames.
    std::vector<double> TourLoadFrameMs, TourLoadFrameCpuMs, TourStartFrameMs, TourStartFrameCpuMs;
    int framesSinceStageLoad_ = -1;
    bool FramesUntil(const std::function<bool()>& Done, int N) {
        for (int I = 0; I < N && !Done(); ++I) Frames(1);
        return Done();
    }
    template <class T>
    static T* Find(const std::string& Name) {
        lf::SceneObject* O = lf::SceneObject::Find(Name);
        return O ? O->GetComponent<T>() : nullptr;
    }
    // A popup made from its template as the game makes it, shown for a moment and hidden again.
    template <class T, class InitFn>
    bool ShowAndHide(Popup Kind, InitFn&& Init) {
        auto Template = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Kind), false);
        lf::SceneObject* O = Template ? Template->Instantiate() : nullptr;
        T* P = O ? O->GetComponent<T>() : nullptr;
        if (!P) return false;
        Init(*P);
        Frames(30);
        lf::Handle<T> Live(P);
        if (T* Still = Live.Get()) Still->Hide(nullptr);
        Frames(30);
        return true;
    }

    // Everything a player reaches besides playing by the solution, in a launch of its own through the
    // normal start-up: the level select (with the language popup of a first visit), the stage list of
    // the stage's level, the stage opened from it, a retry through the retry button, a hint bought with
    // gems through the hint button and its popup, the share button, a clear with the result popup and its
    // close button back to the list, the settings screen, the language, ad gift and share popups, and the
    // debug menu (the launch has --debug). Returns what it could not reach (empty when all of it).
    std::string Tour(const Solved& S) {
        std::string Missed;
        auto Miss = [&](const char* What) { Missed += std::string(" ") + What; };
        BeginRun(5.0, [](lf::app::Options& O) { O.Debug = true; });
        if (!StepUntil([] { return OnScene(GlobalSceneName::Title); }, 30)) {
            Miss("title");
            return Missed;
        }
        Frames(90);
        for (int I = 0; I < 3 && PopupCount() > 0; ++I) {  // the language popup of the first visit
            if (auto* P = Find<PopupLang>("PopupLang")) P->Hide(nullptr);
            Frames(30);
        }

        // The stage list of the level and the stage from its cell; a stage still locked (its level or the
        // stage before it not cleared yet) opens nothing, and then stage 1 of level 1 is played.
        auto List = [] { return Find<StageSelectScrollRect>("StageList"); };
        auto OpenStage = [&](int Level, int StageId) {
            SVC::Stage().CurrentLevel = Level;
            lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
            if (!FramesUntil(
                    [&] { return OnScene(GlobalSceneName::StageSelect) && List() && List()->IsGenerated(); },
                    300))
                return false;
            Frames(30);
            CellStage* Cell = nullptr;
            for (CellStage* C : List()->Cells())
                if (C->StageId == StageId) Cell = C;
            if (!Cell) return false;
            Tap(Cell->Object());
            return FramesUntil([] { return OnScene(GlobalSceneName::InGame) && GIMMICK::I().IsPlay(); }, 300);
        };
        if (!OpenStage(S.Level, S.StageId) && !OpenStage(1, 1)) {
            Miss("in-game");
            return Missed;
        }
        Frames(30);

        // Retry: the stage is built again.
        if (auto* Retry = Find<BtnRetry>("BtnRetry")) {
            const int Before = SVC::Stage().CurrentRetryCount;
            Tap(Retry->Object());
            if (!FramesUntil(
                    [&] {
                        return SVC::Stage().CurrentRetryCount > Before && OnScene(GlobalSceneName::InGame) &&
                               GIMMICK::I().IsPlay();
                    },
                    300))
                Miss("retry");
            Frames(30);
        } else {
            Miss("retry-button");
        }
        // A hint for gems: enough gems first (the share reward, as the game grants it).
        GemService Gems;
        for (int I = 0; I < 50 && !Gems.CanBuyHint(); ++I) Gems.GrantShareReward();
        const std::int32_t GemsBefore = Gems.Gem();
        if (auto* Hint = Find<BtnHint>("BtnHint")) {
            if (!Hint->IsInHintMode()) {
                Tap(Hint->Object());
                Frames(40);
                PopupHint* Offer = Hint->OpenPopup();
                if (Offer && Offer->CanPayWithGems() && Offer->OkButton()) {
                    Tap(Offer->OkButton()->Object());
                    FramesUntil([&] { return Hint->IsInHintMode(); }, 120);
                }
                if (!Hint->IsInHintMode() || Gems.Gem() >= GemsBefore) Miss("hint");
                Frames(40);
            }
        } else {
            Miss("hint-button");
        }
        // The share button opens the share popup.
        if (lf::SceneObject* Share = lf::SceneObject::Find("BtnShare")) {
            Tap(*Share);
            Frames(60);
            for (int I = 0; I < 3 && PopupCount() > 0; ++I) {
                if (auto* P = Find<PopupShare>("PopupShare")) P->Hide(nullptr);
                Frames(30);
            }
        } else {
            Miss("share-button");
        }
        // A clear (the pieces leave the board as fused pieces do), the result popup, its close button.
        if (lf::SceneObject* Colors = lf::SceneObject::Find("Colors")) {
            for (lf::SceneObject* Piece : Colors->Children()) lf::SceneObject::Destroy(Piece);
        }
        auto Results = [] { return Find<PopupResult>("PopupResult"); };
        timingClear_ = true;
        const bool ResultShown = FramesUntil([&] { return Results() != nullptr; }, 600);
        if (ResultShown) Frames(90);
        timingClear_ = false;
        if (ResultShown) {
            if (PopupResult* R = Results(); R && R->CloseButton()) Tap(R->CloseButton()->Object());
            if (!FramesUntil([] { return OnScene(GlobalSceneName::StageSelect); }, 300)) Miss("result-close");
            Frames(30);
        } else {
            Miss("result-popup");
        }

        lf::SceneManager::LoadScene(SettingScene::Name);
        if (!FramesUntil([] { return OnScene(SettingScene::Name); }, 240)) Miss("settings");
        Frames(60);
        // The popups a player meets elsewhere, over the settings screen.
        if (!ShowAndHide<PopupLang>(Popup::Lang, [](PopupLang& P) {
                P.Init([] {});
                P.Show(nullptr);
            }))
            Miss("language-popup");
        if (!ShowAndHide<PopupAdGift>(Popup::Ad, [](PopupAdGift& P) {
                P.Init([] {}, [] {});
                P.Show(nullptr);
            }))
            Miss("ad-gift-popup");
        if (!ShowAndHide<PopupShare>(Popup::Share, [](PopupShare& P) {
                P.Init(nullptr, [] {});
                P.Show(nullptr);
            }))
            Miss("share-popup");
        // The debug menu.
        if (DebugMenuTrigger* Trigger = DebugMenuTrigger::InstallAlways()) {
            DebugMenuRoot* Menu = Trigger->Open();
            Frames(30);
            if (!Menu || !Trigger->IsOpen()) Miss("debug-menu");
            if (DebugMenuRoot* Open = Trigger->Menu()) Open->CloseDebugMenu();
            Frames(30);
        } else {
            Miss("debug-menu");
        }
        lf::SceneManager::LoadScene(GlobalSceneName::Title);
        if (!FramesUntil([] { return OnScene(GlobalSceneName::Title); }, 240)) Miss("back-to-title");
        Frames(30);
        return Missed;
    }
};

TEST_F(SoakTest, EverySolvedStageClearsAgainAndAgainWithoutGrowingMemory) {
    const double WallSeconds = EnvNumber("LINEFUSE_SOAK_SECONDS", 20);
    // With LINEFUSE_SOAK_GAME_SECONDS the length is game time instead (the long soak: 30 minutes).
    const double GameSecondsWanted = EnvNumber("LINEFUSE_SOAK_GAME_SECONDS", 0);
    // With LINEFUSE_SOAK_RENDER=1 every frame is also drawn offscreen, so frame times include drawing.
    const bool Render = EnvNumber("LINEFUSE_SOAK_RENDER", 0) > 0;
    lf::render::RenderSystem::SetOffscreenOutput(Render);
    struct RenderOff {
        ~RenderOff() { lf::render::RenderSystem::SetOffscreenOutput(false); }
    } RenderOffAtEnd;
    const double Tolerance = EnvNumber("LINEFUSE_SOAK_RSS_TOLERANCE", 5);
    const std::vector<Solved> Stages = SolvedStages();
    ASSERT_FALSE(Stages.empty()) << "content/solutions holds recorded solutions";
    StartServer();

    std::vector<double> Rss, RssAt, FrameMs;  // RssAt: the game time of each memory sample
    int Tours = 0;
    std::map<std::string, int> Missed;  // what a tour could not reach -> how often
    double GameSeconds = 0;
    int Plays = 0, Clears = 0;
    std::map<int, std::set<bool>> Outcomes;
    // The first frames of every play's stage, which build its board, start its screen and take its first
    // steps (the frames that begin with the stage's scene loaded), in wall time and in CPU time of this
    // thread (steady when other processes take the machine's cores); and the frame whose end loaded the
    // scene, which carries the last work of the scene before (here the end of start-up).
    std::vector<double> StartFrameMs, StartFrameCpuMs, LoadFrameMs, LoadFrameCpuMs;
    double WorstMs = 0;
    int WorstAt =
        0;  // in-game frame index of the worst frame within its play  // stage id -> the outcomes seen
    const auto End = Clock::now() + std::chrono::duration<double>(WallSeconds);
    auto Going = [&] { return GameSecondsWanted > 0 ? GameSeconds < GameSecondsWanted : Clock::now() < End; };
    // The plays go round the first Cycle solved stages in order, each twice (the play and a retry). The
    // plain test run goes round three, so that its second half meets no stage, picture or popup for the
    // first time and what memory grows by there is the game's own; with LINEFUSE_SOAK_STAGES, and in the
    // long soak or a run that writes a report, it goes round every stage. A short round is played at
    // least four times, so the warm-up (the first half) holds two of them.
    const bool Figures = GameSecondsWanted > 0 ||
                         (std::getenv("LINEFUSE_SOAK_REPORT") && *std::getenv("LINEFUSE_SOAK_REPORT"));
    const std::size_t Cycle = std::clamp<std::size_t>(
        static_cast<std::size_t>(
            EnvNumber("LINEFUSE_SOAK_STAGES", Figures ? static_cast<double>(Stages.size()) : 3)),
        1, Stages.size());
    const int MinPlays = Cycle <= 10 ? static_cast<int>(4 * Cycle) : 4;
    for (std::size_t Round = 0; Going() || Plays < MinPlays; ++Round) {
        const Solved& S = Stages[(Round / 2) % Cycle];  // each stage twice: the play and a retry
        SCOPED_TRACE("stage " + std::to_string(S.StageId) + ", play " + std::to_string(Plays + 1));
        StageRunner::Reset();
        lf::app::Options Opt;
        BeginRun(5.0, [&](lf::app::Options& O) {
            O.StageLevel = S.Level;
            O.StageId = S.StageId;
            O.InputFile = S.Input.string();
            O.Debug = true;  // the tour opens the debug menu
            Opt = O;
        });
        ASSERT_EQ(StageRunner::Install(Opt), StageRunner::Mode::Installed);
        // Up to a minute of game time per play, counted from the stage's first frame as single-stage runs
        // count it (start-up may take thousands of frames on a loaded machine); the network of the
        // start-up gets real time.
        const auto PlayDeadline = Clock::now() + std::chrono::seconds(30);
        int Frames = 0;
        int InGameFrames = 0;
        while (!StageRunner::IsCleared() && StageRunner::StageFrames() < 3600 &&
               (StageRunner::IsStageStarted() || Clock::now() < PlayDeadline)) {
            const bool StageLoaded = OnScene("InGame");
            const auto Begin = Clock::now();
            const double CpuBegin = ThreadCpuMs();
            driver_->Step(1);
            const double Ms = std::chrono::duration<double, std::milli>(Clock::now() - Begin).count();
            const double CpuMs = ThreadCpuMs() - CpuBegin;
            if (OnScene("InGame")) {
                if (!StageLoaded) {
                    LoadFrameMs.push_back(Ms);
                    LoadFrameCpuMs.push_back(CpuMs);
                } else if (InGameFrames <= kStartFrames) {
                    StartFrameMs.push_back(Ms);
                    StartFrameCpuMs.push_back(CpuMs);
                }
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
        // The run ends at the clear (the stage runner quits); the clear sequence and the result popup are
        // met in the tour.
        EndRun();
        StageRunner::Reset();
        // After the second play of a stage, the rest of the game: screens, retry, hint, share, popups.
        if (Round % 2 == 1) {
            const std::string Gaps = Tour(S);
            GameSeconds += static_cast<double>(lf::Time::FrameCount()) / 60.0;
            if (std::getenv("LINEFUSE_SOAK_VERBOSE"))
                std::printf("soak: tour after stage %d (level %d), not reached:%s\n", S.StageId, S.Level,
                            Gaps.empty() ? " none" : Gaps.c_str());
            ++Tours;
            for (std::size_t From = 0; From < Gaps.size();) {
                const std::size_t At = Gaps.find_first_not_of(' ', From);
                if (At == std::string::npos) break;
                const std::size_t To = std::min(Gaps.find(' ', At), Gaps.size());
                ++Missed[Gaps.substr(At, To - At)];
                From = To;
            }
        }
        EndRun();
        StageRunner::Reset();
        Rss.push_back(ResidentMiB());
        RssAt.push_back(GameSeconds);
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
        "last tenth (%+.1f %%), frame p50 %.2f ms p99 %.2f ms max %.2f ms, clear frames max %.2f ms\n",
        Plays, Clears, GameSeconds, First, Last, Growth, Percentile(FrameMs, 50), Percentile(FrameMs, 99),
        Percentile(FrameMs, 100), Percentile(ClearFrameMs, 100));
    EXPECT_GT(Clears, 0);
    std::string Uncleared;
    for (const auto& [Id, Seen] : Outcomes) {
        EXPECT_EQ(Seen.size(), 1u) << "stage " << Id << " cleared at some plays only";
        if (!*Seen.begin()) Uncleared += " " + std::to_string(Id);
    }
    if (!Uncleared.empty())
        std::printf("soak: solutions that do not clear their stage:%s\n", Uncleared.c_str());
    // The first and the last ten minutes of game time (when the run is long enough to have both).
    std::vector<double> FirstTen, LastTen;
    for (std::size_t I = 0; I < Rss.size(); ++I) {
        if (RssAt[I] <= 600) FirstTen.push_back(Rss[I]);
        if (RssAt[I] >= GameSeconds - 600) LastTen.push_back(Rss[I]);
    }
    const double FirstTenMiB = Median(FirstTen), LastTenMiB = Median(LastTen);
    std::printf(
        "soak: %d tours of the screens and popups; resident first ten minutes %.1f MiB, last ten "
        "minutes %.1f MiB (%+.1f %%)\n",
        Tours, FirstTenMiB, LastTenMiB,
        FirstTenMiB > 0 ? (LastTenMiB - FirstTenMiB) / FirstTenMiB * 100.0 : 0.0);
    EXPECT_GT(Tours, 0);
    for (const auto& [What, Count] : Missed)
        ADD_FAILURE() << "the tour could not reach " << What << " (" << Count << " of " << Tours << " tours)";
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
        J["rssFirstTenMinutesMiB"] = FirstTenMiB;
        J["rssLastTenMinutesMiB"] = LastTenMiB;
        J["tours"] = Tours;
        J["frames"] = FrameMs.size();
        J["frameP50Ms"] = Percentile(FrameMs, 50);
        J["frameP99Ms"] = Percentile(FrameMs, 99);
        J["frameMaxMs"] = Percentile(FrameMs, 100);
        J["frameMaxAtInGameFrame"] = WorstAt;
        J["stageStartFrames"] = StartFrameMs.size();
        J["stageStartFrameP50Ms"] = Percentile(StartFrameMs, 50);
        J["stageStartFrameMaxMs"] = Percentile(StartFrameMs, 100);
        J["stageStartFrameCpuP50Ms"] = Percentile(StartFrameCpuMs, 50);
        J["stageStartFrameCpuMaxMs"] = Percentile(StartFrameCpuMs, 100);
        J["stageLoadFrameMaxMs"] = Percentile(LoadFrameMs, 100);
        J["stageLoadFrameCpuMaxMs"] = Percentile(LoadFrameCpuMs, 100);
        J["tourStageStarts"] = TourLoadFrameMs.size();
        J["tourStageLoadFrameMaxMs"] = Percentile(TourLoadFrameMs, 100);
        J["tourStageLoadFrameCpuMaxMs"] = Percentile(TourLoadFrameCpuMs, 100);
        J["tourStageStartFrames"] = TourStartFrameMs.size();
        J["tourStageStartFrameP50Ms"] = Percentile(TourStartFrameMs, 50);
        J["tourStageStartFrameMaxMs"] = Percentile(TourStartFrameMs, 100);
        J["tourStageStartFrameCpuP50Ms"] = Percentile(TourStartFrameCpuMs, 50);
        J["tourStageStartFrameCpuMaxMs"] = Percentile(TourStartFrameCpuMs, 100);
        J["clearFrames"] = ClearFrameMs.size();
        J["clearFrameP50Ms"] = Percentile(ClearFrameMs, 50);
        J["clearFrameMaxMs"] = Percentile(ClearFrameMs, 100);
        J["clearFrameCpuP50Ms"] = Percentile(ClearFrameCpuMs, 50);
        J["clearFrameCpuMaxMs"] = Percentile(ClearFrameCpuMs, 100);
        J["clearFramesOverBudget"] =
            std::count_if(ClearFrameMs.begin(), ClearFrameMs.end(), [](double M) { return M > 1000.0 / 60; });
        J["offscreenRendering"] = Render;
        J["framesOverBudget"] =
            std::count_if(FrameMs.begin(), FrameMs.end(), [](double M) { return M > 1000.0 / 60; });
        std::ofstream(Report) << J.dump(2) << "\n";
    }
}

}  // namespace
