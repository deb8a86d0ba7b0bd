// Signed master files, from the operator's side: linefuse-keystore makes the signing key with the key
// store, linefuse-publish signs with it (NAME.sig beside each file), and the game's reader accepts exactly
// those bytes. Both programs run as separate processes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "data/master/KeyStoreUtility.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Crypto.h"
#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"
#include "platform/io/SaveStore.h"
#include "platform/io/Signature.h"
#include "publish/Publisher.h"
#include "tools/ToolProcess.h"
#include "tools/publish/PublishTestContent.h"

namespace {

namespace fs = std::filesystem;
using tool_test::Program;
using tool_test::Quote;

// Args is joined to the command line as it stands, so callers quote each path themselves. The
// result carries the exit code and the printed output, which the tests check separately.
tool_test::CommandRun Keystore(const std::string& Args) {
    return tool_test::Run(Quote(Program("linefuse-keystore")) + " " + Args);
}
// Content and output folder are quoted here, while Args follows unquoted and may hold several
// options.
tool_test::CommandRun PublishTo(const fs::path& Content, const fs::path& Out, const std::string& Args = "") {
    return tool_test::Run(Quote(Program("linefuse-publish")) + " " + Quote(Content.string()) + " --out " +
                          Quote(Out.string()) + " " + Args);
}

// Each test gets its own folder with minimal content and two paths, but no keys: Store and Key
// name files that exist only after a test has run the key store program.
class PublisherSigning : public ::testing::Test {
  protected:
    void SetUp() override {
        publish_test::WriteMinimalContent(Dir / "content");
        Store = Dir / "keys" / "Data.bytes";
        // This is the place and name that linefuse-keystore picks when only the key store's path
        // is given, so tests can run init without naming the key and still find it here.
        Key = Dir / "keys" / "MasterSigningKey.pem";
        fs::create_directories(Store.parent_path());
    }
    // Reads the key store from disk on every call, so it shows what the last program run left
    // there. A store without a public key, or one that cannot be read, gives an empty string.
    std::string PublicKey() const {
        return lf::io::SaveStore::Read(Store, KeyStoreUtility::MASTER_FILE_PUBLIC_KEY).ValueOr("");
    }
    // What the game's reader makes of a published file with its signature.
    MasterFileCheck::Outcome GameReads(const fs::path& Prd, const char* File, DownloadTypes Type,
                                       const std::string& PublicKeyHex) {
        TQParseManager::MasterFileInput In;
        In.Type = Type;
        // An archive that cannot be read is handed over as empty bytes, which leaves the verdict
        // to the reader.
        In.Archive = lf::io::Files::ReadBytes(Prd / File).ValueOr({});
        // Signature is set only when the .sig file could be read. The reader can then tell a
        // missing signature from a wrong one, and the tests below expect a different message for
        // each.
        if (auto Sig = lf::io::Files::ReadBytes(Prd / publish::SignatureFileName(File))) In.Signature = Sig.Value();
        // The key comes from the caller and not from Store, so a test can also read as a game with
        // another operator's key or, with an empty string, with none.
        In.PublicKeyHex = PublicKeyHex;
        return TQParseManager::ReadMasterFile(In);
    }

