/*
 * Turns a content folder into versioned, optionally signed master files in two stages that share
 * one Publication. Read runs a Reader, which loads the manifest, the tables and the stage
 * documents, cross-checks them and composes the three JSON texts only when no error was recorded.
 * WriteOutput then scrambles, zips and signs those texts, and WriteManifest stores the new
 * versions and hashes; both refuse a Publication with errors. Versions are worked out from the
 * manifest while reading, so until it is rewritten, changed content keeps getting the same
 * recorded version + 1.
 */
#pragma once
// The content publisher: reads the master data kept in a content folder (see content/README.md),
// checks all of it, and builds the three master files the game downloads:
//   version.json.encrypted.zip  table version_info
//   game.json.encrypted.zip     level, stage, stage_color, parameter, word, word_common, push, sdk_ids
//   stage.json.encrypted.zip    stage_json (one row per document in stages/)
// Each is a zip archive with one entry: the document {"gameMaster": {table: [names, definitions, rows]}}
// scrambled with the game's own mask (TQParseManager::Scramble), so the game's parser reads it back.
//
// Checking collects every problem (file, row, column and what is wrong) before anything is written.
// The content versions come from the manifest (manifest.json in the content folder): a file whose
// content hash differs from the recorded one is published with the recorded version + 1. Publishing
// never writes the content folder; recording the new versions and hashes is a separate, explicit step
// (WriteManifest, `linefuse-publish --bump`). The same content always gives byte-identical files.
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/Json.h"

#include "data/master/MasterFileCheck.h"
#include "data/master/MasterTables.h"
#include "data/master/TQParseManager.h"
#include "data/stage/GlobalTag.h"
#include "data/stage/JsonToObjectUtil.h"
#include "data/stage/StageDocumentCheck.h"
#include "platform/io/Files.h"
#include "platform/io/Signature.h"
#include "platform/io/Zip.h"
#include "publish/Csv.h"

namespace publish {

namespace fs = std::filesystem;
using Json = lf::Json;

// ---- problems -------------------------------------------------------------------------------------

struct Problem {
    std::string File;    // relative to the content folder
    int Line = 0;        // 0 when not known
    int Row = 0;         // 1-based data row (or list entry); 0 for the whole file
    std::string Column;  // column name, or the list of a stage document; empty for the whole row
    std::string Message;

