#pragma once
// The parser of downloaded master files. A master file is a zip archive whose first entry holds a
// scrambled JSON document; its member "gameMaster" lists tables, each an array of
//   [ {column names}, {column definitions}, {row}, {row}, ... ]
// where only the member values count, by position.
//
// A file is taken whole or not at all. Reading it (checking the signature when the key store has a
// public key, unpacking, unscrambling, reading the JSON within bounds) and checking it (MasterFileCheck:
// only the master tables the game reads, every value of its kind, levels, stages and documents that
// refer to each other) come first; then every table it replaces is dropped, created anew from the
// document's own column description and filled, all in one transaction: when anything fails the
// database keeps the previous master data, complete. A file that downloaded but cannot be read, or
// cannot be stored, is reported through the failure callback with what is wrong (file, table, row,
// member), and that line is also written where it survives a release build (MasterErrorLog).
//
// Reading and checking run on a worker thread for a large file (one job per file, with a stop flag the
// main loop can set) and inline for a small one (a hand-off to a worker costs a frame); the database is
// written on the calling (main) thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/master/DownloadTypes.h"
#include "data/master/MasterFileCheck.h"
#include "platform/io/Bytes.h"
#include "platform/io/Json.h"
#include "platform/io/Result.h"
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
    using Json = lf::Json;
    // Called with the file's type once every table of it has been written.
    using OnCompleteRequest = std::function<void(DownloadTypes)>;
    // Called with the file's type and what is wrong when the file could not be read or stored.
    using OnFailRequest = std::function<void(DownloadTypes, const MasterFileProblem&)>;
    // Column data of one table: FieldData[k] holds the k-th column's value texts, one per row.
    using FieldDataList = std::vector<std::vector<std::string>>;
    using TableLists = MasterTableLists;
    using DaoProvider = std::function<BaseDAO&(const std::string& TableName)>;

    // The fixed 8-bit mask combined with every UTF-16 code unit of the document text; the publisher
    // of master files uses the same value.
    static constexpr char16_t SCRAMBLE_MASK = 0x5C;
    // Files whose document is at most this large are read on the calling thread.
    static constexpr std::size_t INLINE_READ_BYTES = 512 * 1024;

    // Outcome of reading and storing one file.
    struct ParseOutcome {
        bool Succeeded = false;
        bool Stopped = false;    // the stop flag ended it; nothing was stored
        int TablesWritten = 0;
        int TablesSkipped = 0;   // listed with an empty array, or not master tables
        int TablesFailed = 0;    // 1 when the file was refused or could not be stored
        std::string FirstError;  // Problem.Text(); empty when nothing failed
        MasterFileProblem Problem;
        std::vector<std::string> Warnings;
    };

    // A downloaded file and what reading it needs.
    struct MasterFileInput {
        DownloadTypes Type = DownloadTypes::Game;
        lf::io::Bytes Archive;
        // The file's signature (NAME.sig); checked when PublicKeyHex is set, where a missing one is a
        // failure.
        std::optional<lf::io::Bytes> Signature;
        std::string PublicKeyHex;
        MasterFileCheck::Context Check;
    };

    // Text of the first entry of the zip archive in Response, unscrambled; empty when the archive
    // cannot be read or has no entry. The received bytes are also kept as "data.zip" in the cache folder.
    static std::string GetUnzipData(const std::vector<std::uint8_t>& Response);
    static std::string GetUnzipData(std::string_view Response);
    // The same with the reason of a failure (too large, not a zip archive, no entry, a damaged entry).
    static lf::io::Result<std::string> UnpackMasterFile(lf::io::ByteView Archive);

    // Decodes Text as UTF-8 (invalid sequences become U+FFFD), combines each UTF-16 code unit with
    // SCRAMBLE_MASK and encodes the result as UTF-8. Applying it twice gives back valid UTF-8 input.
    static std::string Unscramble(std::string_view Text);
    static std::string Scramble(std::string_view Text) { return Unscramble(Text); }

    // Parses a document (within the master file's JSON limits) and returns its "gameMaster" object;
    // throws MasterFileError.
    static Json ReadGameMaster(std::string_view JsonText, bool (*Stop)() = nullptr);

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

    // Drops the dao's table, creates it from the definitions and names and inserts the field data.
    // Returns true when every step succeeded. Inside a batch (as StoreTables runs it) a failure rolls
    // the whole batch back.
    static bool UpdateTableData(BaseDAO& Dao, const std::vector<std::string>& ColumnAttributeList,
                                const std::vector<std::string>& ColumnNameList,
                                const FieldDataList& FieldData);

    // ---- reading, checking and storing a whole file ----
    // The signature check, unpacking, reading and checking of one downloaded file, on any thread.
    static MasterFileCheck::Outcome ReadMasterFile(const MasterFileInput& Input);
    // The same from the document text on.
    static MasterFileCheck::Outcome ReadMasterText(DownloadTypes Type, std::string_view Text,
                                                   const MasterFileCheck::Context& With);
    // What the database holds now that the check of a file refers to (levels, stages).
    static StoredMaster ReadStoredMaster(const DaoProvider& GetDao);
    // Replaces every checked table in one transaction; an empty text on success, else what failed (the
    // database then holds what it held before). Small tables the database holds exactly as the file has
    // them are left alone; when all are, nothing is written.
    static std::string StoreTables(const std::vector<CheckedMasterTable>& Tables, const DaoProvider& GetDao);
    // Whether the database holds Table exactly as the lists have it (only asked of small tables).
    static bool IsStoredAlready(const CheckedMasterTable& Table, const DaoProvider& GetDao);

    // Where each table is written: the shared access object retargeted to the table's name (the data
    // manager's GetBaseDAO). Must be set before a parse routine runs.
    DaoProvider GetBaseDAO;

    // A routine for the caller to run: reads Text as the document of a master file of Type, checks it
    // and writes every table it replaces in one transaction (ParseDataRoutine), then calls
    // OnComplete(Type), or OnFail(Type, problem) when the text is not a master document, fails the
    // check or cannot be stored. Exactly one of the two is called (when set), except when the stop flag
    // ends the work: then neither.
    lf::Routine StartParseData(DownloadTypes Type, std::string Text, OnCompleteRequest OnComplete,
                               OnFailRequest OnFail = {});
    // The same for a downloaded file: the signature is checked before anything is unpacked.
    lf::Routine StartParseFile(MasterFileInput Input, OnCompleteRequest OnComplete, OnFailRequest OnFail = {});
    // The check and the transaction for one parsed "gameMaster" object; what happened goes to Outcome,
    // which must outlive the routine.
    lf::Routine ParseDataRoutine(DownloadTypes Type, Json GameMaster, ParseOutcome& Outcome);

    // The whole file at once, on the calling thread: read the document, check it and write every table
    // through the access object that GetDao retargets to the table. For tools, tests and benchmarks; the
    // game uses the routines.
    static ParseOutcome ParseDataNow(std::string_view JsonText, const DaoProvider& GetDao,
                                     DownloadTypes Type = DownloadTypes::Game);

    // Decodes a server-time reply and applies it to the game clock (TQTimeUtil::ApplyServerTimeReply):
    // the offset is set, the maintenance flag stored, then Callback gets the flag. Returns false, changing
    // nothing and calling nothing, when the reply cannot be decoded; the caller treats that like a
    // failed request.
    static bool ParseServerTimeData(std::string_view Reply, const std::function<void(bool)>& Callback);

    // Whether reading and checking should end early: RequestStop was called, or the program is asked to
    // end (SIGINT, SIGTERM: lf::app::Termination). A parse then stores nothing and reports nothing.
    // ResetStop clears the parser's own flag (a new process starts clear).
    static void RequestStop();
    static void ResetStop();
    static bool ShouldStop();

    // A diagnostic line of the parser (the game's log; off in release).
    static void LogProblem(const std::string& Message);

  private:
    // Reports a read-and-check outcome and, when it is good, stores it; fills Outcome.
    static void Finish(DownloadTypes Type, MasterFileCheck::Outcome&& Read, const DaoProvider& GetDao,
                       ParseOutcome& Outcome);
    // Reads (with Read) and checks one file, filling With's stored master data first, then stores it and
    // reports it. Inline: all on the calling thread, sharing one connection; else the read on a worker.
    lf::Routine RunRead(std::function<MasterFileCheck::Outcome()> Read, MasterFileCheck::Context* With, bool Inline,
                        DownloadTypes Type, OnCompleteRequest OnComplete, OnFailRequest OnFail);
};
