/*
 * Turns a downloaded master file into database tables: the signature is verified when a public key
 * is given, the archive's first entry is extracted and unscrambled, the JSON is parsed and
 * checked, and the tables are written in one transaction. ReadMasterFile and ReadMasterText do the
 * reading and answer with an Outcome; Finish logs it, passes its tables to StoreTables and fills
 * the ParseOutcome. Problems met while parsing the document travel as MasterFileError and become
 * refused outcomes in ReadMasterText. The stop flag is shared by the whole process and stays set
 * until ResetStop.
 */
#include "data/master/TQParseManager.h"

#include <charconv>

#include "data/dao/BaseDAO.h"
#include "data/master/MasterErrorLog.h"
#include "data/master/MasterTables.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/Termination.h"
#include "platform/io/Crypto.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/io/Signature.h"
#include "platform/io/Zip.h"
#include "util/TQAdvancedDebugLog.h"

namespace {

using Json = TQParseManager::Json;

// Atomic, so one thread may set it while another polls it through ShouldStop.
std::atomic<bool> gStop{false};

constexpr char32_t kReplacement = 0xFFFD;

void LogParseProblem(const std::string& Message) {
    TQParseManager::LogProblem(Message);
}

// Cp is not checked here: the caller must not pass a surrogate or a value above U+10FFFF. Example:
// U+20AC takes the three-byte branch and gives E2 82 AC.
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
    // C0, C1 and F5 to FF cannot begin a well-formed sequence; they reach the last branch together
    // with stray continuation bytes and use up one byte each.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would encode a surrogate.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        // After F0 a second byte below 90 would be an overlong form, and after F4 one above 8F
        // would pass U+10FFFF.
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++I;
        return kReplacement;
    }
    ++I;
    for (int k = 1; k < length; ++k) {
        // The text ends inside a sequence: the bytes consumed so far become one replacement
        // character.
        if (I >= Text.size()) return kReplacement;
        const auto b = static_cast<unsigned char>(Text[I]);
        const unsigned char min = k == 1 ? lo : 0x80;
        const unsigned char max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) return kReplacement;  // the offending byte starts the next sequence
        // Each continuation byte adds six bits: for E3 81 82, cp goes from 3 to C1 to 3042
        // (hexadecimal).
        cp = (cp << 6) | (b & 0x3F);
        ++I;
    }
    return cp;
}

// Finds the table's array or throws a message that names the table. The result refers into
// GameMaster, which must outlive it.
const Json& TableArray(const std::string& TableName, const Json& GameMaster) {
    if (!GameMaster.is_object()) throw MasterFileError("\"gameMaster\" is not an object");
    auto it = GameMaster.find(TableName);
    if (it == GameMaster.end()) throw MasterFileError("table " + TableName + " is not listed");
    if (!it->is_array()) throw MasterFileError("table " + TableName + " is not an array");
    return *it;
}

// Collects the values of one header object (element 0 holds the names, element 1 the definitions)
// in iteration order. The member keys serve only in error messages; names, definitions and row
// values are matched by position.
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
        // ValueText does not know where its value stands, so the error is thrown again with the
        // table and the member's key in front.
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

