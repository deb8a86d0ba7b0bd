// The content server as a real process on loopback: the game's own web client, parser and database
// read what it serves; curl, unzip and the openssl command line read it as outside clients; faults and
// the maintenance switch behave as the options say.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <variant>

#include "data/dao/AbstructDAO.h"
#include "data/dao/BaseDAO.h"
#include "data/entities/EntityConverter.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/ServerTimeDecryptor.h"
#include "data/master/ServerTimeReply.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"
#include "platform/io/Paths.h"
#include "platform/io/SaveStore.h"
#include "platform/net/WebGet.h"
#include "publish/Publisher.h"
#include "tools/ToolProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = lf::Json;
using tool_test::ContentServer;
using tool_test::Quote;

// A published copy of the bundled content and a fresh key store, in a temporary folder.
class ContentServerTest : public ::testing::Test {
  protected:
    // ASSERT_ in SetUp keeps the test body from running when publishing or the key store fails, so
    // a broken setup shows up once, here. The key store lies beside prd and not inside it, which
    // the test of unpublished paths relies on.
    void SetUp() override {
        const tool_test::CommandRun Publish = tool_test::Run(
            Quote(tool_test::Program("linefuse-publish")) + " " +
            Quote(std::string(LINEFUSE_SOURCE_DIR) + "/content") + " --out " + Quote(Prd().string()));
        ASSERT_EQ(Publish.Exit, 0) << Publish.Output;
        ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(KeyStore(), true));
    }

    fs::path Prd() const { return Dir / "prd"; }
    fs::path KeyStore() const { return Dir / "Data.bytes"; }
    // Reads the store file on each call, so the tests take their keys from the same file the
    // server was started with and hold no copies of them.
    std::string Entry(const char* Name) const { return lf::io::SaveStore::Read(KeyStore(), Name).Value(); }

    // Port 0 lets the system pick a free port, so tests can run side by side; callers must build
    // addresses with Url(). A failed start is reported with EXPECT_ because ASSERT_ cannot be used
    // in a function that returns a value, so the caller still gets the server object. Extra
    // options follow the fixed ones.
    std::unique_ptr<ContentServer> Serve(std::vector<std::string> Extra = {}) {
        std::vector<std::string> Args = {
            "--root", Prd().string(), "--keystore", KeyStore().string(), "--port", "0"};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        auto Server = std::make_unique<ContentServer>(Args, Dir / "server.log");
        EXPECT_TRUE(Server->Start()) << Server->Printed() << Server->Log();
        return Server;
    }

    // Asks the server anew on each call, so a test can call it again after a change and see the
    // current state. The reply is decoded with the key and IV from the key store. If decoding
    // fails, the failure is recorded and a default reply is returned, so the caller's own checks
    // run on without a crash.
    ServerTimeReply TimeReply(const ContentServer& Server) {
        const lf::net::WebResult R = lf::net::WebGet(Server.Url("/api/fst"), {.TimeOutSeconds = 5});
        EXPECT_TRUE(R.IsOk()) << R.Message;
        auto Decryptor = ServerTimeDecryptor::FromHex(Entry("ServerTimeKey"), Entry("ServerTimeIV"));
        auto Reply = ServerTimeReply::Decode(R.BodyText(), Decryptor.Value());
        EXPECT_TRUE(Reply) << Reply.Error() << " body: " << R.BodyText();
        return Reply ? Reply.Value() : ServerTimeReply{};
    }

    lf::io::test::TempFolder Dir;
};

// Published value as the text the database holds, and a database value as text.
std::string SourceText(const Json& V) {
    if (V.is_boolean()) return V.get<bool>() ? "1" : "0";
    // Integers must be tested before numbers in general, since is_number() is true for them as
    // well. Otherwise 3 would become "3.000000" and never match the "3" that StoredText gives for
    // a stored integer.
    if (V.is_number_integer()) return std::to_string(V.get<long long>());
    // std::to_string writes six decimals here and in StoredText, so 0.5 is "0.500000" on both
    // sides. Differences beyond the sixth decimal do not show.
    if (V.is_number()) return std::to_string(V.get<double>());
    return V.get<std::string>();
}
std::string StoredText(const ResultValue& V) {
    if (const auto* I = std::get_if<std::int64_t>(&V)) return std::to_string(*I);
    if (const auto* D = std::get_if<double>(&V)) return std::to_string(*D);
    if (const auto* S = std::get_if<std::string>(&V)) return *S;
    return "<none>";
}

