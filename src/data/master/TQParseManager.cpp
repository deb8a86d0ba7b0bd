/*
 * Turns a downloaded archive into database tables. GetUnzipData extracts the first zip entry and
 * unscrambles it, ReadGameMaster takes the "gameMaster" object out of the resulting JSON, and
 * ParseDataNow walks its tables: CreateTableLists converts one table to texts and StoreTable
 * writes it. Layout errors travel as MasterFileError up to that walk, which records them in the
 * ParseOutcome and goes on with the next table. A table's lists are complete before its database
 * table is touched, so malformed content does not cost the stored rows.
 */
#include "data/master/TQParseManager.h"

#include <charconv>

#include "data/dao/BaseDAO.h"
#include "data/dao/SqlNames.h"
#include "data/master/TQTimeUtil.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/io/Zip.h"
#include "util/TQAdvancedDebugLog.h"

namespace {

using Json = TQParseManager::Json;

constexpr char32_t kReplacement = 0xFFFD;

void LogParseProblem(const std::string& Message) {
    TQParseManager::LogProblem(Message);
}

// Cp must be a Unicode scalar value; surrogates are not checked for here, and Unscramble passes
// none. U+20AC takes the three-byte branch: 0xE0 | 0x02, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82
// AC.
void AppendUtf8(std::string& Out, char32_t Cp) {
    if (Cp < 0x80) {
        Out.push_back(static_cast<char>(Cp));
    } else if (Cp < 0x800) {
        Out.push_back(static_cast<char>(0xC0 | (Cp >> 6)));
        Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
    } else if (Cp < 0x10000) {
        Out.push_back(static_cast<char>(0xE0 | (Cp >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
    } else {
        Out.push_back(static_cast<char>(0xF0 | (Cp >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((Cp >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at Text[I]; advances I past it. An ill-formed sequence yields U+FFFD for
// its maximal valid prefix (at least one byte), as the usual UTF-8 decoders do.
char32_t DecodeOne(std::string_view Text, std::size_t& I) {
    const auto b0 = static_cast<unsigned char>(Text[I]);
    if (b0 < 0x80) {
        ++I;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        // The narrowed second byte keeps out overlong forms (after E0 and F0), the surrogates
        // U+D800 to U+DFFF (after ED) and values above U+10FFFF (after F4). Unscramble relies on
        // getting no surrogate from here.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++I;
        return kReplacement;
    }
    ++I;
    for (int k = 1; k < length; ++k) {
        if (I >= Text.size()) return kReplacement;
        const auto b = static_cast<unsigned char>(Text[I]);
        const unsigned char min = k == 1 ? lo : 0x80;
        const unsigned char max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) return kReplacement;  // the offending byte starts the next sequence
        // Each following byte adds six bits: for E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++I;
    }
    return cp;
}

const Json& TableArray(const std::string& TableName, const Json& GameMaster) {
    if (!GameMaster.is_object()) throw MasterFileError("\"gameMaster\" is not an object");
    auto it = GameMaster.find(TableName);
    if (it == GameMaster.end()) throw MasterFileError("table " + TableName + " is not listed");
    if (!it->is_array()) throw MasterFileError("table " + TableName + " is not an array");
    return *it;
}

// Serves both header elements: Element 0 for names, 1 for definitions, with What as the wording
// for errors. The member keys are used for the error text alone; the values are the result, in
// document order because Json is an ordered type.
std::vector<std::string> HeaderTexts(const std::string& TableName, const Json& GameMaster,
                                     std::size_t Element, const char* What) {
    const Json& table = TableArray(TableName, GameMaster);
    if (table.size() <= Element) throw MasterFileError("table " + TableName + " has no " + What + " element");
    const Json& header = table[Element];
    if (!header.is_object())
        throw MasterFileError("table " + TableName + ": " + What + " element is not an object");
    std::vector<std::string> texts;
    texts.reserve(header.size());
    for (const auto& item : header.items()) {
        try {
            texts.push_back(TQParseManager::ValueText(item.value()));
        } catch (const MasterFileError& e) {
            throw MasterFileError("table " + TableName + ": " + What + " \"" + item.key() +
                                  "\": " + e.what());
        }
    }
    return texts;
}

}  // namespace

// XOR with the mask is its own inverse, so Scramble can call this same function: 'a' (0x61)
// becomes '=' (0x3D) and back. The mask leaves a character's UTF-8 length unchanged, so
// well-formed input keeps its byte count; a single ill-formed byte grows to three.
std::string TQParseManager::Unscramble(std::string_view Text) {
    std::string out;
    out.reserve(Text.size() + 16);
    std::size_t i = 0;
    while (i < Text.size()) {
        // The common case: a run of one-byte code units, which stay one byte each (the mask is below 0x80).
        std::size_t run = i;
        while (run < Text.size() && static_cast<unsigned char>(Text[run]) < 0x80) ++run;
        if (run > i) {
            const std::size_t at = out.size();
            out.resize(at + (run - i));
            char* dst = out.data() + at;
            for (std::size_t k = i; k < run; ++k) *dst++ = static_cast<char>(Text[k] ^ SCRAMBLE_MASK);
            i = run;
            // DecodeOne reads without a bounds check, so a text that ends with this run must stop
            // here.
            if (i >= Text.size()) break;
        }
        const char32_t cp = DecodeOne(Text, i);
        if (cp < 0x10000) {
            // The mask touches only the low 8 bits, so a code unit outside the surrogate range stays
            // outside it.
            AppendUtf8(out, cp ^ SCRAMBLE_MASK);
        } else {
            // A character above U+FFFF is split into its UTF-16 surrogate pair so that each half
            // gets the mask. Each half carries 10 payload bits and the mask stays within the low
            // 8, so both remain in their ranges. U+1F600 is D83D DE00, masked D861 DE5C, joined
            // again as U+2865C.
            const char32_t v = cp - 0x10000;
            const char32_t high = (0xD800 + (v >> 10)) ^ SCRAMBLE_MASK;
            const char32_t low = (0xDC00 + (v & 0x3FF)) ^ SCRAMBLE_MASK;
            AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
        }
    }
    return out;
}

std::string TQParseManager::GetUnzipData(const std::vector<std::uint8_t>& Response) {
    return GetUnzipData(std::string_view(reinterpret_cast<const char*>(Response.data()), Response.size()));
}

// An archive that cannot be read, has no entry or cannot be extracted gives an empty text, which
// ReadGameMaster then rejects with its own error.
std::string TQParseManager::GetUnzipData(std::string_view Response) {
    const lf::io::ByteView archive = lf::io::AsBytes(Response);
    // The last download is kept for inspection; failing to keep it does not stop the parse.
    const auto cacheDir = lf::io::Paths::CacheDir();
    if (lf::io::Paths::EnsureDir(cacheDir)) {
        if (auto saved = lf::io::Files::WriteAtomic(cacheDir / "data.zip", archive); !saved)
            LogParseProblem("cannot keep data.zip: " + saved.Error());
    }
    auto entries = lf::io::Zip::ListEntries(archive);
    if (!entries) {
        LogParseProblem("the master file is not a readable zip archive: " + entries.Error());
        return {};
    }
    if (entries.Value().empty()) return {};
    auto entry = lf::io::Zip::ExtractEntry(archive, std::size_t{0});
    if (!entry) {
        LogParseProblem("the master file's first entry cannot be extracted: " + entry.Error());
        return {};
    }
    const auto& bytes = entry.Value();
    return Unscramble(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TQParseManager::Json TQParseManager::ReadGameMaster(std::string_view JsonText) {
    if (JsonText.empty()) throw MasterFileError("the master file is empty or has no entry");
    // With exceptions off, a syntax error comes back as a discarded value, so that has to be
    // tested before the document is used.
    Json document = Json::parse(JsonText.begin(), JsonText.end(), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) throw MasterFileError("the master file is not valid JSON");
    if (!document.is_object()) throw MasterFileError("the master file is not a JSON object");
    auto it = document.find("gameMaster");
    if (it == document.end()) throw MasterFileError("the master file has no \"gameMaster\"");
    if (!it->is_object()) throw MasterFileError("\"gameMaster\" is not an object");
    return std::move(*it);
}

std::string TQParseManager::ValueText(const Json& Value) {
    switch (Value.type()) {
        case Json::value_t::string:
            return Value.get_ref<const std::string&>();
        case Json::value_t::boolean:
            return Value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer:
            return std::to_string(Value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(Value.get<std::uint64_t>());
        case Json::value_t::number_float: {
            // Fixed notation never switches to an exponent, so 1e300 takes 301 digits and tiny
            // values take even more; 400 leaves room for them. With no precision given, 0.5 is
            // written "0.5" and 2.0 is written "2".
            char buffer[400];
            auto result =
                std::to_chars(buffer, buffer + sizeof buffer, Value.get<double>(), std::chars_format::fixed);
            if (result.ec != std::errc()) throw MasterFileError("a number cannot be written as text");
            return std::string(buffer, result.ptr);
        }
        case Json::value_t::null:
            throw MasterFileError("a value is null (an absent value must be the text \"null\")");
        default:
            throw MasterFileError("a value is not a string, number or boolean");
    }
}

bool TQParseManager::IsEmptyTable(const std::string& TableName, const Json& GameMaster) {
    return TableArray(TableName, GameMaster).empty();
}

std::vector<std::string> TQParseManager::CreateColumnNameList(const std::string& TableName,
                                                              const Json& GameMaster) {
    return HeaderTexts(TableName, GameMaster, 0, "column name");
}

std::vector<std::string> TQParseManager::CreateColumnAttributeList(const std::string& TableName,
                                                                   const Json& GameMaster) {
    return HeaderTexts(TableName, GameMaster, 1, "column definition");
}

// Turns rows into columns: under a two-column header, the rows {1, "a"} and {2, "b"} give
// fields[0] = {"1", "2"} and fields[1] = {"a", "b"}.
TQParseManager::FieldDataList TQParseManager::CreateFieldDataList(const std::string& TableName,
                                                                  const Json& GameMaster) {
    const Json& table = TableArray(TableName, GameMaster);
    if (table.empty() || !table[0].is_object())
        throw MasterFileError("table " + TableName + " has no column name element");
    const std::size_t columns = table[0].size();
    FieldDataList fields(columns);
    // No rows: one empty list per column is returned, which UpdateTableData takes as a table to
    // create but not fill.
    if (table.size() <= 2) return fields;
    const std::size_t rows = table.size() - 2;
    for (auto& column : fields) column.reserve(rows);
    // Elements 0 and 1 are the header, so element 2 is reported as row 1, hence r - 1 in the
    // messages.
    for (std::size_t r = 2; r < table.size(); ++r) {
        const Json& row = table[r];
        if (!row.is_object())
            throw MasterFileError("table " + TableName + ": row " + std::to_string(r - 1) +
                                  " is not an object");
        // Checked before the values are read: it keeps k below columns in the loop and gives all
        // column lists the same length.
        if (row.size() != columns)
            throw MasterFileError("table " + TableName + ": row " + std::to_string(r - 1) + " has " +
                                  std::to_string(row.size()) + " values, the header names " +
                                  std::to_string(columns) + " columns");
        std::size_t k = 0;
        for (const auto& item : row.items()) {
            try {
                fields[k].push_back(ValueText(item.value()));
            } catch (const MasterFileError& e) {
                throw MasterFileError("table " + TableName + ": row " + std::to_string(r - 1) + ", column " +
                                      std::to_string(k + 1) + ": " + e.what());
            }
            ++k;
        }
    }
    return fields;
}

TQParseManager::TableLists TQParseManager::CreateTableLists(const std::string& TableName,
                                                            const Json& GameMaster) {
    TableLists lists;
    lists.ColumnNames = CreateColumnNameList(TableName, GameMaster);
    lists.ColumnAttributes = CreateColumnAttributeList(TableName, GameMaster);
    // Names and definitions belong together by index, so their counts must agree. Testing this
    // first means no row is converted for a mismatched header.
    if (lists.ColumnAttributes.size() != lists.ColumnNames.size())
        throw MasterFileError("table " + TableName + " names " + std::to_string(lists.ColumnNames.size()) +
                              " columns but defines " + std::to_string(lists.ColumnAttributes.size()));
    lists.FieldData = CreateFieldDataList(TableName, GameMaster);
    return lists;
}

void TQParseManager::LogProblem(const std::string& Message) {
    TQAdvancedDebugLog::LogWarning("[master] " + Message);
}

bool TQParseManager::IsStorableTable(const std::string& TableName, const TableLists& Lists) {
    std::string reason;
    // Definitions are passed before names, as in CreateTable and InsertData. Both lists have the
    // same type, so swapping them would still compile.
    if (SqlNames::IsValidTableHeader(TableName, Lists.ColumnAttributes, Lists.ColumnNames, &reason))
        return true;
    LogParseProblem("table \"" + TableName + "\" is skipped: " + reason);
    return false;
}

bool TQParseManager::UpdateTableData(BaseDAO& Dao, const std::vector<std::string>& ColumnAttributeList,
                                     const std::vector<std::string>& ColumnNameList,
                                     const FieldDataList& FieldData) {
    // Not one transaction: after a failed insert the table exists and is empty until the next good file.
    Dao.DropTable();
    if (Dao.CreateTable(ColumnAttributeList, ColumnNameList) != 0) return false;
    // The first column speaks for all, since CreateFieldDataList gives them equal lengths. Having
    // nothing to insert is a success.
    if (FieldData.empty() || FieldData.front().empty()) return true;
    return Dao.InsertData(ColumnAttributeList, ColumnNameList, FieldData) == 0;
}

// Writes one table whose lists have been built; records the result in Outcome.
void TQParseManager::StoreTable(const std::string& TableName, const TableLists& Lists,
                                const std::function<BaseDAO&(const std::string&)>& GetDao,
                                ParseOutcome& Outcome) {
    // Comes before anything touches the database, so a refused table keeps its stored rows; it
    // counts as skipped and does not make the file fail.
    if (!IsStorableTable(TableName, Lists)) {
        ++Outcome.TablesSkipped;
        return;
    }
    if (!GetDao) {
        ++Outcome.TablesFailed;
        if (Outcome.FirstError.empty()) Outcome.FirstError = "no database access object for " + TableName;
        return;
    }
    BaseDAO& dao = GetDao(TableName);
    if (UpdateTableData(dao, Lists.ColumnAttributes, Lists.ColumnNames, Lists.FieldData)) {
        ++Outcome.TablesWritten;
    } else {
        ++Outcome.TablesFailed;
        if (Outcome.FirstError.empty()) Outcome.FirstError = "table " + TableName + " could not be written";
        LogProblem("table \"" + TableName + "\" could not be written");
    }
}

// Used when building the lists threw, which is before the drop in UpdateTableData, so the database
// still holds the former table.
void TQParseManager::RecordMalformed(const std::string& TableName, const std::string& Error,
                                     ParseOutcome& Outcome) {
    ++Outcome.TablesFailed;
    if (Outcome.FirstError.empty()) Outcome.FirstError = Error;
    LogProblem("table \"" + TableName + "\" is left as it is: " + Error);
}

TQParseManager::ParseOutcome TQParseManager::ParseDataNow(
    std::string_view JsonText, const std::function<BaseDAO&(const std::string&)>& GetDao) {
    ParseOutcome outcome;
    Json gameMaster;
    try {
        gameMaster = ReadGameMaster(JsonText);
    } catch (const MasterFileError& e) {
        // Without a "gameMaster" object there is nothing to walk: Succeeded stays false and the
        // table counts stay 0.
        outcome.FirstError = e.what();
        LogParseProblem(e.what());
        return outcome;
    }
    for (const auto& item : gameMaster.items()) {
        const std::string& name = item.key();
        // An empty array has no header, so CreateTableLists would throw; testing for it first
        // makes it a skip that leaves the stored table alone. A value that is not an array goes on
        // and is recorded as malformed.
        if (item.value().is_array() && item.value().empty()) {
            ++outcome.TablesSkipped;
            continue;
        }
        TableLists lists;
        // The catch takes std::exception, which is wider than MasterFileError, so an error from
        // the JSON library also costs one table and not the walk.
        try {
            lists = CreateTableLists(name, gameMaster);
        } catch (const std::exception& e) {
            RecordMalformed(name, e.what(), outcome);
            continue;
        }
        StoreTable(name, lists, GetDao, outcome);
    }
    // Skipped tables do not count against the file: 3 written, 1 skipped and 0 failed succeeds,
    // while 3 written and 1 failed does not.
    outcome.Succeeded = outcome.TablesFailed == 0;
    return outcome;
}

bool TQParseManager::ParseServerTimeData(std::string_view Reply, const std::function<void(bool)>& Callback) {
    return TQTimeUtil::ApplyServerTimeReply(Reply, Callback);
}
