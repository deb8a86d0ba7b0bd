// A process that is killed at any moment while it saves must leave a database that opens with the key,
// passes the integrity check and holds one complete save: the last one that finished, or the one that
// was being written when the process died. A child process saves in a loop (gems, stage states, the
// unlocked levels, the analytics counters, all from one save number) and reports each finished save
// through a pipe; the parent kills it with SIGKILL at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "data/dao/DaoFixture.h"
#include "data/dao/PlayerDAO.h"
#include "data/entities/EntityConverter.h"

namespace {

using lf::test::DaoFixture;

constexpr int kStages = 30;
constexpr int kLevels = 3;

// Everything one save writes follows from its number.
StageState StageStateFor(int Save, int Stage) {
    return static_cast<StageState>((Save + Stage) % 4);
}

int SaveNumber(PlayerDAO& Info, PlayerDAO& Levels, PlayerDAO& Stages, PlayerDAO& Analytics, int Save) {
    PlayerEntity P;
    P.Gem = Save;
    P.LastPlayedAt = 1700000000 + Save;
    std::vector<PlayerStageEntity> StageRows;
    for (int S = 1; S <= kStages; ++S) {
        PlayerStageEntity Row;
        Row.Id = S;
        Row.Index = S;
        Row.Level = (S - 1) / 10 + 1;
        Row.StageId = S;
        Row.State = StageStateFor(Save, S);
        StageRows.push_back(Row);
    }
    std::vector<PlayerLevelEntity> LevelRows;
    for (int L = 1; L <= kLevels; ++L) {
        PlayerLevelEntity Row;
        Row.Id = L;
        Row.Index = L;
        Row.Level = L;
        Row.State = static_cast<LevelState>((Save + L) % 4);
        LevelRows.push_back(Row);
    }
    PlayerAnalyticsEntity A;
    A.CountOfLaunchApp = Save;
    AbstructDAO::Batch Batch;
    Info.UpdateDataByEntity(1, P);
    Levels.UpdateDataByEntityList(LevelRows, 0);
    Stages.UpdateDataByEntityList(StageRows, 0);
    Analytics.UpdateDataByEntity(1, A);
    return Batch.Commit();
}

class CrashConsistencyTest : public DaoFixture {
  protected:
    void SetUp() override {
        DaoFixture::SetUp();
        InitAll();
        ASSERT_EQ(SaveNumber(Info, Levels, Stages, Analytics, 0), 0);
    }
    void InitAll() {
        Info.InitPlayerDAO<PlayerEntity>();
        Levels.InitPlayerDAO<PlayerLevelEntity>();
        Stages.InitPlayerDAO<PlayerStageEntity>();
        Analytics.InitPlayerDAO<PlayerAnalyticsEntity>();
    }

    // The save number the file holds, after checking that every table agrees with it; -1 if not.
    int StoredSave(std::string& Why) {
        BaseDAO D;
        D.TableName = "player_info";
        ResultTable Check = D.ExecuteQuery("PRAGMA integrity_check;");
        if (Check.Rows.empty()) {
            Why = "the integrity check gave no answer";
            return -1;
        }
        auto P = EntityConverter::ConvertToEntity<PlayerEntity>(D.GetDataById("1").Rows.at(0));
        if (!P) {
            Why = "player_info row 1 unreadable";
            return -1;
        }
        const int Save = static_cast<int>(P->Gem);
        if (P->LastPlayedAt != 1700000000 + Save) Why = "last played time from another save";
        D.TableName = "player_analytics";
        auto A = EntityConverter::ConvertToEntity<PlayerAnalyticsEntity>(D.GetDataById("1").Rows.at(0));
        if (!A || A->CountOfLaunchApp != Save) Why = "analytics from another save";
        D.TableName = "player_stage";
        ResultTable StageRows = D.GetAllData();
        if (StageRows.Rows.size() != kStages) Why = "stage rows missing";
        for (const auto& Row : StageRows.Rows) {
            auto S = EntityConverter::ConvertToEntity<PlayerStageEntity>(Row);
            if (!S || S->State != StageStateFor(Save, S->StageId)) Why = "a stage state from another save";
        }
        D.TableName = "player_level";
        ResultTable LevelRows = D.GetAllData();
        if (LevelRows.Rows.size() != kLevels) Why = "level rows missing";
        for (const auto& Row : LevelRows.Rows) {
            auto L = EntityConverter::ConvertToEntity<PlayerLevelEntity>(Row);
            if (!L || L->State != static_cast<LevelState>((Save + L->Level) % 4))
                Why = "a level state from another save";
        }
        return Why.empty() ? Save : -1;
    }

    PlayerDAO Info, Levels, Stages, Analytics;
};

TEST_F(CrashConsistencyTest, KilledWhileSavingTheFileHoldsTheLastOrTheInterruptedSave) {
    std::mt19937 Rng(20261222);
    // The kill falls at a random moment within the window; a window in which no save finishes is widened
    // (up to 0.2 s), so that on a slow or loaded machine kills still fall between saves as well as inside
    // them.
    int WindowUs = 12000;
    int Expected = 0;  // the save the file held before this child started
    int KilledMidRun = 0;
    for (int Round = 0; Round < 200; ++Round) {
        int Pipe[2];
        ASSERT_EQ(pipe(Pipe), 0);
        const int First = Expected + 1;
        pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            close(Pipe[0]);
            const int Ready = -1;
            if (write(Pipe[1], &Ready, sizeof Ready) != sizeof Ready) _exit(3);
            for (int Save = First;; ++Save) {
                if (SaveNumber(Info, Levels, Stages, Analytics, Save) != 0) _exit(2);
                if (write(Pipe[1], &Save, sizeof Save) != sizeof Save) _exit(3);
            }
        }
        close(Pipe[1]);
        // The kill window starts when the child is running, whatever the machine's load.
        int Ready = 0;
        ASSERT_EQ(read(Pipe[0], &Ready, sizeof Ready), static_cast<ssize_t>(sizeof Ready));
        ASSERT_EQ(Ready, -1);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, WindowUs)(Rng)));
        kill(Child, SIGKILL);
        int Status = 0;
        waitpid(Child, &Status, 0);
        ASSERT_TRUE(WIFSIGNALED(Status)) << "the saving child ended by itself (status " << Status << ")";
        ++KilledMidRun;
        int Finished = Expected;
        for (int Reported = 0; read(Pipe[0], &Reported, sizeof Reported) == sizeof Reported;)
            Finished = Reported;
        close(Pipe[0]);

        std::string Why;
        const int Stored = StoredSave(Why);
        ASSERT_GE(Stored, 0) << "round " << Round << ": " << Why
                             << (log_.empty() ? "" : "; log: " + log_.back());
        ASSERT_TRUE(Stored == Finished || Stored == Finished + 1)
            << "round " << Round << ": the file holds save " << Stored << ", the last finished save was "
            << Finished;
        if (Finished == First - 1) WindowUs = std::min(WindowUs * 5 / 4, 200000);
        Expected = Stored;
    }
    EXPECT_EQ(KilledMidRun, 200);
    // Kills fall both between and inside saves; on a loaded machine fewer saves finish in the window.
    EXPECT_GT(Expected, 20) << "the children should have finished saves between the kills (last window "
                            << WindowUs << " us)";
}

}  // namespace
