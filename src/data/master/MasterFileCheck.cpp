/*
 * Checks the tables of a downloaded master file and turns them into column-wise lists of value
 * texts ready to be stored. Check drives one Checker: Run hands each table to Take, which checks
 * header and rows, moves the texts out of the JSON and notes levels, stages and document ids in
 * fields. CheckReferences has to run after the last table, as it compares those notes with each
 * other and with the stored data. The first failure fills Problem and a stop request sets Stopped;
 * either one ends the check and leaves the outcome without tables.
 */
#include "data/master/MasterFileCheck.h"

#include <charconv>
#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <thread>
#include <unordered_set>
#include <utility>

#include "data/cache/UnlockRule.h"
#include "data/dao/SqlNames.h"
#include "data/master/MasterTables.h"
#include "data/master/TQTimeUtil.h"
#include "data/stage/StageDocumentCheck.h"
#include "util/TQUtil.h"

namespace {

using Json = lf::Json;
using Kind = MasterColumnKind;

// Returns a view into the caller's text, so nothing is copied. The casts to unsigned char are
// needed because isspace is undefined for negative values, which UTF-8 bytes can be where char is
// signed.
std::string_view Trim(std::string_view Text) {
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.front()))) Text.remove_prefix(1);
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.back()))) Text.remove_suffix(1);
    return Text;
}

// The integer the database layer binds for a value text of an integer column ("True"/"False" are 1/0).
std::optional<std::int64_t> ParseBoundInteger(std::string_view Text) {
    // The two boolean words are compared before trimming and with exact case, so " True" or "true"
    // is not an integer.
    if (Text == "True") return 1;
    if (Text == "False") return 0;
    Text = Trim(Text);
    // from_chars does not accept a leading plus sign, so it is taken off first: "+7" reads as 7.
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    std::int64_t Value = 0;
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // The whole text must be used up: "12a" and "1.5" stop early and give nothing. A number too
    // large for 64 bits sets Error, and so also gives nothing instead of a cut-off value.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
    return Value;
}

// Reads a real number with the same trimming and plus rule as the integer form. It has no words
// for booleans, so a JSON true in a Float column is refused.
std::optional<double> ParseBoundNumber(std::string_view Text) {
    Text = Trim(Text);
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    double Value = 0;
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars also reads "inf" and "nan" as numbers; the isfinite test keeps them out of the
    // columns.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value))
        return std::nullopt;
    return Value;
}

std::optional<std::int64_t> BoundInteger(std::string_view Text) {
    return ParseBoundInteger(Text);
}
std::optional<double> BoundNumber(std::string_view Text) {
    return ParseBoundNumber(Text);
}

// These are the four texts MasterTables::DefinitionFor can return, compared exactly. The test is
// used for columns the game does not read, so a new definition there has to be added here too, or
// extra columns using it would be refused.
bool IsKnownDefinition(std::string_view Definition) {
    return Definition == "INTEGER PRIMARY KEY NOT NULL" || Definition == "INTEGER NOT NULL" ||
           Definition == "TEXT NOT NULL" || Definition == "REAL NOT NULL";
}

// Holds the state of a single check. The noted rows and flags pile up over the tables and are
// never reset, so each file needs a fresh Checker. Context and Outcome are kept by reference and
// must outlive it.
class Checker {
  public:
    Checker(DownloadTypes File, const MasterFileCheck::Context& With, MasterFileCheck::Outcome& Out)
        : file_(File), with_(With), out_(Out) {}

    // Returns true when every table and reference passed. A false result means that either Problem
    // or Stopped has been set in the outcome. References wait until the loop is over because a
    // file may list its stages before its levels.
    bool Run(Json& GameMaster) {
        if (!GameMaster.is_object()) return Fail("", 0, "", "\"gameMaster\" is not an object");
        for (auto& [Name, Table] : GameMaster.items()) {
            if (Stopped()) return false;
            if (!Take(Name, Table)) return false;
        }
        // Tables that are absent are normally no problem, so this needs a flag of its own: without
        // it, a version file lacking its one table would pass as an empty success.
        if (file_ == DownloadTypes::Version && !versionListed_)
            return Fail("", 0, "", "the version file does not list the table version_info");
        return CheckReferences();
    }

  private:
    struct StageRow {
        int Row;
        std::int64_t Level, StageId, JsonId;
    };

