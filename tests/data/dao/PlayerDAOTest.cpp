/*
 * Runs the player tables end to end against the fixture's database. A test binds a PlayerDAO to an
 * entity type with InitPlayerDAO, which has to come before its other calls, saves through one of
 * the update calls, and reads the rows back through a separate BaseDAO, so the checks see what is
 * stored and not what the writing object remembers. Single-row tables have their default row right
 * after binding, while list tables first appear with a save. The key provider and key store path
 * are static settings shared by all DAOs, so changing them affects DAOs that already exist.
 */
#include "data/dao/PlayerDAO.h"

#include <gtest/gtest.h>

#include "data/cache/EntityCollectionObserver.h"
#include "data/cache/EntityObserver.h"
#include "data/dao/DaoFixture.h"
#include "data/entities/EntityConverter.h"
#include "data/entities/LanguageType.h"
#include "data/master/KeyStoreUtility.h"
#include "platform/io/SaveStore.h"

namespace {

using lf::test::DaoFixture;

class PlayerDAOTest : public DaoFixture {
  protected:
    // Stops at the first row that does not convert, so a bad row shortens the result instead of
    // failing here; a size check before indexing is what reveals it. Nothing ties T to Table, so
    // the caller must pass a table whose columns suit the entity.
    template <typename T>
    std::vector<T> ReadAll(const char* Table) {
        BaseDAO D;
        D.TableName = Table;
        std::vector<T> Result;
        for (const auto& Row : D.GetAllData().Rows) {
            auto E = EntityConverter::ConvertToEntity<T>(Row);
            if (!E) break;
            Result.push_back(*E);
        }
        return Result;
    }

    ResultTable Query(const std::string& Sql) {
        BaseDAO D;
        return D.ExecuteQuery(Sql);
    }

    // A missing column and a value of another type both give the marker, so an integer or a NULL
    // cannot pass for its printed form. A row index out of range throws from at().
    std::string Text(const ResultTable& T, std::size_t Row, const char* Column) {
        const ResultValue* V = T.Rows.at(Row).Find(Column);
        return V && std::holds_alternative<std::string>(*V) ? std::get<std::string>(*V) : "<not text>";
    }
};

TEST_F(PlayerDAOTest, FreshInstallCreatesOneDefaultRowAndASecondStartAddsNothing) {
    // The second pass binds new DAOs to the tables left by the first. A count of 1 in both passes
    // shows that the default row is inserted only when the table lacks one.
    for (int Start = 0; Start < 2; ++Start) {
        PlayerDAO Info;
        Info.InitPlayerDAO<PlayerEntity>();
        PlayerDAO Analytics;
        Analytics.InitPlayerDAO<PlayerAnalyticsEntity>();
        EXPECT_EQ(Info.CountAllData(), 1);
        EXPECT_EQ(Analytics.CountAllData(), 1);
    }
    auto Rows = ReadAll<PlayerEntity>("player_info");
    ASSERT_EQ(Rows.size(), 1u);
    const PlayerEntity& E = Rows[0];
    EXPECT_EQ(E.Id, 1);
    EXPECT_EQ(E.AppVersion, "0.0.0");
    EXPECT_EQ(E.OldAppVersion, "0.0.0");
    EXPECT_EQ(E.GameVersion, 0);
    EXPECT_FALSE(E.EnableReview || E.EnableNoti || E.IsPushOnAppealed || E.IsInitializedLanguage);
    EXPECT_EQ(E.LastPlayedAt + E.LastDisplayedInstAdAt + E.LastReviewAppealedAt + E.ShareEffectAt, 0);
    EXPECT_EQ(E.Gem, 0);
    EXPECT_FLOAT_EQ(E.SeVolume, 1.0f);
    EXPECT_FLOAT_EQ(E.BgmVolume, 1.0f);
    EXPECT_EQ(E.LanguageType, 0);
    // This flag starts as true, unlike the four joined above, so a column that merely defaulted to
    // 0 would be caught here.
    EXPECT_TRUE(E.CanShowVideoAd);
    auto Analytics = ReadAll<PlayerAnalyticsEntity>("player_analytics");
    ASSERT_EQ(Analytics.size(), 1u);
    EXPECT_EQ(Analytics[0].CountOfLaunchApp, 0);
    // The list tables wait for their first save.
    PlayerDAO Levels;
    Levels.InitPlayerDAO<PlayerLevelEntity>();
    // The existence query runs between an explicit open and close, while CountAllData is called in
    // these tests without either. Open returns 0 on success.
    ASSERT_EQ(Levels.SQLiteOpen(), 0);
    EXPECT_EQ(Levels.IsExistTable(), AbstructDAO::ExistTableState::NOT_EXIST_TABLE);
    Levels.SQLiteClose();
    // Both lists hold one entry per column, in the order id, level, state. The insert list leaves
    // out the DEFAULT clause that the general list carries, as the state entry shows.
    EXPECT_EQ(
        Levels.InsertColumnAttributeList,
        (std::vector<std::string>{"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL", "TEXT NOT NULL"}));
    EXPECT_EQ(Levels.ColumnAttributeList[2], "TEXT NOT NULL DEFAULT Lock");
}

TEST_F(PlayerDAOTest, OlderTableGainsTrailingColumnsWithDefaultsAndKeepsValues) {
    // This table has the first four of the entity's columns in the entity's order, which leaves 16
    // for the binding to append.
    Exec(
        "CREATE TABLE player_info (id INTEGER PRIMARY KEY NOT NULL, app_version TEXT NOT NULL DEFAULT "
        "'0.0.0', "
        "old_app_version TEXT NOT NULL DEFAULT '0.0.0', game_version INTEGER NOT NULL DEFAULT 0);"
        "INSERT INTO player_info VALUES (1, '1.0.0', '0.9.0', 7);");
    PlayerDAO Info;
    Info.InitPlayerDAO<PlayerEntity>();
    auto Rows = ReadAll<PlayerEntity>("player_info");
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].AppVersion, "1.0.0");
    EXPECT_EQ(Rows[0].OldAppVersion, "0.9.0");
    EXPECT_EQ(Rows[0].GameVersion, 7);
    // These columns did not exist when the row was inserted, so true and 1.0 can only come from
    // the defaults of the added columns.
    EXPECT_TRUE(Rows[0].CanShowVideoAd);
    EXPECT_FLOAT_EQ(Rows[0].BgmVolume, 1.0f);
    // 4 columns from the old table plus 16 added ones.
    EXPECT_EQ(Query("SELECT * FROM player_info;").Columns.size(), 20u);
}