// Applies the mask as if the text were UTF-16, one code unit at a time, while reading and writing
// UTF-8. Well-formed input keeps its length, because the mask leaves every code point in its UTF-8
// length class.
std::string TQParseManager::Unscramble(std::string_view Text) {
    std::string out;
    // Only a hint: an ill-formed byte turns into a three-byte character, so the output can outgrow
    // this and the string then enlarges itself.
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
            // DecodeOne reads Text[I] without a bounds check, so it must not be called once the
            // run has reached the end.
            if (i >= Text.size()) break;
        }
        const char32_t cp = DecodeOne(Text, i);
        if (cp < 0x10000) {
            // The mask touches only the low 8 bits, so a code unit outside the surrogate range stays
            // outside it.
            AppendUtf8(out, cp ^ SCRAMBLE_MASK);
        } else {
            // Above U+FFFF both surrogates are masked separately and joined again. U+1F600 has v =
            // F600, which gives the halves D83D and DE00 before masking. A mask below 0x80 keeps
            // each half in its own range of 1024 values, so the joined result stays a valid code
            // point above U+FFFF.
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

// A failure is logged and answered with an empty text, which ReadGameMaster refuses, so it cannot
// pass for a document.
std::string TQParseManager::GetUnzipData(std::string_view Response) {
    lf::io::Result<std::string> Text = UnpackMasterFile(lf::io::AsBytes(Response));
    if (!Text) {
        LogParseProblem(Text.Error());
        return {};
    }
    return std::move(Text).Value();
}

lf::io::Result<std::string> TQParseManager::UnpackMasterFile(lf::io::ByteView Archive) {
    using R = lf::io::Result<std::string>;
    // Tested first, so that an oversized download is neither written to the cache folder nor
    // searched for entries.
    if (Archive.size() > MasterTables::MAX_ARCHIVE_BYTES)
        return R::Fail("the master file has " + std::to_string(Archive.size()) + " bytes, more than " +
                       std::to_string(MasterTables::MAX_ARCHIVE_BYTES));
    // The last download is kept for inspection; failing to keep it does not stop the parse.
    const auto CacheDir = lf::io::Paths::CacheDir();
    // Done before the archive is examined, so a download that turns out to be unreadable is kept
    // as well.
    if (lf::io::Paths::EnsureDir(CacheDir)) {
        // A cache file: not flushed to the disk (that would cost more than the rest of a small file).
        if (auto Saved = lf::io::Files::WriteAtomicUnflushed(CacheDir / "data.zip", Archive); !Saved)
            LogParseProblem("cannot keep data.zip: " + Saved.Error());
    }
    auto Entries = lf::io::Zip::ListEntries(Archive);
    if (!Entries) return R::Fail("the master file is not a readable zip archive: " + Entries.Error());
    if (Entries.Value().empty()) return R::Fail("the master file is empty or has no entry");
    // Only the first entry is used; further entries are ignored. The limit passed here applies to
    // the extracted text, separately from the archive limit above.
    auto Entry = lf::io::Zip::ExtractEntry(Archive, std::size_t{0}, MasterTables::MAX_DOCUMENT_TEXT_BYTES);
    if (!Entry) return R::Fail("the master file's first entry cannot be extracted: " + Entry.Error());
    const auto& Bytes = Entry.Value();
    if (Bytes.empty()) return R::Fail("the master file is empty or has no entry");
    return R::Ok(Unscramble(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size())));
}

TQParseManager::Json TQParseManager::ReadGameMaster(std::string_view JsonText, bool (*Stop)()) {
    if (JsonText.empty()) throw MasterFileError("the master file is empty or has no entry");
    lf::io::Result<Json> Document = lf::JsonReader::Parse(JsonText, MasterFileCheck::FileLimits(Stop));
    if (!Document) {
        // The stop text must pass through unchanged: ReadMasterText compares it for equality, and
        // with the prefix of the next line a stop would be taken for a damaged file.
        if (Document.Error() == lf::JsonReader::kStopped) throw MasterFileError(std::string(lf::JsonReader::kStopped));
        throw MasterFileError("the master file cannot be read: " + Document.Error());
    }
    Json& Root = Document.Value();
    if (!Root.is_object()) throw MasterFileError("the master file is not a JSON object");
    auto It = Root.find("gameMaster");
    if (It == Root.end()) throw MasterFileError("the master file has no \"gameMaster\"");
    if (!It->is_object()) throw MasterFileError("\"gameMaster\" is not an object");
    // Moves the subtree out of the local document, so the tables are not copied; the root's other
    // members are dropped.
    return std::move(*It);
}

std::string TQParseManager::ValueText(const Json& Value) {
    // Null gets a message of its own because the file has a different way to write an absent
    // value; objects and arrays fall to the general message below.
    if (Value.is_null()) throw MasterFileError("a value is null (an absent value must be the text \"null\")");
    std::optional<std::string> Text = MasterFileCheck::ValueText(Value);
    if (!Text) throw MasterFileError("a value is not a string, number or boolean");
    return std::move(*Text);
}

