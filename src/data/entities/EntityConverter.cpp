/*
 * Turns a database row, looked up by column name, into a typed entity, or into nullopt when the
 * row does not fit. Each converter puts a RowReader over the row, fills the fields one by one and
 * hands the entity to Result. The reader remembers a failure and returns a neutral value, so the
 * reads simply run on and the half-filled entity is dropped at the end. A missing column always
 * fails; whether NULL does depends on the kind of field.
 */
#include "data/entities/EntityConverter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Narrows the view without copying, so the result is valid only as long as the text it came from.
std::string_view Trim(std::string_view Text) {
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.front()))) Text.remove_prefix(1);
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.back()))) Text.remove_suffix(1);
    return Text;
}

bool EqualsNoCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(A[i])) !=
            std::tolower(static_cast<unsigned char>(B[i]))) {
            return false;
        }
    }
    return true;
}

// NaN and infinities skip the range test and keep their nature through the cast; a finite 1e39
// becomes positive infinity.
float NarrowToFloat(double Value) {
    // Out-of-range doubles become infinities rather than an undefined conversion.
    if (std::isfinite(Value) && std::fabs(Value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return Value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(Value);
}

// Reads the columns of one row; the first failure marks the whole conversion as failed.
class RowReader {
  public:
    // Only a reference is kept, so the row must outlive the reader.
    explicit RowReader(const ResultRow& Row) : row_(Row) {}

    bool Ok() const { return ok_; }

    // Strictest of the readers: NULL, real and text values all fail, with no attempt to convert
    // them. A column that may hold NULL therefore cannot be read through here or through Int32.
    std::int64_t Int64(std::string_view Column) {
        const ResultValue* Value = Get(Column);
        if (!Value) return 0;
        if (const auto* Integer = std::get_if<std::int64_t>(Value)) return *Integer;
        // The comma operator records the failure first and then yields the neutral value; the
        // other readers use the same form.
        return Fail(), 0;
    }

    // Wider values are cut to their low 32 bits and do not count as a failure: 4294967297 is read
    // as 1.
    std::int32_t Int32(std::string_view Column) { return static_cast<std::int32_t>(Int64(Column)); }

    // NULL becomes an empty text without failing, so callers cannot tell the two apart. Numbers
    // and blobs fail; they are not turned into text.
    std::string Text(std::string_view Column) {
        const ResultValue* Value = Get(Column);
        if (!Value) return {};
        if (const auto* String = std::get_if<std::string>(Value)) return *String;
        if (std::holds_alternative<std::monostate>(*Value)) return {};
        return Fail(), std::string();
    }

    // Several forms have to be understood because one column can hold more than one: a row made
    // from the column defaults has the integer 0 or 1, while the stored text form of a bool is
    // "True" or "False", which SQLite keeps as text even in an INTEGER column. NULL reads as
    // false. Any other text, "1" included, fails.
    bool Bool(std::string_view Column) {
        const ResultValue* Value = Get(Column);
        if (!Value) return false;
        if (std::holds_alternative<std::monostate>(*Value)) return false;
        if (const auto* Integer = std::get_if<std::int64_t>(Value)) return *Integer != 0;
        if (const auto* Real = std::get_if<double>(Value)) return *Real != 0.0;
        if (const auto* String = std::get_if<std::string>(Value)) {
            std::string_view Text = Trim(*String);
            if (EqualsNoCase(Text, "True")) return true;
            if (EqualsNoCase(Text, "False")) return false;
        }
        return Fail(), false;
    }

    // Takes reals, integers and decimal texts, with NULL read as 0. The text is parsed by
    // from_chars, which expects a point as decimal sign whatever the system's locale.
    float Float(std::string_view Column) {
        const ResultValue* Value = Get(Column);
        if (!Value) return 0.0f;
        if (std::holds_alternative<std::monostate>(*Value)) return 0.0f;
        if (const auto* Real = std::get_if<double>(Value)) return NarrowToFloat(*Real);
        if (const auto* Integer = std::get_if<std::int64_t>(Value)) return static_cast<float>(*Integer);
        if (const auto* String = std::get_if<std::string>(Value)) {
            std::string_view Text = Trim(*String);
            // from_chars does not accept a leading plus sign, so "+0.5" would fail without this
            // step.
            if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
            double Parsed = 0.0;
            auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
            // The parse must use up the whole text, so "0.5x" fails. "1e999" is outside the range
            // of double and fails too, whereas "1e39" parses and is then narrowed to infinity.
            if (!Text.empty() && Error == std::errc() && End == Text.data() + Text.size()) {
                return NarrowToFloat(Parsed);
            }
        }
        return Fail(), 0.0f;
    }

    // Parse receives the text and returns something that tests false when the word is unknown.
    // Unknown words, NULL and non-text values all fail, so a state is not silently replaced by the
    // default State{}.
    template <typename State, typename Parser>
    State StateValue(std::string_view Column, Parser Parse) {
        const ResultValue* Value = Get(Column);
        if (!Value) return State{};
        if (const auto* String = std::get_if<std::string>(Value)) {
            if (auto Parsed = Parse(*String)) return *Parsed;
        }
        return Fail(), State{};
    }

    // Fills the base part shared by levels and stages. Nothing is parsed here: the text "null"
    // stays that text, while a database NULL arrives as an empty one.
    void ReadUnlock(CommonUnlockEntity& Entity) {
        Entity.StartDate = Text("start_date");
        Entity.EndDate = Text("end_date");
        Entity.VersionIOS = Text("version_ios");
        Entity.VersionAndroid = Text("version_android");
    }

    // Has to be called with an rvalue, as the converters do with std::move; an lvalue would make T
    // a reference, which std::optional cannot hold.
    template <typename T>
    std::optional<T> Result(T&& Entity) const {
        if (!ok_) return std::nullopt;
        return std::optional<T>(std::forward<T>(Entity));
    }

  private:
    // The pointer leads into the row itself, and null means the column is absent, which has
    // already been recorded as a failure. A column that is present but NULL comes back as a
    // non-null pointer to monostate.
    const ResultValue* Get(std::string_view Column) {
        const ResultValue* Value = row_.Find(Column);
        if (!Value) Fail();
        return Value;
    }
    // The flag is never set back, so a later good read cannot hide an earlier failure.
    void Fail() { ok_ = false; }

    const ResultRow& row_;
    bool ok_ = true;
};

}  // namespace

// The column names must match those PlayerDAO::InitPlayerColumn sets up; a name changed on one
// side only makes every conversion return nullopt.
std::optional<PlayerEntity> EntityConverter::ConvertToPlayerEntity(const ResultRow& Row) {
    RowReader R(Row);
    PlayerEntity E;
    E.Id = R.Int32("id");
    E.AppVersion = R.Text("app_version");
    E.OldAppVersion = R.Text("old_app_version");
    E.GameVersion = R.Int32("game_version");
    E.StageVersion = R.Int32("stage_version");
    E.EnableReview = R.Bool("enable_review");
    E.EnableNoti = R.Bool("enable_noti");
    E.IsPushOnAppealed = R.Bool("is_push_on_appealed");
    // The time fields are read at full 64-bit width, since Int32 would drop their upper half.
    E.LastPlayedAt = R.Int64("last_played_at");
    E.LastDisplayedInstAdAt = R.Int64("last_displayed_inst_ad_at");
    E.LastReviewAppealedAt = R.Int64("last_review_appeal_at");
    E.StageClearCountForReview = R.Int32("stage_clear_count_for_review");
    E.Gem = R.Int32("gem");
    E.SeVolume = R.Float("se_volume");
    E.BgmVolume = R.Float("bgm_volume");
    E.LanguageType = R.Int32("language_type");
    E.LastDisplayedVideoAdAt = R.Int64("last_displayed_video_ad_at");
    E.CanShowVideoAd = R.Bool("can_show_video_ad");
    E.ShareEffectAt = R.Int64("share_effect_at");
    E.IsInitializedLanguage = R.Bool("is_initialized_language");
    return R.Result(std::move(E));
}

std::optional<PlayerLevelEntity> EntityConverter::ConvertToPlayerLevelEntity(const ResultRow& Row) {
    RowReader R(Row);
    PlayerLevelEntity E;
    E.Id = R.Int32("id");
    E.Level = R.Int32("level");
    // A word ParseLevelState does not know rejects the whole row, not just this field.
    E.State = R.StateValue<LevelState>("state", ParseLevelState);
    return R.Result(std::move(E));
}

std::optional<PlayerStageEntity> EntityConverter::ConvertToPlayerStageEntity(const ResultRow& Row) {
    RowReader R(Row);
    PlayerStageEntity E;
    E.Id = R.Int32("id");
    E.Level = R.Int32("level");
    E.StageId = R.Int32("stage_id");
    E.State = R.StateValue<StageState>("state", ParseStageState);
    return R.Result(std::move(E));
}

std::optional<PlayerAnalyticsEntity> EntityConverter::ConvertToPlayerAnalyticsEntity(const ResultRow& Row) {
    RowReader R(Row);
    PlayerAnalyticsEntity E;
    E.Id = R.Int32("id");
    E.CountOfLaunchApp = R.Int32("count_of_launch_app");
    return R.Result(std::move(E));
}

std::optional<VersionEntity> EntityConverter::ConvertToVersionEntity(const ResultRow& Row) {
    RowReader R(Row);
    VersionEntity E;
    E.Id = R.Int32("id");
    E.GameVersion = R.Int32("game_version");
    E.StageVersion = R.Int32("stage_version");
    E.MinVersionIos = R.Text("min_version_ios");
    E.MinVersionAndroid = R.Text("min_version_android");
    E.ForceUpdateLinkIos = R.Text("force_update_link_ios");
    E.ForceUpdateLinkAndroid = R.Text("force_update_link_android");
    // Read as a number although the name sounds like a flag, so the texts "True" and "False" would
    // fail here.
    E.EveryTimeUpdate = R.Int32("every_time_update");
    return R.Result(std::move(E));
}

std::optional<StageJsonEntity> EntityConverter::ConvertToStageJsonEntity(const ResultRow& Row) {
    RowReader R(Row);
    StageJsonEntity E;
    E.Id = R.Int32("id");
    E.File = R.Text("file");
    return R.Result(std::move(E));
}

std::optional<LevelEntity> EntityConverter::ConvertToLevelEntity(const ResultRow& Row) {
    RowReader R(Row);
    LevelEntity E;
    E.Id = R.Int32("id");
    E.Level = R.Int32("level");
    // Works on the entity's CommonUnlockEntity base, so the four columns of the window and
    // versions must be in this table as well.
    R.ReadUnlock(E);
    return R.Result(std::move(E));
}

std::optional<StageEntity> EntityConverter::ConvertToStageEntity(const ResultRow& Row) {
    RowReader R(Row);
    StageEntity E;
    E.Id = R.Int32("id");
    E.Level = R.Int32("level");
    E.StageId = R.Int32("stage_id");
    E.JsonId = R.Int32("json_id");
    E.IsHintMode = R.Bool("is_hint_mode");
    R.ReadUnlock(E);
    return R.Result(std::move(E));
}

std::optional<StageColorEntity> EntityConverter::ConvertToStageColorEntity(const ResultRow& Row) {
    RowReader R(Row);
    StageColorEntity E;
    E.Id = R.Int32("id");
    E.Level = R.Int32("level");
    E.Color1 = R.Text("color1");
    E.Color2 = R.Text("color2");
    E.Color3 = R.Text("color3");
    E.Color4 = R.Text("color4");
    return R.Result(std::move(E));
}

// A translation that is NULL gives an empty text and the row is kept, but a language column absent
// from the table rejects every row.
std::optional<WordEntity> EntityConverter::ConvertToWordEntity(const ResultRow& Row) {
    RowReader R(Row);
    WordEntity E;
    E.Id = R.Int32("id");
    E.Keyword = R.Text("keyword");
    E.TextJa = R.Text("text_ja");
    E.TextEn = R.Text("text_en");
    E.TextZhHant = R.Text("text_zh_hant");
    E.TextZhHans = R.Text("text_zh_hans");
    E.TextKo = R.Text("text_ko");
    return R.Result(std::move(E));
}

std::optional<WordCommonEntity> EntityConverter::ConvertToWordCommonEntity(const ResultRow& Row) {
    RowReader R(Row);
    WordCommonEntity E;
    E.Id = R.Int32("id");
    E.Keyword = R.Text("keyword");
    E.Text = R.Text("text");
    return R.Result(std::move(E));
}

std::optional<ParameterEntity> EntityConverter::ConvertToParameterEntity(const ResultRow& Row) {
    RowReader R(Row);
    ParameterEntity E;
    E.Id = R.Int32("id");
    E.Keyword = R.Text("keyword");
    // Float also takes integers, so a whole number such as 3 is accepted and read as 3.0.
    E.Number = R.Float("number");
    return R.Result(std::move(E));
}

std::optional<PushEntity> EntityConverter::ConvertToPushEntity(const ResultRow& Row) {
    RowReader R(Row);
    PushEntity E;
    E.Id = R.Int32("id");
    // Unlike the texts that follow, this number may not be NULL: such a row is rejected as a
    // whole.
    E.Time = R.Int32("time");
    E.TitleJa = R.Text("title_ja");
    E.DescJa = R.Text("desc_ja");
    E.TitleEn = R.Text("title_en");
    E.DescEn = R.Text("desc_en");
    E.TitleZhHant = R.Text("title_zh_hant");
    E.DescZhHant = R.Text("desc_zh_hant");
    E.TitleZhHans = R.Text("title_zh_hans");
    E.DescZhHans = R.Text("desc_zh_hans");
    E.TitleKo = R.Text("title_ko");
    E.DescKo = R.Text("desc_ko");
    return R.Result(std::move(E));
}

std::optional<SdkIdsEntity> EntityConverter::ConvertToSdkIdsEntity(const ResultRow& Row) {
    RowReader R(Row);
    SdkIdsEntity E;
    E.Id = R.Int32("id");
    E.Keyword = R.Text("keyword");
    E.IOS = R.Text("ios");
    E.Android = R.Text("android");
    return R.Result(std::move(E));
}