TEST_F(PlayerDAOTest, WiderTableIsLeftUnchanged) {
    // The entity knows only the first two columns. Binding must neither drop the third nor rebuild
    // the table, and because a row already exists no default row may be added.
    Exec(
        "CREATE TABLE player_analytics (id INTEGER PRIMARY KEY NOT NULL, count_of_launch_app INTEGER NOT "
        "NULL "
        "DEFAULT 0, extra TEXT); INSERT INTO player_analytics VALUES (1, 4, 'kept');");
    PlayerDAO Analytics;
    Analytics.InitPlayerDAO<PlayerAnalyticsEntity>();
    ResultTable T = Query("SELECT * FROM player_analytics;");
    EXPECT_EQ(T.Columns.size(), 3u);
    ASSERT_EQ(T.Rows.size(), 1u);
    EXPECT_EQ(Text(T, 0, "extra"), "kept");
    EXPECT_EQ(ReadAll<PlayerAnalyticsEntity>("player_analytics")[0].CountOfLaunchApp, 4);
}

TEST_F(PlayerDAOTest, SingleRowUpdateRoundTripsEveryFieldWithStoredForms) {
    PlayerDAO Info;
    Info.InitPlayerDAO<PlayerEntity>();
    PlayerEntity E;
    // The quote and the statement behind it must be stored as plain text. If they were run as SQL,
    // the table would be gone and the read below would find no row.
    E.AppVersion = "1.0'; DROP TABLE player_info; --";
    E.OldAppVersion = "it's \"fine\"";
    E.GameVersion = 12;
    E.StageVersion = 34;
    E.EnableReview = true;
    E.IsPushOnAppealed = true;
    E.LastPlayedAt = 4102444800LL;           // 2100-01-01
    E.LastDisplayedInstAdAt = 2147483648LL;  // 2038-01-19 03:14:08, one past the 32-bit range
    // The largest signed 32-bit value, so that together with the field above both sides of that
    // limit are stored.
    E.LastReviewAppealedAt = 2147483647LL;
    E.StageClearCountForReview = 3;
    E.Gem = 987654;
    E.SeVolume = 0.55f;
    E.BgmVolume = 0.0f;
    E.LanguageType = static_cast<int>(LanguageType::Ko);
    E.LastDisplayedVideoAdAt = 1700000000;
    E.CanShowVideoAd = false;
    E.ShareEffectAt = 5000000000LL;
    E.IsInitializedLanguage = true;
    ASSERT_EQ(Info.UpdateDataByEntity(1, E), 0);

    auto Rows = ReadAll<PlayerEntity>("player_info");
    ASSERT_EQ(Rows.size(), 1u);
    const PlayerEntity& R = Rows[0];
    // The column texts cover all 20 columns in one comparison. The direct checks that follow guard
    // against two different values sharing the same text.
    EXPECT_EQ(R.GetColumnTexts(), E.GetColumnTexts());
    EXPECT_EQ(R.LastPlayedAt, 4102444800LL);
    EXPECT_EQ(R.LastDisplayedInstAdAt, 2147483648LL);
    EXPECT_EQ(R.Gem, 987654);

    // Booleans stay the texts "True"/"False"; numbers take their column's affinity.
    ResultTable Types = Query(
        "SELECT typeof(enable_review) AS b, enable_review AS bv, typeof(game_version) AS i, "
        "typeof(se_volume) AS r, "
        "typeof(app_version) AS t, typeof(last_played_at) AS ts FROM player_info;");
    ASSERT_EQ(Types.Rows.size(), 1u);
    EXPECT_EQ(Text(Types, 0, "b"), "text");
    EXPECT_EQ(Text(Types, 0, "bv"), "True");
    EXPECT_EQ(Text(Types, 0, "i"), "integer");
    EXPECT_EQ(Text(Types, 0, "r"), "real");
    EXPECT_EQ(Text(Types, 0, "t"), "text");
    EXPECT_EQ(Text(Types, 0, "ts"), "integer");
}

