#pragma once
// Whole-file reads and writes. Writes are atomic: the data goes to a temporary file beside the target,
// is flushed to the disk, and then renamed over the target, so a reader (or a crash) sees either the
// old content or the new one, never a mix, and a failed write leaves the old file as it was.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/io/Bytes.h"
#include "platform/io/Result.h"

namespace lf::io {

class Files {
  public:
    // Refuses files larger than MaxBytes (default 1 GiB) instead of exhausting memory.
    static Result<Bytes> ReadBytes(const std::filesystem::path& File,
                                   std::size_t MaxBytes = kDefaultMaxBytes);
    static Result<std::string> ReadText(const std::filesystem::path& File,
                                        std::size_t MaxBytes = kDefaultMaxBytes);

    // Atomic replace of File with Data; creates the parent folder when missing.
    static Status WriteAtomic(const std::filesystem::path& File, ByteView Data);
    // The same without flushing to the disk: readers still see the old or the new content, but a crash
    // may lose the write. For caches, which are cheap to lose (a flush costs milliseconds).
    static Status WriteAtomicUnflushed(const std::filesystem::path& File, ByteView Data);
    static Status WriteAtomic(const std::filesystem::path& File, std::string_view Text) {
        return WriteAtomic(File, AsBytes(Text));
    }

    // Copies From over To atomically (To keeps its old content when anything fails).
    static Status CopyAtomic(const std::filesystem::path& From, const std::filesystem::path& To);

    static bool Exists(const std::filesystem::path& File);
    // Removes File; a file that is already missing counts as removed.
    static Status Remove(const std::filesystem::path& File);

    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 30;

  private:
    static Status Write(const std::filesystem::path& File, ByteView Data, bool Flush);
};

}  // namespace lf::io
