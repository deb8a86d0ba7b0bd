// linefuse-keystore: creates and checks the installation's key store ("Data.bytes").
//
//   linefuse-keystore init --out FILE [--signing-key KEY | --no-signing-key] [--force]
//                                                  a new key store with freshly drawn keys
//   linefuse-keystore add-signing-key FILE [--signing-key KEY]
//                                                  gives an existing key store a signing key
//   linefuse-keystore check FILE [--signing-key KEY]  validates a key store (and its signing key)
//
// Keys are never printed: the messages name entries, never their values.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/master/KeyStoreUtility.h"

namespace {

// Both ways of showing help share this text: main prints it to stdout for --help and returns 0,
// while UsageError appends it to its message on stderr. The option parsing below and this text
// have to be changed together, since nothing ties them to each other.
constexpr const char* kUsage =
    "usage: linefuse-keystore init --out FILE [--signing-key KEY | --no-signing-key] [--force]\n"
    "       linefuse-keystore add-signing-key FILE [--signing-key KEY]\n"
    "       linefuse-keystore check FILE [--signing-key KEY]\n"
    "\n"
    "init             writes a new key store (a random database key DBKey, a random 256-bit server-time\n"
    "                 key ServerTimeKey and 128-bit initialisation vector ServerTimeIV) and an Ed25519\n"
    "                 signing key for the master files: the private key goes to KEY (default\n"
    "                 MasterSigningKey.pem beside FILE, mode 0600; linefuse-publish --signing-key reads\n"
    "                 it), the public key into FILE as MasterFilePublicKey. The game then accepts only\n"
    "                 master files signed with that key. --no-signing-key leaves both out. An existing\n"
    "                 file is kept unless --force is given: replacing the keys makes a database written\n"
    "                 with the old DBKey unreadable and breaks the server-time exchange with a server\n"
    "                 that uses the old keys.\n"
    "add-signing-key  gives a key store made without one a signing key (KEY as for init), keeping its\n"
    "                 other keys; refused when FILE has a public key already or KEY exists.\n"
    "check            validates FILE: the three entries present, ServerTimeKey 64 and ServerTimeIV 32\n"
    "                 hexadecimal digits, DBKey printable ASCII without quotes, MasterFilePublicKey (when\n"
    "                 present) 64 hexadecimal digits; with --signing-key, that KEY is the private key of\n"
    "                 that public key.\n"
    "\n"
    "The private signing key is never copied into the game's resources; keep it where only the\n"
    "publisher runs. Keys are never printed.\n"
    "\n"
    "Exit status: 0 on success, 1 on failure, 2 on a usage error.\n";

// Returns the exit status for a usage error, so callers can write return UsageError(...) and leave
// with 2; failures of the key store work itself return 1 instead.
int UsageError(const char* Message) {
    std::fprintf(stderr, "linefuse-keystore: %s\n\n%s", Message, kUsage);
    return 2;
}

// Reads the options, settles where the private key goes and leaves the writing to
// KeyStoreUtility::CreateKeyStore. All option errors return before that call, so a mistyped
// command line creates nothing.
int Init(const std::vector<std::string>& Args) {
    std::string Out, SigningKey;
    bool Force = false, NoSigningKey = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--out") {
            if (I + 1 >= Args.size()) return UsageError("--out needs a file");
            Out = Args[++I];
        } else if (Args[I] == "--signing-key") {
            if (I + 1 >= Args.size()) return UsageError("--signing-key needs a file");
            SigningKey = Args[++I];
        } else if (Args[I] == "--no-signing-key") {
            NoSigningKey = true;
        } else if (Args[I] == "--force") {
            Force = true;
        } else {
            // The joined text is a temporary that lives until the end of the full expression, so
            // the pointer stays valid while UsageError prints it.
            return UsageError(("unknown option " + Args[I]).c_str());
        }
    }
    if (Out.empty()) return UsageError("init needs --out FILE");
    if (NoSigningKey && !SigningKey.empty()) return UsageError("--signing-key and --no-signing-key exclude each other");
    // An empty path stands for a store without a signing key: it stays empty with
    // --no-signing-key, and otherwise is the given file or the default derived from Out. The same
    // emptiness decides below whether the second message is printed.
    std::filesystem::path KeyFile;
    if (!NoSigningKey) KeyFile = SigningKey.empty() ? KeyStoreUtility::DefaultSigningKeyPath(Out) : std::filesystem::path(SigningKey);
    lf::io::Status Made = KeyStoreUtility::CreateKeyStore(Out, Force, KeyFile);
    if (!Made) {
        std::fprintf(stderr, "linefuse-keystore: %s\n", Made.Error().c_str());
        return 1;
    }
    std::printf("linefuse-keystore: wrote a new key store to %s\n", Out.c_str());
    if (!KeyFile.empty())
        std::printf("linefuse-keystore: wrote the master files' signing key to %s (keep it private)\n",
                    KeyFile.string().c_str());
    return 0;
}

