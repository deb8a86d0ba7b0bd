// Bad input from the network, end to end: the real content server (with injected faults or hand-made
// bad files in its folder) and the "Loading" scene of the game in the headless driver. Every fault ends
// in the retry popup of its kind (a table the game does not read only in an ignored table and a warning),
// with the phase that names it, never in a crash, a hang or a half-written table; once the fault is gone,
// RETRY reaches "Title" with every table complete.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/TQGameManager.h"
#include "util/GlobalWord.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/ServerTimeDecryptor.h"
#include "data/master/ServerTimeReply.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQParseManager.h"
#include "platform/io/Files.h"
#include "platform/io/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "publish/Publisher.h"
#include "services/SVC.h"
#include "support/ContentServerFixture.h"
#include "support/ScopedEnv.h"
#include "ui/popup/PopupCommon.h"
#include "util/TQAdvancedDebugLog.h"

namespace {

using content_fixture::ContentServerFixture;
using content_fixture::Json;
namespace fs = std::filesystem;

// What a case leaves behind before the game starts: bad files in the server's folder, and the options
// that make the server misbehave.
struct FaultSetup {
    fs::path Prd;
    fs::path Scratch;
    std::vector<std::string> ServerArgs;
    bool ServerDown = false;
};

// RetryPopup: "Network is unstable..." (phase network, or serverTime for the time service); Unreadable:
// the file arrived but cannot be read (its own popup, phase unreadable); SkippedTable: Title is reached.
enum class Outcome { RetryPopup, Unreadable, SkippedTable };

struct NetworkFault {
    const char* Name;
    std::function<void(FaultSetup&)> Prepare;
    Outcome Expected = Outcome::RetryPopup;
    const char* LogLine = "";  // a text the game's log must carry, when set
    const char* Phase = "network";
};

std::string GameFile(const FaultSetup& S) {
    return (S.Prd / publish::kGameFile).string();
}

// The first table of the game file that holds rows.
std::string FirstFilledTable(const Json& Doc) {
    for (const auto& [Name, Table] : Doc["gameMaster"].items())
        if (Table.is_array() && Table.size() > 2) return Name;
    return {};
}

void EditFirstRow(FaultSetup& S, const std::function<void(Json& Row)>& Change) {
    ASSERT_TRUE(content_fixture::EditMaster(GameFile(S), [&](Json& Doc) {
        const std::string Table = FirstFilledTable(Doc);
        ASSERT_FALSE(Table.empty());
        Change(Doc["gameMaster"][Table][2]);
    }));
}

ServerTimeDecryptor PackageCipher() {
    const fs::path Store = content_fixture::PackageKeyStore();
    auto C = ServerTimeDecryptor::FromHex(
        lf::io::SaveStore::Read(Store, KeyStoreUtility::SERVER_TIME_KEY).ValueOr(""),
        lf::io::SaveStore::Read(Store, KeyStoreUtility::SERVER_TIME_IV).ValueOr(""));
    EXPECT_TRUE(C) << C.Error();
    return C.Value();
}

// The server-time service answers with Body instead of the real reply.
void TimeReply(FaultSetup& S, const std::string& Body) {
    const fs::path File = S.Scratch / "fst.json";
    ASSERT_TRUE(lf::io::Files::WriteAtomic(File, std::string_view(Body)));
    S.ServerArgs = {"--fault", "/api/fst=body:" + File.string()};
}

std::string NowSeconds() {
    return std::to_string(static_cast<long long>(std::time(nullptr))) + ".5";
}

const std::vector<NetworkFault>& Faults() {
    static const std::vector<NetworkFault> Table = {
        // The server-time request is the first to fail.
        {"ServerDown", [](FaultSetup& S) { S.ServerDown = true; }, Outcome::RetryPopup, "", "serverTime"},
        {"GameFileTimeOut",
         [](FaultSetup& S) {
             S.ServerArgs = {"--fault", std::string("/prd/") + publish::kGameFile + "=delay:1500"};
         }},
        {"StageFileErrorStatus",
         [](FaultSetup& S) {
             S.ServerArgs = {"--fault", std::string("/prd/") + publish::kStageFile + "=status:500"};
         }},
        {"VersionFileConnectionDropped",
         [](FaultSetup& S) {
             S.ServerArgs = {"--fault", std::string("/prd/") + publish::kVersionFile + "=drop"};
         }},
        {"GameFileDroppedMidBody",
         [](FaultSetup& S) {
             S.ServerArgs = {"--fault", std::string("/prd/") + publish::kGameFile + "=truncate"};
         }},
        {"TruncatedZip",
         [](FaultSetup& S) {
             // Served whole with its own length: the archive itself ends half-way.
             auto Bytes = lf::io::Files::ReadBytes(S.Prd / publish::kStageFile);
             ASSERT_TRUE(Bytes);
             Bytes.Value().resize(Bytes.Value().size() / 2);
             ASSERT_TRUE(lf::io::Files::WriteAtomic(S.Prd / publish::kStageFile, Bytes.Value()));
         },
         Outcome::Unreadable, "not a readable zip archive", "unreadable"},
        {"ZipWithoutEntry",
         [](FaultSetup& S) { ASSERT_TRUE(content_fixture::WriteMasterText(GameFile(S), "{}", 0x5C, true)); },
         Outcome::Unreadable, "empty or has no entry", "unreadable"},
        {"WrongScrambleMask",
         [](FaultSetup& S) {
             const std::string Text = content_fixture::ReadMasterText(GameFile(S));
             ASSERT_FALSE(Text.empty());
             ASSERT_TRUE(content_fixture::WriteMasterText(GameFile(S), Text, 0x5D));
         },
         Outcome::Unreadable, "not valid JSON", "unreadable"},
        {"NoGameMaster",
         [](FaultSetup& S) {
             ASSERT_TRUE(content_fixture::EditMaster(GameFile(S), [](Json& Doc) {
                 Doc["master"] = Doc["gameMaster"];
                 Doc.erase("gameMaster");
             }));
         },
         Outcome::Unreadable, "has no \"gameMaster\"", "unreadable"},
        {"RowWithTooFewMembers",
         [](FaultSetup& S) { EditFirstRow(S, [](Json& Row) { Row.erase(Row.begin()); }); },
         Outcome::Unreadable, "values, the header names", "unreadable"},
        {"JsonNull", [](FaultSetup& S) { EditFirstRow(S, [](Json& Row) { Row.begin().value() = nullptr; }); },
         Outcome::Unreadable, "is null", "unreadable"},
        {"TableNameNotAnIdentifier",
         [](FaultSetup& S) {
             ASSERT_TRUE(content_fixture::EditMaster(GameFile(S), [](Json& Doc) {
                 Json Table = Json::array();
                 Table.push_back({{"a", "id"}});
                 Table.push_back({{"a", "INTEGER PRIMARY KEY"}});
                 Table.push_back({{"a", 1}});
                 Doc["gameMaster"]["x\"; DROP TABLE level; --"] = Table;
             }));
         },
         Outcome::SkippedTable, "is not a master table the game reads (ignored)", "ready"},
        {"ServerTimeWithoutSt", [](FaultSetup& S) { TimeReply(S, R"({"mn": false})"); }, Outcome::RetryPopup, "",
         "serverTime"},
        {"ServerTimeBadBase64",
         [](FaultSetup& S) { TimeReply(S, R"({"st": "%%% not base64 %%%", "mn": false})"); }, Outcome::RetryPopup,
         "", "serverTime"},
        {"ServerTimeWrongKey",
         [](FaultSetup& S) {
             auto Wrong = ServerTimeDecryptor::FromHex(std::string(64, 'a'), std::string(32, 'b'));
             ASSERT_TRUE(Wrong);
             auto Reply = ServerTimeReply::Encode(NowSeconds(), false, Wrong.Value());
             ASSERT_TRUE(Reply);
             TimeReply(S, Reply.Value());
         },
         Outcome::RetryPopup, "", "serverTime"},
        {"ServerTimeNotANumber",
         [](FaultSetup& S) {
             auto Reply = ServerTimeReply::Encode("twelve o'clock", false, PackageCipher());
             ASSERT_TRUE(Reply);
             TimeReply(S, Reply.Value());
         },
         Outcome::RetryPopup, "", "serverTime"},
    };
    return Table;
}

class NetworkFaultTest : public ContentServerFixture, public ::testing::WithParamInterface<std::size_t> {
  protected:
    // Every table of the published folder is in the database, whole, or (with AllowAbsent) not at all.
    void ExpectTablesWholeOrAbsent(bool AllowAbsent, const std::string& When) {
        const auto Counts = content_fixture::PublishedRowCounts(prd_);
        ASSERT_FALSE(Counts.empty());
        for (const auto& [Table, Rows] : Counts) {
            const int Stored = content_fixture::StoredRowCount(Table);
            if (AllowAbsent && Stored == -1) continue;
            EXPECT_EQ(Stored, Rows) << When << ": table " << Table;
        }
    }
};

TEST_P(NetworkFaultTest, EndsInTheRetryPopupAndRetryReachesTitleWithEveryTable) {
    const NetworkFault& Case = Faults()[GetParam()];
    SCOPED_TRACE(Case.Name);
    // A first start speaks the system's language: Japanese here, whatever the machine's locale.
    lf::testing::ScopedEnv Locale("LC_ALL", "ja_JP.UTF-8");
    FaultSetup S{prd_, root_, {}, false};
    Case.Prepare(S);
    if (HasFatalFailure()) return;
    StartServer(S.ServerArgs);
    if (S.ServerDown) StopServer();

    ::testing::internal::CaptureStderr();
    BeginRun();
    // The game turns its debug log off before the master download; it is turned on again at every
    // frame here so the parser's diagnostics can be read.
    const bool WantTitle = Case.Expected == Outcome::SkippedTable;
    const bool Reached = StepUntil([WantTitle] {
        TQAdvancedDebugLog::SetLogEnabled(true);
        return ErrorPopupVisible() || (WantTitle && OnScene("Title"));
    });
    // A moment more: a second failure would add a second popup, a late write would show in the tables.
    if (Reached) StepFor(0.3);
    const std::string Log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Reached) << "neither the popup nor Title; phase " << (GD::I() ? GD::I()->Phase() : "-")
                         << "\n"
                         << Log;
    if (*Case.LogLine) {
        EXPECT_NE(Log.find(Case.LogLine), std::string::npos) << Log;
    }

