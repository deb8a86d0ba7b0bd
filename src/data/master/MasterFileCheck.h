#pragma once
// The check of a downloaded master file before anything of it is stored: the checks the publisher
// makes of its content, on the file as it arrived. Any failure makes the file unreadable, and then
// nothing of it is stored.
//
// - Only the master tables the game reads (MasterTables) are taken; any other table is ignored with a
//   warning that names it (the player tables are the game's own and are never written by a download).
// - A taken table has its two header elements, exactly the columns the game reads with their
//   definitions (further columns with a known definition are kept, with a warning), at most
//   MAX_ROWS_PER_TABLE rows, each an object with one value per column, and every value of the kind its
//   column needs: a positive id, an integer in the 32-bit range, a number, a non-empty keyword, a date,
//   version or colour code the game's readers understand. Ids, keywords, level numbers and stage
//   numbers (within a level) are unique.
// - Levels and stages refer to each other: every stage and stage colour names a level of the level
//   table, every stage a document of the stage documents. Where the file does not hold the other table,
//   the one in the database counts (a game file's stages against the stored documents are the one
//   exception: the stage file that follows brings them).
// - The version table holds exactly one row, with id 1; the version file must list it.
// - At most MAX_DOCUMENTS_PER_FILE stage documents, each at most MAX_DOCUMENT_BYTES, read within the
//   JSON limits of a stage document, and accepted by the stage-document check (StageDocumentCheck: the
//   stage reader reads every entry, kinds, parameters, tags and pairs of pieces are right).
//
// A table listed with an empty array is left as it is in the database. The check keeps nothing
// between calls and may run on a worker thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/master/DownloadTypes.h"
#include "platform/io/Json.h"

// Where a master file is wrong, for the log and errors.log.
struct MasterFileProblem {
    std::string File;    // "version", "game", "stage"
    std::string Table;   // empty for the file as a whole
    int Row = 0;         // 1-based data row; 0 for the table or the file
    std::string Member;  // the column (or a stage document's list); may be empty
    std::string Message;

    // "game file, table stage, row 3, member \"level\": expected an integer, found \"one\""
    std::string Text() const;
};

// One table as it will be written: column names and definitions, and the value texts by column.
struct MasterTableLists {
    std::vector<std::string> ColumnNames;
    std::vector<std::string> ColumnAttributes;
    std::vector<std::vector<std::string>> FieldData;  // FieldData[k][r]: column k of row r
};

struct CheckedMasterTable {
    std::string Name;
    MasterTableLists Lists;
};

// What the database holds when the file arrives, for the references across files. A table that does
// not exist is absent.
struct StoredMaster {
    struct Stage {
        std::int64_t Id = 0, Level = 0, StageId = 0, JsonId = 0;
    };
    std::optional<std::vector<std::int64_t>> Levels;  // level.level
    std::optional<std::vector<Stage>> Stages;
};

class MasterFileCheck {
  public:
    struct Context {
        StoredMaster Stored;
        // When set and it answers true, the check (and the reading before it) ends early as Stopped.
        bool (*Stop)() = nullptr;
    };

    struct Outcome {
        bool Ok = false;
        bool Stopped = false;
        MasterFileProblem Problem;  // when not Ok and not Stopped
        std::vector<CheckedMasterTable> Tables;  // to replace, in file order (when Ok)
        std::vector<std::string> Warnings;
        int TablesLeft = 0;     // listed with an empty array
        int TablesIgnored = 0;  // not master tables
    };

    // Checks the "gameMaster" object of a file and turns it into the lists to write. The texts of
    // GameMaster are moved into the lists.
    static Outcome Check(DownloadTypes File, lf::Json&& GameMaster, const Context& With);

    // The limits a master document is read within, and those of one stage document.
    static lf::JsonReader::Limits FileLimits(bool (*Stop)() = nullptr);
    static lf::JsonReader::Limits DocumentLimits();

    // The text a value is stored as: strings as they are, integers in decimal, decimals in fixed
    // notation, booleans "True"/"False". Empty optional for null, objects and arrays.
    static std::optional<std::string> ValueText(const lf::Json& Value);

    // The integer / number the database layer binds for a value text of an integer / real column
    // ("True" and "False" are 1 and 0); none when the text is not one.
    static std::optional<std::int64_t> BoundInteger(std::string_view Text);
    static std::optional<double> BoundNumber(std::string_view Text);

    // A text from the file made safe for one log line: control characters replaced, at most 80
    // characters.
    static std::string Shown(std::string_view Text);
};
