// linefuse-keystore: creates and checks the installation's key store ("Data.bytes").
//
//   linefuse-keystore init --out FILE [--force]   a new key store with freshly drawn keys
//   linefuse-keystore check FILE                   validates a key store
//
// Keys are never printed: the messages name entries, never their values.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/master/KeyStoreUtility.h"

namespace {

constexpr const char* kUsage =
    "usage: linefuse-keystore init --out FILE [--force]\n"
    "       linefuse-keystore check FILE\n"
    "\n"
    "init   writes a new key store (a random database key DBKey, a random 256-bit server-time key\n"
    "       ServerTimeKey and 128-bit initialisation vector ServerTimeIV). An existing file is kept\n"
    "       unless --force is given: replacing the keys makes a database written with the old DBKey\n"
    "       unreadable and breaks the server-time exchange with a server that uses the old keys.\n"
    "check  validates FILE: the three entries present, ServerTimeKey 64 and ServerTimeIV 32\n"
    "       hexadecimal digits, DBKey printable ASCII without quotes.\n"
    "\n"
    "Exit status: 0 on success, 1 on failure, 2 on a usage error.\n";

// Returns the exit status as well as printing, so a caller can leave with return UsageError(...).
int UsageError(const char* Message) {
    std::fprintf(stderr, "linefuse-keystore: %s\n\n%s", Message, kUsage);
    return 2;
}

// Options may come in any order, and a repeated --out takes the last file. Anything else, a bare
// file name included, is a usage error.
int Init(const std::vector<std::string>& Args) {
    std::string Out;
    bool Force = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--out") {
            if (I + 1 >= Args.size()) return UsageError("--out needs a file");
            Out = Args[++I];
        } else if (Args[I] == "--force") {
            Force = true;
        } else {
            // The joined text is a temporary that lives until the call has returned, so the
            // pointer stays valid while it is printed.
            return UsageError(("unknown option " + Args[I]).c_str());
        }
    }
    if (Out.empty()) return UsageError("init needs --out FILE");
    // Force is handed down with the path; nothing here looks at whether the file exists.
    lf::io::Status Made = KeyStoreUtility::CreateKeyStore(Out, Force);
    if (!Made) {
        std::fprintf(stderr, "linefuse-keystore: %s\n", Made.Error().c_str());
        return 1;
    }
    std::printf("linefuse-keystore: wrote a new key store to %s\n", Out.c_str());
    return 0;
}

// A rejected key store gives 1 and a wrong number of arguments 2, so a script can tell the two
// apart.
int Check(const std::vector<std::string>& Args) {
    if (Args.size() != 1) return UsageError("check needs exactly one FILE");
    lf::io::Status Valid = KeyStoreUtility::CheckKeyStore(Args[0]);
    if (!Valid) {
        std::fprintf(stderr, "linefuse-keystore: %s: %s\n", Args[0].c_str(), Valid.Error().c_str());
        return 1;
    }
    std::printf("linefuse-keystore: %s is a valid key store\n", Args[0].c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    if (Args.empty()) return UsageError("no command given");
    // Help is looked for among all arguments before a command runs, so init --out FILE --help
    // prints the usage and writes nothing.
    for (const std::string& A : Args) {
        if (A == "--help" || A == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // This must be a copy: after the erase a reference to the first element would show the first
    // option instead of the command.
    const std::string Command = Args.front();
    Args.erase(Args.begin());
    if (Command == "init") return Init(Args);
    if (Command == "check") return Check(Args);
    return UsageError(("unknown command " + Command).c_str());
}
