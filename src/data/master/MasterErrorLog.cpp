/*
 * Writes each line to standard error and then, if the private data folder exists, to a log file
 * there with a UTC stamp. Both levels go through Append, whose mutex keeps one thread's size
 * check, rename and write apart from another's. Trouble with the file is not reported, as standard
 * error has had the line by then.
 */
#include "data/master/MasterErrorLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/io/Paths.h"

namespace {

std::mutex& LogMutex() {
    static std::mutex M;
    return M;
}

void Append(const char* Level, std::string_view Line) {
    std::string Text;
    Text.reserve(Line.size() + 48);
    Text += "[";
    Text += Level;
    Text += "] ";
    Text.append(Line);
    Text += "\n";
    std::lock_guard Lock(LogMutex());
    std::fwrite(Text.data(), 1, Text.size(), stderr);

    const std::filesystem::path File = MasterErrorLog::File();
    std::error_code Ec;
    if (!std::filesystem::is_directory(File.parent_path(), Ec)) return;  // no data folder yet: stderr only
    // On failure file_size returns the largest value, which passes the size test; !Ec then keeps a
    // missing file from being renamed.
    if (std::filesystem::file_size(File, Ec) > MasterErrorLog::MAX_BYTES && !Ec) {
        std::filesystem::rename(File, File.string() + ".1", Ec);
    }
    const std::time_t Now = std::time(nullptr);
    std::tm Utc{};
    gmtime_r(&Now, &Utc);
    char Stamp[32];
    std::strftime(Stamp, sizeof Stamp, "%Y-%m-%d %H:%M:%S UTC ", &Utc);
    const std::string Stamped = Stamp + Text;
    // The folder is the player's private one: the file is created readable by the user only.
    const int Fd = ::open(File.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (Fd < 0) return;
    // Stamp and text go out in one call, so O_APPEND places them together.
    const ssize_t Written = ::write(Fd, Stamped.data(), Stamped.size());
    (void)Written;
    ::close(Fd);
}

}  // namespace

void MasterErrorLog::Error(std::string_view Line) {
    Append("Error", Line);
}

void MasterErrorLog::Warning(std::string_view Line) {
    Append("Warning", Line);
}

std::filesystem::path MasterErrorLog::File() {
    return lf::io::Paths::PersistentDataPath() / FILE_NAME;
}
