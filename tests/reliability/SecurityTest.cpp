// Security checks across the parts: the installation's keys (database key, server-time key and IV from
// the key store) never reach a log line, the events file or an error message of a real game run; the key
// store copy and the database are readable by the user only; the URL opener takes only http(s) and
// hands the address over as one argument; the content server listens on loopback unless told otherwise
// and its admin switch answers loopback clients only.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content-server/Access.h"
#include "data/dao/AbstructDAO.h"
#include "data/dao/BaseDAO.h"
#include "data/master/KeyStoreUtility.h"
#include "platform/app/UrlOpener.h"
#include "platform/io/Files.h"
#include "platform/io/SaveStore.h"
#include "support/ContentServerFixture.h"

namespace {

namespace fs = std::filesystem;
using content_fixture::ContentServerFixture;

std::string ReadText(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

std::string Lower(std::string S) {
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return std::tolower(C); });
    return S;
}

unsigned Mode(const fs::path& File) {
    struct stat St {};
    if (::stat(File.c_str(), &St) != 0) return 0xFFFF;
    return St.st_mode & 0777;
}

class SecurityTest : public ContentServerFixture {
  protected:
    // The secret entries of the packaged key store (the texts the game and the server use).
    std::vector<std::pair<std::string, std::string>> Secrets() {
        std::vector<std::pair<std::string, std::string>> Out;
        for (std::string_view Key :
             {KeyStoreUtility::DB_KEY, KeyStoreUtility::SERVER_TIME_KEY, KeyStoreUtility::SERVER_TIME_IV}) {
            auto Value = lf::io::SaveStore::Read(content_fixture::PackageKeyStore(), std::string(Key));
            EXPECT_TRUE(Value) << Key;
            const std::string Text = Value.ValueOr("");
            EXPECT_GE(Text.size(), 16u) << Key << " is long enough to be recognised in a text";
            Out.emplace_back(std::string(Key), Text);
        }
        return Out;
    }

    // No secret, in any letter case, inside Text.
    void ExpectNoSecret(const std::string& Text, const std::string& Where) {
        const std::string L = Lower(Text);
        for (const auto& [Name, Value] : Secrets())
            EXPECT_EQ(L.find(Lower(Value)), std::string::npos) << Name << " appears in " << Where;
    }

    // The game program, headless, against the fixture's server and private folder; stdout and stderr.
    std::string RunGame(int Frames = 1200) {
        const auto Run = tool_test::Run(
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
            tool_test::Quote(tool_test::Program("linefuse")) + " --headless --realtime --frames " +
            std::to_string(Frames) + " --until-scene Title --data-dir " + tool_test::Quote(data_.string()) +
            " --content-url http://127.0.0.1:" + std::to_string(port_));
        return Run.Output;
    }
};

TEST_F(SecurityTest, KeysNeverReachLogsEventsOrErrorMessagesAndTheFilesAreTheUsersOnly) {
    StartServer();
    const std::string First = RunGame();
    ASSERT_NE(First.find("\"scene\":\"Title\""), std::string::npos) << First;
    ExpectNoSecret(First, "the output of a first start");

    // The private copies are the user's only.
    const fs::path Db = data_ / AbstructDAO::Define::DB_NAME;
    const fs::path Store = data_ / std::string(KeyStoreUtility::KEY_STORE_FILE_NAME);
    ASSERT_TRUE(fs::exists(Db));
    ASSERT_TRUE(fs::exists(Store));
    EXPECT_EQ(Mode(Db), 0600u);
    EXPECT_EQ(Mode(Store), 0600u);

    // A damaged database: the error path of every open, and of the guard that replaces it.
    {
        std::mt19937 Random(7);
        std::string Junk(8192, '\0');
        for (char& C : Junk) C = static_cast<char>(Random());
        ASSERT_TRUE(lf::io::Files::WriteAtomic(Db, std::string_view(Junk)));
    }
    const std::string Damaged = RunGame(240);  // a few seconds: Title, or its error popup
    ExpectNoSecret(Damaged, "the output of a start with a damaged database");
    if (fs::exists(Db)) {
        EXPECT_EQ(Mode(Db), 0600u);
    }

    // A server that sends garbage as the time: the decoding errors.
    const fs::path Reply = root_ / "fst.json";
    ASSERT_TRUE(
        lf::io::Files::WriteAtomic(Reply, std::string_view(R"({"st":"AAAAAAAAAAAAAAAAAAAAAA==","mn":0})")));
    StartServer({"--fault", "/api/fst=body:" + Reply.string()});
    const std::string BadTime = RunGame(180);  // it stays on the retry popup
    ExpectNoSecret(BadTime, "the output of a start with an undecodable server time");

    // The events file, and whatever else the game left in its private folder as text.
    bool SawEvents = false;
    for (const auto& Entry : fs::recursive_directory_iterator(data_)) {
        if (!Entry.is_regular_file()) continue;
        const std::string Name = Entry.path().filename().string();
        if (Name == "events.jsonl") SawEvents = true;
        if (Entry.path().extension() == ".jsonl" || Entry.path().extension() == ".log" ||
            Entry.path().extension() == ".txt")
            ExpectNoSecret(ReadText(Entry.path()), Entry.path().string());
    }
    EXPECT_TRUE(SawEvents) << "the runs wrote events.jsonl";
    ExpectNoSecret(server_->Log(), "the content server's log");
}