    std::string Text() const {
        std::string T = File;
        if (Line > 0) T += ":" + std::to_string(Line);
        T += ": ";
        if (Row > 0) T += "row " + std::to_string(Row);
        // The comma belongs only between a row and a column; a column without a row, as in a
        // faulty declaration, follows the file name directly.
        if (!Column.empty()) T += std::string(Row > 0 ? ", " : "") + "column \"" + Column + "\"";
        if (Row > 0 || !Column.empty()) T += ": ";
        return T + Message;
    }
};

// ---- what the game expects of each table -----------------------------------------------------------

// The tables, their columns and the kind of each column are the game's own list (MasterTables): the
// publisher publishes exactly those, and the game's download writes nothing else.
using Kind = MasterColumnKind;
using ColumnRule = MasterColumn;
using TableRule = MasterTable;

inline const std::vector<TableRule>& TableRules() {
    return MasterTables::All();
}

// Gives nullptr for a name the game does not know, which ReadTables reports as an unknown table.
inline const TableRule* FindTableRule(std::string_view Name) {
    return MasterTables::Find(Name);
}

// The column definition the game's tables need for a kind of value.
inline std::string DefinitionFor(Kind K) {
    // CheckDeclaration compares this text with the declared definition character by character, so
    // a difference in case or spacing in a table file is an error.
    return std::string(MasterTables::DefinitionFor(K));
}

// Columns of version_info that the publisher fills from the manifest; the source leaves them out.
inline bool IsGeneratedColumn(std::string_view Table, std::string_view Column) {
    // These columns must still be declared in the table file, but their values are refused there.
    // Compose supplies them through Fill under the same two names, so a name added here needs an
    // entry there too, or TableArray finds no value for it.
    return Table == "version_info" && (Column == "game_version" || Column == "stage_version");
}

// Keys the game looks up; a missing one is shown to players as "key :... is none!" or reads as 0.
inline const std::map<std::string, std::vector<std::string>>& RequiredKeys() {
    // Looked up by table name in CheckTables and compared with the keyword column. An absent key
    // is a warning and does not stop the publication. The map is built once, on the first call.
    static const std::map<std::string, std::vector<std::string>> Keys = {
        {"parameter",
         {"count_of_unlock_stage",
          "count_of_unlock_level",
          "retry_count_for_hint_anim",
          "line_width",
          "gem_of_ad_gift",
          "interval_of_ad_gift",
          "gem_of_hint",
          "gem_of_share",
          "rate_of_ad_gift",
          "interval_of_fullscreen_ad",
          "stage_clear_count_for_fullscreen_ad",
          "rate_of_fullscreen_ad_in_result",
          "retry_count_for_fullscreen_ad",
          "rate_of_fullscreen_ad_in_retry",
          "can_review_Android",
          "interval_of_review",
          "stage_clear_count_for_review",
          "stage_clear_count_for_push",
          "interval_of_share",
          "se_volume",
          "bgm_volume",
          "bgm_scale_in_playing_se"}},
        {"word",
         {"ad_gift_popup_title",
          "ad_gift_popup_btn_text",
          "success_to_show_reward_video_ad",
          "success_to_show_reward_video_ad_desc",
          "hint_popup_title",
          "hint_popup_movie_btn_text",
          "hint_popup_gem_btn_text",
          "review_appeal_text",
          "force_update_btn_text",
          "share_popup_title",
          "share_popup_btn_text",
          "share_text",
          "telop_popup_share",
          "telop_popup_title",
          "result_popup_next_btn_text",
          "language_popup_title",
          "unlock_level_popup_title",
          "unlock_level_popup_description",
          "language_name",
          "settings_noti_text",
          "settings_lang_text",
          "settings_policy_text",
          "settings_license_text",
          "result_popup_clear_title",
          "result_popup_stage_text",
          "link_error_popup_title",
          "link_error_popup_description",
          "privacy_policy_text",
          "quit_popup_title",
          "quit_popup_btn_text"}},
        {"word_common", {"review_url_android", "policy_url", "licence_url"}},
        {"sdk_ids",
         {"banner_of_footer", "fullscreen_of_result", "fullscreen_of_retry", "video_of_hint",
          "video_of_reward_gem", "quillo_rectangle_of_result", "quillo_app_id", "vantor_app_key"}},
    };
    return Keys;
}

// ---- value checks ---------------------------------------------------------------------------------

// Small text scanners (the standard regex engine trips GCC 12's warnings under optimisation).
inline bool IsDigits(std::string_view T, std::size_t MinLen = 1, std::size_t MaxLen = 9) {
    // The default limit of nine digits keeps std::stoi in range for callers that convert
    // afterwards: 999999999 is below 2147483647. Empty text fails through MinLen, and signs and
    // spaces are not digits.
    return T.size() >= MinLen && T.size() <= MaxLen &&
           std::all_of(T.begin(), T.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// A decimal number without a leading zero (except "0" itself), within [Min, Max].
inline std::optional<int> PlainNumber(std::string_view T, int Min, int Max) {
    // At most four digits are taken, so the conversion below cannot overflow; "0" passes this
    // test, "07" and "" do not.
    if (!IsDigits(T, 1, 4) || (T.size() > 1 && T[0] == '0')) return std::nullopt;
    const int V = std::stoi(std::string(T));
    if (V < Min || V > Max) return std::nullopt;
    return V;
}

// Gives one part more than there are separators, empty ones included: "1..2" split at dots is "1",
// "" and "2", and an empty text is one empty part. Callers rely on the count to refuse stray
// separators. The parts are views into T, so its characters must outlive them.
inline std::vector<std::string_view> Split(std::string_view T, char Separator) {
    std::vector<std::string_view> Parts;
    std::size_t Start = 0;
    // Runs one step past the last character so that the end of the text closes the final part just
    // as a separator does.
    for (std::size_t I = 0; I <= T.size(); ++I) {
        if (I == T.size() || T[I] == Separator) {
            Parts.push_back(T.substr(Start, I - Start));
            Start = I + 1;
        }
    }
    return Parts;
}

// "yyyy-M-d H:mm:ss": four-digit year, month and day and hour without leading zeros, two-digit
// minutes and seconds; a real calendar date.
inline bool IsMasterDate(const std::string& T) {
    // Splits at the space, then each half at its own separator, and checks the counts before any
    // part is indexed. "2024-2-29 9:05:00" passes; "2024-02-29 9:05:00" fails on the leading zero,
    // and a doubled space gives three parts and fails at once.
    const auto DateTime = Split(T, ' ');
    if (DateTime.size() != 2) return false;
    const auto Date = Split(DateTime[0], '-');
    const auto Time = Split(DateTime[1], ':');
    if (Date.size() != 3 || Time.size() != 3 || !IsDigits(Date[0], 4, 4)) return false;
    const int Year = std::stoi(std::string(Date[0]));
    const auto Month = PlainNumber(Date[1], 1, 12);
    const auto Day = PlainNumber(Date[2], 1, 31);
    const auto Hour = PlainNumber(Time[0], 0, 23);
    // Minutes and seconds need exactly two digits while the hour takes no leading zero, so
    // "9:05:00" is right and "09:05:00" or "9:5:00" is not. The digit checks come before the
    // std::stoi calls below, which would throw on other text.
    if (!Month || !Day || !Hour || !IsDigits(Time[1], 2, 2) || !IsDigits(Time[2], 2, 2)) return false;
    if (std::stoi(std::string(Time[1])) > 59 || std::stoi(std::string(Time[2])) > 59) return false;
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 2000 has a 29 February, 1900 has
    // not.
    const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    // Month is already known to lie in 1 to 12, so the index stays within the twelve entries. For
    // 2023-2-29 the limit is Days[1], 28, and the date is refused.
    const int Max = *Month == 2 && Leap ? 29 : Days[*Month - 1];
    return *Day <= Max;
}

// "1.2.3" passes and "1.2" does not. The parts are limited to nine digits by IsDigits, and leading
// zeros are accepted here, unlike in dates.
inline bool IsVersionText(const std::string& T) {
    if (T == "null" || T.empty()) return true;
    const auto Parts = Split(T, '.');
    return Parts.size() == 3 &&
           std::all_of(Parts.begin(), Parts.end(), [](std::string_view P) { return IsDigits(P); });
}

// The length is tested first, which makes T[0] and begin() + 1 valid for short texts. The cast is
// needed because std::isxdigit is undefined for negative char values, which bytes above 0x7F can
// be.
inline bool IsColourCode(const std::string& T) {
    return T.size() == 7 && T[0] == '#' && std::all_of(T.begin() + 1, T.end(), [](char C) {
               return std::isxdigit(static_cast<unsigned char>(C)) != 0;
           });
}

// Decodes the text sequence by sequence: the lead byte gives N, the number of continuation bytes,
// and the first bits of Cp. The bytes E2 82 AC give N = 2 and Cp 0x02, then 0x82, then 0x20AC,
// which is in range for three bytes.
inline bool IsValidUtf8(std::string_view S) {
    std::size_t I = 0;
    while (I < S.size()) {
        const auto C = static_cast<unsigned char>(S[I]);
        int N = 0;
        std::uint32_t Cp = 0;
        if (C < 0x80) {
            ++I;
            continue;
        } else if ((C & 0xE0) == 0xC0) {
            N = 1, Cp = C & 0x1F;
        } else if ((C & 0xF0) == 0xE0) {
            N = 2, Cp = C & 0x0F;
        } else if ((C & 0xF8) == 0xF0) {
            N = 3, Cp = C & 0x07;
        } else {
            // A continuation byte in the lead position or a byte from 0xF8 up ends here.
            return false;
        }
        for (int K = 1; K <= N; ++K) {
            // A sequence cut off by the end of the text is refused before the missing byte is
            // read.
            if (I + K >= S.size()) return false;
            const auto D = static_cast<unsigned char>(S[I + K]);
            if ((D & 0xC0) != 0x80) return false;
            Cp = (Cp << 6) | (D & 0x3F);
        }
        // Refuses code points written with more bytes than they need, values above 0x10FFFF and
        // the surrogate range. C0 AF, for example, decodes to 0x2F, which fits in one byte, so it
        // is not valid although its bit patterns are.
        if ((N == 1 && Cp < 0x80) || (N == 2 && Cp < 0x800) || (N == 3 && (Cp < 0x10000 || Cp > 0x10FFFF)) ||
            (Cp >= 0xD800 && Cp <= 0xDFFF))
            return false;
        // Moves past the lead byte and its N continuation bytes.
        I += static_cast<std::size_t>(N) + 1;
    }
    return true;
}

inline std::string KindName(Kind K) {
    // The publisher writes versions in their full form and colours as #RRGGBB (the game reads more).
    if (K == Kind::Version) return "a version \"null\", empty, or three dot-separated integers";
    return std::string(MasterTables::KindName(K));
}

// Converts one source value (a JSON value, or a CSV field given as a JSON string) into the value that
// is published, or an error message.
inline std::optional<Json> ConvertValue(Kind K, const Json& V, bool FromCsv, std::string& Error) {
    // On failure Error holds the expected kind and what was found, and the result is empty. The
    // caller adds the file, row and column. Number and truth kinds return from the switch; the
    // kinds handled as texts fall out of it to the checks at the end.
    auto Fail = [&](const std::string& What) -> std::optional<Json> {
        Error = "expected " + std::string(KindName(K)) + ", found " + What;
        return std::nullopt;
    };
    const std::string Shown = V.is_string() ? "\"" + V.get<std::string>() + "\"" : V.dump();
    // A JSON null is refused for all kinds. The text "null", in quotes, is another value, which
    // dates and versions accept below.
    if (V.is_null()) return Fail("null");
    switch (K) {
        case Kind::Id:
        case Kind::Int: {
            // Texts are turned into numbers only for CSV, where a field has no type of its own:
            // the field 5 is accepted there, while "5" in quotes in a JSON table is an error. A
            // JSON number with a fraction part, such as 5.0, is not an integer here.
            long long N = 0;
            if (V.is_number_integer()) {
                N = V.get<long long>();
            } else if (FromCsv && V.is_string()) {
                const std::string T = V.get<std::string>();
                // Drops one leading minus and requires 1 to 12 digits in the rest: "-12" leaves
                // "12" and passes, "--1" leaves "-1" and fails. Twelve digits fit in a long long,
                // so std::stoll does not throw.
                if (!IsDigits(std::string_view(T).substr(T.rfind('-', 0) == 0 ? 1 : 0), 1, 12))
                    return Fail(Shown);
                N = std::stoll(T);
            } else {
                return Fail(Shown);
            }
            // Needed although the digits were checked: 3000000000 has ten digits and gets this
            // far, but does not fit the published 32-bit integer.
            if (N < INT32_MIN || N > INT32_MAX) return Fail(Shown + " (outside the 32-bit range)");
            if (K == Kind::Id && N <= 0) return Fail(Shown);
            return Json(static_cast<std::int32_t>(N));
        }
        case Kind::Bool: {
            if (V.is_boolean()) return V;
            // CSV fields may spell the two words in any case, such as TRUE; numbers such as 1 and
            // 0 are refused. JSON tables need a real true or false.
            if (FromCsv && V.is_string()) {
                std::string T = V.get<std::string>();
                std::transform(T.begin(), T.end(), T.begin(),
                               [](unsigned char C) { return std::tolower(C); });
                if (T == "true") return Json(true);
                if (T == "false") return Json(false);
            }
            return Fail(Shown);
        }
        case Kind::Float: {
            double D = 0;
            if (V.is_number()) {
                D = V.get<double>();
            } else if (FromCsv && V.is_string()) {
                const std::string T = V.get<std::string>();
                // std::from_chars ignores the locale, so the decimal point is a dot on all
                // machines. It also stops quietly at the first character it cannot use, hence the
                // End test: in "1.5x" it stops before the x and the field is refused.
                const auto [End, Ec] = std::from_chars(T.data(), T.data() + T.size(), D);
                // std::from_chars would also read words such as inf and nan; limiting the
                // characters to those of plain numbers keeps them out.
                const bool Plain = std::all_of(T.begin(), T.end(), [](char C) {
                    return (C >= '0' && C <= '9') || C == '-' || C == '.' || C == 'e' || C == 'E' || C == '+';
                });
                if (T.empty() || Ec != std::errc() || End != T.data() + T.size() || !Plain)
                    return Fail(Shown);
            } else {
                return Fail(Shown);
            }
            if (!std::isfinite(D)) return Fail(Shown);
            // Integers are published as floating-point values as well, so 5 in a JSON table and 5
            // in a CSV field end up as the same value.
            return Json(D);
        }
        // The remaining kinds are texts and are checked together after the switch. A new kind that
        // is not a text needs its own case, or it would be demanded as a string.
        default:
            break;
    }
    if (!V.is_string()) return Fail(Shown);
    const std::string T = V.get<std::string>();
    if (!IsValidUtf8(T)) return Fail("text that is not UTF-8");
    // An empty text is an error for a keyword, a date and a colour, but is allowed for a version,
    // which IsVersionText accepts, and for kinds without a rule here.
    if (K == Kind::Keyword && T.empty()) return Fail("an empty text");
    if (K == Kind::Date && T != "null" && !IsMasterDate(T)) return Fail(Shown);
    if (K == Kind::Version && !IsVersionText(T)) return Fail(Shown);
    if (K == Kind::Colour && !IsColourCode(T)) return Fail(Shown);
    return Json(T);
}

// ---- the content, as read ---------------------------------------------------------------------------

struct SourceRow {
    // Filled for CSV rows; rows of JSON tables and stage documents leave it at 0, and their
    // problems name the row or entry alone.
    int Line = 0;
    Json Values = Json::object();  // column name → published value
};

struct SourceTable {
    // Not owned. ReadTables sets it before the table is read, and the checks use it without a test
    // for nullptr, so a SourceTable must not be handed on without it.
    const TableRule* Rule = nullptr;
    std::string File;                                          // relative path
    std::vector<std::pair<std::string, std::string>> Columns;  // name, definition (declared order)
    std::vector<SourceRow> Rows;
};

struct Manifest {
    // Stays 0 when there is no manifest, and Compose then publishes 0 + 1 = 1.
    int GameVersion = 0;
    std::string GameHash;
    int StageVersion = 0;
    std::string StageHash;

    // The four keys are the ones ReadManifest asks for; a key renamed here alone would make the
    // next run fail on its own manifest.
    Json ToJson() const {
        Json J = Json::object();
        J["game_version"] = GameVersion;
        J["game_hash"] = GameHash;
        J["stage_version"] = StageVersion;
        J["stage_hash"] = StageHash;
        return J;
    }
    // Compares all four members, versions and hashes, for ManifestIsCurrent.
    bool operator==(const Manifest&) const = default;
};

// Everything a run found out; the output texts are filled only when Errors is empty.
struct Publication {
    std::vector<Problem> Errors;
    std::vector<Problem> Warnings;
    // Keeps its default values when the manifest is missing, and partly so when one of its members
    // is faulty.
    Manifest Recorded;                             // as read from the manifest
    Manifest Current;                              // versions and hashes of this content
    std::string VersionText, GameText, StageText;  // plain JSON documents
    // References into a std::map survive later insertions, which lets the reader hold a table by
    // reference while others are added.
    std::map<std::string, SourceTable> Tables;     // by table name, stage_json included

    bool IsOk() const { return Errors.empty(); }
    // Meaningful only when IsOk() holds: Current is filled by Compose, which does not run after an
    // error.
    bool ManifestIsCurrent() const { return Recorded == Current; }
};

inline const char* kManifestFile = "manifest.json";
// The three names are also taken apart by WriteOutput, which cuts them at ".encrypted.zip" to name
// the zip entry: version.json.encrypted.zip holds version.json. A name without that ending would
// be used whole.
inline const char* kVersionFile = "version.json.encrypted.zip";
inline const char* kGameFile = "game.json.encrypted.zip";
inline const char* kStageFile = "stage.json.encrypted.zip";

inline std::string Sha256Hex(std::string_view Data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> Md{};
    unsigned int Len = 0;
    EVP_Digest(Data.data(), Data.size(), Md.data(), &Len, EVP_sha256(), nullptr);
    static const char* Hex = "0123456789abcdef";
    std::string Out;
    for (unsigned int I = 0; I < Len; ++I) {
        // High half of the byte first, then the low half: 0xAF gives index 10 and index 15, so
        // "af". The 32 bytes of a digest become 64 lowercase characters, and the manifest
        // comparison is sensitive to case.
        Out += Hex[Md[I] >> 4];
        Out += Hex[Md[I] & 15];
    }
    return Out;
}

// ---- reading --------------------------------------------------------------------------------------

class Reader {
  public:
    // Meant for a single Run: the results gather in the members, and Run moves the Publication out
    // at the end.
    explicit Reader(fs::path Root) : root_(std::move(Root)) {}

    // The order matters. ReadTables has to create stage_json before ReadStages can add rows to it,
    // and CheckTables compares the stage table with the document numbers that ReadStages
    // collected. An error does not end the run, so one pass reports problems from all steps.
    Publication Run() {
        ReadManifest();
        ReadTables();
        ReadStages();
        CheckTables();
        // Compose reads tables and values without testing that they exist, which holds only when
        // nothing was reported. Warnings do not stop it.
        if (pub_.Errors.empty()) Compose();
        return std::move(pub_);
    }

  private:
    void Error(const std::string& File, int Line, int Row, const std::string& Column,
               const std::string& Msg) {
        // The braces fill Problem in the order of its members, so reordering those would silently
        // swap Line and Row.
        pub_.Errors.push_back({File, Line, Row, Column, Msg});
    }
    void Warn(const std::string& File, int Line, int Row, const std::string& Column, const std::string& Msg) {
        pub_.Warnings.push_back({File, Line, Row, Column, Msg});
    }

    // Records the failure itself and returns nothing, so callers just return and do not report it
    // a second time.
    std::optional<std::string> ReadText(const fs::path& Path, const std::string& Rel) {
        auto Text = lf::io::Files::ReadText(Path, std::size_t{64} << 20);
        if (!Text) {
            Error(Rel, 0, 0, "", "cannot be read: " + Text.Error());
            return std::nullopt;
        }
        return Text.Value();
    }

    std::optional<Json> ReadJson(const fs::path& Path, const std::string& Rel) {
        auto Text = ReadText(Path, Rel);
        if (!Text) return std::nullopt;
        try {
            return Json::parse(*Text);
        } catch (const Json::parse_error& E) {
            // Name the line of the byte offset where the reader stopped.
            int Line = 1;
            for (std::size_t I = 0; I < std::min<std::size_t>(E.byte, Text->size()); ++I)
                if ((*Text)[I] == '\n') ++Line;
            Error(Rel, Line, 0, "", std::string("is not valid JSON: ") + E.what());
            return std::nullopt;
        }
    }

    void ReadManifest() {
        const fs::path Path = root_ / kManifestFile;
        if (!fs::exists(Path)) {
            // A missing manifest is only a warning, for a folder that was not published before.
            // One that exists but cannot be read or parsed is an error, since the versions could
            // otherwise start again from 1.
            Warn(kManifestFile, 0, 0, "", "missing; versions start at 1");
            return;
        }
        auto J = ReadJson(Path, kManifestFile);
        if (!J) return;
        auto Int = [&](const char* Key, int& Out) {
            // The limit of INT32_MAX - 1 leaves room for the step Compose may add: 2147483646 + 1
            // is still an int. The object test comes first because the key lookups need an object,
            // and the type test comes before the value is read.
            if (!J->is_object() || !J->contains(Key) || !(*J)[Key].is_number_integer() ||
                (*J)[Key].get<long long>() < 0 || (*J)[Key].get<long long>() > INT32_MAX - 1) {
                Error(kManifestFile, 0, 0, Key, "expected a non-negative integer");
                return;
            }
            Out = (*J)[Key].get<int>();
        };
        // Only the type is checked. A hash that does not match the content, for whatever reason,
        // counts as a change and raises the version.
        auto Text = [&](const char* Key, std::string& Out) {
            if (!J->is_object() || !J->contains(Key) || !(*J)[Key].is_string()) {
                Error(kManifestFile, 0, 0, Key, "expected a text");
                return;
            }
            Out = (*J)[Key].get<std::string>();
        };
        // All four members are tried even when one fails, so a damaged manifest is reported in one
        // go.
        Int("game_version", pub_.Recorded.GameVersion);
        Text("game_hash", pub_.Recorded.GameHash);
        Int("stage_version", pub_.Recorded.StageVersion);
        Text("stage_hash", pub_.Recorded.StageHash);
    }

    // Declared columns against what the game expects of the table.
    bool CheckDeclaration(SourceTable& T) {
        // Goes on after a fault so that all of them are listed, and returns false if there was
        // one. Both table readers stop there, because rows cannot be judged against a wrong
        // declaration. The order of the columns is free.
        bool Ok = true;
        std::set<std::string> Seen;
        for (const auto& [Name, Definition] : T.Columns) {
            if (!Seen.insert(Name).second) {
                Error(T.File, 0, 0, Name, "declared twice");
                Ok = false;
                continue;
            }
            // The capture gives the structured binding a new name, since C++17 does not allow a
            // lambda to capture the binding itself.
            const auto It = std::find_if(T.Rule->Columns.begin(), T.Rule->Columns.end(),
                                         [&Name = Name](const ColumnRule& C) { return C.Name == Name; });
            if (It == T.Rule->Columns.end()) {
                Error(T.File, 0, 0, Name, "extra column: table " + T.Rule->Name + " has no such column");
                Ok = false;
            } else if (Definition != DefinitionFor(It->Kind)) {
                Error(T.File, 0, 0, Name,
                      "definition \"" + Definition + "\" must be \"" + DefinitionFor(It->Kind) + "\"");
                Ok = false;
            }
        }
        for (const ColumnRule& C : T.Rule->Columns) {
            // Covers the columns filled by the publisher too: version_info has to declare
            // game_version and stage_version although its row leaves them out.
            if (!Seen.count(C.Name)) {
                Error(T.File, 0, 0, C.Name, "missing column: table " + T.Rule->Name + " needs it");
                Ok = false;
            }
        }
        return Ok;
    }

    Kind KindOf(const SourceTable& T, const std::string& Column) const {
        for (const ColumnRule& C : T.Rule->Columns)
            if (C.Name == Column) return C.Kind;
        // Not reached by the readers, which call this after CheckDeclaration has confirmed that
        // the declared columns are those of the rule.
        return Kind::Text;
    }

    // Goes from the outside in: the shape of the document, the declared columns, then the rows. A
    // fault in the shape or the declaration ends the table; a fault in a row is noted and the next
    // row is read.
    void ReadJsonTable(const fs::path& Path, SourceTable& T) {
        auto J = ReadJson(Path, T.File);
        if (!J) return;
        if (!J->is_object() || !J->contains("columns") || !(*J)["columns"].is_object()) {
            Error(T.File, 0, 0, "", "expected an object with \"columns\" (name → definition) and \"rows\"");
            return;
        }
        // An unknown member is an error, which catches a misspelt name, but reading goes on. The
        // "about" member is accepted and not used further.
        for (const auto& [Key, Value] : J->items()) {
            if (Key != "columns" && Key != "rows" && Key != "about")
                Error(T.File, 0, 0, "",
                      "unknown member \"" + Key + "\" (expected \"about\", \"columns\", \"rows\")");
        }
        for (const auto& [Name, Definition] : (*J)["columns"].items()) {
            if (!Definition.is_string()) {
                Error(T.File, 0, 0, Name, "the definition must be a text");
                return;
            }
            T.Columns.emplace_back(Name, Definition.get<std::string>());
        }
        if (!CheckDeclaration(T)) return;
        if (T.Rule->Name == "stage_json") {
            if (J->contains("rows"))
                Error(T.File, 0, 0, "",
                      "stage_json takes its rows from the documents in stages/; remove \"rows\"");
            // The declaration is all that is needed from this file: ReadStages adds the rows
            // later, one for each accepted document.
            return;
        }
        if (!J->contains("rows") || !(*J)["rows"].is_array()) {
            Error(T.File, 0, 0, "", "\"rows\" must be an array of row objects");
            return;
        }
        int RowNo = 0;
        for (const Json& Row : (*J)["rows"]) {
            ++RowNo;
            if (!Row.is_object()) {
                Error(T.File, 0, RowNo, "", "a row must be an object of column → value");
                continue;
            }
            SourceRow Out;
            bool Ok = true;
            // First pass, from the row to the declaration: finds values the table has no column
            // for. The pass below goes the other way and finds columns the row has no value for.
            // Both are needed to make the two sets equal.
            for (const auto& [Name, Value] : Row.items()) {
                const bool Declared = std::any_of(T.Columns.begin(), T.Columns.end(),
                                                  [&Name = Name](const auto& C) { return C.first == Name; });
                if (!Declared) {
                    Error(T.File, 0, RowNo, Name, "extra column: not declared in \"columns\"");
                    Ok = false;
                }
            }
            for (const auto& [Name, Definition] : T.Columns) {
                // A generated column must be absent from the row, and it is skipped here, so
                // Out.Values has no entry for it until TableArray takes the value from Fill.
                if (IsGeneratedColumn(T.Rule->Name, Name)) {
                    if (Row.contains(Name)) {
                        Error(T.File, 0, RowNo, Name,
                              "set by the publisher from manifest.json; leave it out of the row");
                        Ok = false;
                    }
                    continue;
                }
                if (!Row.contains(Name)) {
                    Error(T.File, 0, RowNo, Name, "missing column");
                    Ok = false;
                    continue;
                }
                std::string Why;
                // FromCsv is false because JSON values carry their own type, so a number in quotes
                // does not pass as a number.
                auto V = ConvertValue(KindOf(T, Name), Row[Name], false, Why);
                if (!V) {
                    Error(T.File, 0, RowNo, Name, Why);
                    Ok = false;
                    continue;
                }
                Out.Values[Name] = *V;
            }
            if (Ok)
                T.Rows.push_back(std::move(Out));
            else
                T.Rows.push_back({});  // keeps row numbers aligned; never published (errors stop output)
        }
    }

    void ReadCsvTable(const fs::path& Path, SourceTable& T) {
        auto Text = ReadText(Path, T.File);
        if (!Text) return;
        // Checked on the whole file before it is split, so that a bad byte is found even in a
        // column name or definition, which ConvertValue does not look at.
        if (!IsValidUtf8(*Text)) {
            Error(T.File, 0, 0, "", "is not UTF-8 text");
            return;
        }
        CsvReadResult Csv = ReadCsv(*Text);
        if (!Csv.Error.empty()) {
            Error(T.File, Csv.ErrorLine, 0, "", Csv.Error);
            return;
        }
        // The first two records are the header. A file with nothing more than these is a valid
        // table without rows.
        if (Csv.Records.size() < 2) {
            Error(T.File, 0, 0, "", "needs a line of column names and a line of column definitions");
            return;
        }
        const CsvRecord& Names = Csv.Records[0];
        const CsvRecord& Definitions = Csv.Records[1];
        if (Names.Fields.size() != Definitions.Fields.size()) {
            Error(T.File, Definitions.Line, 0, "",
                  "the definition line has " + std::to_string(Definitions.Fields.size()) +
                      " fields, the name line " + std::to_string(Names.Fields.size()));
            return;
        }
        for (std::size_t I = 0; I < Names.Fields.size(); ++I)
            T.Columns.emplace_back(Names.Fields[I], Definitions.Fields[I]);
        if (!CheckDeclaration(T)) return;
        // Data starts at record 2, which is row 1. The row number and the line can drift apart,
        // since blank lines are skipped and quoted fields may span lines; problems therefore show
        // both.
        for (std::size_t R = 2; R < Csv.Records.size(); ++R) {
            const CsvRecord& Rec = Csv.Records[R];
            const int RowNo = static_cast<int>(R - 1);
            // Fields are matched to columns by position, so one missing field would shift all
            // values after it. Such a row is not read; an empty one takes its place and keeps the
            // numbering.
            if (Rec.Fields.size() != T.Columns.size()) {
                Error(T.File, Rec.Line, RowNo, "",
                      "has " + std::to_string(Rec.Fields.size()) + " fields, the header " +
                          std::to_string(T.Columns.size()) +
                          (Rec.Fields.size() < T.Columns.size() ? " (missing column)" : " (extra column)"));
                T.Rows.push_back({});
                continue;
            }
            SourceRow Out;
            Out.Line = Rec.Line;
            for (std::size_t C = 0; C < T.Columns.size(); ++C) {
                const std::string& Name = T.Columns[C].first;
                if (IsGeneratedColumn(T.Rule->Name, Name)) {
                    // A CSV row cannot leave a column out, so here the field has to be present but
                    // empty.
                    if (!Rec.Fields[C].empty())
                        Error(T.File, Rec.Line, RowNo, Name,
                              "set by the publisher from manifest.json; leave the field empty");
                    continue;
                }
                std::string Why;
                // The field is wrapped as a JSON string and marked as coming from CSV, which lets
                // ConvertValue read numbers and truth values from text.
                auto V = ConvertValue(KindOf(T, Name), Json(Rec.Fields[C]), true, Why);
                if (!V) {
                    Error(T.File, Rec.Line, RowNo, Name, Why);
                    continue;
                }
                Out.Values[Name] = *V;
            }
            // Unlike a faulty JSON row, which is replaced by an empty one, a CSV row with a bad
            // field keeps its good values, so CheckTables can still test its id and references.
            T.Rows.push_back(std::move(Out));
        }
    }

    void ReadTables() {
        const fs::path Dir = root_ / "tables";
        if (!fs::is_directory(Dir)) {
            Error("tables", 0, 0, "", "the folder of table files is missing");
            return;
        }
        std::vector<fs::path> Files;
        for (const auto& E : fs::directory_iterator(Dir))
            if (E.is_regular_file()) Files.push_back(E.path());
        // The order of a directory listing is unspecified. Sorting makes the order of the problems
        // repeatable and settles which file wins when two give the same table: level.csv sorts
        // before level.json, so the latter is reported.
        std::sort(Files.begin(), Files.end());
        for (const fs::path& Path : Files) {
            const std::string Rel = "tables/" + Path.filename().string();
            const std::string Ext = Path.extension().string();
            // The comparison is exact, so a file ending in .CSV is ignored with a warning; its
            // table is then reported as missing unless another file gives it.
            if (Ext != ".json" && Ext != ".csv") {
                Warn(Rel, 0, 0, "", "ignored (table files end in .json or .csv)");
                continue;
            }
            const std::string Name = Path.stem().string();
            const TableRule* Rule = FindTableRule(Name);
            if (Rule == nullptr) {
                Error(Rel, 0, 0, "", "unknown table \"" + Name + "\"");
                continue;
            }
            if (pub_.Tables.count(Name)) {
                Error(Rel, 0, 0, "", "table " + Name + " is already given by " + pub_.Tables[Name].File);
                continue;
            }
            // Entered before the file is read. A table whose file turns out faulty thus still
            // counts as given, and the loop at the end does not report it as missing as well.
            SourceTable& T = pub_.Tables[Name];
            T.Rule = Rule;
            T.File = Rel;
            if (Ext == ".json")
                ReadJsonTable(Path, T);
            else
                ReadCsvTable(Path, T);
        }
        // With this check, a run without errors has an entry for all tables in the rules, which
        // Document relies on when it calls at().
        for (const TableRule& R : TableRules())
            if (!pub_.Tables.count(R.Name))
                Error("tables/" + R.Name + ".json", 0, 0, "", "missing: the game needs table " + R.Name);
    }

    // One stage document: the checks the game makes of a downloaded one (StageDocumentCheck).
    void CheckStageDocument(const std::string& Rel, const Json& Doc) {
        const StageDocumentCheck::Outcome Out = StageDocumentCheck::Check(Doc);
        // The entry of a list takes the place of the row and the name of the list that of the
        // column, so stage documents share the Problem type with tables.
        for (const StageDocumentCheck::Problem& P : Out.Errors) Error(Rel, 0, P.Entry, P.List, P.Message);
        for (const StageDocumentCheck::Problem& P : Out.Warnings) Warn(Rel, 0, P.Entry, P.List, P.Message);
    }

    void ReadStages() {
        // May be nullptr when the table is missing. The documents are still read and checked then,
        // so their problems show up in the same run, but no rows are made.
        SourceTable* T = pub_.Tables.count("stage_json") ? &pub_.Tables["stage_json"] : nullptr;
        const fs::path Dir = root_ / "stages";
        if (!fs::is_directory(Dir)) {
            Error("stages", 0, 0, "", "the folder of stage documents is missing");
            return;
        }
        std::vector<std::pair<int, fs::path>> Files;
        for (const auto& E : fs::directory_iterator(Dir)) {
            if (!E.is_regular_file()) continue;
            const std::string Rel = "stages/" + E.path().filename().string();
            const std::string Stem = E.path().stem().string();
            // Leading zeros are cut off: "0007" leaves "7" and becomes document 7. A name of zeros
            // alone leaves nothing and is refused below, so document numbers start at 1.
            const std::size_t FirstNonZero = Stem.find_first_not_of('0');
            const std::string_view Digits = FirstNonZero == std::string::npos
                                                ? std::string_view()
                                                : std::string_view(Stem).substr(FirstNonZero);
            // The whole name may have 12 digits, but what remains after the zeros may have 9 at
            // most, which keeps the std::stoi below within an int.
            if (E.path().extension() != ".json" || !IsDigits(Stem, 1, 12) || !IsDigits(Digits, 1, 9)) {
                Error(
                    Rel, 0, 0, "",
                    "a stage document is named by its number: stages/<json_id>.json, e.g. stages/0007.json");
                continue;
            }
            Files.emplace_back(std::stoi(std::string(Digits)), E.path());
        }
        // Sorts by number, then by path. The rows of stage_json follow this order, so the
        // published file does not depend on how the directory is listed, and equal numbers end up
        // side by side for the loop below.
        std::sort(Files.begin(), Files.end());
        // Different names can mean the same document: 0007.json and 7.json are both number 7.
        for (std::size_t I = 1; I < Files.size(); ++I)
            if (Files[I].first == Files[I - 1].first)
                Error("stages/" + Files[I].second.filename().string(), 0, 0, "",
                      "document " + std::to_string(Files[I].first) + " is also given by stages/" +
                          Files[I - 1].second.filename().string());
        if (Files.size() > MasterTables::MAX_DOCUMENTS_PER_FILE)
            Error("stages", 0, 0, "",
                  std::to_string(Files.size()) + " stage documents, more than the game takes in one file (" +
                      std::to_string(MasterTables::MAX_DOCUMENTS_PER_FILE) + ")");
        for (const auto& [Id, Path] : Files) {
            const std::string Rel = "stages/" + Path.filename().string();
            auto Doc = ReadJson(Path, Rel);
            if (!Doc) continue;
            // Comparing the number of errors before and after shows whether this document added
            // one. Warnings are kept in another list and do not hold it back.
            const std::size_t Before = pub_.Errors.size();
            CheckStageDocument(Rel, *Doc);
            if (pub_.Errors.size() != Before || T == nullptr) continue;
            SourceRow Row;
            Row.Values["id"] = Id;
            // The document is published as a text inside the row. It is written out again from the
            // parsed form, so spaces and line breaks between the values in the source file do not
            // affect the stage hash.
            Row.Values["file"] = Doc->dump();
            // What the game reads of a downloaded document: within its size and JSON bounds.
            const std::string& Text = Row.Values["file"].get_ref<const std::string&>();
            // Measures the text that is published, not the source file, which may be longer
            // because of its indentation.
            if (Text.size() > MasterTables::MAX_DOCUMENT_BYTES) {
                Error(Rel, 0, 0, "",
                      "the document has " + std::to_string(Text.size()) + " bytes, more than the game takes (" +
                          std::to_string(MasterTables::MAX_DOCUMENT_BYTES) + ")");
                continue;
            }
            if (auto Bounded = lf::JsonReader::Parse(Text, MasterFileCheck::DocumentLimits()); !Bounded) {
                Error(Rel, 0, 0, "", "the game would not read this document: " + Bounded.Error());
                continue;
            }
            // Reached only after all checks passed, so the set holds the documents a stage may
            // refer to. Text refers into Row and must not be used after the move below.
            stageIds_.insert(Id);
            T->Rows.push_back(std::move(Row));
        }
        // Counts all files with a proper name, faulty documents included. CheckTables uses it to
        // tell a folder without documents from a reference to a number that is not there.
        stageFiles_ = Files.size();
    }

    // Uniqueness and references across rows and tables.
    void CheckTables() {
        for (auto& [Name, T] : pub_.Tables) {
            if (T.Rows.size() > MasterTables::MAX_ROWS_PER_TABLE)
                Error(T.File, 0, 0, "",
                      std::to_string(T.Rows.size()) + " rows, more than the game takes in one table (" +
                          std::to_string(MasterTables::MAX_ROWS_PER_TABLE) + ")");
            // Both maps lead from a value to the first row that has it. emplace does not
            // overwrite, so a third duplicate is reported against the first row too.
            std::map<long long, int> Ids;
            std::map<std::string, int> Keywords;
            int RowNo = 0;
            for (const SourceRow& R : T.Rows) {
                ++RowNo;
                // Rows that failed to read may lack values, and operator[] on a const object needs
                // the key to exist, so this loop and the ones below ask contains first.
                if (R.Values.contains("id")) {
                    const long long Id = R.Values["id"].get<long long>();
                    // Duplicate document numbers are reported in ReadStages, where both file names
                    // are known.
                    if (Ids.count(Id) && Name != "stage_json")
                        Error(T.File, R.Line, RowNo, "id",
                              "duplicate id " + std::to_string(Id) + " (also row " + std::to_string(Ids[Id]) +
                                  ")");
                    Ids.emplace(Id, RowNo);
                }
                if (R.Values.contains("keyword")) {
                    const std::string K = R.Values["keyword"].get<std::string>();
                    if (Keywords.count(K))
                        Error(
                            T.File, R.Line, RowNo, "keyword",
                            "duplicate keyword \"" + K + "\" (also row " + std::to_string(Keywords[K]) + ")");
                    Keywords.emplace(K, RowNo);
                }
            }
            auto Required = RequiredKeys().find(Name);
            // A table without declared columns could not be read; skipping it avoids a warning for
            // each required key on top of the real error.
            if (Required != RequiredKeys().end() && !T.Columns.empty())
                for (const std::string& K : Required->second)
                    if (!Keywords.count(K))
                        Warn(T.File, 0, 0, "keyword", "no row for \"" + K + "\", which the game reads");
        }
        // Looks before it indexes, because operator[] on the map would add an empty table without
        // a rule for a missing name.
        auto Table = [&](const char* N) -> SourceTable* {
            return pub_.Tables.count(N) ? &pub_.Tables[N] : nullptr;
        };
        // Collected before the stage and stage_color tables are checked, since both refer to these
        // levels.
        std::set<long long> Levels;
        if (SourceTable* L = Table("level")) {
            int RowNo = 0;
            for (const SourceRow& R : L->Rows) {
                ++RowNo;
                if (!R.Values.contains("level")) continue;
                if (!Levels.insert(R.Values["level"].get<long long>()).second)
                    Error(L->File, R.Line, RowNo, "level", "duplicate level " + R.Values["level"].dump());
            }
        }
        if (SourceTable* V = Table("version_info")) {
            // Both conditions are needed: one row with id 2 fails on the id, and two rows of which
            // one has id 1 fail on the count.
            const bool HasOne = std::any_of(V->Rows.begin(), V->Rows.end(), [](const SourceRow& R) {
                return R.Values.contains("id") && R.Values["id"].get<long long>() == 1;
            });
            if (!V->Columns.empty() && (!HasOne || V->Rows.size() != 1))
                Error(V->File, 0, 0, "", "version_info holds exactly one row, with id 1");
        }
        if (SourceTable* S = Table("stage")) {
            std::map<long long, int> StageIds;
            std::set<long long> Used;
            int RowNo = 0;
            for (const SourceRow& R : S->Rows) {
                ++RowNo;
                if (R.Values.contains("json_id")) {
                    const long long J = R.Values["json_id"].get<long long>();
                    // Noted before the document is looked up. Only the accepted documents are
                    // compared with this set below, to find those that no stage uses.
                    Used.insert(J);
                    if (!stageIds_.count(J) && stageFiles_ > 0)
                        Error(S->File, R.Line, RowNo, "json_id",
                              "references stage document " + std::to_string(J) +
                                  ", but stages/ has no such (valid) document");
                    else if (!stageIds_.count(J))
                        Error(S->File, R.Line, RowNo, "json_id",
                              "references a missing stage document " + std::to_string(J));
                }
                if (R.Values.contains("level") && !Levels.count(R.Values["level"].get<long long>()))
                    Error(S->File, R.Line, RowNo, "level",
                          "level " + R.Values["level"].dump() + " is not in the level table");
                if (R.Values.contains("stage_id")) {
                    const long long Sid = R.Values["stage_id"].get<long long>();
                    // A stage number has to be unique over the whole table, not just within its
                    // level.
                    if (StageIds.count(Sid))
                        Error(S->File, R.Line, RowNo, "stage_id",
                              "duplicate stage number " + std::to_string(Sid) + " (also row " +
                                  std::to_string(StageIds[Sid]) + ")");
                    StageIds.emplace(Sid, RowNo);
                }
            }
            for (long long J : stageIds_)
                if (!Used.count(J))
                    Warn("stages", 0, 0, "", "document " + std::to_string(J) + " is used by no stage");
        }
        if (SourceTable* C = Table("stage_color")) {
            int RowNo = 0;
            std::set<long long> Coloured;
            for (const SourceRow& R : C->Rows) {
                ++RowNo;
                if (!R.Values.contains("level")) continue;
                if (!Levels.count(R.Values["level"].get<long long>()))
                    Error(C->File, R.Line, RowNo, "level",
                          "level " + R.Values["level"].dump() + " is not in the level table");
                // A level may have several colour rows, so repeats are no problem here. A level
                // with none is only a warning.
                Coloured.insert(R.Values["level"].get<long long>());
            }
            for (long long L : Levels)
                if (!Coloured.count(L))
                    Warn(C->File, 0, 0, "",
                         "level " + std::to_string(L) + " has no colours; its pieces are white");
        }
    }

    // Builds the array form of one table: an object of names, an object of definitions, then the
    // rows. A column called level appears in the first object as "level": "level". Requires a run
    // without errors, so that each value not covered by Fill is present in its row.
    Json TableArray(const SourceTable& T, const Json* Fill) const {
        Json A = Json::array();
        Json Names = Json::object(), Definitions = Json::object();
        for (const auto& [Name, Definition] : T.Columns) {
            Names[Name] = Name;
            Definitions[Name] = Definition;
        }
        A.push_back(Names);
        A.push_back(Definitions);
        for (const SourceRow& R : T.Rows) {
            Json Row = Json::object();
            for (const auto& [Name, Definition] : T.Columns) {
                // Fill takes precedence over the row. It is passed only for the version document
                // and provides the two generated columns, which the source rows do not hold.
                if (Fill != nullptr && Fill->contains(Name))
                    Row[Name] = (*Fill)[Name];
                else
                    Row[Name] = R.Values[Name];
            }
            A.push_back(Row);
        }
        return A;
    }

    // File is the short name, such as "game"; the rules decide which tables belong to it. The at()
    // below would throw for a table that was not read, so this is called only after an error-free
    // run.
    std::string Document(const std::string& File, const Json* Fill) const {
        Json Master = Json::object();
        for (const TableRule& R :
             TableRules())  // fixed table order: the output does not depend on file order
            if (MasterTables::FileName(R.File) == File)
                Master[R.Name] = TableArray(pub_.Tables.at(R.Name), Fill);
        Json Doc = Json::object();
        Doc["gameMaster"] = Master;
        return Doc.dump();
    }

    void Compose() {
        pub_.GameText = Document("game", nullptr);
        pub_.StageText = Document("stage", nullptr);
        Manifest& M = pub_.Current;
        // The hash is taken of the plain JSON text, before scrambling and zipping, so a change in
        // how archives are packed or signed does not count as new content.
        M.GameHash = Sha256Hex(pub_.GameText);
        M.StageHash = Sha256Hex(pub_.StageText);
        // With version 4 recorded, an equal hash gives 4 again and a different one gives 5. The
        // game and stage versions move independently.
        M.GameVersion =
            M.GameHash == pub_.Recorded.GameHash ? pub_.Recorded.GameVersion : pub_.Recorded.GameVersion + 1;
        M.StageVersion = M.StageHash == pub_.Recorded.StageHash ? pub_.Recorded.StageVersion
                                                                : pub_.Recorded.StageVersion + 1;
        // The version document comes last because it carries the numbers just worked out. It has
        // no hash of its own, so a change in version_info alone leaves both versions as they are.
        Json Fill = Json::object();
        Fill["game_version"] = M.GameVersion;
        Fill["stage_version"] = M.StageVersion;
        pub_.VersionText = Document("version", &Fill);
    }

    fs::path root_;
    Publication pub_;
    // Numbers of the documents that passed all checks; filled by ReadStages and read by
    // CheckTables.
    std::set<long long> stageIds_;
    std::size_t stageFiles_ = 0;
};

inline Publication Read(const fs::path& ContentDir) {
    // A new Reader for each call, so nothing from an earlier folder remains.
    return Reader(ContentDir).Run();
}

// ---- writing --------------------------------------------------------------------------------------

// The master file: the scrambled document as the only entry of a zip archive.
inline lf::io::Result<lf::io::Bytes> MasterFile(const std::string& EntryName, const std::string& Document) {
    const std::string Scrambled = TQParseManager::Scramble(Document);
    return lf::io::Zip::CreateArchive({{EntryName, lf::io::Bytes(Scrambled.begin(), Scrambled.end())}});
}

// The signature file published beside a master file: NAME.sig, the raw 64-byte Ed25519 signature of
// the file's exact bytes.
inline std::string SignatureFileName(std::string_view MasterFileName) {
    return std::string(MasterFileName) + ".sig";
}

// Writes the three files into OutDir (each atomically). Only for a publication without errors. With a
// signing key (PEM text) each file gets its signature file; without one, signature files left from an
// earlier signed publication are removed (they would no longer match).
inline lf::io::Status WriteOutput(const Publication& Pub, const fs::path& OutDir,
                                  std::string_view SigningKeyPem = {}) {
    if (!Pub.IsOk()) return lf::io::Status::Fail("the content has errors; nothing written");
    // The pointers refer to texts inside Pub, so nothing is copied, and they stay valid while the
    // caller's object lives, which covers this function.
    const std::pair<const char*, const std::string*> Files[] = {
        {kVersionFile, &Pub.VersionText}, {kGameFile, &Pub.GameText}, {kStageFile, &Pub.StageText}};
    // Build all three (and sign them) before writing any, so a failure leaves the folder as it was.
    std::vector<std::pair<fs::path, lf::io::Bytes>> Out;
    for (const auto& [Name, Text] : Files) {
        std::string Entry(Name);
        Entry = Entry.substr(0, Entry.find(".encrypted.zip"));
        auto Zip = MasterFile(Entry, *Text);
        if (!Zip) return lf::io::Status::Fail(std::string(Name) + ": " + Zip.Error());
        if (!SigningKeyPem.empty()) {
            // The finished zip is signed, not the JSON text, so a signature can be checked on the
            // file as it was received, before it is unpacked.
            auto Sig = lf::io::Signature::Sign(SigningKeyPem, Zip.Value());
            if (!Sig) return lf::io::Status::Fail(std::string(Name) + ": cannot sign: " + Sig.Error());
            Out.emplace_back(OutDir / SignatureFileName(Name), std::move(Sig).Value());
        }
        // The archive is moved only after it was signed, and its signature already stands before
        // it in the list, which gives the order of writing described below.
        Out.emplace_back(OutDir / Name, std::move(Zip).Value());
    }
    // Signatures are written before their files: a reader that sees a new file finds its signature.
    for (const auto& [Path, Bytes] : Out) {
        // Unchanged files are left alone (their time stamps too).
        auto Old = lf::io::Files::ReadBytes(Path);
        // A file that cannot be read, for example because it does not exist yet, counts as
        // different and is written.
        if (!Old || Old.Value() != Bytes) {
            if (auto S = lf::io::Files::WriteAtomic(Path, Bytes); !S) return S;
        }
        // Published files are public: readable by a web server running as another user.
        std::error_code Ec;
        // Sets mode 0644, also on files whose content was left alone. The overload with an error
        // code does not throw, and a failure here does not stop the remaining files.
        fs::permissions(
            Path,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
            fs::perm_options::replace, Ec);
    }
    if (SigningKeyPem.empty()) {
        for (const auto& [Name, Text] : Files) {
            if (auto S = lf::io::Files::Remove(OutDir / SignatureFileName(Name)); !S) return S;
        }
    }
    return lf::io::Status::Ok();
}

// Records the current versions and hashes in the content folder's manifest (when they changed).
inline lf::io::Status WriteManifest(const Publication& Pub, const fs::path& ContentDir) {
    if (!Pub.IsOk()) return lf::io::Status::Fail("the content has errors; manifest not written");
    // Leaves an up-to-date manifest and its time stamp untouched.
    if (Pub.ManifestIsCurrent() && fs::exists(ContentDir / kManifestFile)) return lf::io::Status::Ok();
    // After this, a Read of the same content finds equal hashes and keeps the versions; the next
    // change then counts up from these numbers.
    return lf::io::Files::WriteAtomic(ContentDir / kManifestFile, Pub.Current.ToJson().dump(2) + "\n");
}

}  // namespace publish
