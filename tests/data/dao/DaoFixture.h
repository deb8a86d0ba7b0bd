#pragma once
// A real SQLCipher database file in a temporary folder, keyed with a test key, with the DAO log
// captured for the test to inspect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dao/AbstructDAO.h"
#include "platform/db/Database.h"
#include "platform/db/DbTestSupport.h"

namespace lf::test {

class DaoFixture : public ::testing::Test {
  protected:
    static constexpr const char* kKey = "dao-test-key";

    void SetUp() override {
        AbstructDAO::Define::SetDatabasePath(folder_.File(AbstructDAO::Define::DB_NAME));
        AbstructDAO::Define::SetKeyProvider([this] { return key_; });
        AbstructDAO::Define::SetLogSink([this](const std::string& Line) { log_.push_back(Line); });
    }
    void TearDown() override {
        AbstructDAO::Define::SetKeyProvider(nullptr);
        AbstructDAO::Define::SetLogSink(nullptr);
        AbstructDAO::Define::SetDatabasePath("");
    }

    std::string DatabaseFile() const { return folder_.File(AbstructDAO::Define::DB_NAME); }

    // Runs statements directly on the file (set-up of awkward states).
    void Exec(const std::string& Sql) {
        lf::db::Connection* Db = nullptr;
        ASSERT_EQ(lf::db::Open(DatabaseFile(), Db), lf::db::kOk);
        ASSERT_EQ(lf::db::Key(Db, key_), lf::db::kOk);
        EXPECT_EQ(lf::db::Exec(Db, Sql), lf::db::kOk) << lf::db::ErrorMessage(Db);
        lf::db::Close(Db);
    }

    bool LogContains(const std::string& Text) const {
        for (const auto& Line : log_) {
            if (Line.find(Text) != std::string::npos) return true;
        }
        return false;
    }

    TempFolder folder_;
    std::string key_ = kKey;
    std::vector<std::string> log_;
};

}  // namespace lf::test
