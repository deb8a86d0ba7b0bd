// Fuzz target: the server-time reply decoder (JSON → Base64 → AES-256-CBC → UTF-8 number, maintenance
// flag) and the clock offset computed from what it yields.
//
// The first byte chooses how the rest is used:
//   even: the rest is a whole reply body, decoded as it arrived from the network;
//   odd:  the rest is the plain text of "st" (the server time) behind one byte that picks the form of
//         "mn"; it is encrypted with the fuzzing key first, so the number parser and the flag are reached.
// The key below is a fixed fuzzing key made up for this harness; it is not any installation's key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/master/ServerTimeReply.h"
#include "data/master/TQTimeUtil.h"
#include "platform/io/Crypto.h"

namespace {

const ServerTimeDecryptor& FuzzDecryptor() {
    static const ServerTimeDecryptor D = [] {
        std::string Key, Iv;
        for (int I = 0; I < 32; ++I)
            Key += lf::io::Crypto::HexEncode(lf::io::Bytes{static_cast<std::uint8_t>(I * 7)});
        for (int I = 0; I < 16; ++I)
            Iv += lf::io::Crypto::HexEncode(lf::io::Bytes{static_cast<std::uint8_t>(I * 13)});
        return ServerTimeDecryptor::FromHex(Key, Iv).Value();
    }();
    return D;
}

void Check(std::string_view Body) {
    lf::io::Result<ServerTimeReply> Reply = ServerTimeReply::Decode(Body, FuzzDecryptor());
    if (!Reply) return;
    const std::int64_t Before = TQTimeUtil::DiffTimeFromServer;
    if (TQTimeUtil::InitDiffTimeFromServer(Reply.Value().ServerTime)) {
        // The clock must read the server time + 9 hours (within the device second that may have passed).
        const std::int64_t Now = TQTimeUtil::GetNow();
        const auto Expected = static_cast<std::int64_t>(Reply.Value().ServerTime) + 32400;
        if (Now < Expected || Now > Expected + 2) __builtin_trap();
    }
    TQTimeUtil::DiffTimeFromServer = Before;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    const std::string_view Rest(reinterpret_cast<const char*>(Data + 1), Size - 1);
    if ((Data[0] & 1) == 0) {
        Check(Rest);
        return 0;
    }
    if (Rest.empty()) return 0;
    static const char* const kFlags[] = {"true",     "false",     "0",       "1",    "2.5",
                                         "\"True\"", "\"False\"", "\"yes\"", "null", "[]"};
    const char* Flag = kFlags[static_cast<std::uint8_t>(Rest[0]) % (sizeof kFlags / sizeof kFlags[0])];
    lf::io::Result<std::string> St = FuzzDecryptor().Encrypt(Rest.substr(1));
    if (!St) return 0;
    Check("{\"st\":\"" + St.Value() + "\",\"mn\":" + Flag + "}");
    return 0;
}
