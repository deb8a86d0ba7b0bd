#pragma once
// The parser of downloaded master files. A master file is a zip archive whose first entry holds a
// scrambled JSON document; its member "gameMaster" lists tables, each an array of
//   [ {column names}, {column definitions}, {row}, {row}, ... ]
// where only the member values count, by position. Every listed table is dropped, created anew from the
// document's own column description and filled in one transaction.
//
// Failures never leave the caller waiting: a file that cannot be unpacked or read (no entry, no JSON, no
// "gameMaster" object, a table that is not an array, a header that does not match, a row with the wrong
// number of members, a JSON null or a nested value, a table the database refuses to fill) is reported
// through the failure callback instead of the completion callback. A table with a malformed header or
// rows is left as it is in the database; the file's other tables are still processed. A table whose
// name, column names or column definitions are not plain identifiers / known definitions is skipped with
// a log line (it is refused by the access layer before any SQL is built) and does not fail the file.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/master/DownloadTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

class BaseDAO;

// A master file that does not have the layout described above.
class MasterFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Lives beside the data manager; one file is parsed at a time and nothing is kept between files.
class TQParseManager : public lf::Component {
  public:
    using Json = nlohmann::ordered_json;
    // Called with the file's type once every table of it has been written.
    using OnCompleteRequest = std::function<void(DownloadTypes)>;
    // Called with the file's type when the file could not be unpacked, read or stored.
    using OnFailRequest = std::function<void(DownloadTypes)>;
    // Column data of one table: FieldData[k] holds the k-th column's value texts, one per row.
    using FieldDataList = std::vector<std::vector<std::string>>;

    // The fixed 8-bit mask combined with every UTF-16 code unit of the document text; the publisher
    // of master files uses the same value.
    static constexpr char16_t SCRAMBLE_MASK = 0x5C;

    // One table's working lists, built from the document.
    struct TableLists {
        std::vector<std::string> ColumnNames;
        std::vector<std::string> ColumnAttributes;
        FieldDataList FieldData;
    };

    // Outcome of storing one file synchronously (ParseDataNow).
    struct ParseOutcome {
        bool Succeeded = false;
        int TablesWritten = 0;
        int TablesSkipped = 0;   // refused names/definitions, or empty arrays
        int TablesFailed = 0;    // malformed in the document, or refused by the database
        std::string FirstError;  // empty when nothing failed
    };

    // Text of the first entry of the zip archive in Response, unscrambled; empty when the archive
    // cannot be read or has no entry. The received bytes are also kept as "data.zip" in the cache folder.
    static std::string GetUnzipData(const std::vector<std::uint8_t>& Response);
    static std::string GetUnzipData(std::string_view Response);

    // Decodes Text as UTF-8 (invalid sequences become U+FFFD), combines each UTF-16 code unit with
    // SCRAMBLE_MASK and encodes the result as UTF-8. Applying it twice gives back valid UTF-8 input.
    static std::string Unscramble(std::string_view Text);
    static std::string Scramble(std::string_view Text) { return Unscramble(Text); }

    // Parses a document and returns its "gameMaster" object; throws MasterFileError.
    static Json ReadGameMaster(std::string_view JsonText);

    // The column names / definitions of a table: the member values of element 0 / 1 as texts, in
    // order. Throw MasterFileError when the table is missing, not an array or too short, or a value is
    // not a string, number or boolean.
    static std::vector<std::string> CreateColumnNameList(const std::string& TableName,
                                                         const Json& GameMaster);
    static std::vector<std::string> CreateColumnAttributeList(const std::string& TableName,
                                                              const Json& GameMaster);
    // One list per column; rows from element 2 on, matched to columns by position. Throws
    // MasterFileError on a row that is not an object or has a different number of members than the
    // header, and on a null, object or array value.
    static FieldDataList CreateFieldDataList(const std::string& TableName, const Json& GameMaster);

    // All three lists of one table, checked against each other (as many definitions as names).
    static TableLists CreateTableLists(const std::string& TableName, const Json& GameMaster);

    // The text a value is stored as: strings as they are, integers in decimal, decimals in shortest
    // round-trip decimal notation, booleans "True"/"False". Throws MasterFileError for anything else.
    static std::string ValueText(const Json& Value);

    // Whether the table's array is empty (the table is then left as it is).
    static bool IsEmptyTable(const std::string& TableName, const Json& GameMaster);

    // Whether a table's name, column names and definitions may be turned into SQL (plain identifiers,
    // known definitions). Logs the reason when not.
    static bool IsStorableTable(const std::string& TableName, const TableLists& Lists);

    // Drops the dao's table, creates it from the definitions and names and inserts the field data.
    // Returns true when the insert succeeded.
    static bool UpdateTableData(BaseDAO& Dao, const std::vector<std::string>& ColumnAttributeList,
                                const std::vector<std::string>& ColumnNameList,
                                const FieldDataList& FieldData);

    // Where each table is written: the shared access object retargeted to the table's name (the data
    // manager's GetBaseDAO). Must be set before StartParseData runs.
    std::function<BaseDAO&(const std::string& TableName)> GetBaseDAO;

    // A routine for the caller to run: reads Text as a master document, writes every table it lists
    // (ParseDataRoutine) and then calls OnComplete(Type), or OnFail(Type) when the text is not a master
    // document or a table could not be read or stored. Exactly one of the two is called (when set).
    lf::Routine StartParseData(DownloadTypes Type, std::string Text, OnCompleteRequest OnComplete,
                               OnFailRequest OnFail = {});
    // The table loop over one "gameMaster" object. The lists of each table are built on a worker
    // thread while frames go on; the database is written on the calling (main) thread. What happened
    // is added to Outcome. GameMaster and Outcome must outlive the routine (StartParseData keeps both
    // in its own frame).
    lf::Routine ParseDataRoutine(const Json& GameMaster, ParseOutcome& Outcome);

    // The whole file at once, on the calling thread: read the document and write every table through
    // the access object that GetDao retargets to the table. For tools, tests and benchmarks; the game
    // uses the routine, which keeps frames flowing.
    static ParseOutcome ParseDataNow(std::string_view JsonText,
                                     const std::function<BaseDAO&(const std::string&)>& GetDao);

    // Decodes a server-time reply and applies it to the game clock (TQTimeUtil::ApplyServerTimeReply):
    // the offset is set, the maintenance flag stored, then Callback gets the flag. Returns false, changing
    // nothing and calling nothing, when the reply cannot be decoded; the caller treats that like a
    // failed request.
    static bool ParseServerTimeData(std::string_view Reply, const std::function<void(bool)>& Callback);

    // A diagnostic line of the parser.
    static void LogProblem(const std::string& Message);

  private:
    static void StoreTable(const std::string& TableName, const TableLists& Lists,
                           const std::function<BaseDAO&(const std::string&)>& GetDao, ParseOutcome& Outcome);
    static void RecordMalformed(const std::string& TableName, const std::string& Error,
                                ParseOutcome& Outcome);
};