    lf::io::test::TempFolder Dir;
    fs::path Store, Key;
};

TEST_F(PublisherSigning, InitMakesAPrivateSigningKeyBesideTheKeyStoreAndPutsOnlyThePublicKeyInIt) {
    const auto Init = Keystore("init --out " + Quote(Store.string()));
    ASSERT_EQ(Init.Exit, 0) << Init.Output;
    ASSERT_TRUE(fs::exists(Key));
    struct stat St {};
    ASSERT_EQ(::stat(Key.c_str(), &St), 0);
    // The mask drops the file type bits that st_mode also holds. What remains, 0600, lets the
    // owner read and write and gives group and others nothing.
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    const std::string Pem = lf::io::Files::ReadText(Key).Value();
    EXPECT_NE(Pem.find("BEGIN PRIVATE KEY"), std::string::npos);
    // The key store holds the public half, which matches the private key; neither half is printed.
    ASSERT_EQ(PublicKey().size(), 64u);
    // The public half is derived again from the private key file and compared with the stored one,
    // which proves that the two files are a pair. The 64 hex digits stand for 32 bytes.
    EXPECT_EQ(lf::io::Crypto::HexEncode(lf::io::Signature::PublicKeyOf(Pem).Value()), PublicKey());
    EXPECT_EQ(Init.Output.find(PublicKey()), std::string::npos);
    EXPECT_EQ(lf::io::Files::ReadText(Store).Value().find("PRIVATE"), std::string::npos);
    // The program's own check must come to the same result as the comparison above.
    EXPECT_EQ(Keystore("check " + Quote(Store.string()) + " --signing-key " + Quote(Key.string())).Exit, 0);
}

TEST_F(PublisherSigning, PublishedSignaturesAreAcceptedAndAnyChangedByteIsNot) {
    ASSERT_EQ(Keystore("init --out " + Quote(Store.string())).Exit, 0);
    const fs::path Prd = Dir / "prd";
    const auto Out = PublishTo(Dir / "content", Prd,
                               "--keystore " + Quote(Store.string()) + " --signing-key " + Quote(Key.string()));
    ASSERT_EQ(Out.Exit, 0) << Out.Output;
    // The reader has to be told which kind of document to expect, so each file name is paired with
    // its type.
    const std::pair<const char*, DownloadTypes> Files[] = {{publish::kVersionFile, DownloadTypes::Version},
                                                           {publish::kGameFile, DownloadTypes::Game},
                                                           {publish::kStageFile, DownloadTypes::Stage}};
    for (const auto& [File, Type] : Files) {
        SCOPED_TRACE(File);
        auto Sig = lf::io::Files::ReadBytes(Prd / publish::SignatureFileName(File));
        ASSERT_TRUE(Sig);
        EXPECT_EQ(Sig.Value().size(), lf::io::Signature::kSignatureBytes);
        const auto Good = GameReads(Prd, File, Type, PublicKey());
        EXPECT_TRUE(Good.Ok) << Good.Problem.Text();
    }
    // One changed byte of the archive, or of the signature, and the file is refused before it is read.
    auto Zip = lf::io::Files::ReadBytes(Prd / publish::kGameFile).Value();
    // XOR with a value other than zero always changes the byte, so the archive is certain to
    // differ while its length stays the same: 0x41 would become 0x61, for example.
    Zip[Zip.size() / 2] ^= 0x20;
    ASSERT_TRUE(lf::io::Files::WriteAtomic(Prd / publish::kGameFile, Zip));
    const auto Changed = GameReads(Prd, publish::kGameFile, DownloadTypes::Game, PublicKey());
    EXPECT_FALSE(Changed.Ok);
    // The message is checked as well as the refusal, because a damaged archive could also fail
    // later, while being unpacked. This text shows that the signature stopped it.
    EXPECT_NE(Changed.Problem.Message.find("the signature is not valid"), std::string::npos) << Changed.Problem.Text();
    // Another operator's key does not sign for this key store.
    lf::io::test::TempFolder Other;
    ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(Other / "Data.bytes", true, Other / "Key.pem"));
    // The stage file is used because the game file was damaged above. Its archive and signature
    // are still a matching pair here, so the foreign public key is the only reason for the
    // refusal.
    const auto OtherKey = GameReads(Prd, publish::kStageFile, DownloadTypes::Stage,
                                    lf::io::SaveStore::Read(Other / "Data.bytes", KeyStoreUtility::MASTER_FILE_PUBLIC_KEY).Value());
    EXPECT_FALSE(OtherKey.Ok);
    // Without its signature the file is refused too.
    fs::remove(Prd / publish::SignatureFileName(publish::kStageFile));
    // The archive is intact and the key is the right one again, so only the removed signature can
    // be the cause.
    const auto Unsigned = GameReads(Prd, publish::kStageFile, DownloadTypes::Stage, PublicKey());
    EXPECT_FALSE(Unsigned.Ok);
    EXPECT_NE(Unsigned.Problem.Message.find("has no signature"), std::string::npos);
}

// Covers two refusals, one with no signing key given and one with a key from another store. Both
// must end with exit code 2 and their own message.
TEST_F(PublisherSigning, AKeyStoreThatAsksForSignaturesNeedsItsOwnSigningKey) {
    ASSERT_EQ(Keystore("init --out " + Quote(Store.string())).Exit, 0);
    const auto Missing = PublishTo(Dir / "content", Dir / "prd", "--keystore " + Quote(Store.string()));
    EXPECT_EQ(Missing.Exit, 2);
    EXPECT_NE(Missing.Output.find("asks for signed master files"), std::string::npos) << Missing.Output;
    // A second init in another folder makes a complete pair of its own, so the key passed below is
    // well formed and fails only because it belongs to a different store.
    ASSERT_EQ(Keystore("init --out " + Quote((Dir / "other" / "Data.bytes").string())).Exit, 0);
    const auto Foreign =
        PublishTo(Dir / "content", Dir / "prd",
                  "--keystore " + Quote(Store.string()) + " --signing-key " +
                      Quote((Dir / "other" / "MasterSigningKey.pem").string()));
    EXPECT_EQ(Foreign.Exit, 2);
    EXPECT_NE(Foreign.Output.find("is not the signing key of this key store"), std::string::npos) << Foreign.Output;
    // Both refused runs had the same output folder, so this one check covers them both: the keys
    // are compared before the game file is written.
    EXPECT_FALSE(fs::exists(Dir / "prd" / publish::kGameFile));  // nothing was published
}

