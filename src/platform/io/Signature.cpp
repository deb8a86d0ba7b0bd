#include "platform/io/Signature.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <memory>

namespace lf::io {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* Ctx) const { EVP_MD_CTX_free(Ctx); }
};
struct BioDeleter {
    void operator()(BIO* Bio) const { BIO_free(Bio); }
};
struct KeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* Ctx) const { EVP_PKEY_CTX_free(Ctx); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;
using Bio = std::unique_ptr<BIO, BioDeleter>;
using KeyCtx = std::unique_ptr<EVP_PKEY_CTX, KeyCtxDeleter>;

Result<Key> ReadPrivateKey(std::string_view Pem) {
    if (Pem.size() > INT_MAX) return Result<Key>::Fail("the private key text is too large");
    Bio In(BIO_new_mem_buf(Pem.data(), static_cast<int>(Pem.size())));
    if (!In) return Result<Key>::Fail("cannot read the private key");
    Key K(PEM_read_bio_PrivateKey(In.get(), nullptr, nullptr, nullptr));
    if (!K) return Result<Key>::Fail("not a PEM private key");
    if (EVP_PKEY_id(K.get()) != EVP_PKEY_ED25519) return Result<Key>::Fail("the private key is not an Ed25519 key");
    return Result<Key>::Ok(std::move(K));
}

Result<Bytes> RawPublicKey(EVP_PKEY* K) {
    Bytes Out(Signature::kPublicKeyBytes);
    std::size_t Length = Out.size();
    if (EVP_PKEY_get_raw_public_key(K, Out.data(), &Length) != 1 || Length != Signature::kPublicKeyBytes)
        return Result<Bytes>::Fail("cannot read the public key");
    return Result<Bytes>::Ok(std::move(Out));
}

}  // namespace

Result<Signature::KeyPair> Signature::NewKeyPair() {
    KeyCtx Ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    if (!Ctx || EVP_PKEY_keygen_init(Ctx.get()) != 1) return Result<KeyPair>::Fail("cannot start key generation");
    EVP_PKEY* Raw = nullptr;
    if (EVP_PKEY_keygen(Ctx.get(), &Raw) != 1 || !Raw) return Result<KeyPair>::Fail("cannot generate a key");
    Key K(Raw);
    Bio Out(BIO_new(BIO_s_mem()));
    if (!Out || PEM_write_bio_PrivateKey(Out.get(), K.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return Result<KeyPair>::Fail("cannot write the private key");
    char* Data = nullptr;
    const long Length = BIO_get_mem_data(Out.get(), &Data);
    if (Length <= 0 || !Data) return Result<KeyPair>::Fail("cannot write the private key");
    KeyPair Pair;
    Pair.PrivateKeyPem.assign(Data, static_cast<std::size_t>(Length));
    OPENSSL_cleanse(Data, static_cast<std::size_t>(Length));
    Result<Bytes> Public = RawPublicKey(K.get());
    if (!Public) return Result<KeyPair>::Fail(Public.Error());
    Pair.PublicKey = std::move(Public).Value();
    return Result<KeyPair>::Ok(std::move(Pair));
}

Result<Bytes> Signature::PublicKeyOf(std::string_view PrivateKeyPem) {
    Result<Key> K = ReadPrivateKey(PrivateKeyPem);
    if (!K) return Result<Bytes>::Fail(K.Error());
    return RawPublicKey(K.Value().get());
}

Result<Bytes> Signature::Sign(std::string_view PrivateKeyPem, ByteView Message) {
    Result<Key> K = ReadPrivateKey(PrivateKeyPem);
    if (!K) return Result<Bytes>::Fail(K.Error());
    MdCtx Ctx(EVP_MD_CTX_new());
    // Ed25519 signs the message itself (no separate digest), in one call.
    if (!Ctx || EVP_DigestSignInit(Ctx.get(), nullptr, nullptr, nullptr, K.Value().get()) != 1)
        return Result<Bytes>::Fail("cannot start signing");
    Bytes Out(kSignatureBytes);
    std::size_t Length = Out.size();
    if (EVP_DigestSign(Ctx.get(), Out.data(), &Length, Message.data(), Message.size()) != 1 ||
        Length != kSignatureBytes)
        return Result<Bytes>::Fail("signing failed");
    return Result<Bytes>::Ok(std::move(Out));
}

Status Signature::Verify(ByteView PublicKey, ByteView Message, ByteView Sig) {
    if (PublicKey.size() != kPublicKeyBytes)
        return Status::Fail("the public key must be " + std::to_string(kPublicKeyBytes) + " bytes");
    if (Sig.size() != kSignatureBytes)
        return Status::Fail("a signature is " + std::to_string(kSignatureBytes) + " bytes, this one " +
                            std::to_string(Sig.size()));
    Key K(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, PublicKey.data(), PublicKey.size()));
    if (!K) return Status::Fail("the public key is not an Ed25519 key");
    MdCtx Ctx(EVP_MD_CTX_new());
    if (!Ctx || EVP_DigestVerifyInit(Ctx.get(), nullptr, nullptr, nullptr, K.get()) != 1)
        return Status::Fail("cannot start the signature check");
    if (EVP_DigestVerify(Ctx.get(), Sig.data(), Sig.size(), Message.data(), Message.size()) != 1)
        return Status::Fail("the signature does not match the file");
    return Status::Ok();
}

}  // namespace lf::io
