/*
 * Checks how loosely typed database rows become entities and how entities turn back into column
 * texts. The helpers build one complete player row and variants with a single column swapped or
 * dropped, so a refused conversion can be traced to that column. Conversion is all or nothing: one
 * unacceptable or absent column yields no entity. How strict it is depends on the field, since
 * booleans and floats accept several stored forms, while integers need integers and states need
 * exact names. The last tests cover AntiCheatInt, which has to act like a plain 32-bit integer
 * while holding its value masked.
 */
#include "data/entities/EntityConverter.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "data/entities/Entities.h"

namespace {

// Callers spell out the type of each value because the alternative held in ResultValue decides how
// a field treats it: std::int64_t for integers, double for reals, std::string for text, and
// std::monostate where there is no value.
ResultRow Row(std::initializer_list<std::pair<const char*, ResultValue>> Values) {
    ResultRow R;
    for (const auto& [Name, Value] : Values) R.Add(Name, Value);
    return R;
}

ResultRow PlayerRow() {
    // All 20 columns must be present under these exact names, or the tests that change one column
    // would fail for another reason. Note that last_review_appeal_at feeds a field whose name is
    // spelled slightly differently, LastReviewAppealedAt.
    return Row({{"id", std::int64_t{1}},
                {"app_version", std::string("0.0.0")},
                {"old_app_version", std::string("0.0.0")},
                {"game_version", std::int64_t{0}},
                {"stage_version", std::int64_t{0}},
                {"enable_review", std::int64_t{0}},
                {"enable_noti", std::int64_t{0}},
                {"is_push_on_appealed", std::int64_t{0}},
                {"last_played_at", std::int64_t{0}},
                {"last_displayed_inst_ad_at", std::int64_t{0}},
                {"last_review_appeal_at", std::int64_t{0}},
                {"stage_clear_count_for_review", std::int64_t{0}},
                {"gem", std::int64_t{0}},
                {"se_volume", 1.0},
                {"bgm_volume", 1.0},
                {"language_type", std::int64_t{0}},
                {"last_displayed_video_ad_at", std::int64_t{0}},
                {"can_show_video_ad", std::int64_t{1}},
                {"share_effect_at", std::int64_t{0}},
                {"is_initialized_language", std::int64_t{0}}});
}

// The player row with one column's value replaced.
ResultRow PlayerRowWith(const std::string& Column, const ResultValue& Value) {
    // A column name that matches nothing leaves the row as it was, so a misspelled name would
    // silently test the default row.
    ResultRow Result;
    // The row is kept in a named local so that it outlives the loop over its values; looping over
    // the values of a temporary could read a destroyed row.
    const ResultRow Base = PlayerRow();
    for (const auto& [Name, Old] : Base.Values()) Result.Add(Name, Name == Column ? Value : Old);
    return Result;
}

// Dropping a column differs from setting it to std::monostate: a boolean without a value reads as
// false, but an absent one refuses the row.
ResultRow PlayerRowWithout(const std::string& Column) {
    ResultRow Result;
    const ResultRow Base = PlayerRow();
    for (const auto& [Name, Old] : Base.Values()) {
        if (Name != Column) Result.Add(Name, Old);
    }
    return Result;
}

TEST(EntityConverterTest, DefaultPlayerRowReadsAsFreshInstallation) {
    auto E = EntityConverter::ConvertToEntity<PlayerEntity>(PlayerRow());
    ASSERT_TRUE(E);
    EXPECT_EQ(E->Id, 1);
    EXPECT_EQ(E->AppVersion, "0.0.0");
    EXPECT_EQ(E->OldAppVersion, "0.0.0");
    EXPECT_FALSE(E->EnableReview || E->EnableNoti || E->IsPushOnAppealed || E->IsInitializedLanguage);
    EXPECT_TRUE(E->CanShowVideoAd);
    EXPECT_EQ(E->Gem, 0);
    EXPECT_FLOAT_EQ(E->SeVolume, 1.0f);
    EXPECT_FLOAT_EQ(E->BgmVolume, 1.0f);
    EXPECT_EQ(E->LanguageType, static_cast<int>(LanguageType::Ja));
    // Index and LogicallyDeleted have no column in the row, so they must keep their defaults
    // through the conversion.
    EXPECT_EQ(E->Index, 0);
    EXPECT_FALSE(E->LogicallyDeleted);
}

// The optional separates a value that reads as false from one that makes the whole row unusable.
struct BoolCase {
    ResultValue Value;
    std::optional<bool> Expected;  // none: the row yields no entity
};

TEST(EntityConverterTest, BooleanColumnsAcceptBothStoredForms) {
    // A nonzero number is true, including -3, and 0.5 shows that a real is not cut to an integer
    // first. Text is matched after trimming and without regard to case, so " true " passes, while
    // "yes" and a blob are refused. A column without a value reads as false.
    const std::vector<BoolCase> Cases = {
        {std::int64_t{1}, true},
        {std::int64_t{0}, false},
        {std::int64_t{-3}, true},
        {std::string("True"), true},
        {std::string("False"), false},
        {std::string(" true "), true},
        {std::monostate{}, false},
        {0.5, true},
        {std::string("yes"), std::nullopt},
        {std::string(""), std::nullopt},
        {std::vector<std::uint8_t>{1}, std::nullopt},
    };
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        auto E = EntityConverter::ConvertToEntity<PlayerEntity>(PlayerRowWith("enable_noti", Cases[i].Value));
        // Stopping here when presence differs keeps the dereference of Expected below valid: once
        // E holds an entity, Expected holds a value too.
        ASSERT_EQ(E.has_value(), Cases[i].Expected.has_value()) << "case " << i;
        if (E) {
            EXPECT_EQ(E->EnableNoti, *Cases[i].Expected) << "case " << i;
        }
    }
}