    // Asks the stop function and records a positive answer in the outcome. Callers then return
    // false without calling Fail, which lets the caller of Check tell an interrupted check from a
    // bad file.
    bool Stopped() {
        if (with_.Stop && with_.Stop()) {
            out_.Stopped = true;
            return true;
        }
        return false;
    }

    // Always returns false, so a check can report and leave in one statement. Each call overwrites
    // Problem; the first failure is the one reported because callers return at once. Table and
    // Member are shortened here, but Message is stored as given, so texts from the file need Shown
    // before they go into it.
    bool Fail(const std::string& Table, int Row, const std::string& Member, std::string Message) {
        out_.Problem = {std::string(MasterTables::FileName(file_)), MasterFileCheck::Shown(Table), Row,
                        MasterFileCheck::Shown(Member), std::move(Message)};
        return false;
    }

    void Warn(const std::string& Message) { out_.Warnings.push_back(Message); }

    static std::string Found(const Json& Value) {
        return "found " + MasterFileCheck::Shown(Value.dump());
    }

    // The value's text when it is one the column can hold; otherwise a failure.
    bool ValueFor(const std::string& Table, int Row, const std::string& Column, const Kind* K, Json& Value,
                  std::string& Text) {
        std::optional<std::string> Converted;
        if (Value.is_string()) {
            // The string is moved, not copied, as a stage document can be large. Value remains a
            // string by type, so the is_string tests below still work, but its content must not be
            // used again; the messages take Text instead.
            Converted = std::move(Value.get_ref<std::string&>());
        } else {
            Converted = MasterFileCheck::ValueText(Value);
        }
        if (!Converted) {
            return Fail(Table, Row, Column,
                        Value.is_null() ? "a value is null (an absent value is the text \"null\")"
                                        : "a value must be a string, number or boolean, " + Found(Value));
        }
        Text = std::move(*Converted);
        if (!K) return true;
        auto Expected = [&](const std::string& Shown) {
            return Fail(Table, Row, Column,
                        "expected " + std::string(MasterTables::KindName(*K)) + ", found " + Shown);
        };
        const auto ShownText = [&] { return MasterFileCheck::Shown("\"" + Text + "\""); };
        switch (*K) {
            case Kind::Id:
            case Kind::Int:
            case Kind::Bool: {
                // A JSON true would become "True" and bind as 1, which would pass as a valid id,
                // so booleans are turned away before the number is read.
                if (*K == Kind::Id && Value.is_boolean()) return Expected(Text == "True" ? "true" : "false");
                const std::optional<std::int64_t> N = BoundInteger(Text);
                if (!N) return Expected(Value.is_string() ? ShownText() : MasterFileCheck::Shown(Text));
                // The text is parsed as 64 bits first, so that a value such as 2147483648 is
                // reported as out of range and not as something that is no integer.
                if (*N < std::numeric_limits<std::int32_t>::min() || *N > std::numeric_limits<std::int32_t>::max())
                    return Expected(Text + " (outside the 32-bit range)");
                if (*K == Kind::Id && *N <= 0) return Expected(Text);
                return true;
            }
            case Kind::Float:
                if (!BoundNumber(Text)) return Expected(Value.is_string() ? ShownText() : MasterFileCheck::Shown(Text));
                return true;
            case Kind::Keyword:
                if (Text.empty()) return Expected("an empty text");
                return true;
            case Kind::Date:
                // The text "null" stands for an absent date and skips the parser; other texts must
                // be ones ParseDate can read.
                if (Text != "null" && !TQTimeUtil::ParseDate(Text)) return Expected(ShownText());
                return true;
            case Kind::Version:
                if (!UnlockRule::IsReadableVersion(Text)) return Expected(ShownText());
                return true;
            case Kind::Colour: {
                // The parsed colour is thrown away; the column keeps the code as text, and the
                // parse serves just to prove that it can be read.
                lf::Color Colour;
                if (!TQUtil::TryParseColorCode(Text, Colour)) return Expected(ShownText());
                return true;
            }
            case Kind::Text:
                return true;
        }
        return true;
    }

    // The member values of a header element, as texts.
    bool HeaderTexts(const std::string& Table, Json& Header, const char* What, std::vector<std::string>& Texts) {
        if (!Header.is_object())
            return Fail(Table, 0, "", std::string("the ") + What + " element is not an object");
        Texts.reserve(Header.size());
        for (auto& [Name, Value] : Header.items()) {
            if (!Value.is_string())
                return Fail(Table, 0, Name, std::string("a ") + What + " must be a string, " + Found(Value));
            Texts.push_back(std::move(Value.get_ref<std::string&>()));
        }
        return true;
    }

