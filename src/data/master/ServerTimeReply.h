#pragma once
// The server-time reply (body of GET /api/fst), a JSON object:
//   "st"  Base64 of the AES-256-CBC (PKCS#7) encryption of a UTF-8 text: the server time as a decimal
//         number of seconds since 1970-01-01 00:00:00 UTC (e.g. "1500000000.7")
//   "mn"  the maintenance flag: a boolean, a number (non-zero is true) or the text "True"/"False"
//         (either case); a missing flag reads as false
// Decode checks everything once, where the reply enters: not JSON, no "st", a text that is not Base64
// or does not decrypt, a plain text that is not UTF-8 or not a finite number, or a flag of another
// form is a failure.
#include <cstddef>
#include <string>
#include <string_view>

#include "data/master/ServerTimeDecryptor.h"
#include "platform/io/Result.h"

struct ServerTimeReply {
    // The largest reply taken (a real one is under 100 bytes): the request stops reading past it.
    static constexpr std::size_t MAX_BYTES = 4096;

    double ServerTime = 0.0;
    bool IsInMaintenance = false;

    static lf::io::Result<ServerTimeReply> Decode(std::string_view Body,
                                                  const ServerTimeDecryptor& Decryptor);
    // With the key store's key (ServerTimeDecryptor::Shared).
    static lf::io::Result<ServerTimeReply> Decode(std::string_view Body);

    // The reply a server sends for ServerTimeText (a decimal number of seconds) and the flag.
    static lf::io::Result<std::string> Encode(std::string_view ServerTimeText, bool IsInMaintenance,
                                              const ServerTimeDecryptor& Encryptor);
};
