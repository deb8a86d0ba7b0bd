/*
 * Works out the data, resource and cache folders on each call: an override wins, then the
 * environment, then a built-in default. The overrides are shared and guarded by one mutex, while
 * the environment is read outside it. The getters only compute a path; EnsureDir is what creates a
 * folder.
 */
#include "platform/io/Paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace lf::io {
namespace {

constexpr const char* kAppFolder = "linefuse";

// The mutex and the overrides are function-local statics, built on first use, so they also work
// when called during another file's static initialisation.
std::mutex& PathMutex() {
    static std::mutex M;
    return M;
}
std::filesystem::path& DataOverride() {
    static std::filesystem::path P;
    return P;
}
std::filesystem::path& ResourceOverride() {
    static std::filesystem::path P;
    return P;
}
std::filesystem::path& CacheOverride() {
    static std::filesystem::path P;
    return P;
}

// Returns an empty path for a variable that is unset, empty or relative, so callers have a single
// test for falling back.
std::filesystem::path FromEnv(const char* Name) {
    const char* Value = std::getenv(Name);
    // XDG says relative values are invalid and must be ignored.
    if (Value == nullptr || *Value == '\0') return {};
    std::filesystem::path P(Value);
    return P.is_absolute() ? P : std::filesystem::path{};
}

// Fixes the override against the current folder now, so a later change of directory does not move
// it. Empty stays empty because it means no override.
std::filesystem::path Absolute(const std::filesystem::path& Dir) {
    if (Dir.empty()) return Dir;
    std::error_code Ec;
    std::filesystem::path P = std::filesystem::absolute(Dir, Ec);
    return Ec ? Dir : P;
}

std::filesystem::path HomeDir() {
    std::filesystem::path Home = FromEnv("HOME");
    if (!Home.empty()) return Home;
    std::error_code Ec;
    return std::filesystem::temp_directory_path(Ec);
}

}  // namespace

std::filesystem::path Paths::DataDir() {
    {
        std::lock_guard Lock(PathMutex());
        // The result is copied while the lock is still held, so a setter on another thread cannot
        // change it midway.
        if (!DataOverride().empty()) return DataOverride();
    }
    std::filesystem::path Base = FromEnv("XDG_DATA_HOME");
    if (Base.empty()) Base = HomeDir() / ".local" / "share";
    return Base / kAppFolder;
}

std::filesystem::path Paths::ResourceDir() {
    {
        std::lock_guard Lock(PathMutex());
        if (!ResourceOverride().empty()) return ResourceOverride();
    }
    std::filesystem::path FromEnvironment = FromEnv("LINEFUSE_RESOURCE_DIR");
    if (!FromEnvironment.empty()) return FromEnvironment;
    return std::filesystem::path(LINEFUSE_DEFAULT_RESOURCE_DIR);
}

std::filesystem::path Paths::CacheDir() {
    {
        std::lock_guard Lock(PathMutex());
        if (!CacheOverride().empty()) return CacheOverride();
        // Tested after the cache override but before XDG_CACHE_HOME: with the data folder set to
        // /tmp/run, the cache is /tmp/run/cache whatever the environment says.
        if (!DataOverride().empty()) return DataOverride() / "cache";
    }
    std::filesystem::path Base = FromEnv("XDG_CACHE_HOME");
    if (Base.empty()) Base = HomeDir() / ".cache";
    return Base / kAppFolder;
}

void Paths::SetDataDir(const std::filesystem::path& Dir) {
    std::lock_guard Lock(PathMutex());
    DataOverride() = Absolute(Dir);
}

void Paths::SetResourceDir(const std::filesystem::path& Dir) {
    std::lock_guard Lock(PathMutex());
    ResourceOverride() = Absolute(Dir);
}

void Paths::SetCacheDir(const std::filesystem::path& Dir) {
    std::lock_guard Lock(PathMutex());
    CacheOverride() = Absolute(Dir);
}

Status Paths::EnsureDir(const std::filesystem::path& Dir) {
    std::error_code Ec;
    if (std::filesystem::is_directory(Dir, Ec)) return Status::Ok();
    std::filesystem::create_directories(Dir, Ec);
    if (Ec) return Status::Fail("cannot create folder " + Dir.string() + ": " + Ec.message());
    // Success depends on a folder really being there afterwards, not just on the creation call
    // reporting no error.
    if (!std::filesystem::is_directory(Dir, Ec)) return Status::Fail(Dir.string() + " is not a folder");
    return Status::Ok();
}

}  // namespace lf::io
