/*
 * Covers the life of the key file, from creating and checking it to copying it from the package
 * and reading its entries, and then the small settings file beside it. KeyStoreScope gives a test
 * its own folder, where Data.bytes holds the keys and Local.bytes the settings. Keys are cached in
 * static state, so a test that writes the key file directly after a read has to clear the cache
 * first, whereas CopyKeyStoreFile refreshes it by itself. Folder settings are static too and are
 * put back at the end of the tests that change them.
 */
#include "data/master/KeyStoreUtility.h"

#include <gtest/gtest.h>

#include "data/master/MasterTestSupport.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/io/SaveStore.h"

namespace {

using lf::io::SaveStore;
using master_test::KeyStoreScope;

// Accepts lowercase digits only, and an empty string also passes, so the callers check the lengths
// separately.
bool IsHex(const std::string& Text) {
    return Text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(MasterKeyStore, ANewKeyStoreHoldsRandomKeysInTheirForms) {
    KeyStoreScope Scope;
    Scope.CreateKeyStore();
    EXPECT_TRUE(KeyStoreUtility::CheckKeyStore(Scope.Dir / "Data.bytes"));
    const std::string DbKey = KeyStoreUtility::GetDBKey();
    const std::string TimeKey = KeyStoreUtility::GetServerTimeKey();
    const std::string TimeIv = KeyStoreUtility::GetServerTimeIV();
    // Two hex digits stand for one byte, so the keys carry 32 random bytes and the IV 16.
    EXPECT_EQ(DbKey.size(), 64u);
    EXPECT_EQ(TimeKey.size(), 64u);
    EXPECT_EQ(TimeIv.size(), 32u);
    EXPECT_TRUE(IsHex(DbKey) && IsHex(TimeKey) && IsHex(TimeIv));
    EXPECT_NE(DbKey, TimeKey);

    // Another key store gets other keys.
    ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(Scope.Dir / "Other.bytes", false));
    // Read straight from the second file, since the getters answer from the scope's own key store.
    EXPECT_NE(SaveStore::Read(Scope.Dir / "Other.bytes", "DBKey").Value(), DbKey);
    EXPECT_NE(SaveStore::Read(Scope.Dir / "Other.bytes", "ServerTimeKey").Value(), TimeKey);
}

TEST(MasterKeyStore, CreatingRefusesToReplaceAnExistingFileUnlessForced) {
    KeyStoreScope Scope;
    Scope.CreateKeyStore();
    // The whole file text is kept, so a refused call that still rewrote any part of it would be
    // noticed.
    const std::string Before = lf::io::Files::ReadText(Scope.Dir / "Data.bytes").Value();
    EXPECT_FALSE(KeyStoreUtility::CreateKeyStore(Scope.Dir / "Data.bytes", false));
    EXPECT_EQ(lf::io::Files::ReadText(Scope.Dir / "Data.bytes").Value(), Before);
    EXPECT_TRUE(KeyStoreUtility::CreateKeyStore(Scope.Dir / "Data.bytes", true));
    EXPECT_NE(lf::io::Files::ReadText(Scope.Dir / "Data.bytes").Value(), Before);
}

TEST(MasterKeyStore, CheckNamesWhatIsWrongWithoutShowingAnyKey) {
    KeyStoreScope Scope;
    // Of the right length but not hexadecimal, so it is refused for its characters. It is also
    // easy to find in a message that wrongly quotes the key.
    const std::string SecretKey(64, 'z');
    // Each case spoils one entry and names the entry the error must mention. The time key needs 64
    // hex digits and the IV 32, so 63 and 31 fall just short. DBKey has no fixed length, since "k"
    // passes, but it may not contain a single quote.
    struct Case {
        SaveStore::Entries Entries;
        std::string Mentions;
    } Cases[] = {
        {{{"ServerTimeKey", std::string(64, 'a')}, {"ServerTimeIV", std::string(32, 'b')}}, "DBKey"},
        {{{"DBKey", "k"}, {"ServerTimeIV", std::string(32, 'b')}}, "ServerTimeKey"},
        {{{"DBKey", "k"}, {"ServerTimeKey", SecretKey}, {"ServerTimeIV", std::string(32, 'b')}},
         "ServerTimeKey"},
        {{{"DBKey", "k"}, {"ServerTimeKey", std::string(63, 'a')}, {"ServerTimeIV", std::string(32, 'b')}},
         "ServerTimeKey"},
        {{{"DBKey", "k"}, {"ServerTimeKey", std::string(64, 'a')}}, "ServerTimeIV"},
        {{{"DBKey", "k"}, {"ServerTimeKey", std::string(64, 'a')}, {"ServerTimeIV", std::string(31, 'b')}},
         "ServerTimeIV"},
        {{{"DBKey", "it's"}, {"ServerTimeKey", std::string(64, 'a')}, {"ServerTimeIV", std::string(32, 'b')}},
         "DBKey"},
        {{{"DBKey", ""}, {"ServerTimeKey", std::string(64, 'a')}, {"ServerTimeIV", std::string(32, 'b')}},
         "DBKey"},
    };
    const auto File = Scope.Dir / "Check.bytes";
    for (const Case& C : Cases) {
        // One file serves all cases, so Save must replace the entire set; if it merged, entries
        // left by an earlier case would fill the gaps being tested.
        ASSERT_TRUE(SaveStore::Save(File, C.Entries));
        lf::io::Status Checked = KeyStoreUtility::CheckKeyStore(File);
        ASSERT_FALSE(Checked) << C.Mentions;
        EXPECT_NE(Checked.Error().find(C.Mentions), std::string::npos) << Checked.Error();
        EXPECT_EQ(Checked.Error().find(SecretKey), std::string::npos) << Checked.Error();
    }
    EXPECT_FALSE(KeyStoreUtility::CheckKeyStore(Scope.Dir / "absent.bytes"));
    // Uppercase hex digits are valid in a check, although newly created keys use lowercase.
    ASSERT_TRUE(SaveStore::Save(
        File,
        {{"DBKey", "k"}, {"ServerTimeKey", std::string(64, 'A')}, {"ServerTimeIV", std::string(32, '0')}}));
    EXPECT_TRUE(KeyStoreUtility::CheckKeyStore(File));
}

TEST(MasterKeyStore, AMissingKeyStoreOrEntryYieldsNoKey) {
    KeyStoreScope Scope;
    EXPECT_EQ(KeyStoreUtility::GetDBKey(), "");
    EXPECT_EQ(KeyStoreUtility::GetServerTimeKey(), "");
    ASSERT_TRUE(SaveStore::Save(Scope.Dir / "Data.bytes", {{"DBKey", "only-the-db-key"}}));
    // The reads above happened before the file existed, so their result must be dropped before the
    // new entry can be seen.
    KeyStoreUtility::ClearCache();
    EXPECT_EQ(KeyStoreUtility::GetDBKey(), "only-the-db-key");
    // Reading is more lenient than checking: this file would fail CheckKeyStore, yet the entry it
    // does hold is returned and only the absent one comes back empty.
    EXPECT_EQ(KeyStoreUtility::GetServerTimeIV(), "");
}

TEST(MasterKeyStore, TheCopyFromThePackageReplacesThePrivateCopyAndTheCachedKeys) {
    KeyStoreScope Scope;
    lf::io::Paths::SetResourceDir(Scope.Dir / "package");
    ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(KeyStoreUtility::PackageKeyStorePath(), false));
    Scope.CreateKeyStore();  // an older private copy with other keys
    // This read also fills the cache with the old key, so the comparison after the copy shows that
    // the cache was renewed along with the file.
    const std::string Old = KeyStoreUtility::GetDBKey();

