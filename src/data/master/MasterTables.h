#pragma once
// The master tables the game reads, kept in this one list: the publisher publishes exactly these
// tables with these columns, and a download writes only these (any other table a file names is ignored
// with a warning; the player tables are the game's own and are never written by a download). Each
// column has the kind of value the game's readers take from it, which decides its SQL definition and
// what the check of a downloaded file accepts.
//
// The bounds are far above any real content (60 stages, a few hundred texts); a downloaded file that
// breaks one is unreadable and nothing of it is stored, and the publisher refuses content that would.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/master/DownloadTypes.h"

enum class MasterColumnKind { Id, Int, Bool, Float, Text, Keyword, Date, Version, Colour };

struct MasterColumn {
    std::string Name;
    MasterColumnKind Kind;
};

struct MasterTable {
    std::string Name;
    DownloadTypes File;  // the file the publisher puts the table in
    std::vector<MasterColumn> Columns;

    const MasterColumn* FindColumn(std::string_view Column) const;
};

class MasterTables {
  public:
    // In the order the publisher writes them.
    static const std::vector<MasterTable>& All();
    static const MasterTable* Find(std::string_view Name);
    // The tables the game creates for the player (never written by a download).
    static bool IsPlayerTable(std::string_view Name);
    // The definition a column of the kind is published with ("INTEGER PRIMARY KEY NOT NULL" for the id,
    // "INTEGER NOT NULL" for integers and booleans, "REAL NOT NULL", "TEXT NOT NULL").
    static std::string_view DefinitionFor(MasterColumnKind Kind);
    // "an integer", "a date ...": what a value of the kind must be, for messages.
    static std::string_view KindName(MasterColumnKind Kind);
    // The file's name in messages and reports ("version", "game", "stage").
    static std::string_view FileName(DownloadTypes File);

    // Rows of one table (the version table holds exactly one).
    static constexpr std::size_t MAX_ROWS_PER_TABLE = 100'000;
    // Stage documents (stage_json rows) of one file.
    static constexpr std::size_t MAX_DOCUMENTS_PER_FILE = 10'000;
    // Members of any one JSON object, in a master file and in a stage document (tables of a file
    // included).
    static constexpr std::size_t MAX_MEMBERS_PER_OBJECT = 1'000;
    // Entries of one list of a stage document.
    static constexpr std::size_t MAX_ENTRIES_PER_LIST = 10'000;
    // The text of one stage document.
    static constexpr std::size_t MAX_DOCUMENT_BYTES = std::size_t{1} << 20;
    // A downloaded master file (the zip archive), and the document inside it once unpacked.
    static constexpr std::size_t MAX_ARCHIVE_BYTES = std::size_t{64} << 20;
    static constexpr std::size_t MAX_DOCUMENT_TEXT_BYTES = std::size_t{256} << 20;
};