TEST_F(PublisherSigning, AKeyStoreWithoutAPublicKeyPublishesUnsignedFilesAndOldSignaturesGo) {
    ASSERT_EQ(Keystore("init --no-signing-key --out " + Quote(Store.string())).Exit, 0);
    EXPECT_FALSE(fs::exists(Key));
    EXPECT_TRUE(PublicKey().empty());
    const fs::path Prd = Dir / "prd";
    // Signed once with a key of its own, then published for this key store: the old signatures would
    // no longer match, so they are removed.
    ASSERT_EQ(Keystore("init --out " + Quote((Dir / "k2" / "Data.bytes").string())).Exit, 0);
    // Without --keystore there is no public key to compare with, so the given key simply signs the
    // files.
    ASSERT_EQ(PublishTo(Dir / "content", Prd, "--signing-key " + Quote((Dir / "k2" / "MasterSigningKey.pem").string())).Exit, 0);
    // Makes sure that there were signatures to begin with; otherwise their absence after the
    // second run would prove nothing.
    ASSERT_TRUE(fs::exists(Prd / publish::SignatureFileName(publish::kGameFile)));
    // Key names a file that was never made, as checked above, yet the run must succeed: a store
    // without a public key asks for no signatures.
    const auto Out = PublishTo(Dir / "content", Prd, "--keystore " + Quote(Store.string()) + " --signing-key " + Quote(Key.string()));
    ASSERT_EQ(Out.Exit, 0) << Out.Output;
    EXPECT_NE(Out.Output.find("(unsigned)"), std::string::npos) << Out.Output;
    for (const char* File : {publish::kVersionFile, publish::kGameFile, publish::kStageFile}) {
        EXPECT_FALSE(fs::exists(Prd / publish::SignatureFileName(File))) << File;
        // A game whose key store has no public key reads the file as before.
        EXPECT_TRUE(GameReads(Prd, File, File == publish::kVersionFile ? DownloadTypes::Version
                                           : File == publish::kGameFile  ? DownloadTypes::Game
                                                                         : DownloadTypes::Stage,
                              "")
                        .Ok)
            << File;
    }
}

TEST_F(PublisherSigning, AnOldKeyStoreGetsASigningKeyAndKeepsItsOtherKeys) {
    ASSERT_EQ(Keystore("init --no-signing-key --out " + Quote(Store.string())).Exit, 0);
    // Remembered before the change, so that the comparison below can show that the store was
    // extended and not created anew.
    const std::string DbKey = lf::io::SaveStore::Read(Store, KeyStoreUtility::DB_KEY).Value();
    // No path is given for the private key, so it must land beside the store, where Key points.
    const auto Added = Keystore("add-signing-key " + Quote(Store.string()));
    ASSERT_EQ(Added.Exit, 0) << Added.Output;
    EXPECT_TRUE(fs::exists(Key));
    EXPECT_EQ(PublicKey().size(), 64u);
    EXPECT_EQ(lf::io::SaveStore::Read(Store, KeyStoreUtility::DB_KEY).Value(), DbKey);
    EXPECT_EQ(Keystore("check " + Quote(Store.string()) + " --signing-key " + Quote(Key.string())).Exit, 0);
    // A second one is refused: it would orphan the files signed with the first.
    const auto Again = Keystore("add-signing-key " + Quote(Store.string()) + " --signing-key " +
                                Quote((Dir / "second.pem").string()));
    // The second attempt names a fresh file, so no existing key file stands in its way; the
    // refusal comes from the public key that the store already holds.
    EXPECT_EQ(Again.Exit, 1);
    EXPECT_NE(Again.Output.find("has a signing public key already"), std::string::npos) << Again.Output;
    // check tells a key that does not belong to the store.
    ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(Dir / "x.bytes", true, Dir / "x.pem"));
    // x.pem is a proper signing key, but for x.bytes. The check must compare the pair and not just
    // see whether the key can be read.
    const auto Wrong = Keystore("check " + Quote(Store.string()) + " --signing-key " + Quote((Dir / "x.pem").string()));
    EXPECT_EQ(Wrong.Exit, 1);
    EXPECT_NE(Wrong.Output.find("is not the signing key"), std::string::npos) << Wrong.Output;
}

}  // namespace
