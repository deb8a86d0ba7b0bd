#pragma once
// Points the key store and the game's own store at files in a temporary folder for one test, and puts
// the clock offset and the shared decryptor back afterwards.
#include <string>

#include "data/master/KeyStoreUtility.h"
#include "data/master/ServerTimeDecryptor.h"
#include "data/master/TQTimeUtil.h"
#include "platform/io/IoTestSupport.h"
#include "platform/io/SaveStore.h"
#include "util/GameHooks.h"

namespace master_test {

class KeyStoreScope {
  public:
    KeyStoreScope() {
        KeyStoreUtility::SetKeyStorePath(Dir / "Data.bytes");
        KeyStoreUtility::SetOwnStorePath(Dir / "Local.bytes");
        ServerTimeDecryptor::ResetShared();
        TQTimeUtil::ResetForTests();
    }
    ~KeyStoreScope() {
        KeyStoreUtility::SetKeyStorePath({});
        KeyStoreUtility::SetOwnStorePath({});
        ServerTimeDecryptor::ResetShared();
        TQTimeUtil::ResetForTests();
        GameHooks::ResetForTests();
    }
    KeyStoreScope(const KeyStoreScope&) = delete;
    KeyStoreScope& operator=(const KeyStoreScope&) = delete;

    // A fresh key store with random keys at the key store path.
    void CreateKeyStore() const { EXPECT_TRUE(KeyStoreUtility::CreateKeyStore(Dir / "Data.bytes", true)); }
    std::string Entry(const std::string& Name) const {
        return lf::io::SaveStore::Read(Dir / "Data.bytes", Name).ValueOr("");
    }

    lf::io::test::TempFolder Dir;
};

}  // namespace master_test
