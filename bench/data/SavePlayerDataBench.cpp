// The game's own save of the player data (TQDataManagerModel::SavePlayerData, run after every change of
// progress: the player_info row, every player_level row (5) and every player_stage row (100), then the
// player_analytics row, all in one batch: one open of the database, one transaction), with the data
// manager's own access objects on a real database file. Three databases side by side: encrypted with the
// key derived once per process (the game's way), the same writes unencrypted, and encrypted with the text
// key handed to SQLCipher at every open (a key derivation per save, as before keys were derived once).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/dao/AbstructDAO.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/db/Database.h"
#include "platform/scene/SceneObject.h"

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

// The data manager and its model in a headless engine, with a player of 5 levels and 100 stages.
class GameSave {
  public:
    explicit GameSave(const std::filesystem::path& Database) : Driver_(lf::app::HeadlessConfig{}) {
        lf::SceneObject* Object = lf::SceneObject::Create("DataManager");
        Data_ = Object->AddComponent<TQDataManager>();
        Model_ = Data_ ? Data_->TQDataManagerModel : nullptr;
        // The manager points the access layer at its private folder; the benchmark's folder instead.
        AbstructDAO::Define::SetDatabasePath(Database.string());
        if (!Model_ || !Data_->InitPlayerDAO()) return;
        EntityCollectionObserver<PlayerLevelEntity>::List Levels;
        for (int Level = 1; Level <= 5; ++Level)
            Levels.push_back(std::make_shared<PlayerLevelEntity>(
                PlayerLevelEntity{{}, Level, Level, Level < 5 ? LevelState::Clear : LevelState::Normal}));
        EntityCollectionObserver<PlayerStageEntity>::List Stages;
        for (int i = 1; i <= 100; ++i)
            Stages.push_back(std::make_shared<PlayerStageEntity>(PlayerStageEntity{
                {}, i, (i - 1) / 20 + 1, (i - 1) % 20 + 1, i < 95 ? StageState::Clear : StageState::New}));
        Model_->PlayerLevelList.SetCache(Levels);
        Model_->PlayerStageList.SetCache(Stages);
        Ready_ = true;
    }

    // A change of progress and the save that follows it; false when the save was not written.
    bool Save() {
        if (!Ready_) return false;
        PlayerEntity& Player = Model_->PlayerEntity.Value();
        Player.Gem += 1;
        Player.LastPlayedAt += 1;
        ++Model_->PlayerAnalyticsEntity.Value().CountOfLaunchApp;
        // A stage cleared: the lists are touched as the progression service touches them.
        Model_->PlayerStageList.Value().back()->State = StageState::Clear;
        (void)Model_->PlayerLevelList.Value();
        Model_->SavePlayerData();
        // A save that was not written leaves the lists marked for the next save.
        return !Model_->PlayerStageList.AccessedAfterSave() && !Model_->PlayerLevelList.AccessedAfterSave();
    }

  private:
    lf::app::HeadlessDriver Driver_;
    TQDataManager* Data_ = nullptr;
    TQDataManagerModel* Model_ = nullptr;
    bool Ready_ = false;
};

void RunSave(benchmark::State& State, const char* Key, lf::db::KeyMode Mode) {
    Folder Dir;
    std::string KeyText = Key;
    AbstructDAO::Define::SetKeyProvider([KeyText] { return KeyText; });
    lf::db::SetKeyMode(Mode);
    {
        GameSave Game(Dir.Path / AbstructDAO::Define::DB_NAME);
        if (!Game.Save()) State.SkipWithError("first save failed");
        for (auto _ : State) {
            if (!Game.Save()) {
                State.SkipWithError("save failed");
                break;
            }
        }
    }
    lf::db::SetKeyMode(lf::db::KeyMode::Derived);
    AbstructDAO::Define::SetKeyProvider(nullptr);
    AbstructDAO::Define::SetDatabasePath("");
}

void BM_SavePlayerData_Game(benchmark::State& State) {
    RunSave(State, "bench-db-key", lf::db::KeyMode::Derived);
}
void BM_SavePlayerData_GameUnencrypted(benchmark::State& State) {
    RunSave(State, "", lf::db::KeyMode::Derived);
}
void BM_SavePlayerData_GameKeyDerivedEveryOpen(benchmark::State& State) {
    RunSave(State, "bench-db-key", lf::db::KeyMode::TextEveryOpen);
}

BENCHMARK(BM_SavePlayerData_Game)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SavePlayerData_GameUnencrypted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SavePlayerData_GameKeyDerivedEveryOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
