#pragma once
// Ed25519 signatures over OpenSSL's libcrypto: the publisher signs each master file with the
// operator's private key, and the game checks the signature with the public key from its key store
// before it unpacks the file. A signature is the raw 64 bytes; a public key the raw 32 bytes; a private
// key is kept as PEM text (PKCS#8, "-----BEGIN PRIVATE KEY-----"), which `openssl pkey` reads too.
// Malformed keys and signatures are failed Results, never exceptions; key material is never part of a
// message.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/io/Bytes.h"
#include "platform/io/Result.h"

namespace lf::io {

class Signature {
  public:
    static constexpr std::size_t kPublicKeyBytes = 32;
    static constexpr std::size_t kSignatureBytes = 64;

    struct KeyPair {
        std::string PrivateKeyPem;
        Bytes PublicKey;
    };

    // A fresh key pair from the system's secure generator.
    static Result<KeyPair> NewKeyPair();
    // The public key that belongs to a private key.
    static Result<Bytes> PublicKeyOf(std::string_view PrivateKeyPem);
    static Result<Bytes> Sign(std::string_view PrivateKeyPem, ByteView Message);
    // Ok when Sig is a valid signature of Message under PublicKey.
    static Status Verify(ByteView PublicKey, ByteView Message, ByteView Sig);
};

}  // namespace lf::io