    // Checks one table and, when it passes, adds it to the outcome. It also returns true for
    // tables that are ignored or left alone, so that Run goes on to the next one; false means a
    // failure or a stop.
    bool Take(const std::string& Name, Json& Table) {
        const MasterTable* Rule = MasterTables::Find(Name);
        if (!Rule) {
            ++out_.TablesIgnored;
            if (MasterTables::IsPlayerTable(Name))
                Warn("table \"" + Name + "\" is the player's own table; a download never writes it (ignored)");
            else
                Warn("table \"" + MasterFileCheck::Shown(Name) +
                     "\" is not a master table the game reads (ignored)");
            return true;
        }
        if (Name == "version_info") versionListed_ = true;
        if (!Table.is_array()) return Fail(Name, 0, "", "the table is not an array, " + Found(Table));
        if (Table.empty()) {
            if (Name == "version_info") return Fail(Name, 0, "", "the version table must hold exactly one row, with id 1");
            // Returning here leaves hasLevels_ and hasStages_ unset. CheckReferences then works
            // with the stored rows, which is right because an empty array does not replace them. A
            // table with both header elements and no rows is different: it is added to the outcome
            // as an empty table.
            ++out_.TablesLeft;
            return true;
        }
        // This test must come before the subtraction below. The size is unsigned, so an array of
        // one element would otherwise give a huge row count. An array of 5 elements holds 2 header
        // elements and 3 rows.
        if (Table.size() < 2) return Fail(Name, 0, "", "the table has no column definition element");
        const std::size_t Rows = Table.size() - 2;
        if (Rows > MasterTables::MAX_ROWS_PER_TABLE)
            return Fail(Name, 0, "", "the table has " + std::to_string(Rows) + " rows, more than " +
                                         std::to_string(MasterTables::MAX_ROWS_PER_TABLE));

        CheckedMasterTable Out;
        Out.Name = Name;
        MasterTableLists& L = Out.Lists;
        if (!HeaderTexts(Name, Table[0], "column name", L.ColumnNames)) return false;
        if (!HeaderTexts(Name, Table[1], "column definition", L.ColumnAttributes)) return false;
        if (L.ColumnNames.size() != L.ColumnAttributes.size())
            return Fail(Name, 0, "", "the header names " + std::to_string(L.ColumnNames.size()) +
                                         " columns but defines " + std::to_string(L.ColumnAttributes.size()));

        // The columns against the game's list: each one read is present, once, with its definition.
        const std::size_t Columns = L.ColumnNames.size();
        // One entry per file column, pointing into the static list of MasterTables, which stays in
        // place for the whole run. A null entry marks a column the game does not read.
        std::vector<const Kind*> Kinds(Columns, nullptr);
        // The views point at the strings in L.ColumnNames, so that list must not change while Seen
        // is in use.
        std::set<std::string_view> Seen;
        for (std::size_t C = 0; C < Columns; ++C) {
            const std::string& Column = L.ColumnNames[C];
            if (!SqlNames::IsPlainIdentifier(Column))
                return Fail(Name, 0, Column, "a column name must be a plain identifier");
            if (!Seen.insert(Column).second) return Fail(Name, 0, Column, "the column is named twice");
            const MasterColumn* Known = Rule->FindColumn(Column);
            if (Known) {
                const std::string_view Need = MasterTables::DefinitionFor(Known->Kind);
                // The definition is compared as text, so a difference in case or spacing fails the
                // file.
                if (L.ColumnAttributes[C] != Need)
                    return Fail(Name, 0, Column,
                                "definition \"" + MasterFileCheck::Shown(L.ColumnAttributes[C]) + "\" must be \"" +
                                    std::string(Need) + "\"");
                Kinds[C] = &Known->Kind;
            } else {
                if (!IsKnownDefinition(L.ColumnAttributes[C]))
                    return Fail(Name, 0, Column,
                                "definition \"" + MasterFileCheck::Shown(L.ColumnAttributes[C]) +
                                    "\" is not one the game writes");
                Warn("table " + Name + ": column \"" + Column + "\" is not read by the game (kept)");
            }
        }
        // The loop above covered the columns the file has; this one finds those it lacks. Together
        // they let the file list its columns in any order, with extra ones in between.
        for (const MasterColumn& C : Rule->Columns)
            if (!Seen.count(C.Name)) return Fail(Name, 0, C.Name, "the column is missing; the game reads it");

        // Positions of the columns the cross-checks need.
        auto At = [&](std::string_view Column) -> std::size_t {
            for (std::size_t C = 0; C < Columns; ++C)
                if (L.ColumnNames[C] == Column) return C;
            return Columns;
        };
        // A position may be used without a range test where the table's rule lists the column,
        // because the loop above has proved it present. That holds for the level, stage, colour
        // and document tables below; KeywordAt differs from table to table and is tested on each
        // use.
        const std::size_t IdAt = At("id"), KeywordAt = At("keyword"), LevelAt = At("level"),
                          StageIdAt = At("stage_id"), JsonIdAt = At("json_id"), FileAt = At("file");
        const bool IsLevel = Name == "level", IsStage = Name == "stage", IsColour = Name == "stage_color",
                   IsDocuments = Name == "stage_json";
        if (IsDocuments && Rows > MasterTables::MAX_DOCUMENTS_PER_FILE)
            return Fail(Name, 0, "", "the file holds " + std::to_string(Rows) + " stage documents, more than " +
                                         std::to_string(MasterTables::MAX_DOCUMENTS_PER_FILE));
        if (Name == "version_info" && Rows != 1)
            return Fail(Name, 0, "", "the version table must hold exactly one row, with id 1; it holds " +
                                         std::to_string(Rows));

        L.FieldData.assign(Columns, {});
        // Reserving is more than a matter of speed. Keywords below holds views of strings in these
        // columns, and a growing vector would move short strings and leave the views dangling.
        for (auto& Column : L.FieldData) Column.reserve(Rows);
        std::unordered_set<std::int64_t> Ids;
        std::unordered_set<std::string_view> Keywords;
        // Holds pairs of level and stage number, so stage 1 may occur in both level 2 and level 3,
        // but not twice in level 2.
        std::set<std::pair<std::int64_t, std::int64_t>> StageNumbers;
        std::unordered_set<std::int64_t> LevelNumbers;
        for (std::size_t R = 0; R < Rows; ++R) {
            if (Stopped()) return false;
            // Rows are counted from 1 in messages and start at the third array element: R = 0 is
            // Table[2] and is reported as row 1.
            const int RowNo = static_cast<int>(R + 1);
            Json& Row = Table[R + 2];
            if (!Row.is_object()) return Fail(Name, RowNo, "", "a row must be an object, " + Found(Row));
            // The member loop below indexes the header by a running count. Equal sizes keep that
            // index in range and give each column exactly one value per row.
            if (Row.size() != Columns)
                return Fail(Name, RowNo, "", "the row has " + std::to_string(Row.size()) + " values, the header names " +
                                                 std::to_string(Columns) + " columns");
            std::size_t C = 0;
            for (auto& Member : Row.items()) {
                std::string Text;
                // Values are matched to columns by position. The member names of a row are not
                // compared with the header.
                if (!ValueFor(Name, RowNo, L.ColumnNames[C], Kinds[C], Member.value(), Text)) return false;
                L.FieldData[C].push_back(std::move(Text));
                ++C;
            }
            // Reads the current row's value, the last one pushed to the column. The optional is
            // dereferenced without a test, so Column must be of an integer kind, whose text
            // ValueFor has already accepted.
            auto Int = [&](std::size_t Column) { return *BoundInteger(L.FieldData[Column].back()); };
            // Ids are compared as numbers, so "7" and "+7" count as the same id. Keywords are
            // compared as exact texts.
            if (IdAt < Columns && !Ids.insert(Int(IdAt)).second)
                return Fail(Name, RowNo, "id", "id " + std::to_string(Int(IdAt)) + " is used twice");
            if (KeywordAt < Columns && !Keywords.insert(L.FieldData[KeywordAt].back()).second)
                return Fail(Name, RowNo, "keyword",
                            "keyword \"" + MasterFileCheck::Shown(L.FieldData[KeywordAt].back()) + "\" is used twice");
            if (IsLevel) {
                if (!LevelNumbers.insert(Int(LevelAt)).second)
                    return Fail(Name, RowNo, "level", "level " + std::to_string(Int(LevelAt)) + " is listed twice");
                // The level is noted with its row number, so that CheckReferences can name the row
                // later, when the table itself has been moved away.
                fileLevels_.push_back({RowNo, Int(LevelAt)});
            }
            if (IsStage) {
                const StageRow S{RowNo, Int(LevelAt), Int(StageIdAt), Int(JsonIdAt)};
                if (!StageNumbers.insert({S.Level, S.StageId}).second)
                    return Fail(Name, RowNo, "stage_id",
                                "stage " + std::to_string(S.StageId) + " of level " + std::to_string(S.Level) +
                                    " is listed twice");
                fileStages_.push_back(S);
            }
            // Several colour rows may name the same level; that is not treated as a duplicate.
            if (IsColour) fileColourLevels_.push_back({RowNo, Int(LevelAt)});
            if (Name == "version_info" && Int(IdAt) != 1)
                return Fail(Name, RowNo, "id", "the version table's one row must have id 1");
        }
        // Documents are read once all rows have passed the cheaper checks. Their ids are noted
        // afterwards for the stages that name them.
        if (IsDocuments) {
            if (!CheckDocuments(Name, L.FieldData[FileAt])) return false;
            hasDocuments_ = true;
            for (const std::string& Id : L.FieldData[IdAt]) fileDocuments_.insert(*BoundInteger(Id));
        }
        hasLevels_ = hasLevels_ || IsLevel;
        hasStages_ = hasStages_ || IsStage;
        // Out is moved as the last step, since L, Seen and Keywords all refer to its content.
        out_.Tables.push_back(std::move(Out));
        return true;
    }

