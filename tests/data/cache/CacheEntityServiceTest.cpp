// EntityService: visibility of levels and stages, the lookups of the cached lists, progress rows
// created on first use (and saved to a real database), and the keyword dictionaries.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/cache/EntityService.h"
#include "data/dao/BaseDAO.h"
#include "data/dao/PlayerDAO.h"
#include "data/entities/EntityConverter.h"
#include "data/entities/LanguageType.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// 2019-4-1 0:00:00 as a game-clock second (a calendar value counted from 1970-01-01 0:00:00).
const std::int64_t kApril1 = duration_cast<seconds>(sys_days{year{2019} / 4 / 1}.time_since_epoch()).count();

// The data model as the game has it: the save writes the touched lists through the player access
// objects into a real database file.
class SavingModel : public EntityCacheModel {
  public:
    int Saves = 0;
    void SavePlayerData() override {
        ++Saves;
        // The tables are prepared on the first save and not in a constructor, because the fixture
        // builds the model before SetUp has set the database path and key. The flag keeps later
        // saves from preparing them again.
        if (!initialised_) {
            levels_.InitPlayerDAO<PlayerLevelEntity>();
            stages_.InitPlayerDAO<PlayerStageEntity>();
            initialised_ = true;
        }
        // Both lists are offered on every save, and 0 is the result expected from each write. An
        // error therefore fails the test that caused the save.
        EXPECT_EQ(levels_.UpdateDataByPlayerEntityList(PlayerLevelList, 0), 0);
        EXPECT_EQ(stages_.UpdateDataByPlayerEntityList(PlayerStageList, 0), 0);
    }

  private:
    bool initialised_ = false;
    PlayerDAO levels_;
    PlayerDAO stages_;
};

// The text "null" stands for "no limit" in the dates and versions. The iOS version stays "null",
// so a limit given by a test sits in the Android column alone. Id and Number are separate, so
// tests can have several rows for one level.
LevelEntity Level(int Id, int Number, std::string Start = "null", std::string End = "null",
                  std::string Version = "null") {
    LevelEntity level;
    level.Id = Id;
    level.Level = Number;
    level.StartDate = std::move(Start);
    level.EndDate = std::move(End);
    level.VersionIOS = "null";
    level.VersionAndroid = std::move(Version);
    return level;
}

StageEntity Stage(int Id, int LevelNumber, int StageId, std::string Start = "null", std::string End = "null",
                  std::string Version = "null") {
    StageEntity stage;
    stage.Id = Id;
    stage.Level = LevelNumber;
    stage.StageId = StageId;
    // Adding 100 keeps the JSON id apart from the row id and the stage id, so mixing them up would
    // show.
    stage.JsonId = 100 + Id;
    stage.StartDate = std::move(Start);
    stage.EndDate = std::move(End);
    stage.VersionIOS = "null";
    stage.VersionAndroid = std::move(Version);
    return stage;
}

class CacheEntityService : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one program. Each test therefore starts with its own empty
        // database folder.
        dir_ = fs::temp_directory_path() /
               ("linefuse-cache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The path and the key must be set before the first save, which is when the model prepares
        // its tables.
        AbstructDAO::Define::SetDatabasePath((dir_ / AbstructDAO::Define::DB_NAME).string());
        AbstructDAO::Define::SetKeyProvider([] { return std::string("cache-test-key"); });
        // The two functions read the fixture's members on each call, so a test moves the clock or
        // changes the application version by assigning to now_ or appVersion_.
        service_.Clock = [this] { return now_; };
        service_.AppVersion = [this] { return appVersion_; };
    }
    void TearDown() override {
        AbstructDAO::Define::SetKeyProvider(nullptr);
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        fs::remove_all(dir_, ec);
    }
    ResultTable Rows(const std::string& Table) {
        // A new access object is made for each call and reads the table itself, so the result
        // shows what was saved and not what is cached.
        BaseDAO dao;
        dao.TableName = Table;
        return dao.GetAllData();
    }

    fs::path dir_;
    SavingModel model_;
    // This must stay below model_: members are built in the order they are declared, and the
    // service receives the model's address. They are destroyed in reverse, so the service goes
    // first.
    EntityService service_{&model_};
    std::int64_t now_ = kApril1;
    std::string appVersion_ = "1.2.0";
};

struct WindowCase {
    const char* Name;
    const char* Start;
    const char* End;
    std::int64_t NowOffset;  // seconds from 2019-4-1 0:00:00
    bool Visible;
};

