#pragma once
// Builders of master files for tests and benchmarks: a document listing tables, and the published form
// (scrambled, zipped).
#include <string>
#include <utility>
#include <vector>

#include "data/master/TQParseManager.h"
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

}  // namespace parse_test
