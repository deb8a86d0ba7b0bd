// Turns arbitrary bytes into a result row and converts it to every entity type. Nothing may crash,
// and whatever converts must write back in its stored forms consistently.
//
// Input format, repeated until the bytes run out:
//   name byte  high bit clear: one of the known column names (index modulo their count);
//              high bit set: a name of (next byte % 16) raw bytes follows
//   type byte  modulo 5: 0 NULL, 1 integer (8 bytes, little endian), 2 real (8 bytes),
//              3 text and 4 blob (a length byte, then that many bytes)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/entities/EntityConverter.h"

namespace {

// A name byte selects by position here, so inserting or reordering entries changes what stored
// fuzz inputs mean. Names beyond the 128th could not be reached, as the index has seven bits.
constexpr const char* kNames[] = {"id",
                                  "app_version",
                                  "old_app_version",
                                  "game_version",
                                  "stage_version",
                                  "enable_review",
                                  "enable_noti",
                                  "is_push_on_appealed",
                                  "last_played_at",
                                  "last_displayed_inst_ad_at",
                                  "last_review_appeal_at",
                                  "stage_clear_count_for_review",
                                  "gem",
                                  "se_volume",
                                  "bgm_volume",
                                  "language_type",
                                  "last_displayed_video_ad_at",
                                  "can_show_video_ad",
                                  "share_effect_at",
                                  "is_initialized_language",
                                  "level",
                                  "state",
                                  "stage_id",
                                  "count_of_launch_app",
                                  "min_version_ios",
                                  "min_version_android",
                                  "force_update_link_ios",
                                  "force_update_link_android",
                                  "every_time_update",
                                  "file",
                                  "start_date",
                                  "end_date",
                                  "version_ios",
                                  "version_android",
                                  "json_id",
                                  "is_hint_mode",
                                  "color1",
                                  "color2",
                                  "color3",
                                  "color4",
                                  "keyword",
                                  "number",
                                  "text_ja",
                                  "text_en",
                                  "text_zh_hant",
                                  "text_zh_hans",
                                  "text_ko",
                                  "text",
                                  "time",
                                  "title_ja",
                                  "desc_ja",
                                  "title_en",
                                  "desc_en",
                                  "title_zh_hant",
                                  "desc_zh_hant",
                                  "title_zh_hans",
                                  "desc_zh_hans",
                                  "title_ko",
                                  "desc_ko",
                                  "ios",
                                  "android"};
constexpr std::size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// Reads the fuzz bytes front to back without ever passing their end. A truncated input is not an
// error: missing bytes read as 0 and missing string data shortens the string, so every input
// yields some row.
class Input {
  public:
    Input(const std::uint8_t* Data, std::size_t Size) : data_(Data), size_(Size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Count is an upper limit: asking for 200 bytes with 3 left returns those 3.
    std::string Bytes(std::size_t Count) {
        std::string Out;
        while (Count-- > 0 && at_ < size_) Out += static_cast<char>(data_[at_++]);
        return Out;
    }
    std::uint64_t Word() {
        std::uint64_t Value = 0;
        // The cast to 64 bits must come before the shift, since a byte would otherwise be promoted
        // to int and shifting that by 32 or more is undefined. The bytes 01 02 followed by six
        // zeros give 0x0201, which is 513.
        for (int i = 0; i < 8; ++i) Value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return Value;
    }

  private:
    // Borrowed from the caller, so an Input must not outlive the buffer it was made from.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The conversion itself is the main test, and getting no entity is an accepted result. An entity
// that does come back must have at least one column text if its type can write them.
template <typename T>
void Convert(const ResultRow& Row) {
    auto Entity = EntityConverter::ConvertToEntity<T>(Row);
    // Entity types without a const GetColumnTexts() skip the check at compile time, so the same
    // template serves both sorts.
    if constexpr (requires(const T& E) { E.GetColumnTexts(); }) {
        if (Entity && Entity->GetColumnTexts().empty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Input In(Data, Size);
    ResultRow Row;
    // Each round consumes at least the name byte, so the loop ends with the input; the limit of 64
    // keeps long inputs from building ever larger rows.
    while (!In.Empty() && Row.Count() < 64) {
        std::uint8_t NameByte = In.Byte();
        // Name byte 63 gives 63 % 61 = 2, "old_app_version". With the high bit set, a next byte of
        // 19 gives 19 % 16 = 3 raw bytes as the name, which may be empty or unprintable. Names can
        // repeat within one row.
        std::string Name = (NameByte & 0x80) ? In.Bytes(In.Byte() % 16) : kNames[NameByte % kNameCount];
        ResultValue Value;
        switch (In.Byte() % 5) {
            case 1:
                Value = static_cast<std::int64_t>(In.Word());
                break;
            case 2: {
                std::uint64_t Bits = In.Word();
                double Real = 0;
                // Copies the bit pattern instead of converting the number, so NaN, infinities and
                // denormals reach the converters too.
                std::memcpy(&Real, &Bits, sizeof(Real));
                Value = Real;
                break;
            }
            case 3:
                // The length byte is read first, then up to 255 bytes of text, which may contain
                // zeros and invalid UTF-8.
                Value = In.Bytes(In.Byte());
                break;
            case 4: {
                std::string Raw = In.Bytes(In.Byte());
                Value = std::vector<std::uint8_t>(Raw.begin(), Raw.end());
                break;
            }
            // Type 0 leaves the value as constructed, which stands for NULL. An input that ends
            // right after a name also lands here, because the missing type byte reads as 0.
            default:
                break;
        }
        Row.Add(std::move(Name), std::move(Value));
    }

    // The same row goes to every type, so most conversions see columns of foreign tables and
    // values of unexpected types.
    Convert<PlayerEntity>(Row);
    Convert<PlayerAnalyticsEntity>(Row);
    Convert<VersionEntity>(Row);
    Convert<StageJsonEntity>(Row);
    Convert<LevelEntity>(Row);
    Convert<StageEntity>(Row);
    Convert<StageColorEntity>(Row);
    Convert<WordEntity>(Row);
    Convert<WordCommonEntity>(Row);
    Convert<ParameterEntity>(Row);
    Convert<PushEntity>(Row);
    Convert<SdkIdsEntity>(Row);
    Convert<CommonUnlockEntity>(Row);

    // A state that was read writes back under the same name.
    if (auto Level = EntityConverter::ConvertToEntity<PlayerLevelEntity>(Row)) {
        // The state text is expected at index 2 here and at index 3 for the stage below, so a
        // change to the column order must be followed in both places. A list that is too short
        // makes at() throw, which also ends the run as a failure.
        if (ParseLevelState(Level->GetColumnTexts().at(2)) != Level->State) std::abort();
    }
    if (auto Stage = EntityConverter::ConvertToEntity<PlayerStageEntity>(Row)) {
        if (ParseStageState(Stage->GetColumnTexts().at(3)) != Stage->State) std::abort();
    }
    // The gem balance reads back as the integer it was stored as.
    if (auto Player = EntityConverter::ConvertToEntity<PlayerEntity>(Row)) {
        // Index 12 is the gem column. The comparison is on text, so a balance of 250 must be
        // written as exactly "250"; "250.0" would abort.
        if (Player->GetColumnTexts().at(12) != std::to_string(Player->Gem.Get())) std::abort();
    }
    return 0;
}
