#pragma once
// Builders of master files for tests and benchmarks: a document listing tables, the published form
// (scrambled, zipped), and the game's tables with consistent rows (levels, their stages and colours,
// stage documents, parameters, the version row), each in the master file layout.
#include <string>
#include <utility>
#include <vector>

#include "data/master/MasterTables.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Json.h"
#include "platform/io/Zip.h"

namespace parse_test {

// {"gameMaster":{"<name>":<table JSON>, ...}} with the tables in the given order.
inline std::string GameDocument(const std::vector<std::pair<std::string, std::string>>& Tables) {
    std::string json = R"({"gameMaster":{)";
    bool first = true;
    for (const auto& [name, table] : Tables) {
        if (!first) json += ",";
        first = false;
        json += TQParseManager::Json(name).dump() + ":" + table;
    }
    return json + "}}";
}

// The document as the content server delivers it: scrambled, as the only entry of a zip archive.
inline lf::io::Bytes MasterZip(const std::string& Json, const std::string& EntryName = "master.json") {
    auto archive = lf::io::Zip::CreateArchive({{EntryName, lf::io::ToBytes(TQParseManager::Scramble(Json))}});
    return archive ? archive.Value() : lf::io::Bytes{};
}

// A table of the game's list (MasterTables) in the master file layout: the header of its column names
// and definitions (members "c0", "c1", ...), then one object per row of values in column order.
inline lf::Json MasterTableJson(const std::string& Table, const std::vector<lf::Json>& Rows) {
    const MasterTable* Rule = MasterTables::Find(Table);
    lf::Json Array = lf::Json::array();
    lf::Json Names = lf::Json::object(), Definitions = lf::Json::object();
    if (Rule) {
        for (std::size_t K = 0; K < Rule->Columns.size(); ++K) {
            Names["c" + std::to_string(K)] = Rule->Columns[K].Name;
            Definitions["c" + std::to_string(K)] = std::string(MasterTables::DefinitionFor(Rule->Columns[K].Kind));
        }
    }
    Array.push_back(Names);
    Array.push_back(Definitions);
    for (const lf::Json& Values : Rows) {
        lf::Json Row = lf::Json::object();
        for (std::size_t K = 0; K < Values.size(); ++K) Row["v" + std::to_string(K)] = Values[K];
        Array.push_back(Row);
    }
    return Array;
}

inline std::string MasterTableText(const std::string& Table, const std::vector<lf::Json>& Rows) {
    return MasterTableJson(Table, Rows).dump();
}

// Levels 1..Count, always available.
inline std::vector<lf::Json> LevelRows(int Count, int FirstLevel = 1) {
    std::vector<lf::Json> Rows;
    for (int I = 0; I < Count; ++I)
        Rows.push_back(lf::Json::array({I + 1, FirstLevel + I, "null", "null", "", "null"}));
    return Rows;
}

// PerLevel stages in each of Levels levels, numbered on across the game; stage n uses document n.
inline std::vector<lf::Json> StageRows(int Levels, int PerLevel) {
    std::vector<lf::Json> Rows;
    for (int L = 1; L <= Levels; ++L)
        for (int S = 1; S <= PerLevel; ++S) {
            const int N = (L - 1) * PerLevel + S;
            Rows.push_back(lf::Json::array({N, L, N, N, S == 1, "null", "null", "", "null"}));
        }
    return Rows;
}

inline std::vector<lf::Json> ColourRows(int Levels) {
    std::vector<lf::Json> Rows;
    for (int L = 1; L <= Levels; ++L)
        Rows.push_back(lf::Json::array({L, L, "#FF5A5A", "#5AC8FF", "#FFD25A", "#8CE65A"}));
    return Rows;
}

inline std::vector<lf::Json> ParameterRows(int Count) {
    std::vector<lf::Json> Rows;
    for (int I = 1; I <= Count; ++I) Rows.push_back(lf::Json::array({I, "param_" + std::to_string(I), 0.5 * I}));
    return Rows;
}

inline lf::Json VersionRow(int GameVersion, int StageVersion) {
    return lf::Json::array({1, GameVersion, StageVersion, "null", "null", "", "", 0});
}

// A small stage document the game builds: two balls of one group on a block.
inline std::string StageDocumentText() {
    auto Entry = [](int Kind, double X, double Y, const char* Tag) {
        lf::Json Vector = [](double A, double B, double C) {
            return lf::Json{{"x", std::to_string(A)}, {"y", std::to_string(B)}, {"z", std::to_string(C)}};
        }(X, Y, 0);
        lf::Json One = {{"x", "0.45"}, {"y", "0.45"}, {"z", "1"}};
        lf::Json Zero = {{"x", "0"}, {"y", "0"}, {"z", "0"}};
        return lf::Json{{"id", std::to_string(Kind)},
                        {"inspector", {{"position", Vector}, {"rotation", Zero}, {"scale", One}, {"color", "FFFFFF"}, {"tag", Tag}}},
                        {"parameter", lf::Json::object()}};
    };
    lf::Json Doc = lf::Json::object();
    Doc["colors"] = lf::Json::array({Entry(1, -1, 2, "Ball1"), Entry(1, 1, 2, "Ball1")});
    Doc["gimmicks"] = lf::Json::array({Entry(1, 0, -2, "Wall")});
    Doc["hints"] = lf::Json::array();
    return Doc.dump();
}

inline std::vector<lf::Json> DocumentRows(int Count, const std::string& Document = StageDocumentText()) {
    std::vector<lf::Json> Rows;
    for (int I = 1; I <= Count; ++I) Rows.push_back(lf::Json::array({I, Document}));
    return Rows;
}

// A game file of Levels levels with PerLevel stages each, their colours and a few parameters.
inline lf::Json GameFileJson(int Levels = 3, int PerLevel = 4) {
    lf::Json Master = lf::Json::object();
    Master["level"] = MasterTableJson("level", LevelRows(Levels));
    Master["stage"] = MasterTableJson("stage", StageRows(Levels, PerLevel));
    Master["stage_color"] = MasterTableJson("stage_color", ColourRows(Levels));
    Master["parameter"] = MasterTableJson("parameter", ParameterRows(5));
    return lf::Json{{"gameMaster", Master}};
}

// The stage file that goes with it: one document per stage.
inline lf::Json StageFileJson(int Documents = 12) {
    lf::Json Master = lf::Json::object();
    Master["stage_json"] = MasterTableJson("stage_json", DocumentRows(Documents));
    return lf::Json{{"gameMaster", Master}};
}

inline lf::Json VersionFileJson(int GameVersion = 1, int StageVersion = 1) {
    lf::Json Master = lf::Json::object();
    Master["version_info"] = MasterTableJson("version_info", {VersionRow(GameVersion, StageVersion)});
    return lf::Json{{"gameMaster", Master}};
}

}  // namespace parse_test