TEST(EntityConverterTest, FloatColumnsAcceptRealIntegerAndNumericText) {
    // Text is parsed as a number, exponent included, so "1e-1" gives 0.1. 1e300 is beyond the
    // range of float and becomes infinity instead of refusing the row, and a column without a
    // value reads as 0. Only text that is not a number yields no entity.
    const std::vector<std::pair<ResultValue, std::optional<float>>> Cases = {
        {0.55, 0.55f},
        {std::int64_t{1}, 1.0f},
        {std::string("0.25"), 0.25f},
        {std::string("1e-1"), 0.1f},
        {std::monostate{}, 0.0f},
        {1e300, std::numeric_limits<float>::infinity()},
        {std::string("loud"), std::nullopt},
    };
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        auto E = EntityConverter::ConvertToEntity<PlayerEntity>(PlayerRowWith("se_volume", Cases[i].first));
        ASSERT_EQ(E.has_value(), Cases[i].second.has_value()) << "case " << i;
        if (E) {
            EXPECT_FLOAT_EQ(E->SeVolume, *Cases[i].second) << "case " << i;
        }
    }
}

TEST(EntityConverterTest, IntegerFieldsRequireIntegersAndTimeStampsKeepSixtyFourBits) {
    // 2100-01-01 00:00:00, beyond the signed 32-bit range.
    auto Late = EntityConverter::ConvertToEntity<PlayerEntity>(
        PlayerRowWith("share_effect_at", std::int64_t{4102444800}));
    ASSERT_TRUE(Late);
    // Cut to 32 signed bits this value would come back as 4102444800 - 4294967296 = -192522496.
    EXPECT_EQ(Late->ShareEffectAt, 4102444800LL);
    auto Max = EntityConverter::ConvertToEntity<PlayerEntity>(
        PlayerRowWith("last_played_at", std::int64_t{INT_MAX}));
    ASSERT_TRUE(Max);
    EXPECT_EQ(Max->LastPlayedAt, INT_MAX);

    // Unlike the float columns, integer fields convert nothing: the text "12", the real 1.0 and a
    // missing value each refuse the row. All three are tried on an ordinary integer, a timestamp
    // and the gem count.
    for (const ResultValue& Bad :
         {ResultValue{std::string("12")}, ResultValue{1.0}, ResultValue{std::monostate{}}}) {
        EXPECT_FALSE(EntityConverter::ConvertToEntity<PlayerEntity>(PlayerRowWith("game_version", Bad)));
        EXPECT_FALSE(EntityConverter::ConvertToEntity<PlayerEntity>(PlayerRowWith("last_played_at", Bad)));
        EXPECT_FALSE(EntityConverter::ConvertToEntity<PlayerEntity>(PlayerRowWith("gem", Bad)));
    }
    // This is the last of the 20 columns, so the other 19 are fine and there is still no partly
    // filled entity.
    EXPECT_FALSE(EntityConverter::ConvertToEntity<PlayerEntity>(PlayerRowWithout("is_initialized_language")));
    EXPECT_FALSE(EntityConverter::ConvertToEntity<PlayerEntity>(ResultRow{}));
}