    // The problem of one stage document, empty when the game can build it; Stopped when the stop flag
    // ended its reading. Runs on any thread.
    std::string DocumentProblem(const std::string& Text, bool& Stopped) const {
        if (Text == "0") return {};  // the stored form of the empty stage
        if (Text.size() > MasterTables::MAX_DOCUMENT_BYTES)
            return "the stage document has " + std::to_string(Text.size()) + " bytes, more than " +
                   std::to_string(MasterTables::MAX_DOCUMENT_BYTES);
        lf::JsonReader::Limits Limits = MasterFileCheck::DocumentLimits();
        Limits.Stop = with_.Stop;
        lf::io::Result<Json> Document = lf::JsonReader::Parse(Text, Limits);
        if (!Document) {
            // A stopped read comes back as an error like any other. The text returned with it does
            // not describe a fault in the document, so the caller must look at Stopped before
            // using it.
            if (Document.Error() == lf::JsonReader::kStopped) Stopped = true;
            return "the stage document cannot be read: " + Document.Error();
        }
        const std::string Problem = StageDocumentCheck::FirstError(Document.Value());
        return Problem.empty() ? Problem : "the stage document is not one the game can build: " + Problem;
    }

    // Every document of the file; the first one with a problem fails the file. A file of many documents
    // is shared out over a few threads (each document is read on its own), as reading them is most of
    // the work of checking a stage file.
    bool CheckDocuments(const std::string& Table, const std::vector<std::string>& Texts) {
        const std::size_t Count = Texts.size();
        // hardware_concurrency may return 0 when the number is not known, hence the lower bound of
        // 1. At most 4 threads share the work.
        std::size_t Threads = std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
        // Below 64 documents the calling thread does all the work and no helper is started.
        if (Count < 64) Threads = 1;
        struct Found {
            std::size_t Row = SIZE_MAX;
            std::string Problem;
            bool Stopped = false;
        };
        // Each part writes to its own entry and the vector keeps its size while the threads run,
        // so no lock is needed.
        std::vector<Found> Results(Threads);
        auto Work = [&](std::size_t Part) {
            // The end of one part is the start of the next, so no row is skipped or read twice.
            // With 100 documents and 3 threads the parts are rows 0 to 32, 33 to 65 and 66 to 99.
            const std::size_t From = Count * Part / Threads, To = Count * (Part + 1) / Threads;
            for (std::size_t R = From; R < To; ++R) {
                std::string Problem = DocumentProblem(Texts[R], Results[Part].Stopped);
                if (Results[Part].Stopped) return;
                if (!Problem.empty()) {
                    // A part ends at its first bad row, as later ones could not be the first of
                    // the file. The other parts carry on, since an earlier part may still find a
                    // lower row.
                    Results[Part].Row = R;
                    Results[Part].Problem = std::move(Problem);
                    return;
                }
            }
        };
        std::vector<std::thread> Helpers;
        for (std::size_t Part = 1; Part < Threads; ++Part) Helpers.emplace_back(Work, Part);
        // The calling thread takes part 0 itself. All helpers are joined before Results is read or
        // the outcome is written, so out_ is touched by this thread alone.
        Work(0);
        for (std::thread& T : Helpers) T.join();
        // Stops are looked for before problems: a stopped part may have left rows unread, so a
        // problem found in a later part need not be the first.
        for (const Found& F : Results) {
            if (F.Stopped) {
                out_.Stopped = true;
                return false;
            }
        }
        // The parts are in row order: the first part with a problem holds the first bad row.
        for (const Found& F : Results)
            if (F.Row != SIZE_MAX) return Fail(Table, static_cast<int>(F.Row + 1), "file", F.Problem);
        return true;
    }

