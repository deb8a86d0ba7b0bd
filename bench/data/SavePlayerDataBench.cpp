// Saving all player data the way the data model does after a change of progress: the player_info
// row, every player_level row (5) and every player_stage row (100), then the player_analytics row.
// Three databases side by side: keyed with the key derived once per process (the game's way), keyed
// with the text key on every open, and an unencrypted file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/dao/PlayerDAO.h"
#include "platform/db/Database.h"

namespace {

// Owns a temporary folder for one run. mkdtemp replaces the X characters in place, hence the
// writable string; if it fails, Path stays empty and the destructor deletes nothing.
struct Folder {
    Folder() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "linefuse-bench-XXXXXX").string();
        if (char* Made = mkdtemp(Pattern.data())) Path = Made;
    }
    ~Folder() {
        std::error_code Ignored;
        if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
    }
    std::filesystem::path Path;
};

// Holds one DAO per table with the rows to save. Construct it only after the database path and key
// are set, as RunSave does.
struct PlayerData {
    PlayerDAO Info, Levels, Stages, Analytics;
    PlayerEntity Player;
    PlayerAnalyticsEntity Counter;
    std::vector<PlayerLevelEntity> LevelRows;
    std::vector<PlayerStageEntity> StageRows;

    PlayerData() {
        Info.InitPlayerDAO<PlayerEntity>();
        Levels.InitPlayerDAO<PlayerLevelEntity>();
        Stages.InitPlayerDAO<PlayerStageEntity>();
        Analytics.InitPlayerDAO<PlayerAnalyticsEntity>();
        for (int Level = 1; Level <= 5; ++Level) {
            LevelRows.push_back({{}, Level, Level, Level < 5 ? LevelState::Clear : LevelState::Normal});
        }
        for (int i = 1; i <= 100; ++i) {
            // Twenty stages to a level: i = 21 is level 2, stage 1, and i = 100 is level 5, stage
            // 20. Stages 1 to 94 are cleared and the last six are new.
            StageRows.push_back(
                {{}, i, (i - 1) / 20 + 1, (i - 1) % 20 + 1, i < 95 ? StageState::Clear : StageState::New});
        }
    }

    // Changes the player and counter values first, so successive saves do not write identical
    // rows. All four updates run even if an early one fails; their results are summed, and only a
    // total of zero counts as success.
    bool Save() {
        Player.Gem += 1;
        Player.LastPlayedAt += 1;
        ++Counter.CountOfLaunchApp;
        int Failures = Info.UpdateDataByEntity(1, Player);
        Failures += Levels.UpdateDataByEntityList(LevelRows, 0);
        Failures += Stages.UpdateDataByEntityList(StageRows, 0);
        Failures += Analytics.UpdateDataByEntity(1, Counter);
        return Failures == 0;
    }
};

void RunSave(benchmark::State& State, const char* Key, lf::db::KeyMode Mode) {
    Folder Dir;
    AbstructDAO::Define::SetDatabasePath((Dir.Path / AbstructDAO::Define::DB_NAME).string());
    // The provider lambda keeps its own copy of the key text, independent of the caller's pointer.
    std::string KeyText = Key;
    AbstructDAO::Define::SetKeyProvider([KeyText] { return KeyText; });
    lf::db::SetKeyMode(Mode);
    {
        // The inner scope destroys the DAOs before the settings are reset and before Dir deletes
        // the folder.
        PlayerData Data;
        // This untimed save takes the first-use work out of the measurement.
        if (!Data.Save()) State.SkipWithError("first save failed");
        for (auto _ : State) {
            if (!Data.Save()) {
                State.SkipWithError("save failed");
                // SkipWithError only marks the run as failed; leaving the range loop needs the
                // break.
                break;
            }
        }
    }
    // These settings are process-wide, so they are put back for whatever runs next.
    lf::db::SetKeyMode(lf::db::KeyMode::Derived);
    AbstructDAO::Define::SetKeyProvider(nullptr);
    AbstructDAO::Define::SetDatabasePath("");
}

void BM_SavePlayerData_DerivedKeyOnce(benchmark::State& State) {
    RunSave(State, "bench-db-key", lf::db::KeyMode::Derived);
}
void BM_SavePlayerData_TextKeyEveryOpen(benchmark::State& State) {
    RunSave(State, "bench-db-key", lf::db::KeyMode::TextEveryOpen);
}
void BM_SavePlayerData_Unencrypted(benchmark::State& State) {
    RunSave(State, "", lf::db::KeyMode::Derived);
}

BENCHMARK(BM_SavePlayerData_DerivedKeyOnce)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Two fixed iterations in five repetitions make ten timed saves, instead of a count chosen by the
// library.
BENCHMARK(BM_SavePlayerData_TextKeyEveryOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SavePlayerData_Unencrypted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