    if (Case.Expected == Outcome::SkippedTable) {
        EXPECT_TRUE(OnScene("Title")) << Log;
        EXPECT_FALSE(ErrorPopupVisible());
        EXPECT_EQ(GD::I()->Phase(), "ready");
        // Every other table is whole; the ignored one was never created, and nothing its name tried
        // to say reached the database.
        for (const auto& [Table, Rows] : content_fixture::PublishedRowCounts(prd_)) {
            const bool Refused = Table.find("DROP") != std::string::npos;
            EXPECT_EQ(content_fixture::StoredRowCount(Table), Refused ? -1 : Rows) << Table;
        }
        return;
    }

    PopupCommon* Popup = ErrorPopup();
    ASSERT_NE(Popup, nullptr);
    EXPECT_EQ(GD::I()->Phase(), Case.Phase);
    const bool Unreadable = Case.Expected == Outcome::Unreadable;
    // The player's language is Japanese (the system's on this first start).
    EXPECT_EQ(Popup->Title() ? Popup->Title()->GetText() : "",
              Unreadable ? GlobalWord::In(GlobalWord::FailReadMasterdataWord, 0) : GlobalWord::FailDownloadMasterdataWord);
    EXPECT_EQ(Popup->OkText() ? Popup->OkText()->GetText() : "",
              Unreadable ? GlobalWord::In(GlobalWord::FailReadMasterdataBtnWord, 0)
                         : GlobalWord::FailDownloadMasterdataBtnWord);
    EXPECT_TRUE(OnScene("Loading"));
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_FALSE(GM::I()->IsMasterCached);
    ExpectTablesWholeOrAbsent(true, "while the popup shows");

    // The fault is cleared: good files, a well-behaved server on the same port.
    ASSERT_TRUE(content_fixture::Publish(prd_));
    StartServer();
    ASSERT_NE(Popup->OkButton(), nullptr);
    Tap(Popup->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << (GD::I() ? GD::I()->Phase() : "-");
    EXPECT_FALSE(ErrorPopupVisible());
    EXPECT_TRUE(GM::I()->IsMasterCached);
    ExpectTablesWholeOrAbsent(false, "after RETRY");
}

INSTANTIATE_TEST_SUITE_P(Faults, NetworkFaultTest, ::testing::Range<std::size_t>(0, Faults().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& I) {
                             return std::string(Faults()[I.param].Name);
                         });

}  // namespace