// True only for an array without elements. A table that has its header elements but no rows is not
// empty here.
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

// Turns the rows into lists by column, so a value is found at [column][row]. The data begins at
// element 2, after the names and the definitions, and messages count rows from 1: element 2 is
// reported as row 1.
TQParseManager::FieldDataList TQParseManager::CreateFieldDataList(const std::string& TableName,
                                                                  const Json& GameMaster) {
    const Json& table = TableArray(TableName, GameMaster);
    if (table.empty() || !table[0].is_object())
        throw MasterFileError("table " + TableName + " has no column name element");
    const std::size_t columns = table[0].size();
    FieldDataList fields(columns);
    // Without data rows each column still gets an empty list, which UpdateTableData takes as
    // nothing to insert.
    if (table.size() <= 2) return fields;
    const std::size_t rows = table.size() - 2;
    for (auto& column : fields) column.reserve(rows);
    for (std::size_t r = 2; r < table.size(); ++r) {
        const Json& row = table[r];
        if (!row.is_object())
            throw MasterFileError("table " + TableName + ": row " + std::to_string(r - 1) +
                                  " is not an object");
        // This keeps k inside fields and gives all columns the same length, which UpdateTableData
        // and IsStoredAlready rely on when they look at the first column alone.
        if (row.size() != columns)
            throw MasterFileError("table " + TableName + ": row " + std::to_string(r - 1) + " has " +
                                  std::to_string(row.size()) + " values, the header names " +
                                  std::to_string(columns) + " columns");
        std::size_t k = 0;
        for (const auto& item : row.items()) {
            try {
                // Values go to columns by their position in the row object; the row's keys are not
                // compared with the column names.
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
    // IsStoredAlready looks up a column's definition by the index of its name, so the two lists
    // must have equal length. Five names with four definitions refuse the table.
    if (lists.ColumnAttributes.size() != lists.ColumnNames.size())
        throw MasterFileError("table " + TableName + " names " + std::to_string(lists.ColumnNames.size()) +
                              " columns but defines " + std::to_string(lists.ColumnAttributes.size()));
    lists.FieldData = CreateFieldDataList(TableName, GameMaster);
    return lists;
}

void TQParseManager::LogProblem(const std::string& Message) {
    TQAdvancedDebugLog::LogWarning("[master] " + Message);
}

// Rebuilds the table from nothing: drop, create, insert. It opens no transaction itself;
// StoreTables calls it inside a batch so that a failure half-way can be undone.
bool TQParseManager::UpdateTableData(BaseDAO& Dao, const std::vector<std::string>& ColumnAttributeList,
                                     const std::vector<std::string>& ColumnNameList,
                                     const FieldDataList& FieldData) {
    Dao.DropTable();
    if (Dao.CreateTable(ColumnAttributeList, ColumnNameList) != 0) return false;
    // The first column speaks for all, as they have equal length. A table without rows has been
    // created by now, so this counts as success.
    if (FieldData.empty() || FieldData.front().empty()) return true;
    return Dao.InsertData(ColumnAttributeList, ColumnNameList, FieldData) == 0;
}

// ---- whole files ----------------------------------------------------------------------------------

namespace {

// Every row of a table, or none when the table does not exist. Asked first, so that a missing table is
// no failure of the access layer (inside a batch, a failure rolls the batch back).
std::optional<ResultTable> ReadIfPresent(BaseDAO& Dao) {
    // A database that cannot be opened gives the same answer as a missing table.
    if (Dao.SQLiteOpen() != 0) return std::nullopt;
    const bool Present = Dao.IsExistTable() == AbstructDAO::ExistTableState::EXIST_TABLE;
    // Closed before either exit; GetAllData is then called with no connection held here, as the
    // table loaders call it.
    Dao.SQLiteClose();
    if (!Present) return std::nullopt;
    return Dao.GetAllData();
}

// Sets only the file's name and the reason; the rest of the outcome keeps its defaults, so no
// table is handed on.
MasterFileCheck::Outcome Refused(DownloadTypes Type, std::string Message) {
    MasterFileCheck::Outcome Out;
    Out.Problem.File = std::string(MasterTables::FileName(Type));
    Out.Problem.Message = std::move(Message);
    return Out;
}

}  // namespace

MasterFileCheck::Outcome TQParseManager::ReadMasterText(DownloadTypes Type, std::string_view Text,
                                                        const MasterFileCheck::Context& With) {
    Json GameMaster;
    try {
        GameMaster = ReadGameMaster(Text, With.Stop);
    } catch (const MasterFileError& E) {
        // A requested stop arrives as an exception too, told apart by its exact text. It must not
        // become a Problem, or leaving the program would be reported as a damaged file.
        if (std::string_view(E.what()) == lf::JsonReader::kStopped) {
            MasterFileCheck::Outcome Out;
            Out.Stopped = true;
            return Out;
        }
        return Refused(Type, E.what());
    }
    // Only a document that parsed gets here; the check takes over the tree, and GameMaster must
    // not be used afterwards.
    return MasterFileCheck::Check(Type, std::move(GameMaster), With);
}

MasterFileCheck::Outcome TQParseManager::ReadMasterFile(const MasterFileInput& Input) {
    // The signature covers the file's exact bytes and is checked before anything is unpacked.
    if (!Input.PublicKeyHex.empty()) {
        // With a key present, each step must succeed: the key decodes, a signature was delivered,
        // and it matches the archive. Any failure refuses the file before it is unpacked or kept
        // as data.zip.
        lf::io::Result<lf::io::Bytes> Key = lf::io::Crypto::HexDecode(Input.PublicKeyHex);
        if (!Key) return Refused(Input.Type, "the key store's MasterFilePublicKey is not hexadecimal");
        if (!Input.Signature)
            return Refused(Input.Type, "the file has no signature (" +
                                           std::string(MasterTables::FileName(Input.Type)) + " .sig missing)");
        if (lf::io::Status Valid = lf::io::Signature::Verify(Key.Value(), Input.Archive, *Input.Signature); !Valid)
            return Refused(Input.Type, "the signature is not valid: " + Valid.Error());
    }
    lf::io::Result<std::string> Text = UnpackMasterFile(Input.Archive);
    if (!Text) return Refused(Input.Type, Text.Error());
    return ReadMasterText(Input.Type, Text.Value(), Input.Check);
}

// Collects the level numbers and stage keys the database holds now, for the check of a new file. A
// missing table leaves its list unset, while a table without rows gives an empty list, so the two
// cases stay distinct.
StoredMaster TQParseManager::ReadStoredMaster(const DaoProvider& GetDao) {
    StoredMaster Stored;
    if (!GetDao) return Stored;
    // A missing column and a value of another type both count as no integer.
    auto Int = [](const ResultRow& Row, const char* Column) -> std::optional<std::int64_t> {
        const ResultValue* V = Row.Find(Column);
        if (!V || !std::holds_alternative<std::int64_t>(*V)) return std::nullopt;
        return std::get<std::int64_t>(*V);
    };
    if (const std::optional<ResultTable> Levels = ReadIfPresent(GetDao("level"))) {
        Stored.Levels.emplace();
        // A level row without an integer is left out, whereas a stage row below is kept with 0 for
        // each column that has none.
        for (const ResultRow& Row : Levels->Rows)
            if (auto L = Int(Row, "level")) Stored.Levels->push_back(*L);
    }
    if (const std::optional<ResultTable> Stages = ReadIfPresent(GetDao("stage"))) {
        Stored.Stages.emplace();
        for (const ResultRow& Row : Stages->Rows) {
            StoredMaster::Stage S;
            S.Id = Int(Row, "id").value_or(0);
            S.Level = Int(Row, "level").value_or(0);
            S.StageId = Int(Row, "stage_id").value_or(0);
            S.JsonId = Int(Row, "json_id").value_or(0);
            Stored.Stages->push_back(S);
        }
    }
    return Stored;
}

// Compares the stored table with the file's, cell by cell; any doubt, such as a missing table or a
// value of another type, answers false, which merely means the table is written again.
bool TQParseManager::IsStoredAlready(const CheckedMasterTable& Table, const DaoProvider& GetDao) {
    const MasterTableLists& L = Table.Lists;
    std::size_t Bytes = 0;
    for (const auto& Column : L.FieldData)
        for (const std::string& Text : Column) Bytes += Text.size();
    // Above 65536 bytes of text the answer is false without a look at the database, so a large
    // table is always rewritten.
    if (Bytes > 64 * 1024 || !GetDao) return false;
    const std::optional<ResultTable> Present = ReadIfPresent(GetDao(Table.Name));
    if (!Present) return false;
    const ResultTable& Stored = *Present;
    // Names must match in order as well, because the cells below are compared by column index.
    if (Stored.Columns != L.ColumnNames) return false;
    const std::size_t Rows = L.FieldData.empty() ? 0 : L.FieldData.front().size();
    if (Stored.Rows.size() != Rows) return false;
    // Rows are compared in the order they are read back; the same rows in another order count as a
    // difference.
    for (std::size_t R = 0; R < Rows; ++R) {
        const auto& Values = Stored.Rows[R].Values();
        if (Values.size() != L.ColumnNames.size()) return false;
        for (std::size_t C = 0; C < Values.size(); ++C) {
            // Compared as the database holds what the insert would bind.
            const std::string& Text = L.FieldData[C][R];
            const std::string& Definition = L.ColumnAttributes[C];
            const ResultValue& Value = Values[C].second;
            // The definition decides which type the stored value must have: in an INTEGER column
            // the text "7" matches the integer 7, but not a stored real 7.0 or the text "7".
            if (Definition == "INTEGER PRIMARY KEY NOT NULL" || Definition == "INTEGER NOT NULL") {
                const auto* I = std::get_if<std::int64_t>(&Value);
                if (!I || MasterFileCheck::BoundInteger(Text) != *I) return false;
            } else if (Definition == "REAL NOT NULL") {
                const auto* D = std::get_if<double>(&Value);
                if (!D || MasterFileCheck::BoundNumber(Text) != *D) return false;
            } else {
                const auto* S = std::get_if<std::string>(&Value);
                if (!S || *S != Text) return false;
            }
        }
    }
    return true;
}

// Answers an empty text on success and otherwise the reason. Either all changed tables of the file
// are replaced or none is.
std::string TQParseManager::StoreTables(const std::vector<CheckedMasterTable>& All, const DaoProvider& GetDao) {
    if (All.empty()) return {};
    if (!GetDao) return "no database access object";
    // A small table that the database holds as the file has it is not written again: the version file
    // arrives at every start, mostly unchanged, and then the start writes (and syncs) nothing.
    std::vector<const CheckedMasterTable*> Tables;
    // These reads happen before the batch opens, so a read that fails here cannot roll back any
    // writes.
    for (const CheckedMasterTable& T : All)
        if (!IsStoredAlready(T, GetDao)) Tables.push_back(&T);
    if (Tables.empty()) return {};
    AbstructDAO::Batch Transaction(AbstructDAO::Batch::Kind::WholeOnly);
    std::string Failed;
    for (const CheckedMasterTable* Each : Tables) {
        const CheckedMasterTable& T = *Each;
        // The new rows go into a table of their own, which then takes the old one's place: pages the
        // old table used are only freed, never overwritten, so the transaction need not keep a copy of
        // them to roll back (writing over a dropped table's pages in the same transaction would).
        const std::string Fresh = T.Name + "__replacing";
        BaseDAO& New = GetDao(Fresh);
        New.DropTable();  // one left by an interrupted process has nothing in it that counts
        const bool Written = UpdateTableData(New, T.Lists.ColumnAttributes, T.Lists.ColumnNames, T.Lists.FieldData);
        // GetDao may hand out one shared object aimed at the name it was given, as
        // TQDataManager::GetBaseDAO does. New must therefore not be used after this call, and
        // Fresh is asked for again before the rename.
        BaseDAO& Old = GetDao(T.Name);
        if (Written) Old.DropTable();
        // Evaluated in this order so that a table whose rows failed is never renamed. BatchFailed
        // also catches a failed drop of the old table, whose result is not looked at.
        if (!Written || GetDao(Fresh).RenameTable(T.Name) != 0 || AbstructDAO::BatchFailed()) {
            Failed = "table " + T.Name + " could not be written";
            break;
        }
    }
    const int Committed = Transaction.Commit();
    // The failed table is named first, since that says more than the commit's own failure.
    if (!Failed.empty()) return Failed + "; nothing of the file was stored";
    if (Committed != 0) return "the file could not be stored (the transaction failed); nothing of it was stored";
    return {};
}

// Turns a read file into the parse result in one of four ways: stopped, refused, not stored, or
// succeeded. Only an accepted file reaches the database.
void TQParseManager::Finish(DownloadTypes Type, MasterFileCheck::Outcome&& Read, const DaoProvider& GetDao,
                            ParseOutcome& Outcome) {
    const std::string File(MasterTables::FileName(Type));
    // Logged before the next line moves the warnings away. They are reported for refused and
    // stopped files too.
    for (const std::string& W : Read.Warnings) MasterErrorLog::Warning("master data: " + File + " file: " + W);
    Outcome.Warnings = std::move(Read.Warnings);
    Outcome.TablesSkipped = Read.TablesLeft + Read.TablesIgnored;
    if (Read.Stopped) {
        Outcome.Stopped = true;
        return;
    }
    if (!Read.Ok) {
        // One stands for the whole file, which is accepted or refused as a unit, however many
        // tables are at fault.
        Outcome.TablesFailed = 1;
        Outcome.Problem = std::move(Read.Problem);
        if (Outcome.Problem.File.empty()) Outcome.Problem.File = File;
        Outcome.FirstError = Outcome.Problem.Text();
        MasterErrorLog::Error("master data: " + Outcome.FirstError + "; nothing of the file was stored");
        return;
    }
    const std::string Stored = StoreTables(Read.Tables, GetDao);
    if (!Stored.empty()) {
        Outcome.TablesFailed = 1;
        Outcome.Problem.File = File;
        Outcome.Problem.Message = Stored;
        Outcome.FirstError = Outcome.Problem.Text();
        MasterErrorLog::Error("master data: " + Outcome.FirstError);
        return;
    }
    // Counts every table of the accepted file, including those that StoreTables left alone because
    // the database already held them.
    Outcome.TablesWritten = static_cast<int>(Read.Tables.size());
    Outcome.Succeeded = true;
}

// Reads and stores an already unpacked document in one call, so no signature is involved on this
// path.
TQParseManager::ParseOutcome TQParseManager::ParseDataNow(
    std::string_view JsonText, const DaoProvider& GetDao, DownloadTypes Type) {
    MasterFileCheck::Context With;
    // Taken before Finish replaces any table, so the file is checked against what earlier files
    // left in the database.
    With.Stored = ReadStoredMaster(GetDao);
    ParseOutcome Outcome;
    Finish(Type, ReadMasterText(Type, JsonText, With), GetDao, Outcome);
    return Outcome;
}

void TQParseManager::RequestStop() {
    gStop.store(true);
}

void TQParseManager::ResetStop() {
    gStop.store(false);
}

bool TQParseManager::ShouldStop() {
    // Relaxed order is enough because the flag announces no other data. A requested end of the
    // program counts as a stop even when RequestStop was not called.
    return gStop.load(std::memory_order_relaxed) || lf::app::Termination::Requested();
}

bool TQParseManager::ParseServerTimeData(std::string_view Reply, const std::function<void(bool)>& Callback) {
    return TQTimeUtil::ApplyServerTimeReply(Reply, Callback);
}
