/*
 * Reads and replaces whole files through POSIX descriptors, turning failed calls into a failed
 * Result or Status with the errno text. The two public atomic writes share one routine, which
 * fills a uniquely named temporary file and renames it over the target. They differ only in
 * whether the data and the folder are flushed. Text reads and copies are built on the byte read,
 * so its size limit and regular-file check cover them too.
 */
#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/io/Paths.h"

namespace lf::io {
namespace {

std::string ErrnoText(int Err) {
    return std::generic_category().message(Err);
}

// Owns one descriptor and closes it on scope exit, which covers the early returns. Release hands
// the number over and leaves -1, so the destructor can't close it a second time.
class Fd {
  public:
    explicit Fd(int Value) : fd_(Value) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int Release() {
        int V = fd_;
        fd_ = -1;
        return V;
    }

  private:
    int fd_;
};

// The name stays in the target's folder so that the rename doesn't cross file systems. The process
// id and counter keep concurrent writers apart: the first call in process 812 for "a.json" gives
// ".a.json.tmp.812.0".
std::filesystem::path TempPathFor(const std::filesystem::path& File) {
    static std::atomic<unsigned> Counter{0};
    std::string Name = "." + File.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                       std::to_string(Counter.fetch_add(1));
    return File.parent_path() / Name;
}

void SyncFolder(const std::filesystem::path& Dir) {
    // A bare file name has an empty parent path, which means the current folder.
    int D = ::open(Dir.empty() ? "." : Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (D < 0) return;
    ::fsync(D);  // best effort: the rename is already done
    ::close(D);
}

}  // namespace

Result<Bytes> Files::ReadBytes(const std::filesystem::path& File, std::size_t MaxBytes) {
    Fd F(::open(File.c_str(), O_RDONLY | O_CLOEXEC));
    if (F.Get() < 0) return Result<Bytes>::Fail("cannot open " + File.string() + ": " + ErrnoText(errno));
    struct stat St {};
    if (::fstat(F.Get(), &St) != 0)
        return Result<Bytes>::Fail("cannot stat " + File.string() + ": " + ErrnoText(errno));
    if (!S_ISREG(St.st_mode)) return Result<Bytes>::Fail(File.string() + " is not a regular file");
    if (static_cast<std::uint64_t>(St.st_size) > MaxBytes)
        return Result<Bytes>::Fail(File.string() + " is too large (" + std::to_string(St.st_size) +
                                   " bytes)");
    Bytes Data;
    Data.reserve(static_cast<std::size_t>(St.st_size));
    std::uint8_t Buffer[65536];
    for (;;) {
        ssize_t N = ::read(F.Get(), Buffer, sizeof Buffer);
        if (N < 0) {
            if (errno == EINTR) continue;
            return Result<Bytes>::Fail("cannot read " + File.string() + ": " + ErrnoText(errno));
        }
        if (N == 0) break;
        // The file may grow after fstat, so the limit is checked again before each chunk is kept.
        if (Data.size() + static_cast<std::size_t>(N) > MaxBytes)
            return Result<Bytes>::Fail(File.string() + " is too large");
        Data.insert(Data.end(), Buffer, Buffer + N);
    }
    return Result<Bytes>::Ok(std::move(Data));
}

Result<std::string> Files::ReadText(const std::filesystem::path& File, std::size_t MaxBytes) {
    Result<Bytes> Data = ReadBytes(File, MaxBytes);
    if (!Data) return Result<std::string>::Fail(Data.Error());
    return Result<std::string>::Ok(ToText(Data.Value()));
}

Status Files::WriteAtomic(const std::filesystem::path& File, ByteView Data) {
    return Write(File, Data, /*Flush=*/true);
}

Status Files::WriteAtomicUnflushed(const std::filesystem::path& File, ByteView Data) {
    return Write(File, Data, /*Flush=*/false);
}

Status Files::Write(const std::filesystem::path& File, ByteView Data, bool Flush) {
    // A path ending in a slash has no file name and is refused before any folder is created.
    if (File.filename().empty()) return Status::Fail("no file name in " + File.string());
    std::filesystem::path Parent = File.parent_path();
    if (!Parent.empty()) {
        Status Made = Paths::EnsureDir(Parent);
        if (!Made) return Made;
    }
    std::filesystem::path Temp = TempPathFor(File);
    Fd F(::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (F.Get() < 0) return Status::Fail("cannot create " + Temp.string() + ": " + ErrnoText(errno));

    // Err is passed by value, so errno is captured before close and unlink can overwrite it.
    auto Abandon = [&](const std::string& What, int Err) {
        ::close(F.Release());
        ::unlink(Temp.c_str());
        return Status::Fail(What + " " + File.string() + ": " + ErrnoText(Err));
    };

    // Keep the permissions of the file being replaced (a new file gets 0600: it may hold keys).
    struct stat Old {};
    // The mask drops the file type bits: 0100644 becomes 0644.
    if (::stat(File.c_str(), &Old) == 0) ::fchmod(F.Get(), Old.st_mode & 07777);

    std::size_t Done = 0;
    // A write may be partial: if 6 of 10 bytes are taken, the next call sends 4 from offset 6.
    // Empty Data skips the loop and yields an empty file.
    while (Done < Data.size()) {
        ssize_t N = ::write(F.Get(), Data.data() + Done, Data.size() - Done);
        if (N < 0) {
            if (errno == EINTR) continue;
            return Abandon("cannot write", errno);
        }
        Done += static_cast<std::size_t>(N);
    }
    // The flush must precede the rename, or a crash could leave the new name on incomplete data.
    if (Flush && ::fsync(F.Get()) != 0) return Abandon("cannot flush", errno);
    if (::close(F.Release()) != 0) {
        int Err = errno;
        ::unlink(Temp.c_str());
        return Status::Fail("cannot close " + File.string() + ": " + ErrnoText(Err));
    }
    if (::rename(Temp.c_str(), File.c_str()) != 0) {
        int Err = errno;
        ::unlink(Temp.c_str());
        return Status::Fail("cannot replace " + File.string() + ": " + ErrnoText(Err));
    }
    // Flushing the folder makes the rename itself durable; its failure isn't reported, since the
    // new content is already in place.
    if (Flush) SyncFolder(Parent);
    return Status::Ok();
}

// Holds the whole file in memory, under the default size limit. Permissions of From aren't carried
// over: To keeps its own, or gets 0600 when new.
Status Files::CopyAtomic(const std::filesystem::path& From, const std::filesystem::path& To) {
    Result<Bytes> Data = ReadBytes(From);
    if (!Data) return Status::Fail(Data.Error());
    return WriteAtomic(To, ByteView(Data.Value()));
}

bool Files::Exists(const std::filesystem::path& File) {
    std::error_code Ec;
    // With the error code overload nothing is thrown for a failed lookup, and such a path counts
    // as absent.
    return std::filesystem::exists(File, Ec);
}

Status Files::Remove(const std::filesystem::path& File) {
    if (::unlink(File.c_str()) == 0 || errno == ENOENT) return Status::Ok();
    return Status::Fail("cannot remove " + File.string() + ": " + ErrnoText(errno));
}

}  // namespace lf::io