TEST_F(SecurityTest, DatabaseErrorsCarryNoKey) {
    // In this process: the access layer's log sink sees every failure of a database that does not
    // open with the key.
    std::vector<std::string> Lines;
    AbstructDAO::Define::SetLogSink([&](const std::string& L) { Lines.push_back(L); });
    const fs::path Db = root_ / "foreign.db";
    ASSERT_TRUE(lf::io::Files::WriteAtomic(Db, std::string_view(std::string(4096, 'x'))));
    const std::string Key = Secrets()[0].second;
    AbstructDAO::Define::SetDatabasePath(Db.string());
    AbstructDAO::Define::SetKeyProvider([Key] { return Key; });
    BaseDAO Dao;
    Dao.TableName = "level";
    EXPECT_TRUE(Dao.GetAllData().Rows.empty());
    EXPECT_NE(Dao.CreateTable({"INTEGER PRIMARY KEY"}, {"id"}), 0);
    EXPECT_FALSE(Lines.empty()) << "the failures are logged";
    std::string All;
    for (const auto& L : Lines) All += L + "\n";
    ExpectNoSecret(All, "the database log");
    AbstructDAO::Define::SetKeyProvider(nullptr);
    AbstructDAO::Define::SetDatabasePath("");
    AbstructDAO::Define::SetLogSink(nullptr);
}

TEST(SecurityUrlOpener, OnlyHttpAndHttpsAreOpenedAsOneArgumentWithoutAShell) {
    std::vector<std::vector<std::string>> Started;
    lf::app::UrlOpener::SetLauncher([&](const std::vector<std::string>& Args) {
        Started.push_back(Args);
        return true;
    });
    std::vector<std::string> Log;
    lf::app::UrlOpener::SetLogSink([&](const std::string& L) { Log.push_back(L); });
    const char* Refused[] = {"file:///etc/passwd",
                             "javascript:alert(1)",
                             "ftp://example.com/x",
                             "mailto:a@example.com",
                             "http://",
                             "https://example.com/a b",
                             "https://example.com/$(touch /tmp/x)\n",
                             "-h",
                             "",
                             "data:text/html,<b>x</b>",
                             " https://example.com"};
    for (const char* Url : Refused) {
        EXPECT_FALSE(lf::app::UrlOpener::IsOpenable(Url)) << Url;
        EXPECT_FALSE(lf::app::UrlOpener::Open(Url)) << Url;
    }
    EXPECT_TRUE(Started.empty()) << "a refused address starts nothing";
    EXPECT_EQ(Log.size(), std::size(Refused)) << "every refusal is logged";

    const std::string Tricky = "https://example.com/a;rm%20-rf%20~&b=|x'\"";
    ASSERT_TRUE(lf::app::UrlOpener::Open(Tricky));
    ASSERT_EQ(Started.size(), 1u);
    const auto& Args = Started[0];
    ASSERT_GE(Args.size(), 2u);
    EXPECT_EQ(Args.back(), Tricky) << "the address is one argument, as it stands";
    for (const auto& A : Args) EXPECT_TRUE(A != "sh" && A != "/bin/sh" && A != "-c") << A;
    lf::app::UrlOpener::SetLauncher(nullptr);
    lf::app::UrlOpener::SetLogSink(nullptr);
}

// The listening sockets of /proc/net/tcp{,6} on Port: their local addresses (hex as the kernel writes).
std::vector<std::string> ListeningAddresses(int Port) {
    std::vector<std::string> Out;
    char PortHex[8];
    std::snprintf(PortHex, sizeof PortHex, "%04X", Port);
    for (const char* Table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream In(Table);
        std::string Line;
        std::getline(In, Line);  // header
        while (std::getline(In, Line)) {
            std::istringstream Fields(Line);
            std::string Slot, Local, Remote, State;
            Fields >> Slot >> Local >> Remote >> State;
            const auto Colon = Local.rfind(':');
            if (State == "0A" && Colon != std::string::npos && Local.substr(Colon + 1) == PortHex)
                Out.push_back(Local.substr(0, Colon));
        }
    }
    return Out;
}

TEST_F(SecurityTest, TheContentServerListensOnLoopbackByDefault) {
    StartServer();
    const auto Addresses = ListeningAddresses(port_);
    ASSERT_FALSE(Addresses.empty()) << "the server's socket is listed";
    for (const auto& A : Addresses) EXPECT_EQ(A, "0100007F") << "listening on " << A << ", not 127.0.0.1";
}

TEST(SecurityAdminAccess, OnlyLoopbackClientsMayUseTheAdminSwitch) {
    struct Case {
        const char* Address;
        bool Allowed;
    };
    const Case Cases[] = {
        {"127.0.0.1", true},
        {"127.8.9.10", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"10.0.0.1", false},
        {"192.168.1.20", false},
        {"0.0.0.0", false},
        {"::", false},
        {"::ffff:10.0.0.1", false},
        {"128.0.0.1", false},
        {"fe80::1", false},
        {"", false},
        {"localhost", false},
        {"127.0.0.1 evil", false},
        {"::ffff:127.0.0.1x", false},
    };
    for (const Case& C : Cases) EXPECT_EQ(content_server::IsLoopback(C.Address), C.Allowed) << C.Address;
}

}  // namespace
