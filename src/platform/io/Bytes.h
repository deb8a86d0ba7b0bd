#pragma once
// Byte buffers shared by the file, archive and cipher helpers.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lf::io {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view Text) {
    return {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()};
}
inline Bytes ToBytes(std::string_view Text) {
    return Bytes(Text.begin(), Text.end());
}
inline std::string ToText(ByteView Data) {
    return std::string(Data.begin(), Data.end());
}

}  // namespace lf::io
