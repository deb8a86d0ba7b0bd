#pragma once
// A key-value save store: a file holding named text entries. An entry is addressed as
// file path + "?tag=" + entry name (e.g. "/home/me/.local/share/linefuse/Data.bytes?tag=DBKey").
//
// File format: one JSON object, entry name -> text value, in the order the entries were first written,
// UTF-8, written atomically (see Files::WriteAtomic), e.g.
//     {
//       "DBKey": "0f3c...",
//       "ServerTimeKey": "9a01..."
//     }
// A missing file is an empty store. A file that is not such an object is reported as damaged and is
// never overwritten by a write, so nothing in it is lost by accident.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/Result.h"

namespace lf::io {

class SaveStore {
  public:
    struct Address {
        std::filesystem::path File;
        std::string Name;
    };
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::string_view kTagSeparator = "?tag=";

    // Splits at the last "?tag="; fails when the separator, the path or the name is missing.
    static Result<Address> ParseAddress(std::string_view Text);
    static std::string MakeAddress(const std::filesystem::path& File, std::string_view Name);

    // Addressed forms.
    static Result<std::string> Read(std::string_view AddressText);
    static Status Write(std::string_view AddressText, std::string_view Value);
    static Status Delete(std::string_view AddressText);

    // The entry's value, none when the file or the entry is missing; fails on a damaged file.
    static Result<std::optional<std::string>> Find(const std::filesystem::path& File, std::string_view Name);
    // Like Find, but a missing entry is a failure too.
    static Result<std::string> Read(const std::filesystem::path& File, std::string_view Name);
    // Adds or replaces one entry, keeping the others.
    static Status Write(const std::filesystem::path& File, std::string_view Name, std::string_view Value);
    // Removes one entry; removing a missing entry (or from a missing file) succeeds.
    static Status Delete(const std::filesystem::path& File, std::string_view Name);
    // Entry names in file order; a missing file lists nothing.
    static Result<std::vector<std::string>> List(const std::filesystem::path& File);

    // The whole store; a missing file is empty.
    static Result<Entries> Load(const std::filesystem::path& File);
    // Replaces the whole store (names must be unique and non-empty, values valid UTF-8).
    static Status Save(const std::filesystem::path& File, const Entries& All);
    // Parses the text of a store file (the same checks as Load).
    static Result<Entries> Parse(std::string_view Text);
};

}  // namespace lf::io
