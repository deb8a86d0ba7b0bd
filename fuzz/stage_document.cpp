// Reads arbitrary text as a stage document: every list, every entry, and writes each readable record
// back. Nothing may crash or throw, and a written record must read back as the same record.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/stage/JsonToObjectUtil.h"

namespace {
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = JsonToObjectUtil::ParseDocument(JsonToObjectUtil::StoredTextToDocumentText(text));
    for (const char* key : {"colors", "gimmicks", "hints"}) {
        for (const auto& entry : JsonToObjectUtil::GetJsonObjects(document, key)) {
            const auto record = JsonToObjectUtil::JsonToObjectVO(entry);
            if (!record) continue;
            const auto back = JsonToObjectUtil::JsonToObjectVO(JsonToObjectUtil::ObjectVOToJson(*record));
            if (!back || back->Id != record->Id || back->Tag != record->Tag ||
                back->Parameter.size() != record->Parameter.size())
                std::abort();
            for (int axis = 0; axis < 3; ++axis)
                if (!SameBits(back->Position[axis], record->Position[axis]) ||
                    !SameBits(back->Rotation[axis], record->Rotation[axis]) ||
                    !SameBits(back->Scale[axis], record->Scale[axis]))
                    std::abort();
            for (std::size_t i = 0; i < record->Parameter.size(); ++i)
                if (!SameBits(back->Parameter[i], record->Parameter[i])) std::abort();
        }
    }
    return 0;
}