// Follows the content along its whole way: download, unzip, parse into a database through the DAO,
// then a comparison with the source folder read directly. Comparing with the source and not with
// the published files also catches a mistake made while publishing.
TEST_F(ContentServerTest, PublishServeDownloadParseAndStoreGivesTheSourceTables) {
    auto Server = Serve();
    // The cache folder, database path and key provider are set for the whole process, so they are
    // pointed at the temporary folder before the DAO is used.
    lf::io::Paths::SetCacheDir(Dir / "cache");
    AbstructDAO::Define::SetDatabasePath((Dir / AbstructDAO::Define::DB_NAME).string());
    // The provider captures this fixture, so it has to be taken away again before the fixture is
    // destroyed; the end of the test does that.
    AbstructDAO::Define::SetKeyProvider([this] { return Entry("DBKey"); });
    BaseDAO Dao;
    // One DAO serves all the tables by changing its TableName, and each call returns that same
    // object. A result must be fetched before the next call: a reference kept from GetDao("word")
    // would read "stage" after GetDao("stage").
    auto GetDao = [&Dao](const std::string& Table) -> BaseDAO& {
        Dao.TableName = Table;
        return Dao;
    };
    for (const char* File : {publish::kVersionFile, publish::kGameFile, publish::kStageFile}) {
        // As the game asks: with the time-stamp query.
        const lf::net::WebResult R =
            lf::net::WebGet(Server->Url(std::string("/prd/") + File + "?t=1797900000"));
        ASSERT_TRUE(R.IsOk()) << File << ": " << R.Message;
        const std::string Text = TQParseManager::GetUnzipData(R.Body);
        const TQParseManager::ParseOutcome Outcome = TQParseManager::ParseDataNow(Text, GetDao);
        EXPECT_TRUE(Outcome.Succeeded) << File << ": " << Outcome.FirstError;
        EXPECT_EQ(Outcome.TablesFailed, 0);
    }

    const publish::Publication Source = publish::Read(fs::path(LINEFUSE_SOURCE_DIR) / "content");
    ASSERT_TRUE(Source.IsOk());
    for (const auto& [Name, Table] : Source.Tables) {
        const ResultTable Stored = GetDao(Name).GetAllData();
        // With unique ids, equal row counts together with each source id being found mean that no
        // row is missing and none is extra.
        ASSERT_EQ(Stored.Rows.size(), Table.Rows.size()) << Name;
        // The map points into Stored.Rows, so Stored has to stay alive and unchanged while it is
        // used.
        std::map<std::string, const ResultRow*> ById;
        for (const ResultRow& Row : Stored.Rows) ById[StoredText(*Row.Find("id"))] = &Row;
        for (const publish::SourceRow& Row : Table.Rows) {
            const std::string Id = SourceText(Row.Values["id"]);
            // This check must come before ById[Id] below: on a missing id, operator[] would insert
            // a null pointer, which would then be dereferenced.
            ASSERT_TRUE(ById.count(Id)) << Name << " id " << Id;
            for (const auto& [Column, Definition] : Table.Columns) {
                const ResultValue* V = ById[Id]->Find(Column);
                ASSERT_NE(V, nullptr) << Name << "." << Column;
                // A generated column has to exist in the database, but its value is not compared
                // with the source.
                if (publish::IsGeneratedColumn(Name, Column)) continue;
                EXPECT_EQ(StoredText(*V), SourceText(Row.Values[Column]))
                    << Name << " id " << Id << " " << Column;
            }
        }
    }
    // The game's entity converters read every row.
    for (const ResultRow& Row : GetDao("word").GetAllData().Rows)
        EXPECT_TRUE(EntityConverter::ConvertToEntity<WordEntity>(Row));
    for (const ResultRow& Row : GetDao("stage").GetAllData().Rows)
        EXPECT_TRUE(EntityConverter::ConvertToEntity<StageEntity>(Row));
    // at(0) throws if the version table is empty, which gtest reports as a failure of this test.
    const auto Version =
        EntityConverter::ConvertToEntity<VersionEntity>(GetDao("version_info").GetAllData().Rows.at(0));
    ASSERT_TRUE(Version);
    EXPECT_EQ(Version->GameVersion, Source.Current.GameVersion);
    EXPECT_EQ(Version->StageVersion, Source.Current.StageVersion);

    AbstructDAO::Define::SetKeyProvider(nullptr);
    lf::io::Paths::SetCacheDir({});
    // The server is stopped before its log is searched, so the access lines are complete by then.
    EXPECT_EQ(Server->Stop(), 0);
    // One access log line per request, with its status.
    EXPECT_NE(Server->Log().find("\"GET /prd/game.json.encrypted.zip?t=1797900000\" 200"), std::string::npos)
        << Server->Log();
}