// Joining the fixture with the parameter interface gives each window its own SetUp, with a new
// clock and new lists.
class CacheVisibilityWindow : public CacheEntityService, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CacheVisibilityWindow, LevelAndStageFollowTheirWindow) {
    const auto& c = GetParam();
    model_.LevelList = {Level(1, 1, c.Start, c.End)};
    model_.StageList = {Stage(1, 1, 1, c.Start, c.End)};
    // The start counts as inside the window and the end does not. With a start at 0:00:01, offset
    // 0 is hidden and offset 1 is visible; with an end at 0:00:00, offset -1 is visible and offset
    // 0 is hidden.
    now_ = kApril1 + c.NowOffset;
    EXPECT_EQ(service_.GetLevelEntity(1) != nullptr, c.Visible);
    EXPECT_EQ(service_.GetStageEntity(1, 1) != nullptr, c.Visible);
    // The list calls must agree with the single lookups, so a row hidden from one is hidden from
    // the other.
    EXPECT_EQ(service_.GetLevelList().size(), c.Visible ? 1u : 0u);
    EXPECT_EQ(service_.GetStageList(1).ToList().size(), c.Visible ? 1u : 0u);
}

// The two-digit hours check the date reading as well as the comparison: 12:30:00 is 12 * 3600 + 30
// * 60 = 45000 seconds after midnight, so 45000 is visible and 44999 is not. The function at the
// end names each case after its window, and such names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Windows, CacheVisibilityWindow,
    ::testing::Values(WindowCase{"NoBounds", "null", "null", 0, true},
                      WindowCase{"StartOneSecondLater", "2019-4-1 0:00:01", "null", 0, false},
                      WindowCase{"AtStartSecond", "2019-4-1 0:00:01", "null", 1, true},
                      WindowCase{"StartIsNow", "2019-4-1 0:00:00", "null", 0, true},
                      WindowCase{"EndIsNow", "null", "2019-4-1 0:00:00", 0, false},
                      WindowCase{"EndOneSecondLater", "null", "2019-4-1 0:00:01", 0, true},
                      WindowCase{"InsideBoth", "2019-3-31 23:59:59", "2019-4-1 0:00:01", 0, true},
                      WindowCase{"LastSecondBeforeEnd", "2019-3-1 0:00:00", "2019-4-1 0:00:00", -1, true},
                      WindowCase{"AfterWindow", "2019-3-1 0:00:00", "2019-3-31 23:59:59", 0, false},
                      WindowCase{"TwoDigitHour", "2019-4-1 12:30:00", "null", 12 * 3600 + 30 * 60, true},
                      WindowCase{"TwoDigitHourEarly", "2019-4-1 12:30:00", "null", 12 * 3600 + 30 * 60 - 1,
                                 false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CacheEntityService, StageVisibilityFollowsTheMinimumVersion) {
    // The four stages differ only in the version they ask for. Stage 3 asks for "2" and is visible
    // even to 1.1.9, so a version with a single part sets no limit, while "1.2" does hide stage 2
    // from 1.1.9.
    model_.StageList = {Stage(1, 1, 1, "null", "null", "1.2.0"), Stage(2, 1, 2, "null", "null", "1.2"),
                        Stage(3, 1, 3, "null", "null", "2"), Stage(4, 1, 4, "null", "null", "1.3.0")};
    struct Case {
        const char* App;
        std::vector<int> Visible;
    };
    // Versions are compared part by part as numbers. 1.10.0 opens stage 4, which asks for 1.3.0,
    // because 10 is more than 3; compared as text, "1.10.0" would come first and the stage would
    // stay hidden.
    for (const Case& c : {Case{"1.2.0", {1, 2, 3}}, Case{"1.10.0", {1, 2, 3, 4}}, Case{"1.1.9", {3}}}) {
        appVersion_ = c.App;
        std::vector<int> ids;
        for (const StageEntity& stage : service_.GetStageList(1)) ids.push_back(stage.StageId);
        EXPECT_EQ(ids, c.Visible) << "application " << c.App;
    }
}

TEST_F(CacheEntityService, LookupsTakeTheFirstMatchingVisibleRowInMasterOrder) {
    // Level 1 has three rows, the first of which opens in 2020 while the clock stands in April
    // 2019. Both visible rows, 2 and 4, stay in the level list, but the single lookup stops at 2.
    model_.LevelList = {Level(1, 1, "2020-1-1 0:00:00"), Level(2, 1), Level(3, 2), Level(4, 1)};
    // Rows 1 and 5 are the same stage of level 1, row 2 has the same stage id under another level,
    // and row 3 is not open yet. A lookup must match level and stage together and take row 1.
    model_.StageList = {Stage(1, 1, 1), Stage(2, 2, 1), Stage(3, 1, 2, "2030-1-1 0:00:00"), Stage(4, 1, 3),
                        Stage(5, 1, 1)};
    // Colour and JSON rows are given no dates or versions here. Both lists hold a repeated key,
    // and the first row has to win.
    model_.StageColorList.resize(2);
    model_.StageColorList[0].Level = 2;
    model_.StageColorList[0].Color1 = "#FF0000";
    model_.StageColorList[1].Level = 2;
    model_.StageColorList[1].Color1 = "#00FF00";
    model_.StageJsonList.resize(2);
    model_.StageJsonList[0].Id = 7;
    model_.StageJsonList[0].File = "first";
    model_.StageJsonList[1].Id = 7;
    model_.StageJsonList[1].File = "second";

    ASSERT_NE(service_.GetLevelEntity(1), nullptr);
    EXPECT_EQ(service_.GetLevelEntity(1)->Id, 2);  // the first level 1 is not open yet
    EXPECT_EQ(service_.GetLevelEntity(9), nullptr);
    std::vector<int> levelIds;
    for (const LevelEntity* level : service_.GetLevelList()) levelIds.push_back(level->Id);
    EXPECT_EQ(levelIds, (std::vector<int>{2, 3, 4}));

    ASSERT_NE(service_.GetStageEntity(1, 1), nullptr);
    EXPECT_EQ(service_.GetStageEntity(1, 1)->Id, 1);
    EXPECT_EQ(service_.GetStageEntity(1, 2), nullptr);
    std::vector<int> stageIds;
    for (const StageEntity* stage : service_.GetStageList(1).ToList()) stageIds.push_back(stage->Id);
    // The list keeps each visible row of the level in master order, including the repeated stage.
    // Duplicates are not merged.
    EXPECT_EQ(stageIds, (std::vector<int>{1, 4, 5}));
    // An unknown level gives an empty sequence that can still be walked, so callers need no null
    // check.
    EXPECT_TRUE(service_.GetStageList(3).ToList().empty());

    ASSERT_NE(service_.GetStageColorEntity(2), nullptr);
    EXPECT_EQ(service_.GetStageColorEntity(2)->Color1, "#FF0000");
    EXPECT_EQ(service_.GetStageColorEntity(1), nullptr);
    ASSERT_NE(service_.GetStageJsonEntity(7), nullptr);
    EXPECT_EQ(service_.GetStageJsonEntity(7)->File, "first");
    EXPECT_EQ(service_.GetStageJsonEntity(8), nullptr);
}

TEST_F(CacheEntityService, TheStageListTakesNowWhenCalledAndFiltersAsItIsWalked) {
    model_.StageList = {Stage(1, 1, 1), Stage(2, 1, 2, "2019-4-1 0:00:10")};
    // The sequence remembers the time of this call. Stage 2 opens ten seconds later, so it stays
    // hidden in this sequence even when the clock has moved on by an hour, while a new call sees
    // it.
    const auto sequence = service_.GetStageList(1);
    now_ = kApril1 + 3600;  // later changes of the clock do not affect a sequence already taken
    EXPECT_EQ(sequence.ToList().size(), 1u);
    EXPECT_EQ(service_.GetStageList(1).ToList().size(), 2u);
    // Walked again after the list changed: the filter runs on what is there now.
    model_.StageList.push_back(Stage(3, 1, 3));
    // Stages 1 and 3 are counted, and stage 2 is still judged by the old time. The sequence reads
    // the list on each walk, so rows added in between appear.
    EXPECT_EQ(sequence.ToList().size(), 2u);
}

TEST_F(CacheEntityService, AVisibleStageWithoutProgressGetsALockedRowThatIsSavedAtOnce) {
    // Stage 1 gets a progress row below, stage 2 is open without one, and stage 3 opens only in
    // 2030. These are the three ways a lookup can go.
    model_.StageList = {Stage(1, 1, 1), Stage(2, 1, 2), Stage(3, 1, 3, "2030-1-1 0:00:00")};
    auto existing = std::make_shared<PlayerStageEntity>();
    existing->Id = 1;
    existing->Level = 1;
    existing->StageId = 1;
    existing->State = StageState::Clear;
    model_.PlayerStageList.SetCache({existing});

    // The pointers are compared, so the cached entry itself must be returned and not a copy.
    // Finding it causes no save.
    EXPECT_EQ(service_.GetPlayerStage(1, 1), existing);
    EXPECT_EQ(model_.Saves, 0);

    auto created = service_.GetPlayerStage(1, 2);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Id, 2);  // live count + 1
    EXPECT_EQ(created->State, StageState::Lock);
    EXPECT_EQ(model_.Saves, 1);
    // This has to be checked before the next lookup, because a lookup marks the list as touched
    // again.
    EXPECT_FALSE(model_.PlayerStageList.AccessedAfterSave());  // the save has written it
    EXPECT_EQ(service_.GetPlayerStage(1, 2), created);         // found, not created again

    const auto rows = Rows("player_stage");
    // The save writes the whole list, so the row that was there from the start is stored next to
    // the new one, and the new one is second.
    ASSERT_EQ(rows.Rows.size(), 2u);
    auto stored = EntityConverter::ConvertToEntity<PlayerStageEntity>(rows.Rows[1]);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Id, 2);
    EXPECT_EQ(stored->StageId, 2);
    EXPECT_EQ(stored->State, StageState::Lock);

    // Not open yet, or unknown: nothing is created.
    const int savesBefore = model_.Saves;
    // Stage 3 is not open and level 4 has no stages. A progress row for either would put a stage
    // the player cannot see into the saved data, so the count and the number of saves must stay as
    // they were.
    EXPECT_EQ(service_.GetPlayerStage(1, 3), nullptr);
    EXPECT_EQ(service_.GetPlayerStage(4, 1), nullptr);
    EXPECT_EQ(model_.PlayerStageList.Count(), 2);
    EXPECT_EQ(model_.Saves, savesBefore);
}