// FILE [--signing-key KEY]: the file and the signing key (the default beside FILE unless given).
bool FileAndSigningKey(const std::vector<std::string>& Args, std::string& File, std::string& SigningKey,
                       bool& KeyGiven) {
    // Kept apart from the text because the two callers use it differently: AddSigningKey falls
    // back to the default path when it is false, and Check skips the comparison with the private
    // key.
    KeyGiven = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--signing-key") {
            if (I + 1 >= Args.size()) return false;
            SigningKey = Args[++I];
            KeyGiven = true;
        } else if (File.empty() && !Args[I].empty() && Args[I][0] != '-') {
            File = Args[I];
        } else {
            // Reached for an unknown option, an empty argument or a second file: with "a.bytes
            // b.bytes", File is already set when the second name comes, so the whole line is
            // refused.
            return false;
        }
    }
    return !File.empty();
}

int AddSigningKey(const std::vector<std::string>& Args) {
    std::string File, SigningKey;
    bool Given = false;
    if (!FileAndSigningKey(Args, File, SigningKey, Given))
        return UsageError("add-signing-key needs FILE [--signing-key KEY]");
    const std::filesystem::path KeyFile = Given ? std::filesystem::path(SigningKey)
                                                : KeyStoreUtility::DefaultSigningKeyPath(File);
    lf::io::Status Added = KeyStoreUtility::AddSigningKey(File, KeyFile);
    if (!Added) {
        std::fprintf(stderr, "linefuse-keystore: %s\n", Added.Error().c_str());
        return 1;
    }
    std::printf("linefuse-keystore: added a signing key to %s; its private key is %s (keep it private)\n",
                File.c_str(), KeyFile.string().c_str());
    return 0;
}

int Check(const std::vector<std::string>& Args) {
    std::string File, SigningKey;
    bool Given = false;
    if (!FileAndSigningKey(Args, File, SigningKey, Given))
        return UsageError("check needs exactly one FILE [--signing-key KEY]");
    lf::io::Status Valid = KeyStoreUtility::CheckKeyStore(File);
    // The signing key is compared only when the store itself passed and a key was named. Reusing
    // Valid gives both checks one error path, and the first failure is the one reported.
    if (Valid && Given) Valid = KeyStoreUtility::CheckSigningKey(File, SigningKey);
    if (!Valid) {
        std::fprintf(stderr, "linefuse-keystore: %s: %s\n", File.c_str(), Valid.Error().c_str());
        return 1;
    }
    std::printf("linefuse-keystore: %s is a valid key store\n", File.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    if (Args.empty()) return UsageError("no command given");
    // The whole line is searched for help before a command runs, so "init --out FILE --help"
    // prints the usage and writes nothing.
    for (const std::string& A : Args) {
        if (A == "--help" || A == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // A copy, not a reference: the erase below shifts the remaining arguments forward, and a
    // reference to the first element would no longer name the command.
    const std::string Command = Args.front();
    Args.erase(Args.begin());
    if (Command == "init") return Init(Args);
    if (Command == "check") return Check(Args);
    if (Command == "add-signing-key") return AddSigningKey(Args);
    return UsageError(("unknown command " + Command).c_str());
}
