#pragma once
// A real SQLCipher database file in a temporary folder, keyed with a test key, with the DAO log
// captured for the test to inspect. Each test starts from a copy of one empty keyed file made once per
// run, so all tests share one salt and pay the key derivation once.
#include <gtest/gtest.h>

#include <filesystem>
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
        std::filesystem::copy_file(TemplateFile(), DatabaseFile());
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

    // An encrypted file with no tables (its salt written by a created and dropped table).
    static const std::string& TemplateFile() {
        static TempFolder Folder;
        static const std::string Path = [] {
            std::string File = Folder.File("template.db");
            lf::db::Connection* Db = nullptr;
            lf::db::Open(File, Db);
            lf::db::Key(Db, kKey);
            lf::db::Exec(Db, "CREATE TABLE seed (x); DROP TABLE seed;");
            lf::db::Close(Db);
            return File;
        }();
        return Path;
    }

    TempFolder folder_;
    std::string key_ = kKey;
    std::vector<std::string> log_;
};

}  // namespace lf::test
