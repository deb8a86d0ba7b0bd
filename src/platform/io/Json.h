#pragma once
// The game's JSON value, lf::Json: nlohmann::json with objects that keep member order and find
// members without scanning (IndexedObject), so that reading an object of n members costs O(n) whatever
// the input. Every reader of outside JSON (master files, stage documents, the key store, the editor's
// files) uses it; nlohmann::ordered_json scans on every lookup and insertion, which made reading one
// object quadratic.
//
// JsonReader::Parse reads a text into an lf::Json under limits that are checked while reading, before
// anything large is built: nesting depth, members of one object, elements of one array, and an
// optional stop flag (set from another thread) that ends the read early. A text that breaks a limit
// or is not JSON is an ordinary failed Result whose message says where (a path such as
// gameMaster.stage[4].level, or the byte offset of a syntax error). Nothing is thrown.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/io/JsonObject.h"
#include "platform/io/Result.h"

namespace lf {

using Json = nlohmann::basic_json<IndexedObject>;

class JsonReader {
  public:
    struct Limits {
        // Containers nested deeper are refused; copying and writing a tree recurse once per level.
        std::size_t MaxDepth = 128;
        std::size_t MaxMembers = std::numeric_limits<std::size_t>::max();   // of one object
        std::size_t MaxElements = std::numeric_limits<std::size_t>::max();  // of one array
        // When set, asked now and then (every few hundred values) from the reading thread; true stops the
        // read with a failure ("stopped").
        bool (*Stop)() = nullptr;
    };

    static io::Result<Json> Parse(std::string_view Text, const Limits& Bounds);
    static io::Result<Json> Parse(std::string_view Text) { return Parse(Text, Limits{}); }

    // The text of the reader's stop failure, to tell it apart from bad input.
    static constexpr std::string_view kStopped = "stopped";
};

}  // namespace lf
