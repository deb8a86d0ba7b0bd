#pragma once
// The folders the game works in, following the phone layout on the desktop:
//  - the private data folder (the phone's internal files folder and the engine's persistent data path):
//    $XDG_DATA_HOME/linefuse, else ~/.local/share/linefuse; `--data-dir` overrides it.
//    It holds the key store copy "Data.bytes", the database and the game's own save store.
//  - the package folder (the installed resources, the engine's streaming assets): the build's resource
//    folder LINEFUSE_DEFAULT_RESOURCE_DIR, or $LINEFUSE_RESOURCE_DIR, or an explicit override.
//  - the cache folder (temporary files such as the last downloaded archive): $XDG_CACHE_HOME/linefuse,
//    else ~/.cache/linefuse; when the data folder is overridden, "cache" inside it, so a run with its own
//    data folder leaves nothing elsewhere.
// The overrides are meant to be set once at start-up (from the command line) or by tests; reads are
// safe from any thread.
#include <filesystem>

#include "platform/io/Result.h"

namespace lf::io {

class Paths {
  public:
    static std::filesystem::path DataDir();
    static std::filesystem::path PersistentDataPath() { return DataDir(); }
    static std::filesystem::path ResourceDir();
    static std::filesystem::path CacheDir();

    // Overrides; an empty path returns to the default.
    static void SetDataDir(const std::filesystem::path& Dir);
    static void SetResourceDir(const std::filesystem::path& Dir);
    static void SetCacheDir(const std::filesystem::path& Dir);

    // Creates Dir and its parents when missing; fails when something other than a folder is in the way.
    static Status EnsureDir(const std::filesystem::path& Dir);
};

}  // namespace lf::io
