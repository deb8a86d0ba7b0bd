#pragma once
// Zip archives held in memory, over libzip: list the entries, extract one, and build a new archive.
// A corrupt or truncated archive, a damaged entry (checksum mismatch) or an entry larger than the
// caller's limit is a failed Result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Bytes.h"
#include "platform/io/Result.h"

namespace lf::io {

class Zip {
  public:
    struct Entry {
        std::string Name;
        std::uint64_t Size = 0;  // uncompressed, as the archive states it
    };
    struct NewEntry {
        std::string Name;
        Bytes Data;
    };

    static constexpr std::size_t kDefaultMaxEntryBytes = std::size_t{256} << 20;

    // The entries in archive order; an archive without entries gives an empty list.
    static Result<std::vector<Entry>> ListEntries(ByteView Archive);
    static Result<Bytes> ExtractEntry(ByteView Archive, std::size_t Index,
                                      std::size_t MaxBytes = kDefaultMaxEntryBytes);
    static Result<Bytes> ExtractEntry(ByteView Archive, std::string_view Name,
                                      std::size_t MaxBytes = kDefaultMaxEntryBytes);

    // A deflate-compressed archive holding Entries in order (names must be unique and non-empty).
    // Entry times are fixed, so the same input gives the same archive.
    static Result<Bytes> CreateArchive(const std::vector<NewEntry>& Entries);
};

}  // namespace lf::io
