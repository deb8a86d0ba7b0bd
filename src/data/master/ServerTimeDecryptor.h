#pragma once
// AES-256-CBC (PKCS#7) with the installation's server-time key and initialisation vector, as used by
// the server-time reply: the key is 64 hexadecimal digits (two per byte, in order), the vector 32.
// Shared() decodes the key store's entries once, at first use, and keeps them for the rest of the run
// (a key store that cannot be used yet is tried again at the next use).
#include <string>
#include <string_view>

#include "platform/io/Bytes.h"
#include "platform/io/Result.h"

class ServerTimeDecryptor {
  public:
    static lf::io::Result<ServerTimeDecryptor> FromHex(std::string_view KeyHex, std::string_view IvHex);

    // The decryptor of the key store's ServerTimeKey / ServerTimeIV; fails when they are missing or not
    // in their forms.
    static lf::io::Result<ServerTimeDecryptor> Shared();
    // Forgets the shared decryptor (after the key store changed; tests).
    static void ResetShared();

    // Base64 text → plain bytes.
    lf::io::Result<lf::io::Bytes> Decrypt(std::string_view Base64Text) const;
    // Plain text → Base64 text (what the server sends).
    lf::io::Result<std::string> Encrypt(std::string_view Plain) const;

  private:
    ServerTimeDecryptor(lf::io::Bytes Key, lf::io::Bytes Iv) : key_(std::move(Key)), iv_(std::move(Iv)) {}
    lf::io::Bytes key_;
    lf::io::Bytes iv_;
};