TEST_F(PlayerDAOTest, SingleRowUpdateOfAnotherIdWritesNothing) {
    PlayerDAO Info;
    Info.InitPlayerDAO<PlayerEntity>();
    PlayerEntity E;
    E.Id = 2;
    E.GameVersion = 99;
    // The only row has id 1, so an update of id 2 matches nothing. That is reported as failure
    // (1), and no row is inserted in its place.
    EXPECT_EQ(Info.UpdateDataByEntity(2, E), 1);
    auto Rows = ReadAll<PlayerEntity>("player_info");
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].GameVersion, 0);
}

TEST_F(PlayerDAOTest, FailedUpdateLogsTheTableLine) {
    PlayerDAO Info;
    Info.InitPlayerDAO<PlayerEntity>();
    // The key changes after binding, so the table and its default row exist and the failure comes
    // from the update alone.
    key_ = "wrong";
    EXPECT_EQ(Info.UpdateDataByEntity(1, PlayerEntity{}), 1);
    EXPECT_TRUE(LogContains("player_infoへのUPDATEでエラーが発生しました"));
}

TEST_F(PlayerDAOTest, ListSaveUpsertsAndKeepsRowsNoLongerInMemory) {
    PlayerDAO Levels;
    Levels.InitPlayerDAO<PlayerLevelEntity>();
    EXPECT_EQ(Levels.UpdateDataByEntityList(std::vector<PlayerLevelEntity>{}, 0),
              0);  // creates the table only
    EXPECT_EQ(Levels.CountAllData(), 0);
    // The leading empty braces leave the first part of the aggregate at its defaults; id, level
    // and state follow.
    ASSERT_EQ(
        Levels.UpdateDataByEntityList(
            std::vector<PlayerLevelEntity>{{{}, 1, 1, LevelState::Clear}, {{}, 2, 2, LevelState::Normal}}, 0),
        0);
    // Only id 2 is passed. It turns from Normal to Clear in place, and id 1 stays although it is
    // not in the list, so there are still two rows.
    ASSERT_EQ(Levels.UpdateDataByEntityList(std::vector<PlayerLevelEntity>{{{}, 2, 2, LevelState::Clear}}, 0),
              0);
    auto Rows = ReadAll<PlayerLevelEntity>("player_level");
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Rows[0].State, LevelState::Clear);
    EXPECT_EQ(Rows[1].State, LevelState::Clear);
    EXPECT_EQ(Text(Query("SELECT state FROM player_level WHERE id = 1;"), 0, "state"), "Clear");
    // With 1 as the last argument the list replaces the table's contents instead of being merged:
    // two rows before, one after.
    ASSERT_EQ(Levels.UpdateDataByEntityList(std::vector<PlayerLevelEntity>{{{}, 3, 3, LevelState::New}}, 1),
              0);
    EXPECT_EQ(Levels.CountAllData(), 1);
}