    // A level number together with the data row it came from, for the message if the reference
    // fails.
    struct Numbered {
        int Row;
        std::int64_t Value;
    };

    // Runs once all tables are taken. It uses the file's own rows where the file holds the table
    // and the stored ones otherwise, and reports the first reference that leads nowhere.
    bool CheckReferences() {
        // The levels stages belong to: this file's, else the stored ones.
        std::unordered_set<std::int64_t> Levels;
        // A stored table that does not exist differs from one without rows. With no level table at
        // all, stages fail but stage colours pass; with an empty one, both fail.
        const bool KnowLevels = hasLevels_ || with_.Stored.Levels.has_value();
        if (hasLevels_) {
            for (const Numbered& L : fileLevels_) Levels.insert(L.Value);
        } else if (with_.Stored.Levels) {
            Levels.insert(with_.Stored.Levels->begin(), with_.Stored.Levels->end());
        }
        for (const StageRow& S : fileStages_) {
            if (!KnowLevels) return Fail("stage", S.Row, "level", "there is no level table for the stages to belong to");
            if (!Levels.count(S.Level))
                return Fail("stage", S.Row, "level", "level " + std::to_string(S.Level) + " is not in the level table");
        }
        for (const Numbered& C : fileColourLevels_) {
            if (KnowLevels && !Levels.count(C.Value))
                return Fail("stage_color", C.Row, "level",
                            "level " + std::to_string(C.Value) + " is not in the level table");
        }
        // New levels must still hold the stored stages when the stages are not replaced with them.
        if (hasLevels_ && !hasStages_ && with_.Stored.Stages) {
            for (const StoredMaster::Stage& S : *with_.Stored.Stages)
                if (!Levels.count(S.Level))
                    return Fail("level", 0, "level",
                                "the stored stage " + std::to_string(S.StageId) + " belongs to level " +
                                    std::to_string(S.Level) + ", which this file's level table does not hold");
        }
        // Documents: a stage names one of this file's, or, for a file of documents alone, every stored
        // stage must find its document in it.
        if (hasStages_ && hasDocuments_) {
            for (const StageRow& S : fileStages_)
                if (!fileDocuments_.count(S.JsonId))
                    return Fail("stage", S.Row, "json_id",
                                "stage document " + std::to_string(S.JsonId) + " is not in the file");
        } else if (hasDocuments_ && with_.Stored.Stages) {
            for (const StoredMaster::Stage& S : *with_.Stored.Stages)
                if (!fileDocuments_.count(S.JsonId))
                    return Fail("stage_json", 0, "id",
                                "the stored stage " + std::to_string(S.StageId) + " of level " +
                                    std::to_string(S.Level) + " uses stage document " + std::to_string(S.JsonId) +
                                    ", which this file does not hold");
        }
        return true;
    }