TEST_F(CacheEntityService, AVisibleLevelWithoutProgressGetsALockedRowAndTheFlagIsClearAfterwards) {
    // Level 2 asks for 9.0.0 while the fixture's application is 1.2.0, so it is hidden by version
    // and not by date.
    model_.LevelList = {Level(1, 1), Level(2, 2, "null", "null", "9.0.0")};
    auto level = service_.GetPlayerLevelEntity(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Id, 1);
    EXPECT_EQ(level->State, LevelState::Lock);
    // The row is created, saved and the flag cleared within the one call. The check comes before
    // the second lookup, which sets the flag again.
    EXPECT_FALSE(model_.PlayerLevelList.AccessedAfterSave());
    EXPECT_EQ(Rows("player_level").Rows.size(), 1u);

    // A hidden level gives null and adds no row, as the count on the next line confirms.
    EXPECT_EQ(service_.GetPlayerLevelEntity(2), nullptr);  // needs a newer application
    EXPECT_EQ(model_.PlayerLevelList.Count(), 1);
    // A lookup walks the list, so it marks it for the next save.
    EXPECT_TRUE(model_.PlayerLevelList.AccessedAfterSave());
}

TEST_F(CacheEntityService, PlayerStageListsByLevelAndState) {
    StageState states[] = {StageState::Clear, StageState::New, StageState::Clear, StageState::Lock};
    EntityCollectionObserver<PlayerStageEntity>::List entries;
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_shared<PlayerStageEntity>();
        e->Id = i + 1;
        // The first three entries belong to level 1 and the last to level 2. Level 1 thus has
        // Clear, New and Clear, and level 2 a single locked stage.
        e->Level = i == 3 ? 2 : 1;
        e->StageId = i + 1;
        e->State = states[i];
        entries.push_back(e);
    }
    model_.PlayerStageList.SetCache(entries);
    EXPECT_EQ(service_.GetPlayerStageList(1).size(), 3u);
    const auto cleared = service_.GetPlayerStageList(1, StageState::Clear);
    ASSERT_EQ(cleared.size(), 2u);
    // The order of the cached list is kept, with the New entry between the two left out.
    EXPECT_EQ(cleared[0]->Id, 1);
    EXPECT_EQ(cleared[1]->Id, 3);
    // Level 2 has an entry but not in this state, so the level and the state must both match.
    EXPECT_TRUE(service_.GetPlayerStageList(2, StageState::Clear).empty());
    // Walking the list marks it, so the next save rewrites the table even if nothing changed.
    EXPECT_TRUE(model_.PlayerStageList.AccessedAfterSave());
    // The entries handed out are the cached ones.
    cleared[0]->State = StageState::Normal;
    EXPECT_EQ(entries[0]->State, StageState::Normal);
}

