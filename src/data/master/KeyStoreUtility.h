#pragma once
// The installation's secrets and the game's own small switches.
//
// Key store: the file "Data.bytes", a save store (lf::io::SaveStore) shipped in the package folder and
// copied at every start into the private data folder, from where every key is read. It holds three
// text entries:
//   DBKey          the database key (a pass phrase; the installation's tool writes 64 hexadecimal digits)
//   ServerTimeKey  64 hexadecimal digits: the 256-bit AES key of the server-time reply
//   ServerTimeIV   32 hexadecimal digits: its 128-bit initialisation vector
//   MasterFilePublicKey  optional, 64 hexadecimal digits: the Ed25519 public key that signs the master
//                  files. With it the game accepts a downloaded master file only with a valid signature
//                  (NAME.sig beside it); a key store without it (one made before signing existed) keeps
//                  the files unchecked.
// The private half of the signing key never enters the key store or the game's resources: it is a PEM
// file of its own (mode 0600, by default MasterSigningKey.pem beside the key store source) that only the
// publisher reads.
// No key is built into the program: `linefuse-keystore init` draws them when an installation is set up,
// and the content server reads the same file. Keys are never written to a log; messages name the entry,
// never its value.
//
// The game's own store ("Local.bytes" in the private data folder) keeps switches and texts by name
// (Get, GetStr) and the random key of this run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/io/Result.h"

class KeyStoreUtility {
  public:
    static constexpr std::string_view KEY_STORE_FILE_NAME = "Data.bytes";
    static constexpr std::string_view OWN_STORE_FILE_NAME = "Local.bytes";
    static constexpr std::string_view DB_KEY = "DBKey";
    static constexpr std::string_view SERVER_TIME_KEY = "ServerTimeKey";
    static constexpr std::string_view SERVER_TIME_IV = "ServerTimeIV";
    static constexpr std::string_view MASTER_FILE_PUBLIC_KEY = "MasterFilePublicKey";
    static constexpr std::string_view SIGNING_KEY_FILE_NAME = "MasterSigningKey.pem";

    // The entries of the private copy of the key store; an empty text when the entry or the file is
    // missing (logged once, without the value).
    static std::string GetDBKey();
    static std::string GetServerTimeKey();
    static std::string GetServerTimeIV();
    // The master files' public key as 64 hexadecimal digits; empty when the key store has none (the
    // files are then not signature-checked). Its absence is not logged.
    static std::string GetMasterFilePublicKey();

    // The boolean stored under Key in the game's own store; when there is none, stores Default under
    // Key and returns it. (Booleans are stored as the texts "True" and "False".)
    static bool Get(const std::string& Key, bool Default);
    // The same for a text.
    static std::string GetStr(const std::string& Key, const std::string& Default);

    // A random key drawn afresh in each run (the first call of the run draws it and records it in the
    // game's own store); the same value for the rest of the run.
    static std::uint32_t GetRandomKey();

    // Where the key store is read: the private data folder's "Data.bytes", unless overridden.
    static std::filesystem::path KeyStorePath();
    // The key store shipped in the package folder.
    static std::filesystem::path PackageKeyStorePath();
    // The game's own store.
    static std::filesystem::path OwnStorePath();
    // Test and tool overrides (an empty path returns to the default). Both clear the cached keys.
    static void SetKeyStorePath(const std::filesystem::path& File);
    static void SetOwnStorePath(const std::filesystem::path& File);
    // The key store CopyKeyStoreFile copies from instead of the package's (an empty path returns to it).
    static void SetPackageKeyStorePath(const std::filesystem::path& File);

    // Copies the package's key store over the private copy (atomically) and forgets the cached keys.
    // Refuses a package file that is missing or is not a complete key store, leaving the private copy
    // as it was.
    static lf::io::Status CopyKeyStoreFile();
    static lf::io::Status CopyKeyStoreFile(const std::filesystem::path& From,
                                           const std::filesystem::path& To);

    // Writes a new key store with freshly drawn keys. Refuses to replace an existing file unless
    // Overwrite is set. With a SigningKeyFile it also draws an Ed25519 signing key: the private key goes
    // to that file (mode 0600, refused when it exists unless Overwrite), the public key into the store.
    static lf::io::Status CreateKeyStore(const std::filesystem::path& File, bool Overwrite,
                                         const std::filesystem::path& SigningKeyFile = {});
    // Gives an existing key store a signing key: draws the pair, writes the private key to
    // SigningKeyFile (mode 0600; an existing file is refused) and adds the public key to File, keeping
    // every other entry. Refused when File has a public key already.
    static lf::io::Status AddSigningKey(const std::filesystem::path& File,
                                        const std::filesystem::path& SigningKeyFile);
    // Whether File is a complete key store: the three entries present and in their forms, and the
    // public key, when there is one, 64 hexadecimal digits.
    static lf::io::Status CheckKeyStore(const std::filesystem::path& File);
    // Whether SigningKeyFile holds the private key whose public key is in the key store File.
    static lf::io::Status CheckSigningKey(const std::filesystem::path& File,
                                          const std::filesystem::path& SigningKeyFile);
    // Where a signing key is kept by default: SIGNING_KEY_FILE_NAME beside the key store File.
    static std::filesystem::path DefaultSigningKeyPath(const std::filesystem::path& File);

    // Forgets the keys read so far (the next read goes to the file again).
    static void ClearCache();
};