    DownloadTypes file_;
    const MasterFileCheck::Context& with_;
    MasterFileCheck::Outcome& out_;
    // The has flags say that the file replaces the table, not that the table has rows.
    bool versionListed_ = false, hasLevels_ = false, hasStages_ = false, hasDocuments_ = false;
    std::vector<Numbered> fileLevels_, fileColourLevels_;
    std::vector<StageRow> fileStages_;
    std::unordered_set<std::int64_t> fileDocuments_;
};

}  // namespace

std::optional<std::int64_t> MasterFileCheck::BoundInteger(std::string_view Text) {
    return ParseBoundInteger(Text);
}

std::optional<double> MasterFileCheck::BoundNumber(std::string_view Text) {
    return ParseBoundNumber(Text);
}

// Parts that are empty or zero are left out, so a problem of the file as a whole reads "stage
// file: " and the message. An empty File gives "master file".
std::string MasterFileProblem::Text() const {
    std::string T = (File.empty() ? std::string("master") : File) + " file";
    if (!Table.empty()) T += ", table " + Table;
    if (Row > 0) T += ", row " + std::to_string(Row);
    if (!Member.empty()) T += ", member \"" + Member + "\"";
    return T + ": " + Message;
}

// The texts are moved out of GameMaster while the check runs, so the caller must treat it as used
// up even when the check fails.
MasterFileCheck::Outcome MasterFileCheck::Check(DownloadTypes File, lf::Json&& GameMaster, const Context& With) {
    Outcome Out;
    Checker Run(File, With, Out);
    Out.Ok = Run.Run(GameMaster) && !Out.Stopped;
    // Tables taken before the failure are dropped, so a caller cannot store half a file. Warnings
    // and the two counters stay.
    if (!Out.Ok) Out.Tables.clear();
    return Out;
}

