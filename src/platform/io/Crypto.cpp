/*
 * Wraps libcrypto's AES-256-CBC, random and PBKDF2 calls and implements Base64 and hexadecimal by
 * hand. Encryption and decryption share RunAes, which differs by a flag. Each operation that can
 * fail checks its sizes before calling OpenSSL or decoding, and returns either the complete output
 * or an error text, never partial output. No state is kept between calls.
 */
#include "platform/io/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <memory>

namespace lf::io {
namespace {

// A character's index is its 6-bit value. Base64Value is the inverse of this table, so the two
// must change together.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Lets every early return in RunAes free the context.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* Ctx) const { EVP_CIPHER_CTX_free(Ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

Result<Bytes> RunAes(bool Encrypt, ByteView Key, ByteView Iv, ByteView Input) {
    if (Key.size() != Crypto::kAesKeyBytes)
        return Result<Bytes>::Fail("AES key must be 32 bytes, got " + std::to_string(Key.size()));
    if (Iv.size() != Crypto::kAesBlockBytes)
        return Result<Bytes>::Fail("AES initialisation vector must be 16 bytes, got " +
                                   std::to_string(Iv.size()));
    // PKCS#7 padding adds 1 to 16 bytes, so even an empty plaintext encrypts to one full block; an
    // empty or uneven ciphertext cannot be valid.
    if (!Encrypt && (Input.empty() || Input.size() % Crypto::kAesBlockBytes != 0))
        return Result<Bytes>::Fail("ciphertext is not a whole number of AES blocks");
    // OpenSSL takes and returns lengths as int. Leaving room for one more block keeps the padded
    // output length within int too.
    if (Input.size() > static_cast<std::size_t>(INT_MAX) - Crypto::kAesBlockBytes)
        return Result<Bytes>::Fail("input too large");

    CipherCtx Ctx(EVP_CIPHER_CTX_new());
    if (!Ctx) return Result<Bytes>::Fail("cannot create cipher context");
    if (EVP_CipherInit_ex(Ctx.get(), EVP_aes_256_cbc(), nullptr, Key.data(), Iv.data(), Encrypt ? 1 : 0) != 1)
        return Result<Bytes>::Fail("cannot initialise AES-256-CBC");
    EVP_CIPHER_CTX_set_padding(Ctx.get(), 1);

    // One spare block covers the padding: 5 bytes encrypt to 16, and 16 bytes encrypt to 32. The
    // buffer is cut to the real length at the end.
    Bytes Out(Input.size() + Crypto::kAesBlockBytes);
    int Written = 0;
    if (EVP_CipherUpdate(Ctx.get(), Out.data(), &Written, Input.data(), static_cast<int>(Input.size())) != 1)
        return Result<Bytes>::Fail("AES update failed");
    int Final = 0;
    // Must follow the update and write right after its output. When encrypting it emits the last
    // padded block; when decrypting it checks and strips the padding, which is why a wrong key
    // usually shows up here.
    if (EVP_CipherFinal_ex(Ctx.get(), Out.data() + Written, &Final) != 1)
        return Result<Bytes>::Fail(Encrypt ? "AES finalisation failed"
                                           : "bad padding (wrong key or damaged data)");
    Out.resize(static_cast<std::size_t>(Written + Final));
    return Result<Bytes>::Ok(std::move(Out));
}

// Returns -1 for anything outside the alphabet, '=' included, so padding in a place where
// Base64Decode does not expect it is rejected as an invalid character.
int Base64Value(char C) {
    if (C >= 'A' && C <= 'Z') return C - 'A';
    if (C >= 'a' && C <= 'z') return C - 'a' + 26;
    if (C >= '0' && C <= '9') return C - '0' + 52;
    if (C == '+') return 62;
    if (C == '/') return 63;
    return -1;
}

int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

}  // namespace

Result<Bytes> Crypto::AesCbcEncrypt(ByteView Key, ByteView Iv, ByteView Plain) {
    return RunAes(true, Key, Iv, Plain);
}

Result<Bytes> Crypto::AesCbcDecrypt(ByteView Key, ByteView Iv, ByteView Cipher) {
    return RunAes(false, Key, Iv, Cipher);
}

std::string Crypto::Base64Encode(ByteView Data) {
    std::string Out;
    // Rounds up to whole groups of three bytes, each giving four characters: 4 bytes give (4 + 2)
    // / 3 * 4 = 8.
    Out.reserve((Data.size() + 2) / 3 * 4);
    std::size_t I = 0;
    for (; I + 3 <= Data.size(); I += 3) {
        // Packs three bytes into 24 bits and cuts them into four 6-bit indexes. "Man" is 77, 97,
        // 110, which gives 19, 22, 5, 46 and so "TWFu".
        std::uint32_t V = (std::uint32_t{Data[I]} << 16) | (std::uint32_t{Data[I + 1]} << 8) | Data[I + 2];
        Out += kBase64Alphabet[(V >> 18) & 63];
        Out += kBase64Alphabet[(V >> 12) & 63];
        Out += kBase64Alphabet[(V >> 6) & 63];
        Out += kBase64Alphabet[V & 63];
    }
    std::size_t Rest = Data.size() - I;
    // One leftover byte fills two characters, the second padded with zero bits: "M" (77) gives
    // indexes 19 and 16, so "TQ==". Two leftover bytes fill three characters and need one '='.
    if (Rest == 1) {
        std::uint32_t V = std::uint32_t{Data[I]} << 16;
        Out += kBase64Alphabet[(V >> 18) & 63];
        Out += kBase64Alphabet[(V >> 12) & 63];
        Out += "==";
    } else if (Rest == 2) {
        std::uint32_t V = (std::uint32_t{Data[I]} << 16) | (std::uint32_t{Data[I + 1]} << 8);
        Out += kBase64Alphabet[(V >> 18) & 63];
        Out += kBase64Alphabet[(V >> 12) & 63];
        Out += kBase64Alphabet[(V >> 6) & 63];
        Out += '=';
    }
    return Out;
}

Result<Bytes> Crypto::Base64Decode(std::string_view Text) {
    if (Text.size() % 4 != 0) return Result<Bytes>::Fail("Base64 length is not a multiple of 4");
    Bytes Out;
    Out.reserve(Text.size() / 4 * 3);
    for (std::size_t I = 0; I < Text.size(); I += 4) {
        const bool Last = I + 4 == Text.size();
        int Pad = 0;
        // Padding is recognised in the last group alone; an '=' in an earlier group fails the
        // alphabet check below.
        if (Last) {
            if (Text[I + 3] == '=') Pad = Text[I + 2] == '=' ? 2 : 1;
        }
        // Starts at zero so that padded positions add nothing to Word. For "TQ==" Pad is 2, V is
        // 19, 16, 0, 0, and the top byte of Word is 77 again.
        std::array<int, 4> V{};
        for (int K = 0; K < 4 - Pad; ++K) {
            V[K] = Base64Value(Text[I + K]);
            if (V[K] < 0) return Result<Bytes>::Fail("invalid Base64 character at " + std::to_string(I + K));
        }
        std::uint32_t Word = (static_cast<std::uint32_t>(V[0]) << 18) |
                             (static_cast<std::uint32_t>(V[1]) << 12) |
                             (static_cast<std::uint32_t>(V[2]) << 6) | static_cast<std::uint32_t>(V[3]);
        Out.push_back(static_cast<std::uint8_t>(Word >> 16));
        // Each '=' removes one output byte, so a group yields 3, 2 or 1 bytes for Pad 0, 1 or 2.
        if (Pad < 2) Out.push_back(static_cast<std::uint8_t>(Word >> 8));
        if (Pad < 1) Out.push_back(static_cast<std::uint8_t>(Word));
    }
    return Result<Bytes>::Ok(std::move(Out));
}

std::string Crypto::HexEncode(ByteView Data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string Out;
    Out.reserve(Data.size() * 2);
    for (std::uint8_t B : Data) {
        Out += kDigits[B >> 4];
        Out += kDigits[B & 15];
    }
    return Out;
}

Result<Bytes> Crypto::HexDecode(std::string_view Text) {
    if (Text.size() % 2 != 0) return Result<Bytes>::Fail("odd number of hexadecimal digits");
    Bytes Out;
    Out.reserve(Text.size() / 2);
    for (std::size_t I = 0; I < Text.size(); I += 2) {
        int Hi = HexValue(Text[I]);
        int Lo = HexValue(Text[I + 1]);
        // The position reported is the start of the pair, even if the second digit is the bad one.
        if (Hi < 0 || Lo < 0) return Result<Bytes>::Fail("invalid hexadecimal digit at " + std::to_string(I));
        // The first digit is the high half: "4d" gives 4 * 16 + 13 = 77.
        Out.push_back(static_cast<std::uint8_t>((Hi << 4) | Lo));
    }
    return Result<Bytes>::Ok(std::move(Out));
}

Result<Bytes> Crypto::RandomBytes(std::size_t Count) {
    if (Count > static_cast<std::size_t>(INT_MAX))
        return Result<Bytes>::Fail("too many random bytes requested");
    Bytes Out(Count);
    // A count of zero skips the generator and succeeds with an empty result.
    if (Count > 0 && RAND_bytes(Out.data(), static_cast<int>(Count)) != 1)
        return Result<Bytes>::Fail("the system random generator failed");
    return Result<Bytes>::Ok(std::move(Out));
}

// The same password, salt, iteration count and length give the same key, so all four must match to
// derive it again. Key lengths from 1 to 1024 bytes are accepted.
Result<Bytes> Crypto::Pbkdf2HmacSha1(std::string_view Password, ByteView Salt, int Iterations,
                                     std::size_t KeyBytes) {
    if (Iterations < 1) return Result<Bytes>::Fail("PBKDF2 needs at least one iteration");
    if (KeyBytes == 0 || KeyBytes > 1024) return Result<Bytes>::Fail("unsupported PBKDF2 key length");
    if (Password.size() > static_cast<std::size_t>(INT_MAX) ||
        Salt.size() > static_cast<std::size_t>(INT_MAX))
        return Result<Bytes>::Fail("PBKDF2 input too large");
    Bytes Out(KeyBytes);
    if (PKCS5_PBKDF2_HMAC_SHA1(Password.data(), static_cast<int>(Password.size()), Salt.data(),
                               static_cast<int>(Salt.size()), Iterations, static_cast<int>(KeyBytes),
                               Out.data()) != 1)
        return Result<Bytes>::Fail("PBKDF2 failed");
    return Result<Bytes>::Ok(std::move(Out));
}

}  // namespace lf::io
