#pragma once
// The master files, as bits: the data manager's ready set holds the files parsed in this run, and the
// parser reports which file it has finished (or failed) with one of these values.
#include <cstdint>

enum class DownloadTypes : std::int32_t {
    Version = 1,
    Game = 2,
    Stage = 4,
    BroadCast = 65535,
};

constexpr DownloadTypes operator|(DownloadTypes A, DownloadTypes B) {
    return static_cast<DownloadTypes>(static_cast<std::int32_t>(A) | static_cast<std::int32_t>(B));
}
constexpr DownloadTypes operator&(DownloadTypes A, DownloadTypes B) {
    return static_cast<DownloadTypes>(static_cast<std::int32_t>(A) & static_cast<std::int32_t>(B));
}
