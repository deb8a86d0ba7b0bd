/*
 * Holds the fixed description of the master tables: their columns, the kind of value each column
 * takes and the file type each table is listed under. The file check looks tables up with Find and
 * columns with FindColumn, then uses the kind to get the required SQL definition and the wording
 * for its messages. The list is built once and not changed afterwards, so pointers into it stay
 * valid.
 */
#include "data/master/MasterTables.h"

#include "data/entities/PlayerAnalyticsEntity.h"
#include "data/entities/PlayerEntity.h"
#include "data/entities/PlayerLevelEntity.h"
#include "data/entities/PlayerStageEntity.h"

// Compares names exactly, including case, and returns null for a column that is not listed. The
// pointer refers to an element of Columns and would dangle if that vector were changed.
const MasterColumn* MasterTable::FindColumn(std::string_view Column) const {
    for (const MasterColumn& C : Columns)
        if (C.Name == Column) return &C;
    return nullptr;
}

// The list is built on the first call; the language makes this safe when several threads call it
// at once. A column added here becomes required: the file check fails a file whose table lacks it.
const std::vector<MasterTable>& MasterTables::All() {
    using K = MasterColumnKind;
    static const std::vector<MasterTable> Tables = [] {
        // These four columns are shared by level and stage and are appended after the columns of
        // their own.
        const std::vector<MasterColumn> Window = {
            {"start_date", K::Date}, {"end_date", K::Date}, {"version_ios", K::Version}, {"version_android", K::Version}};
        std::vector<MasterTable> T;
        T.push_back({"version_info",
                     DownloadTypes::Version,
                     {{"id", K::Id},
                      {"game_version", K::Int},
                      {"stage_version", K::Int},
                      {"min_version_ios", K::Version},
                      {"min_version_android", K::Version},
                      {"force_update_link_ios", K::Text},
                      {"force_update_link_android", K::Text},
                      {"every_time_update", K::Int}}});
        MasterTable Level{"level", DownloadTypes::Game, {{"id", K::Id}, {"level", K::Int}}};
        // The columns are appended before push_back, because the list receives a copy and later
        // changes to Level would not reach it.
        Level.Columns.insert(Level.Columns.end(), Window.begin(), Window.end());
        T.push_back(Level);
        MasterTable Stage{"stage",
                          DownloadTypes::Game,
                          {{"id", K::Id},
                           {"level", K::Int},
                           {"stage_id", K::Int},
                           {"json_id", K::Int},
                           {"is_hint_mode", K::Bool}}};
        Stage.Columns.insert(Stage.Columns.end(), Window.begin(), Window.end());
        T.push_back(Stage);
        T.push_back({"stage_color",
                     DownloadTypes::Game,
                     {{"id", K::Id},
                      {"level", K::Int},
                      {"color1", K::Colour},
                      {"color2", K::Colour},
                      {"color3", K::Colour},
                      {"color4", K::Colour}}});
        T.push_back({"parameter", DownloadTypes::Game, {{"id", K::Id}, {"keyword", K::Keyword}, {"number", K::Float}}});
        T.push_back({"word",
                     DownloadTypes::Game,
                     {{"id", K::Id},
                      {"keyword", K::Keyword},
                      {"text_ja", K::Text},
                      {"text_en", K::Text},
                      {"text_zh_hant", K::Text},
                      {"text_zh_hans", K::Text},
                      {"text_ko", K::Text}}});
        T.push_back({"word_common", DownloadTypes::Game, {{"id", K::Id}, {"keyword", K::Keyword}, {"text", K::Text}}});
        MasterTable Push{"push", DownloadTypes::Game, {{"id", K::Id}, {"time", K::Int}}};
        // Adds two text columns per language, ten in all; "zh_hant" gives title_zh_hant and
        // desc_zh_hant.
        for (const char* Lang : {"ja", "en", "zh_hant", "zh_hans", "ko"}) {
            Push.Columns.push_back({std::string("title_") + Lang, K::Text});
            Push.Columns.push_back({std::string("desc_") + Lang, K::Text});
        }
        T.push_back(Push);
        T.push_back({"sdk_ids",
                     DownloadTypes::Game,
                     {{"id", K::Id}, {"keyword", K::Keyword}, {"ios", K::Text}, {"android", K::Text}}});
        // The document column is plain text here, so its kind puts no demand on the content; the
        // file check reads the documents in a step of its own.
        T.push_back({"stage_json", DownloadTypes::Stage, {{"id", K::Id}, {"file", K::Text}}});
        return T;
    }();
    return Tables;
}

// A plain search by exact name; null means that the table is not a master table, which the file
// check answers with a warning and not with a failure.
const MasterTable* MasterTables::Find(std::string_view Name) {
    for (const MasterTable& T : All())
        if (T.Name == Name) return &T;
    return nullptr;
}

// Affects the wording of a warning only: a table that is not in the list is ignored whether or not
// this is true.
bool MasterTables::IsPlayerTable(std::string_view Name) {
    return Name == PlayerEntity::TableName || Name == PlayerLevelEntity::TableName ||
           Name == PlayerStageEntity::TableName || Name == PlayerAnalyticsEntity::TableName;
}

// The file check compares this text exactly with the definition in the file. Booleans share the
// integer definition because their texts "True" and "False" are bound as 1 and 0.
std::string_view MasterTables::DefinitionFor(MasterColumnKind Kind) {
    switch (Kind) {
        case MasterColumnKind::Id:
            return "INTEGER PRIMARY KEY NOT NULL";
        case MasterColumnKind::Int:
        case MasterColumnKind::Bool:
            return "INTEGER NOT NULL";
        case MasterColumnKind::Float:
            return "REAL NOT NULL";
        // Keyword, Date, Version, Colour and Text all end up here: they are stored as text, and
        // their stricter rules are applied by the file check alone. A new numeric kind would need
        // its own case.
        default:
            return "TEXT NOT NULL";
    }
}

// The phrases are written to follow the word "expected" in a message, as in "expected a number,
// found ...", and should match what ValueFor accepts for the kind.
std::string_view MasterTables::KindName(MasterColumnKind Kind) {
    switch (Kind) {
        case MasterColumnKind::Id:
            return "a positive integer id";
        case MasterColumnKind::Int:
            return "an integer";
        case MasterColumnKind::Bool:
            return "a boolean (true or false)";
        case MasterColumnKind::Float:
            return "a number";
        case MasterColumnKind::Keyword:
            return "a non-empty keyword text";
        case MasterColumnKind::Date:
            return "a date \"yyyy-M-d H:mm:ss\" or \"null\"";
        case MasterColumnKind::Version:
            return "a version \"null\", empty, or dot-separated integers";
        case MasterColumnKind::Colour:
            return "a colour code \"#RRGGBB\"";
        default:
            return "a text";
    }
}

// Gives the short name that Checker::Fail puts into the File field of a problem. A type without a
// case of its own gives "unknown".
std::string_view MasterTables::FileName(DownloadTypes File) {
    switch (File) {
        case DownloadTypes::Version:
            return "version";
        case DownloadTypes::Game:
            return "game";
        case DownloadTypes::Stage:
            return "stage";
        default:
            return "unknown";
    }
}