TEST_F(ContentServerTest, CurlUnzipAndOpensslReadWhatItServes) {
    auto Server = Serve();
    for (const char* File : {publish::kVersionFile, publish::kGameFile, publish::kStageFile}) {
        const fs::path Got = Dir / (std::string("got-") + File);
        const tool_test::CommandRun Curl =
            tool_test::Run("curl -sSf -o " + Quote(Got.string()) + " " +
                           Quote(Server->Url(std::string("/prd/") + File + "?t=5")));
        // With -f curl exits non-zero on an HTTP error status, so the exit code alone tells
        // whether the file was served.
        ASSERT_EQ(Curl.Exit, 0) << Curl.Output;
        EXPECT_EQ(lf::io::Files::ReadBytes(Got).Value(), lf::io::Files::ReadBytes(Prd() / File).Value());
        const tool_test::CommandRun List = tool_test::Run("unzip -l " + Quote(Got.string()));
        ASSERT_EQ(List.Exit, 0) << List.Output;
        // The archive entry is named like the file without its ending: game.json.encrypted.zip
        // must hold game.json.
        const std::string Entry = std::string(File).substr(0, std::string(File).find(".encrypted.zip"));
        EXPECT_NE(List.Output.find(Entry), std::string::npos) << List.Output;
        // This matches the total line of unzip. The leading space keeps a total such as "11 files"
        // from matching.
        EXPECT_NE(List.Output.find(" 1 file"), std::string::npos) << List.Output;
    }
    const tool_test::CommandRun Fst = tool_test::Run("curl -sSf " + Quote(Server->Url("/api/fst")));
    ASSERT_EQ(Fst.Exit, 0) << Fst.Output;
    const Json Reply = Json::parse(Fst.Output);
    EXPECT_EQ(Reply["mn"], false);
    const std::string St = Reply["st"].get<std::string>();
    // The value goes into a shell command next, so anything outside the Base64 alphabet ends the
    // test first. The cast matters because isalnum is undefined for negative char values.
    ASSERT_TRUE(std::all_of(St.begin(), St.end(), [](char C) {
        return std::isalnum(static_cast<unsigned char>(C)) || C == '+' || C == '/' || C == '=';
    }));
    // -a -A reads Base64 on a single line, and -K with -iv takes the raw key and IV in hex, so no
    // password or salt is involved. printf %s adds no newline to the input.
    const tool_test::CommandRun Plain =
        tool_test::Run("printf %s " + Quote(St) + " | openssl enc -d -aes-256-cbc -a -A -K " +
                       Entry("ServerTimeKey") + " -iv " + Entry("ServerTimeIV"));
    ASSERT_EQ(Plain.Exit, 0) << Plain.Output;
    const double Seconds = std::stod(Plain.Output);
    EXPECT_LT(std::fabs(Seconds - static_cast<double>(std::time(nullptr))), 5.0) << Plain.Output;
}

// The steps build on each other: the option starts maintenance, the admin request ends it, the
// flag file turns it on again although the switch is off, and removing the file brings back the
// switched-off state. The server is not restarted in between.
TEST_F(ContentServerTest, MaintenanceFollowsTheOptionTheAdminEndpointAndTheFlagFile) {
    const fs::path Flag = Dir / "maintenance.flag";
    auto Server = Serve({"--maintenance", "on", "--maintenance-file", Flag.string()});
    EXPECT_TRUE(TimeReply(*Server).IsInMaintenance);
    const tool_test::CommandRun Off =
        tool_test::Run("curl -sSf -H 'X-Linefuse-Admin: 1' -d on=0 " + Quote(Server->Url("/admin/maintenance")));
    ASSERT_EQ(Off.Exit, 0) << Off.Output;
    EXPECT_FALSE(TimeReply(*Server).IsInMaintenance);
    lf::io::Files::WriteAtomic(Flag, std::string_view("on\n"));
    EXPECT_TRUE(TimeReply(*Server).IsInMaintenance);
    fs::remove(Flag);
    EXPECT_FALSE(TimeReply(*Server).IsInMaintenance);
    // Without -f curl does not fail on the error status, and with the body sent to /dev/null the
    // output is just the status code.
    EXPECT_EQ(tool_test::Run("curl -sS -o /dev/null -w '%{http_code}' -H 'X-Linefuse-Admin: 1' -d on=maybe " +
                             Quote(Server->Url("/admin/maintenance")))
                  .Output,
              "400");
    // The reply carries a time within seconds of now.
    EXPECT_LT(std::fabs(TimeReply(*Server).ServerTime - static_cast<double>(std::time(nullptr))), 5.0);
}

