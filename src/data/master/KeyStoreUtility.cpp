/*
 * Reads the installation's keys from one save store, keeps the game's switches in a second one,
 * and creates, checks and copies key stores. The key getters go through ReadKeyEntry, which loads
 * the key store into a map and answers later calls from memory. Paths, map, log marks and the
 * run's random key share one state behind one mutex. That mutex is not recursive, so code holding
 * it must not call a function that locks it again. A copy of the key store drops the map, so keys
 * read after it come from the file.
 */
#include "data/master/KeyStoreUtility.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/io/Crypto.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/io/SaveStore.h"
#include "platform/io/Signature.h"

namespace {

// An empty override path means the default location. M guards every other member.
struct KeyStoreState {
    std::mutex M;
    std::filesystem::path KeyStoreOverride;
    std::filesystem::path OwnStoreOverride;
    std::filesystem::path PackageOverride;
    // Has a value only after a load that gave at least one entry, so a missing or unreadable file
    // is tried again at the next read. The transparent comparator lets find() take a string_view
    // without building a string.
    std::optional<std::map<std::string, std::string, std::less<>>> Cached;
    std::set<std::string, std::less<>> Reported;  // entries whose absence was logged
    std::optional<std::uint32_t> RandomKey;
};

// A function-local static is built at first use and its initialisation is thread-safe, so the
// state is ready whichever caller comes first.
KeyStoreState& State() {
    static KeyStoreState S;
    return S;
}

// Digits counts characters, not bytes: a 32-byte key is checked with 64. Both letter cases pass.
bool IsHex(std::string_view Text, std::size_t Digits) {
    if (Text.size() != Digits) return false;
    for (char C : Text) {
        bool Ok = (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
        if (!Ok) return false;
    }
    return true;
}

// The DB key is handed to SQLCipher as a pass phrase and typed into its shell as PRAGMA key = '...';
// printable ASCII without quotes keeps both unambiguous.
bool IsUsableDbKey(std::string_view Text) {
    // The lower bound 0x21 in the loop excludes the space (0x20) along with the control
    // characters. Bytes above 0x7e fail whether char is signed or not, because a negative value is
    // below 0x21.
    if (Text.empty() || Text.size() > 256) return false;
    for (char C : Text)
        if (C < 0x21 || C > 0x7e || C == '\'' || C == '"' || C == '\\') return false;
    return true;
}

// Looks up one entry while holding the mutex, so two threads cannot load the file at once. A
// caller gets the same empty text for an unreadable file, a missing file and an absent entry.
// Optional silences only the message about an absent entry; trouble with the file itself is still
// logged.
std::string ReadKeyEntry(std::string_view Name, bool Optional = false) {
    KeyStoreState& S = State();
    std::lock_guard Lock(S.M);
    if (!S.Cached) {
        // The path is worked out from S directly, because KeyStorePath() locks the same mutex and
        // would deadlock here.
        const std::filesystem::path File =
            S.KeyStoreOverride.empty()
                ? lf::io::Paths::PersistentDataPath() / KeyStoreUtility::KEY_STORE_FILE_NAME
                : S.KeyStoreOverride;
        lf::io::Result<lf::io::SaveStore::Entries> All = lf::io::SaveStore::Load(File);
        if (!All) {
            // The empty name stands for the file as a whole in Reported, so its message appears
            // once until the marks are cleared, although the load is repeated at each read.
            if (S.Reported.insert("").second)
                std::fprintf(stderr, "[keystore] cannot read the key store: %s\n", All.Error().c_str());
            return {};
        }
        // Nothing is cached here, so a key store that appears later is found by the next read
        // without ClearCache().
        if (All.Value().empty()) {
            if (S.Reported.insert("").second)
                std::fprintf(stderr, "[keystore] no key store at %s\n", File.string().c_str());
            return {};
        }
        S.Cached.emplace(All.Value().begin(), All.Value().end());
    }
    auto It = S.Cached->find(Name);
    if (It == S.Cached->end()) {
        // emplace reports true only for a name not yet marked, which limits the message to one per
        // entry. The explicit length is passed because a string_view need not end in a zero byte.
        if (!Optional && S.Reported.emplace(Name).second)
            std::fprintf(stderr, "[keystore] the key store has no entry %.*s\n",
                         static_cast<int>(Name.size()), Name.data());
        return {};
    }
    return It->second;
}

// Hex doubles the length: 32 random bytes give 64 digits and 16 give 32, the forms CheckKeyStore
// demands.
lf::io::Result<std::string> NewHexKey(std::size_t Bytes) {
    lf::io::Result<lf::io::Bytes> Random = lf::io::Crypto::RandomBytes(Bytes);
    if (!Random) return lf::io::Result<std::string>::Fail(Random.Error());
    return lf::io::Result<std::string>::Ok(lf::io::Crypto::HexEncode(Random.Value()));
}

}  // namespace

std::string KeyStoreUtility::GetDBKey() {
    return ReadKeyEntry(DB_KEY);
}
std::string KeyStoreUtility::GetServerTimeKey() {
    return ReadKeyEntry(SERVER_TIME_KEY);
}
std::string KeyStoreUtility::GetServerTimeIV() {
    return ReadKeyEntry(SERVER_TIME_IV);
}
std::string KeyStoreUtility::GetMasterFilePublicKey() {
    return ReadKeyEntry(MASTER_FILE_PUBLIC_KEY, /*Optional=*/true);
}

// A failed read returns Default without writing, so a store that could not be read is left alone.
// The comparison is case-sensitive: with "true" stored and Default false, neither test matches,
// "False" is written over it and false is returned. A failed write is only logged, and the caller
// still gets Default.
bool KeyStoreUtility::Get(const std::string& Key, bool Default) {
    const std::filesystem::path File = OwnStorePath();
    lf::io::Result<std::optional<std::string>> Found = lf::io::SaveStore::Find(File, Key);
    if (!Found) {
        std::fprintf(stderr, "[keystore] %s\n", Found.Error().c_str());
        return Default;
    }
    if (Found.Value()) {
        if (*Found.Value() == "True") return true;
        if (*Found.Value() == "False") return false;
    }
    // Nothing (or something that is not a boolean) stored: store the default.
    if (lf::io::Status Saved = lf::io::SaveStore::Write(File, Key, Default ? "True" : "False"); !Saved)
        std::fprintf(stderr, "[keystore] %s\n", Saved.Error().c_str());
    return Default;
}

// Presence decides here, not content: a stored empty text is returned as it is. Once a default has
// been stored, a later call with a different Default gets the stored text.
std::string KeyStoreUtility::GetStr(const std::string& Key, const std::string& Default) {
    const std::filesystem::path File = OwnStorePath();
    lf::io::Result<std::optional<std::string>> Found = lf::io::SaveStore::Find(File, Key);
    if (!Found) {
        std::fprintf(stderr, "[keystore] %s\n", Found.Error().c_str());
        return Default;
    }
    if (Found.Value()) return *Found.Value();
    if (lf::io::Status Saved = lf::io::SaveStore::Write(File, Key, Default); !Saved)
        std::fprintf(stderr, "[keystore] %s\n", Saved.Error().c_str());
    return Default;
}

// The draw happens under the lock, so threads racing for the first call agree on one value. Only
// the call that drew it goes on to write it to the store.
std::uint32_t KeyStoreUtility::GetRandomKey() {
    KeyStoreState& S = State();
    std::uint32_t Drawn = 0;
    {
        // This scope must end before the write below, since OwnStorePath() takes the same mutex.
        std::lock_guard Lock(S.M);
        if (S.RandomKey) return *S.RandomKey;
        lf::io::Result<lf::io::Bytes> Random = lf::io::Crypto::RandomBytes(4);
        std::uint32_t Value = 0x9e3779b9u;
        if (Random) {
            const lf::io::Bytes& B = Random.Value();
            // The first byte becomes the highest: 01 02 03 04 gives 0x01020304. Widening to
            // uint32_t before the shift matters, because a byte promoted to int and shifted by 24
            // could reach the sign bit.
            Value =
                (std::uint32_t{B[0]} << 24) | (std::uint32_t{B[1]} << 16) | (std::uint32_t{B[2]} << 8) | B[3];
        }
        S.RandomKey = Value;
        Drawn = Value;
    }
    // Kept beside the switches, as the key of the current run (not a secret of the installation).
    lf::io::SaveStore::Write(OwnStorePath(), "RandomKey", std::to_string(Drawn));
    return Drawn;
}

std::filesystem::path KeyStoreUtility::KeyStorePath() {
    KeyStoreState& S = State();
    std::lock_guard Lock(S.M);
    return S.KeyStoreOverride.empty() ? lf::io::Paths::PersistentDataPath() / KEY_STORE_FILE_NAME
                                      : S.KeyStoreOverride;
}

std::filesystem::path KeyStoreUtility::PackageKeyStorePath() {
    KeyStoreState& S = State();
    {
        std::lock_guard Lock(S.M);
        if (!S.PackageOverride.empty()) return S.PackageOverride;
    }
    return lf::io::Paths::ResourceDir() / KEY_STORE_FILE_NAME;
}

// The cached keys stay, because this path is only the source of a copy and CopyKeyStoreFile clears
// them itself.
void KeyStoreUtility::SetPackageKeyStorePath(const std::filesystem::path& File) {
    KeyStoreState& S = State();
    std::lock_guard Lock(S.M);
    S.PackageOverride = File;
}

std::filesystem::path KeyStoreUtility::OwnStorePath() {
    KeyStoreState& S = State();
    std::lock_guard Lock(S.M);
    return S.OwnStoreOverride.empty() ? lf::io::Paths::PersistentDataPath() / OWN_STORE_FILE_NAME
                                      : S.OwnStoreOverride;
}

// The cached entries belong to the earlier file and would otherwise go on being returned. Clearing
// the marks lets the new file's problems be logged again.
void KeyStoreUtility::SetKeyStorePath(const std::filesystem::path& File) {
    KeyStoreState& S = State();
    std::lock_guard Lock(S.M);
    S.KeyStoreOverride = File;
    S.Cached.reset();
    S.Reported.clear();
}

// Takes effect at the next Get or GetStr, as both ask for the path and read the file on each call.
void KeyStoreUtility::SetOwnStorePath(const std::filesystem::path& File) {
    KeyStoreState& S = State();
    std::lock_guard Lock(S.M);
    S.OwnStoreOverride = File;
}

// Paths and the random key are kept, so the value of GetRandomKey() does not change when a copy
// clears the keys.
void KeyStoreUtility::ClearCache() {
    KeyStoreState& S = State();
    std::lock_guard Lock(S.M);
    S.Cached.reset();
    S.Reported.clear();
}

lf::io::Status KeyStoreUtility::CopyKeyStoreFile() {
    return CopyKeyStoreFile(PackageKeyStorePath(), KeyStorePath());
}

lf::io::Status KeyStoreUtility::CopyKeyStoreFile(const std::filesystem::path& From,
                                                 const std::filesystem::path& To) {
    if (lf::io::Status Valid = CheckKeyStore(From); !Valid)
        return lf::io::Status::Fail("not copying the key store: " + Valid.Error());
    // A copy that is already the same is not written again (a write waits for the disk at every start).
    auto Source = lf::io::Files::ReadBytes(From, 1 << 20);
    // When either read fails, as when To does not exist yet, the comparison is false and
    // CopyAtomic decides the result.
    auto Present = lf::io::Files::ReadBytes(To, 1 << 20);
    lf::io::Status Copied = Source && Present && Source.Value() == Present.Value()
                                ? lf::io::Status::Ok()
                                : lf::io::Files::CopyAtomic(From, To);
    // Runs after a skipped or failed copy as well, so the next getter goes back to the file in
    // each case.
    ClearCache();
    return Copied;
}

namespace {

// Draws a signing key pair and writes the private key to File (mode 0600); the public key as hex.
lf::io::Result<std::string> WriteSigningKey(const std::filesystem::path& File, bool Overwrite) {
    using R = lf::io::Result<std::string>;
    if (!Overwrite && lf::io::Files::Exists(File))
        return R::Fail(File.string() + " exists already (it may be the key that signs published files)");
    lf::io::Result<lf::io::Signature::KeyPair> Pair = lf::io::Signature::NewKeyPair();
    if (!Pair) return R::Fail("cannot draw a signing key: " + Pair.Error());
    // A reference, so that the fill below overwrites the buffer held by the pair and not a copy of
    // it.
    std::string& Pem = Pair.Value().PrivateKeyPem;
    lf::io::Status Written = lf::io::Files::WriteAtomic(File, std::string_view(Pem));
    // Comes before the error check so that a failed write also passes through it.
    std::fill(Pem.begin(), Pem.end(), '\0');
    if (!Written) return R::Fail(Written.Error());
    std::error_code Ec;
    // With replace the mode becomes exactly 0600, whatever the umask left on the new file. Passing
    // Ec turns a failure into a result instead of an exception.
    std::filesystem::permissions(File, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, Ec);
    if (Ec) return R::Fail("cannot make " + File.string() + " private: " + Ec.message());
    return R::Ok(lf::io::Crypto::HexEncode(Pair.Value().PublicKey));
}

}  // namespace

// Overwrite applies to both files, the key store and the signing key. Without a SigningKeyFile the
// store has three entries and still passes CheckKeyStore, since the public key is optional.
lf::io::Status KeyStoreUtility::CreateKeyStore(const std::filesystem::path& File, bool Overwrite,
                                               const std::filesystem::path& SigningKeyFile) {
    if (!Overwrite && lf::io::Files::Exists(File))
        return lf::io::Status::Fail(File.string() +
                                    " exists already (a new key store would make the database "
                                    "written with the old one unreadable)");
    lf::io::Result<std::string> DbKey = NewHexKey(32);
    lf::io::Result<std::string> TimeKey = NewHexKey(32);
    lf::io::Result<std::string> TimeIv = NewHexKey(16);
    if (!DbKey || !TimeKey || !TimeIv) return lf::io::Status::Fail("cannot draw random keys");
    lf::io::SaveStore::Entries All = {{std::string(DB_KEY), DbKey.Value()},
                                      {std::string(SERVER_TIME_KEY), TimeKey.Value()},
                                      {std::string(SERVER_TIME_IV), TimeIv.Value()}};
    if (!SigningKeyFile.empty()) {
        // Done before Save, so a refused or failed signing key leaves File unwritten.
        lf::io::Result<std::string> Public = WriteSigningKey(SigningKeyFile, Overwrite);
        if (!Public) return lf::io::Status::Fail(Public.Error());
        All.emplace_back(std::string(MASTER_FILE_PUBLIC_KEY), Public.Value());
    }
    return lf::io::SaveStore::Save(File, All);
}

lf::io::Status KeyStoreUtility::AddSigningKey(const std::filesystem::path& File,
                                              const std::filesystem::path& SigningKeyFile) {
    if (lf::io::Status Valid = CheckKeyStore(File); !Valid) return Valid;
    lf::io::Result<std::optional<std::string>> Existing = lf::io::SaveStore::Find(File, MASTER_FILE_PUBLIC_KEY);
    if (!Existing) return lf::io::Status::Fail(Existing.Error());
    // Another public key would make signatures from the earlier private key fail, so a present one
    // is never replaced.
    if (Existing.Value())
        return lf::io::Status::Fail(File.string() + " has a signing public key already");
    // The private key is on disk before its public half enters File; in the reverse order a
    // failure could leave a store demanding signatures that nobody can make.
    lf::io::Result<std::string> Public = WriteSigningKey(SigningKeyFile, /*Overwrite=*/false);
    if (!Public) return lf::io::Status::Fail(Public.Error());
    return lf::io::SaveStore::Write(File, MASTER_FILE_PUBLIC_KEY, Public.Value());
}

// Derives the public key from the private one and compares it, as bytes, with the stored entry.
lf::io::Status KeyStoreUtility::CheckSigningKey(const std::filesystem::path& File,
                                                const std::filesystem::path& SigningKeyFile) {
    lf::io::Result<std::string> Public = lf::io::SaveStore::Read(File, MASTER_FILE_PUBLIC_KEY);
    if (!Public) return lf::io::Status::Fail("the key store has no MasterFilePublicKey entry");
    lf::io::Result<std::string> Pem = lf::io::Files::ReadText(SigningKeyFile, 64 * 1024);
    if (!Pem) return lf::io::Status::Fail(Pem.Error());
    lf::io::Result<lf::io::Bytes> Derived = lf::io::Signature::PublicKeyOf(Pem.Value());
    // Placed ahead of the check on Derived so that both outcomes overwrite the key text.
    std::fill(Pem.Value().begin(), Pem.Value().end(), '\0');
    if (!Derived) return lf::io::Status::Fail(SigningKeyFile.string() + ": " + Derived.Error());
    lf::io::Result<lf::io::Bytes> Stored = lf::io::Crypto::HexDecode(Public.Value());
    // A stored entry that cannot be decoded counts as a mismatch.
    if (!Stored || Stored.Value() != Derived.Value())
        return lf::io::Status::Fail(SigningKeyFile.string() +
                                    " is not the signing key of this key store (its public key differs)");
    return lf::io::Status::Ok();
}

// For keys/Data.bytes this gives keys/MasterSigningKey.pem; a bare file name has an empty parent,
// which leaves a path relative to the working directory.
std::filesystem::path KeyStoreUtility::DefaultSigningKeyPath(const std::filesystem::path& File) {
    return File.parent_path() / SIGNING_KEY_FILE_NAME;
}

// Stops at the first problem and reports that one. It looks at form only; whether the public key
// fits a private key is for CheckSigningKey.
lf::io::Status KeyStoreUtility::CheckKeyStore(const std::filesystem::path& File) {
    if (!lf::io::Files::Exists(File)) return lf::io::Status::Fail("no key store at " + File.string());
    lf::io::Result<lf::io::SaveStore::Entries> All = lf::io::SaveStore::Load(File);
    if (!All) return lf::io::Status::Fail(All.Error());
    // The pointer leads into All, so it is valid only as long as All is. Null means absent, which
    // differs from an entry with an empty text, and the first of several equal names wins.
    auto Find = [&](std::string_view Name) -> const std::string* {
        for (const auto& [Key, Value] : All.Value())
            if (Key == Name) return &Value;
        return nullptr;
    };
    const std::string* DbKey = Find(DB_KEY);
    const std::string* TimeKey = Find(SERVER_TIME_KEY);
    const std::string* TimeIv = Find(SERVER_TIME_IV);
    if (DbKey == nullptr) return lf::io::Status::Fail("the key store has no DBKey entry");
    if (!IsUsableDbKey(*DbKey))
        return lf::io::Status::Fail(
            "DBKey must be 1 to 256 printable ASCII characters without quotes or spaces");
    if (TimeKey == nullptr) return lf::io::Status::Fail("the key store has no ServerTimeKey entry");
    if (!IsHex(*TimeKey, 64)) return lf::io::Status::Fail("ServerTimeKey must be 64 hexadecimal digits");
    if (TimeIv == nullptr) return lf::io::Status::Fail("the key store has no ServerTimeIV entry");
    if (!IsHex(*TimeIv, 32)) return lf::io::Status::Fail("ServerTimeIV must be 32 hexadecimal digits");
    if (const std::string* Public = Find(MASTER_FILE_PUBLIC_KEY); Public && !IsHex(*Public, 64))
        return lf::io::Status::Fail("MasterFilePublicKey must be 64 hexadecimal digits");
    return lf::io::Status::Ok();
}