lf::JsonReader::Limits MasterFileCheck::FileLimits(bool (*Stop)()) {
    lf::JsonReader::Limits L;
    L.MaxDepth = 16;  // {"gameMaster": {table: [header, row, ...]}} nests four deep
    L.MaxMembers = MasterTables::MAX_MEMBERS_PER_OBJECT;
    // The two header elements come on top of the rows, so a table with exactly the greatest number
    // of rows can still be read.
    L.MaxElements = MasterTables::MAX_ROWS_PER_TABLE + 2;
    L.Stop = Stop;
    return L;
}

// No stop function is set here; DocumentProblem adds the one from the context before it parses.
lf::JsonReader::Limits MasterFileCheck::DocumentLimits() {
    lf::JsonReader::Limits L;
    L.MaxDepth = 16;  // a document nests five deep
    L.MaxMembers = MasterTables::MAX_MEMBERS_PER_OBJECT;
    L.MaxElements = MasterTables::MAX_ENTRIES_PER_LIST;
    return L;
}

std::optional<std::string> MasterFileCheck::ValueText(const lf::Json& Value) {
    switch (Value.type()) {
        case Json::value_t::string:
            return Value.get_ref<const std::string&>();
        case Json::value_t::boolean:
            return std::string(Value.get<bool>() ? "True" : "False");
        case Json::value_t::number_integer:
            return std::to_string(Value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            // Values above the signed 64-bit range are still written out in full. BoundInteger
            // then refuses them, while a Float column can take them.
            return std::to_string(Value.get<std::uint64_t>());
        case Json::value_t::number_float: {
            // Without a precision, to_chars writes the shortest digits that read back as the same
            // double: 2.0 becomes "2" and passes an Int column, 2.5 becomes "2.5" and does not.
            // Fixed notation can be long, over 300 characters for the largest and smallest
            // doubles, which the buffer has room for.
            char Buffer[400];
            auto Written =
                std::to_chars(Buffer, Buffer + sizeof Buffer, Value.get<double>(), std::chars_format::fixed);
            if (Written.ec != std::errc()) return std::nullopt;
            return std::string(Buffer, Written.ptr);
        }
        default:
            return std::nullopt;
    }
}

std::string MasterFileCheck::Shown(std::string_view Text) {
    std::string Out;
    // The limit counts bytes, not characters, and the dots come on top, so a result has at most 83
    // bytes.
    const std::size_t Keep = std::min<std::size_t>(Text.size(), 80);
    Out.reserve(Keep + 3);
    for (std::size_t I = 0; I < Keep; ++I) {
        // As an unsigned value, a UTF-8 byte is 0x80 or more and passes unchanged; as a negative
        // char it would look like a control character.
        const auto C = static_cast<unsigned char>(Text[I]);
        Out.push_back(C < 0x20 || C == 0x7F ? '?' : static_cast<char>(C));
    }
    if (Text.size() > Keep) {
        // Do not cut a UTF-8 sequence in half.
        while (!Out.empty() && (static_cast<unsigned char>(Out.back()) & 0xC0) == 0x80) Out.pop_back();
        // Takes off the lead byte whose followers the loop above removed. A multi-byte character
        // at the cut is dropped even if it was complete: one that fills bytes 79 and 80 leaves 78
        // bytes and the dots.
        if (!Out.empty() && static_cast<unsigned char>(Out.back()) >= 0xC0) Out.pop_back();
        Out += "...";
    }
    return Out;
}