TEST_F(PlayerDAOTest, HoldersAreWrittenOnlyWhenTouched) {
    PlayerDAO Stages;
    Stages.InitPlayerDAO<PlayerStageEntity>();
    EntityCollectionObserver<PlayerStageEntity> List;
    auto First = std::make_shared<PlayerStageEntity>(PlayerStageEntity{{}, 1, 1, 1, StageState::New});
    auto Second = std::make_shared<PlayerStageEntity>(PlayerStageEntity{{}, 2, 1, 2, StageState::Lock});
    List.SetCache({First, Second});  // as the loader fills it: not a touch
    // A skipped save returns 0 just like a completed one, so the row count has to show that
    // nothing was written.
    EXPECT_EQ(Stages.UpdateDataByPlayerEntityList(List, 0), 0);
    EXPECT_EQ(Stages.CountAllData(), 0);
    List[1]->State = StageState::Clear;  // a change through a live entry marks the list
    List.Remove(First);                  // logically deleted entries are still written
    EXPECT_EQ(Stages.UpdateDataByPlayerEntityList(List, 0), 0);
    // A successful save clears the mark, which lets the next save skip the list until it is
    // touched again.
    EXPECT_FALSE(List.AccessedAfterSave());
    auto Rows = ReadAll<PlayerStageEntity>("player_stage");
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Rows[0].State, StageState::New);
    EXPECT_EQ(Rows[1].State, StageState::Clear);

    PlayerDAO Analytics;
    Analytics.InitPlayerDAO<PlayerAnalyticsEntity>();
    EntityObserver<PlayerAnalyticsEntity> Holder(PlayerAnalyticsEntity{{}, 1, 5});
    EXPECT_EQ(Analytics.UpdateDataByPlayerEntity(1, Holder), 0);
    // The holder was built with 5, yet the table still has its default 0: constructing a holder is
    // not a touch.
    EXPECT_EQ(ReadAll<PlayerAnalyticsEntity>("player_analytics")[0].CountOfLaunchApp, 0);
    // Asking for the value through Value() is what marks the holder, so the save after it writes
    // 6.
    Holder.Value().CountOfLaunchApp = 6;
    EXPECT_EQ(Analytics.UpdateDataByPlayerEntity(1, Holder), 0);
    EXPECT_EQ(ReadAll<PlayerAnalyticsEntity>("player_analytics")[0].CountOfLaunchApp, 6);
    EXPECT_FALSE(Holder.AccessedAfterSave());
}

TEST_F(PlayerDAOTest, BoolAsTextAndAsIntegerBothReadBack) {
    PlayerDAO Info;
    Info.InitPlayerDAO<PlayerEntity>();
    // Plain SQL puts both stored forms in one row, bypassing the DAO, which writes booleans as
    // text.
    Exec(
        "UPDATE player_info SET enable_review = 'True', enable_noti = 1, is_push_on_appealed = 'False', "
        "can_show_video_ad = 0;");
    auto Rows = ReadAll<PlayerEntity>("player_info");
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_TRUE(Rows[0].EnableReview);
    EXPECT_TRUE(Rows[0].EnableNoti);
    EXPECT_FALSE(Rows[0].IsPushOnAppealed);
    EXPECT_FALSE(Rows[0].CanShowVideoAd);
}

TEST_F(PlayerDAOTest, PlayerDataWrittenHereShowsInTheSqlcipherShell) {
    if (!lf::test::HasSqlcipherShell()) GTEST_SKIP() << "sqlcipher shell not installed";
    PlayerDAO Info;
    Info.InitPlayerDAO<PlayerEntity>();
    PlayerEntity E;
    E.OldAppVersion = "O'Brien";
    E.Gem = 321;
    ASSERT_EQ(Info.UpdateDataByEntity(1, E), 0);
    PlayerDAO Stages;
    Stages.InitPlayerDAO<PlayerStageEntity>();
    ASSERT_EQ(
        Stages.UpdateDataByEntityList(std::vector<PlayerStageEntity>{{{}, 1, 1, 2, StageState::Clear}}, 0),
        0);
    std::string Out = lf::test::RunSqlcipherShell(folder_, DatabaseFile(),
                                                  std::string("PRAGMA key = '") + kKey +
                                                      "';\nSELECT old_app_version || '|' || gem FROM "
                                                      "player_info;\nSELECT stage_id || '|' || state FROM "
                                                      "player_stage;\n");
    EXPECT_NE(Out.find("O'Brien|321"), std::string::npos) << Out;
    EXPECT_NE(Out.find("2|Clear"), std::string::npos) << Out;
}

}  // namespace

namespace {

TEST_F(PlayerDAOTest, WithoutAProviderTheKeyStoreKeyIsUsed) {
    const std::filesystem::path Store = folder_.Path() / "Data.bytes";
    ASSERT_TRUE(lf::io::SaveStore::Write(Store, KeyStoreUtility::DB_KEY, kKey));
    KeyStoreUtility::SetKeyStorePath(Store);
    // Removing the provider makes the DAO fall back to the DB_KEY entry saved above.
    AbstructDAO::Define::SetKeyProvider(nullptr);
    PlayerDAO Info;
    Info.InitPlayerDAO<PlayerEntity>();
    EXPECT_EQ(Info.CountAllData(), 1);
    KeyStoreUtility::SetKeyStorePath({});
    // The file is keyed with the key store's key: readable with it, not without.
    AbstructDAO::Define::SetKeyProvider([] { return std::string(kKey); });
    EXPECT_EQ(Info.CountAllData(), 1);
    AbstructDAO::Define::SetKeyProvider([] { return std::string(); });
    // A file that cannot be read counts as 0 rows instead of throwing, so a count of 0 alone does
    // not prove that a table is empty.
    EXPECT_EQ(Info.CountAllData(), 0);
}

}  // namespace