TEST_F(CacheEntityService, DictionariesAreAbsentUntilBuiltThenFilledByKeyword) {
    // The dictionaries are optional values, so "not built yet" can be told from "built but empty".
    // Code that reads them must check this first.
    EXPECT_FALSE(service_.WordDict.has_value());
    EXPECT_FALSE(service_.ParameterDict.has_value());

    WordEntity ok;
    ok.Keyword = "ok";
    ok.TextJa = "はい";
    ok.TextEn = "OK";
    ok.TextZhHant = "好";
    ok.TextZhHans = "好的";
    ok.TextKo = "네";
    WordEntity duplicate = ok;
    // The second row has the same keyword and a different English text, which shows which of the
    // two is kept.
    duplicate.TextEn = "Second";
    model_.WordList = {ok, duplicate};
    model_.WordCommonList.resize(2);
    model_.WordCommonList[0].Keyword = "review_url";
    model_.WordCommonList[0].Text = "https://example.invalid/first";
    model_.WordCommonList[1].Keyword = "review_url";
    model_.WordCommonList[1].Text = "https://example.invalid/second";
    model_.ParameterList.resize(3);
    model_.ParameterList[0].Keyword = "line_width";
    model_.ParameterList[0].Number = 0.1f;
    model_.ParameterList[1].Keyword = "gem";
    model_.ParameterList[1].Number = 5.0f;
    // The repeated keyword has another one between its rows, so the later value must replace the
    // earlier one even when they are not neighbours.
    model_.ParameterList[2].Keyword = "line_width";
    model_.ParameterList[2].Number = 0.2f;
    model_.SdkIdsList.resize(2);
    model_.SdkIdsList[0].Keyword = "banner";
    model_.SdkIdsList[0].Android = "a1";
    model_.SdkIdsList[0].IOS = "i1";
    model_.SdkIdsList[1].Keyword = "banner";
    // The Android identifiers differ, so the result tells both which row and which column was
    // used.
    model_.SdkIdsList[1].Android = "a2";

    service_.InitMasterDictCache();
    ASSERT_TRUE(service_.WordDict.has_value());
    const auto& words = *service_.WordDict;
    // The outer dictionary has one entry per language, and each of them maps keywords to texts.
    // One row of the word table therefore feeds all five.
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words.at(static_cast<int>(LanguageType::Ja)).at("ok"), "はい");
    EXPECT_EQ(words.at(static_cast<int>(LanguageType::En)).at("ok"), "OK");  // the first text is kept
    EXPECT_EQ(words.at(static_cast<int>(LanguageType::ZhHant)).at("ok"), "好");
    EXPECT_EQ(words.at(static_cast<int>(LanguageType::ZhHans)).at("ok"), "好的");
    EXPECT_EQ(words.at(static_cast<int>(LanguageType::Ko)).at("ok"), "네");
    EXPECT_EQ(service_.WordDictCommon->at("review_url"), "https://example.invalid/first");
    EXPECT_FLOAT_EQ(service_.ParameterDict->at("line_width"), 0.2f);  // the later row wins
    EXPECT_FLOAT_EQ(service_.ParameterDict->at("gem"), 5.0f);
    // Repeated keys are not treated alike. Words and common words keep the first row, while
    // parameters and SDK identifiers take the last, here "a2" over "a1".
    EXPECT_EQ(service_.SdkIdsDict->at("banner"), "a2");

    // Rebuilt from the lists as they are now.
    model_.ParameterList.pop_back();
    service_.InitMasterDictCache();
    // The later row is gone, so 0.1 must come back. A rebuild that only added to the old
    // dictionary could still hold 0.2.
    EXPECT_FLOAT_EQ(service_.ParameterDict->at("line_width"), 0.1f);
}

TEST(CacheEntityServiceWithoutModel, AnswersNone) {
    // The service is built without a model, and each lookup has to answer null or empty instead of
    // reaching for the lists.
    EntityService service;
    EXPECT_EQ(service.GetLevelEntity(1), nullptr);
    EXPECT_TRUE(service.GetLevelList().empty());
    EXPECT_TRUE(service.GetStageList(1).ToList().empty());
    EXPECT_EQ(service.GetPlayerStage(1, 1), nullptr);
    service.InitMasterDictCache();
    // With no lists to read, the dictionaries stay absent and do not become empty ones.
    EXPECT_FALSE(service.WordDict.has_value());
}

}  // namespace
