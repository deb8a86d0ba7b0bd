/*
 * Resolves the data folder to a canonical path, creating it first because canonical fails on a
 * path that does not exist; the error code overload reports failure without throwing.
 */
#include "util/TQAndroidPath.h"

#include <filesystem>
#include <system_error>

#include "platform/io/Paths.h"

std::string TQAndroidPath::GetInternalFilePath() {
    const std::filesystem::path folder = lf::io::Paths::DataDir();
    if (folder.empty() || !lf::io::Paths::EnsureDir(folder)) return {};
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    if (ec) return {};
    return canonical.string();
}