    ASSERT_TRUE(KeyStoreUtility::CopyKeyStoreFile());
    const std::string Packaged = SaveStore::Read(KeyStoreUtility::PackageKeyStorePath(), "DBKey").Value();
    EXPECT_EQ(KeyStoreUtility::GetDBKey(), Packaged);
    EXPECT_NE(Packaged, Old);
    EXPECT_EQ(lf::io::Files::ReadText(KeyStoreUtility::KeyStorePath()).Value(),
              lf::io::Files::ReadText(KeyStoreUtility::PackageKeyStorePath()).Value());

    // A broken package file does not replace a good private copy.
    ASSERT_TRUE(SaveStore::Save(KeyStoreUtility::PackageKeyStorePath(), {{"DBKey", "x"}}));
    // The package file is checked before anything is overwritten. It lacks the two time entries,
    // so the copy is refused and both the private file and its keys stay in use.
    EXPECT_FALSE(KeyStoreUtility::CopyKeyStoreFile());
    EXPECT_EQ(KeyStoreUtility::GetDBKey(), Packaged);
    ASSERT_TRUE(lf::io::Files::Remove(KeyStoreUtility::PackageKeyStorePath()));
    EXPECT_FALSE(KeyStoreUtility::CopyKeyStoreFile());
    EXPECT_TRUE(KeyStoreUtility::CheckKeyStore(KeyStoreUtility::KeyStorePath()));
    lf::io::Paths::SetResourceDir({});
}