TEST(EntityConverterTest, StatesAreParsedByExactMemberName) {
    // Matching is by the whole name with its case, unlike the boolean texts: "normal" and
    // "Cleared" are refused. A number is not taken as the position of a member either.
    const std::vector<std::pair<ResultValue, std::optional<LevelState>>> Cases = {
        {std::string("Lock"), LevelState::Lock},
        {std::string("New"), LevelState::New},
        {std::string("Normal"), LevelState::Normal},
        {std::string("Clear"), LevelState::Clear},
        {std::string("normal"), std::nullopt},
        {std::string("Cleared"), std::nullopt},
        {std::int64_t{2}, std::nullopt},
        {std::monostate{}, std::nullopt},
    };
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        auto R = Row({{"id", std::int64_t{3}}, {"level", std::int64_t{2}}, {"state", Cases[i].first}});
        auto E = EntityConverter::ConvertToEntity<PlayerLevelEntity>(R);
        ASSERT_EQ(E.has_value(), Cases[i].second.has_value()) << "case " << i;
        if (E) {
            EXPECT_EQ(E->State, *Cases[i].second);
            // The state is written back under the name it was read from, so a row survives reading
            // and saving unchanged.
            EXPECT_EQ(E->GetColumnTexts(),
                      (std::vector<std::string>{"3", "2", LevelStateName(*Cases[i].second)}));
        }
    }
    auto Stage = EntityConverter::ConvertToEntity<PlayerStageEntity>(Row({{"id", std::int64_t{1}},
                                                                          {"level", std::int64_t{1}},
                                                                          {"stage_id", std::int64_t{7}},
                                                                          {"state", std::string("Normal")}}));
    ASSERT_TRUE(Stage);
    EXPECT_EQ(Stage->GetColumnTexts(), (std::vector<std::string>{"1", "1", "7", "Normal"}));
}

TEST(EntityConverterTest, MasterRowsReadTheirColumnsAndRejectTextInIntegerColumns) {
    // The text "null" is an ordinary string here and is kept as it stands, while a text column
    // that really has no value reads as an empty string.
    auto Level = EntityConverter::ConvertToEntity<LevelEntity>(Row({{"id", std::int64_t{1}},
                                                                    {"level", std::int64_t{4}},
                                                                    {"start_date", std::string("null")},
                                                                    {"end_date", std::string("null")},
                                                                    {"version_ios", std::monostate{}},
                                                                    {"version_android", std::string("")}}));
    ASSERT_TRUE(Level);
    EXPECT_EQ(Level->Level, 4);
    EXPECT_EQ(Level->StartDate, "null");
    EXPECT_EQ(Level->VersionIOS, "");
    // Digits in a text value do not count as an integer, so "4" in the level column refuses the
    // whole row.
    auto TextLevel =
        EntityConverter::ConvertToEntity<LevelEntity>(Row({{"id", std::int64_t{1}},
                                                           {"level", std::string("4")},
                                                           {"start_date", std::string("null")},
                                                           {"end_date", std::string("null")},
                                                           {"version_ios", std::string("")},
                                                           {"version_android", std::string("")}}));
    EXPECT_FALSE(TextLevel);

    // The hint flag takes the text form of a boolean in master tables too. The date keeps its
    // single-digit month and day, because conversion copies the text without parsing or
    // normalizing it.
    auto Stage =
        EntityConverter::ConvertToEntity<StageEntity>(Row({{"id", std::int64_t{9}},
                                                           {"level", std::int64_t{1}},
                                                           {"stage_id", std::int64_t{3}},
                                                           {"json_id", std::int64_t{12}},
                                                           {"is_hint_mode", std::string("True")},
                                                           {"start_date", std::string("2024-1-2 3:04:05")},
                                                           {"end_date", std::string("null")},
                                                           {"version_ios", std::string("1.0.0")},
                                                           {"version_android", std::string("1.2.0")}}));
    ASSERT_TRUE(Stage);
    EXPECT_TRUE(Stage->IsHintMode);
    EXPECT_EQ(Stage->JsonId, 12);
    EXPECT_EQ(Stage->StartDate, "2024-1-2 3:04:05");
    EXPECT_EQ(Stage->VersionAndroid, "1.2.0");

    auto Parameter = EntityConverter::ConvertToEntity<ParameterEntity>(
        Row({{"id", std::int64_t{1}}, {"keyword", std::string("line_width")}, {"number", 0.1}}));
    ASSERT_TRUE(Parameter);
    EXPECT_FLOAT_EQ(Parameter->Number, 0.1f);
    // Text columns are strict in the other direction: the integer 5 is not turned into "5".
    EXPECT_FALSE(EntityConverter::ConvertToEntity<ParameterEntity>(
        Row({{"id", std::int64_t{1}}, {"keyword", std::int64_t{5}}, {"number", 0.1}})));

    auto Sdk = EntityConverter::ConvertToEntity<SdkIdsEntity>(Row({{"id", std::int64_t{1}},
                                                                   {"keyword", std::string("banner")},
                                                                   {"ios", std::string("i")},
                                                                   {"android", std::string("a")}}));
    ASSERT_TRUE(Sdk);
    EXPECT_EQ(Sdk->Android, "a");
}

