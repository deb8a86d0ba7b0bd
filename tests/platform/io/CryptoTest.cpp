/*
 * Checks AES-256-CBC, Base64, hex, PBKDF2 and random bytes against published vectors, round trips
 * and malformed input. The calls that can fail return a result that is tested as a bool first and
 * then holds either a value or an error text. The AES tests share the constants below, which are
 * decoded from hex when the program starts, so a broken HexDecode would disturb them as well.
 */
#include "platform/io/Crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using lf::io::Bytes;
using lf::io::Crypto;

// Takes the value without checking it, so it is meant for literals known to be valid hex.
Bytes Hex(std::string_view Text) {
    return Crypto::HexDecode(Text).Value();
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
const Bytes kNistKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kNistIv = Hex("000102030405060708090a0b0c0d0e0f");
const Bytes kNistPlain =
    Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Bytes kNistCipher =
    Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(IoCrypto, AesMatchesTheNistVectorAndAddsAFullPaddingBlock) {
    auto Cipher = Crypto::AesCbcEncrypt(kNistKey, kNistIv, kNistPlain);
    ASSERT_TRUE(Cipher) << Cipher.Error();
    // 64 bytes of plain text are whole blocks, so PKCS#7 appends one block of 16 × 0x10.
    ASSERT_EQ(Cipher.Value().size(), 80u);
    // The published vector has no padding, so only the first 64 of the 80 bytes can be compared
    // with it.
    EXPECT_EQ(Bytes(Cipher.Value().begin(), Cipher.Value().begin() + 64), kNistCipher);

    auto Plain = Crypto::AesCbcDecrypt(kNistKey, kNistIv, Cipher.Value());
    ASSERT_TRUE(Plain) << Plain.Error();
    EXPECT_EQ(Plain.Value(), kNistPlain);
}

TEST(IoCrypto, AesRoundTripsEveryLengthAroundTheBlockSize) {
    for (std::size_t Length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        Bytes Plain(Length);
        // Gives neighbouring bytes different values, so swapped or repeated blocks would show. The
        // cast keeps the low 8 bits: for I = 9, 286 becomes 30.
        for (std::size_t I = 0; I < Length; ++I) Plain[I] = static_cast<std::uint8_t>(I * 31 + 7);
        auto Cipher = Crypto::AesCbcEncrypt(kNistKey, kNistIv, Plain);
        ASSERT_TRUE(Cipher) << Length;
        // Padding is added even when the text already fills its blocks: 15 bytes give 16, 16 give
        // 32, and an empty text gives 16.
        EXPECT_EQ(Cipher.Value().size(), (Length / 16 + 1) * 16) << Length;
        auto Back = Crypto::AesCbcDecrypt(kNistKey, kNistIv, Cipher.Value());
        ASSERT_TRUE(Back) << Length << ": " << Back.Error();
        EXPECT_EQ(Back.Value(), Plain) << Length;
    }
}

TEST(IoCrypto, AesDecryptRejectsBadPaddingLengthsAndKeySizes) {
    // Ten characters make a single block, with six padding bytes of value 6 at the end.
    const Bytes Cipher = Crypto::AesCbcEncrypt(kNistKey, kNistIv, lf::io::AsBytes("1500000000")).Value();

    Bytes OtherKey = kNistKey;
    OtherKey[0] ^= 1;
    Bytes Tampered = Cipher;
    Tampered.back() ^= 0x5a;  // the padding bytes no longer check out
    // The first two rows have valid sizes and fail only at the padding check after decryption. The
    // others must be refused for their lengths: a 16-byte key would suit AES-128, but only 32
    // bytes are accepted here, and the IV has to be one whole block of 16.
    struct Case {
        const char* What;
        Bytes Key, Iv, Data;
    } Cases[] = {
        {"tampered last block", kNistKey, kNistIv, Tampered},
        {"wrong key", OtherKey, kNistIv, Cipher},
        {"empty", kNistKey, kNistIv, {}},
        {"not whole blocks", kNistKey, kNistIv, Bytes(Cipher.begin(), Cipher.end() - 1)},
        {"short key", Bytes(16, 1), kNistIv, Cipher},
        {"short iv", kNistKey, Bytes(8, 1), Cipher},
    };
    for (const Case& C : Cases) {
        auto Plain = Crypto::AesCbcDecrypt(C.Key, C.Iv, C.Data);
        // A wrong key decrypts to random padding, which is valid by chance 1 time in 256: the key above
        // was checked not to be such a case.
        EXPECT_FALSE(Plain) << C.What;
        EXPECT_FALSE(Plain.Error().empty()) << C.What;
    }
}

TEST(IoCrypto, Base64MatchesTheStandardVectors) {
    // RFC 4648, section 10, plus bytes that use '+' and '/'.
    const std::pair<std::string, std::string> Cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    // Each pair is checked in both directions. In the last one the 24 bits split into the values
    // 62, 63, 62, 63, which are the two symbols outside letters and digits.
    for (const auto& [Plain, Encoded] : Cases) {
        EXPECT_EQ(Crypto::Base64Encode(lf::io::AsBytes(Plain)), Encoded);
        auto Decoded = Crypto::Base64Decode(Encoded);
        ASSERT_TRUE(Decoded) << Encoded;
        EXPECT_EQ(lf::io::ToText(Decoded.Value()), Plain) << Encoded;
    }
}

TEST(IoCrypto, Base64RejectsMalformedText) {
    // Decoding is strict. Refused are missing or short padding, line breaks and spaces, padding in
    // the middle or with too few characters before it, the '-' and '_' of the URL alphabet, and
    // bytes outside ASCII.
    for (std::string_view Bad : {"Zg", "Zg=", "Zm9v\n", "Zm 9v", "Zg==Zg==", "Z===", "====", "Zm9v!A==",
                                 "Zm9-", "Zm9_", "Zm=v", "\xc3\xa9\xc3\xa9"}) {
        auto Decoded = Crypto::Base64Decode(Bad);
        EXPECT_FALSE(Decoded) << Bad;
    }
}

TEST(IoCrypto, HexRoundTripsAndRejectsBadDigits) {
    EXPECT_EQ(Crypto::HexEncode(Bytes{0x00, 0x0f, 0xa5, 0xff}), "000fa5ff");
    // Both letter cases are read, while encoding writes lower case.
    EXPECT_EQ(Crypto::HexDecode("000FA5ff").Value(), (Bytes{0x00, 0x0f, 0xa5, 0xff}));
    // An odd number of digits cannot form whole bytes, and a "0x" prefix is not skipped: its x
    // counts as a bad digit.
    EXPECT_FALSE(Crypto::HexDecode("abc"));
    EXPECT_FALSE(Crypto::HexDecode("zz"));
    EXPECT_FALSE(Crypto::HexDecode("0x"));
}

TEST(IoCrypto, Pbkdf2MatchesTheRfc6070Vectors) {
    const Bytes Salt = lf::io::ToBytes("salt");
    // 20 bytes is the full length of one SHA-1 result, so the vectors cover a single output block.
    EXPECT_EQ(Crypto::HexEncode(Crypto::Pbkdf2HmacSha1("password", Salt, 1, 20).Value()),
              "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    EXPECT_EQ(Crypto::HexEncode(Crypto::Pbkdf2HmacSha1("password", Salt, 2, 20).Value()),
              "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    EXPECT_EQ(Crypto::HexEncode(Crypto::Pbkdf2HmacSha1("password", Salt, 4096, 20).Value()),
              "4b007901b765489abead49d926f721d065a429c1");
    // Zero rounds would derive nothing, so this must be an error and not an empty or unhashed key.
    EXPECT_FALSE(Crypto::Pbkdf2HmacSha1("password", Salt, 0, 20));
}

TEST(IoCrypto, RandomBytesDiffer) {
    std::set<Bytes> Seen;
    for (int I = 0; I < 8; ++I) {
        auto R = Crypto::RandomBytes(16);
        ASSERT_TRUE(R);
        ASSERT_EQ(R.Value().size(), 16u);
        Seen.insert(R.Value());
    }
    // The set drops duplicates, so eight entries mean that no value came twice. With 16 random
    // bytes each, a chance repeat is practically impossible.
    EXPECT_EQ(Seen.size(), 8u);
    // A length of zero is a success with an empty value, not an error.
    EXPECT_TRUE(Crypto::RandomBytes(0).Value().empty());
}

}  // namespace
