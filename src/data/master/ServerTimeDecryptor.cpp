/*
 * Turns the hexadecimal key and vector into a decryptor and uses it to convert between Base64
 * cipher text and plain data. FromHex checks and decodes the two texts, and Shared keeps one
 * result of it in a slot guarded by a mutex. Decrypt and Encrypt only read the two byte arrays.
 */
#include "data/master/ServerTimeDecryptor.h"

#include <mutex>
#include <optional>

#include "data/master/KeyStoreUtility.h"
#include "platform/io/Crypto.h"

namespace {

// A function-local static is built at the first call, so the mutex is ready even if another static
// initialiser asks for the decryptor.
std::mutex& SharedMutex() {
    static std::mutex M;
    return M;
}
std::optional<ServerTimeDecryptor>& SharedSlot() {
    static std::optional<ServerTimeDecryptor> D;
    return D;
}

}  // namespace

lf::io::Result<ServerTimeDecryptor> ServerTimeDecryptor::FromHex(std::string_view KeyHex,
                                                                 std::string_view IvHex) {
    using R = lf::io::Result<ServerTimeDecryptor>;
    // Two digits make one byte: 64 digits give the 32 bytes of an AES-256 key, and 32 digits give
    // the 16 bytes of one AES block for the vector.
    if (KeyHex.size() != 64) return R::Fail("the server-time key is not 64 hexadecimal digits");
    if (IvHex.size() != 32)
        return R::Fail("the server-time initialisation vector is not 32 hexadecimal digits");
    lf::io::Result<lf::io::Bytes> Key = lf::io::Crypto::HexDecode(KeyHex);
    // The length was right but some character is not a hexadecimal digit, hence the same message.
    if (!Key) return R::Fail("the server-time key is not 64 hexadecimal digits");
    lf::io::Result<lf::io::Bytes> Iv = lf::io::Crypto::HexDecode(IvHex);
    if (!Iv) return R::Fail("the server-time initialisation vector is not 32 hexadecimal digits");
    return R::Ok(ServerTimeDecryptor(std::move(Key).Value(), std::move(Iv).Value()));
}

lf::io::Result<ServerTimeDecryptor> ServerTimeDecryptor::Shared() {
    // Held while the key store is read, so two first callers do not both decode it. The mutex is
    // not recursive: the key store getters must not call Shared or ResetShared.
    std::lock_guard Lock(SharedMutex());
    if (SharedSlot()) return lf::io::Result<ServerTimeDecryptor>::Ok(*SharedSlot());
    lf::io::Result<ServerTimeDecryptor> Made =
        FromHex(KeyStoreUtility::GetServerTimeKey(), KeyStoreUtility::GetServerTimeIV());
    // A failure leaves the slot empty and goes to the caller.
    if (Made) SharedSlot() = Made.Value();
    return Made;
}

void ServerTimeDecryptor::ResetShared() {
    std::lock_guard Lock(SharedMutex());
    SharedSlot().reset();
}

lf::io::Result<lf::io::Bytes> ServerTimeDecryptor::Decrypt(std::string_view Base64Text) const {
    lf::io::Result<lf::io::Bytes> Cipher = lf::io::Crypto::Base64Decode(Base64Text);
    if (!Cipher) return Cipher;
    return lf::io::Crypto::AesCbcDecrypt(key_, iv_, Cipher.Value());
}

lf::io::Result<std::string> ServerTimeDecryptor::Encrypt(std::string_view Plain) const {
    lf::io::Result<lf::io::Bytes> Cipher = lf::io::Crypto::AesCbcEncrypt(key_, iv_, lf::io::AsBytes(Plain));
    // The error is wrapped again because the cipher result holds bytes while this method returns
    // text.
    if (!Cipher) return lf::io::Result<std::string>::Fail(Cipher.Error());
    return lf::io::Result<std::string>::Ok(lf::io::Crypto::Base64Encode(Cipher.Value()));
}