TEST(MasterKeyStore, TheDefaultPathsFollowTheFolders) {
    lf::io::test::TempFolder Dir;
    lf::io::Paths::SetDataDir(Dir / "data");
    lf::io::Paths::SetResourceDir(Dir / "package");
    EXPECT_EQ(KeyStoreUtility::KeyStorePath(), Dir / "data" / "Data.bytes");
    EXPECT_EQ(KeyStoreUtility::OwnStorePath(), Dir / "data" / "Local.bytes");
    EXPECT_EQ(KeyStoreUtility::PackageKeyStorePath(), Dir / "package" / "Data.bytes");
    // Without this reset, later tests would resolve their paths inside a temporary folder that is
    // gone by then.
    lf::io::Paths::SetDataDir({});
    lf::io::Paths::SetResourceDir({});
}

TEST(MasterKeyStore, GetStoresTheDefaultOnlyWhenNothingIsStored) {
    KeyStoreScope Scope;
    // The first call finds nothing, stores its default as the text "True" and returns it. The
    // later call with the opposite default therefore still gets true.
    EXPECT_TRUE(KeyStoreUtility::Get("IsShowFps", true));
    EXPECT_EQ(SaveStore::Read(Scope.Dir / "Local.bytes", "IsShowFps").Value(), "True");
    EXPECT_TRUE(KeyStoreUtility::Get("IsShowFps", false));
    EXPECT_FALSE(KeyStoreUtility::Get("IsMuted", false));
    // A stored false has to count as stored, or the new default would win here.
    EXPECT_FALSE(KeyStoreUtility::Get("IsMuted", true));

    EXPECT_EQ(KeyStoreUtility::GetStr("Name", "first"), "first");
    EXPECT_EQ(KeyStoreUtility::GetStr("Name", "second"), "first");
    EXPECT_EQ(KeyStoreUtility::GetStr("Empty", ""), "");
    EXPECT_EQ(KeyStoreUtility::GetStr("Empty", "later"), "");
}

TEST(MasterKeyStore, TheRandomKeyStaysTheSameForTheRun) {
    KeyStoreScope Scope;
    const std::uint32_t Key = KeyStoreUtility::GetRandomKey();
    EXPECT_EQ(KeyStoreUtility::GetRandomKey(), Key);
    // The number is also saved in decimal in the settings file and not only kept in memory.
    EXPECT_EQ(SaveStore::Read(Scope.Dir / "Local.bytes", "RandomKey").Value(), std::to_string(Key));
}

}  // namespace
