// linefuse-publish: checks the master data in a content folder and publishes the three master files.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "data/master/KeyStoreUtility.h"
#include "platform/io/SaveStore.h"
#include "publish/Publisher.h"

namespace {

const char* kUsage =
    "usage: linefuse-publish CONTENT_DIR --out DIR [--signing-key KEY [--keystore FILE]] [--bump]\n"
    "       linefuse-publish CONTENT_DIR --check [--bump]\n"
    "\n"
    "Checks the master data in CONTENT_DIR (tables/, stages/, manifest.json; see CONTENT_DIR/README.md)\n"
    "and writes version.json.encrypted.zip, game.json.encrypted.zip and stage.json.encrypted.zip into DIR.\n"
    "Every problem is listed (file, row, column); when there is one, nothing is written and the exit\n"
    "code is 1.\n"
    "\n"
    "  --out DIR   where the three files go (created when missing; unchanged files are not rewritten)\n"
    "  --signing-key KEY\n"
    "              sign each file with the Ed25519 private key in KEY (PEM, made by linefuse-keystore\n"
    "              init) and write its signature beside it as NAME.sig; without it no signatures are\n"
    "              written and old ones in DIR are removed\n"
    "  --keystore FILE\n"
    "              sign only when the key store FILE (Data.bytes) has a public key for the master files\n"
    "              (the game then accepts only signed files); KEY must then be its private key. A key\n"
    "              store without one publishes unsigned files, which such a game accepts\n"
    "  --check     check only, write nothing\n"
    "  --bump      record the content's versions and hashes in CONTENT_DIR/manifest.json; a file\n"
    "              whose content changed since the manifest is published with the recorded version + 1\n"
    "              with or without this option, but only --bump writes the manifest\n"
    "  --help      this text\n"
    "\n"
    "Exit codes: 0 published (or checked), 1 the content has errors, 2 wrong usage or a write failed.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string Content, Out, SigningKey, KeyStore;
    bool Check = false, Bump = false;
    for (int I = 1; I < argc; ++I) {
        const std::string A = argv[I];
        if (A == "--help" || A == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (A == "--out" && I + 1 < argc) {
            Out = argv[++I];
        } else if (A == "--signing-key" && I + 1 < argc) {
            SigningKey = argv[++I];
        } else if (A == "--keystore" && I + 1 < argc) {
            KeyStore = argv[++I];
        } else if (A == "--check") {
            Check = true;
        } else if (A == "--bump") {
            Bump = true;
        } else if (!A.empty() && A[0] != '-' && Content.empty()) {
            Content = A;
        } else {
            std::cerr << "linefuse-publish: unexpected argument \"" << A << "\"\n" << kUsage;
            return 2;
        }
    }
    if (Content.empty() || (Out.empty() && !Check)) {
        std::cerr << "linefuse-publish: give the content folder and --out DIR (or --check)\n" << kUsage;
        return 2;
    }
    if (!std::filesystem::is_directory(Content)) {
        std::cerr << "linefuse-publish: " << Content << " is not a folder\n";
        return 2;
    }

    if (!KeyStore.empty()) {
        if (auto Valid = KeyStoreUtility::CheckKeyStore(KeyStore); !Valid) {
            std::cerr << "linefuse-publish: --keystore " << KeyStore << ": " << Valid.Error() << "\n";
            return 2;
        }
        const bool WantsSignatures =
            !lf::io::SaveStore::Read(KeyStore, KeyStoreUtility::MASTER_FILE_PUBLIC_KEY).ValueOr("").empty();
        if (!WantsSignatures) {
            SigningKey.clear();  // the game of this key store checks no signatures
        } else if (SigningKey.empty()) {
            std::cerr << "linefuse-publish: the key store " << KeyStore
                      << " asks for signed master files; give its private key with --signing-key\n";
            return 2;
        } else if (auto Belongs = KeyStoreUtility::CheckSigningKey(KeyStore, SigningKey); !Belongs) {
            std::cerr << "linefuse-publish: " << Belongs.Error() << "\n";
            return 2;
        }
    }
    std::string SigningKeyPem;
    if (!SigningKey.empty()) {
        auto Pem = lf::io::Files::ReadText(SigningKey, 64 * 1024);
        if (!Pem) {
            std::cerr << "linefuse-publish: --signing-key: " << Pem.Error() << "\n";
            return 2;
        }
        SigningKeyPem = std::move(Pem).Value();
        if (auto Public = lf::io::Signature::PublicKeyOf(SigningKeyPem); !Public) {
            std::cerr << "linefuse-publish: --signing-key " << SigningKey << ": " << Public.Error() << "\n";
            return 2;
        }
    }

    const publish::Publication Pub = publish::Read(Content);
    for (const publish::Problem& W : Pub.Warnings) std::cerr << "warning: " << W.Text() << "\n";
    if (!Pub.IsOk()) {
        for (const publish::Problem& E : Pub.Errors) std::cerr << "error: " << E.Text() << "\n";
        std::cerr << "linefuse-publish: " << Pub.Errors.size() << " error"
                  << (Pub.Errors.size() == 1 ? "" : "s") << " in " << Content << "; nothing written\n";
        return 1;
    }
    const publish::Manifest& M = Pub.Current;
    std::cout << "game_version " << M.GameVersion << ", stage_version " << M.StageVersion << "\n";
    if (!Pub.ManifestIsCurrent()) {
        if (Bump) {
            if (auto S = publish::WriteManifest(Pub, Content); !S) {
                std::cerr << "linefuse-publish: " << S.Error() << "\n";
                return 2;
            }
            std::cout << "recorded the new versions in "
                      << (std::filesystem::path(Content) / "manifest.json").string() << "\n";
        } else {
            std::cerr << "note: the content changed since manifest.json (game " << Pub.Recorded.GameVersion
                      << " -> " << M.GameVersion << ", stage " << Pub.Recorded.StageVersion << " -> "
                      << M.StageVersion << "); run `linefuse-publish " << Content
                      << " --check --bump` to record it\n";
        }
    }
    if (!Out.empty() && !Check) {
        if (auto S = publish::WriteOutput(Pub, Out, SigningKeyPem); !S) {
            std::cerr << "linefuse-publish: " << S.Error() << "\n";
            return 2;
        }
        std::cout << "published " << publish::kVersionFile << ", " << publish::kGameFile << ", "
                  << publish::kStageFile << (SigningKeyPem.empty() ? " (unsigned)" : " and their signatures")
                  << " to " << Out << "\n";
    } else {
        std::cout << "checked " << Content << ": no errors\n";
    }
    return 0;
}
