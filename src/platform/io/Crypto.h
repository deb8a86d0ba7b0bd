#pragma once
// The ciphers and encodings the game needs, over OpenSSL's libcrypto: AES-256-CBC with PKCS#7
// padding, Base64 (the standard alphabet with '=' padding), hexadecimal, secure random bytes and
// PBKDF2-HMAC-SHA1. Malformed input (a wrong key size, a bad padding, a stray character) is a failed
// Result, never an exception.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/io/Bytes.h"
#include "platform/io/Result.h"

namespace lf::io {

class Crypto {
  public:
    static constexpr std::size_t kAesKeyBytes = 32;
    static constexpr std::size_t kAesBlockBytes = 16;

    // Key: 32 bytes; Iv: 16 bytes. Decrypt fails on a length that is not a whole number of blocks,
    // on an empty ciphertext and on a padding that does not check out.
    static Result<Bytes> AesCbcEncrypt(ByteView Key, ByteView Iv, ByteView Plain);
    static Result<Bytes> AesCbcDecrypt(ByteView Key, ByteView Iv, ByteView Cipher);

    static std::string Base64Encode(ByteView Data);
    // Strict: the length must be a multiple of four, only the alphabet and trailing padding are allowed.
    static Result<Bytes> Base64Decode(std::string_view Text);

    // Lower-case digits, two per byte.
    static std::string HexEncode(ByteView Data);
    // Two digits per byte, either case; an odd length or any other character fails.
    static Result<Bytes> HexDecode(std::string_view Text);

    // Bytes from the system's cryptographically secure generator.
    static Result<Bytes> RandomBytes(std::size_t Count);

    static Result<Bytes> Pbkdf2HmacSha1(std::string_view Password, ByteView Salt, int Iterations,
                                        std::size_t KeyBytes);
};

}  // namespace lf::io