// Spec is the part after "=" in the --fault option, TimeOut is the client's limit in seconds, and
// Status is 0 where the client is expected to report no HTTP status.
struct FaultCase {
    const char* Name;
    const char* Spec;
    double TimeOut;
    lf::net::WebError Expected;
    int Status;
};

// gtest finds this function by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it, failures would print the raw bytes of the struct.
void PrintTo(const FaultCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class ContentServerFault : public ContentServerTest, public ::testing::WithParamInterface<FaultCase> {};

// The fault is registered for the bare path while the request carries a query, so the server has
// to match faults without the query string.
TEST_P(ContentServerFault, TheGameClientSeesTheInjectedFault) {
    const FaultCase& C = GetParam();
    const std::string Path = std::string("/prd/") + publish::kGameFile;
    auto Server = Serve({"--fault", Path + "=" + C.Spec});
    const lf::net::WebResult R = lf::net::WebGet(Server->Url(Path + "?t=1"), {.TimeOutSeconds = C.TimeOut});
    EXPECT_EQ(R.Error, C.Expected) << R.Message;
    EXPECT_EQ(R.Status, C.Status);
    // Other paths are served as usual.
    EXPECT_TRUE(lf::net::WebGet(Server->Url(std::string("/prd/") + publish::kStageFile)).IsOk());
}

// The two delays lie on either side of the client's limit: 1500 ms against 0.5 s times out, 200 ms
// against 5 s succeeds. For a truncated reply the client is expected to report a transfer error
// and status 0, not the status of the part it received.
const FaultCase kFaults[] = {
    {"DelayLongerThanTheTimeOut", "delay:1500", 0.5, lf::net::WebError::TimeOut, 0},
    {"DelayShorterThanTheTimeOut", "delay:200", 5.0, lf::net::WebError::None, 200},
    {"Status", "status:503", 5.0, lf::net::WebError::HttpStatus, 503},
    {"Drop", "drop", 5.0, lf::net::WebError::Transfer, 0},
    {"Truncate", "truncate", 5.0, lf::net::WebError::Transfer, 0},
};
INSTANTIATE_TEST_SUITE_P(Faults, ContentServerFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& I) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and they must be unique, so the names in kFaults have to follow
                             // that rule.
                             return std::string(I.param.Name);
                         });

// Data.bytes really exists one level above prd, so a path that climbed out of the root would find
// a file and the test would notice. Either 404 or 400 counts as a refusal.
TEST_F(ContentServerTest, OnlyPublishedFilesAreServedAndSignalsStopItCleanly) {
    auto Server = Serve();
    for (const char* Path :
         {"/prd/missing.zip", "/prd/..%2FData.bytes", "/prd/../Data.bytes", "/Data.bytes", "/prd/"}) {
        const lf::net::WebResult R = lf::net::WebGet(Server->Url(Path));
        EXPECT_FALSE(R.IsOk()) << Path;
        EXPECT_TRUE(R.Status == 404 || R.Status == 400) << Path << ": " << R.Status << " " << R.Message;
    }
    EXPECT_EQ(Server->Stop(SIGINT), 0);
    EXPECT_NE(Server->Log().find("stopping (SIGINT)"), std::string::npos);
    // Keys never reach the log.
    EXPECT_EQ(Server->Log().find(Entry("ServerTimeKey")), std::string::npos);
}

// Exit code 2 stands for refused options: first no root and key store, then a key store that does
// not exist, then an unknown fault kind with everything else valid. Asking for help is no error
// and exits with 0.
TEST_F(ContentServerTest, WrongOptionsAreRefused) {
    const std::string Program = Quote(tool_test::Program("linefuse-content"));
    EXPECT_EQ(tool_test::Run(Program + " --port 0").Exit, 2);
    EXPECT_EQ(tool_test::Run(Program + " --root " + Quote(Prd().string()) + " --keystore " +
                             Quote((Dir / "none").string()))
                  .Exit,
              2);
    EXPECT_EQ(tool_test::Run(Program + " --root " + Quote(Prd().string()) + " --keystore " +
                             Quote(KeyStore().string()) + " --fault /api/fst=explode")
                  .Exit,
              2);
    EXPECT_EQ(tool_test::Run(Program + " --help").Exit, 0);
}

}  // namespace