TEST(EntityConverterTest, TypeWithoutConverterYieldsNone) {
    // A type that has no converter still compiles and yields nothing at run time, so a forgotten
    // converter shows up as missing data and not as a build error. The row itself is valid for a
    // player, which leaves the type as the reason.
    EXPECT_FALSE(EntityConverter::ConvertToEntity<CommonUnlockEntity>(PlayerRow()));
    EXPECT_FALSE(EntityConverter::ConvertToEntity<TQEntityMaster>(PlayerRow()));
}

TEST(EntityConverterTest, PlayerColumnTextsFollowTheWritingRules) {
    PlayerEntity E;
    E.SeVolume = 0.55f;
    E.EnableNoti = true;
    E.Gem = 1234;
    E.LastPlayedAt = 4102444800LL;
    E.AppVersion = "it's";
    auto Texts = E.GetColumnTexts();
    // The texts follow the column order of the row built above, so an index names a column: 5 is
    // enable_review, 8 is last_played_at, 13 is se_volume and 17 is can_show_video_ad. Inserting a
    // column in the middle would shift these numbers.
    ASSERT_EQ(Texts.size(), 20u);
    EXPECT_EQ(Texts[0], "1");
    // The quote is neither doubled nor escaped at this stage; the text is the bare value.
    EXPECT_EQ(Texts[1], "it's");
    EXPECT_EQ(Texts[5], "False");
    EXPECT_EQ(Texts[6], "True");
    EXPECT_EQ(Texts[8], "4102444800");
    EXPECT_EQ(Texts[12], "1234");
    // Floats use a short form: 0.55f does not expose its binary rounding error, and 1.0f becomes
    // "1" without decimals.
    EXPECT_EQ(Texts[13], "0.55");
    EXPECT_EQ(Texts[14], "1");
    EXPECT_EQ(Texts[17], "True");
    EXPECT_EQ(PlayerAnalyticsEntity{}.GetColumnTexts(), (std::vector<std::string>{"1", "0"}));
}

TEST(AntiCheatIntTest, BehavesLikeAnInt32) {
    AntiCheatInt Gem = 10;
    Gem += 5;
    Gem -= 3;
    EXPECT_EQ(Gem, 12);
    EXPECT_TRUE(Gem > 11 && Gem < 13 && Gem >= 12 && Gem <= 12 && Gem != 0);
    AntiCheatInt Other = 12;
    EXPECT_TRUE(Gem == Other);
    EXPECT_EQ(Gem + Other, 24);
    // 12 - 20 must come out as -8, so the arithmetic is signed.
    EXPECT_EQ(Gem - 20, -8);
    ++Gem;
    EXPECT_EQ(Gem.Get(), 13);
    EXPECT_EQ(Gem.ToString(), "13");
    AntiCheatInt Top = INT32_MAX;
    // Going past the maximum must wrap to the minimum. On a plain signed integer the same step
    // would be undefined behavior, so the type has to define it itself.
    Top += 1;
    EXPECT_EQ(Top, INT32_MIN);
    AntiCheatInt Copy = Top;
    EXPECT_EQ(Copy, INT32_MIN);
}

TEST(AntiCheatIntTest, ValueIsNotHeldInTheClear) {
    // Eight objects hold the same number, and the plain number is removed from the words they
    // store. Anything left proves that at least one was masked, and a mask that happens to
    // reproduce the number once does not fail the test.
    std::set<std::uint32_t> Words;
    for (int i = 0; i < 8; ++i) Words.insert(AntiCheatInt(12345).MaskedWordForTest());
    Words.erase(12345u);
    EXPECT_FALSE(Words.empty());
}

}  // namespace
