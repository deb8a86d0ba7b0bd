// Tampered master files, end to end, as a tampered cache, proxy or mirror would serve them: the real
// content server on loopback answers with the tampered file (--fault PATH=body:FILE) after a first start
// has stored good master data and the player has made progress. After each case the player's rows are
// unchanged in the database, the previous master data is complete, the popup (in the player's
// language) and the headless report name the failure, and RETRY with good files reaches "Title".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/dao/BaseDAO.h"
#include "data/master/GD.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/MasterErrorLog.h"
#include "data/master/TQDataManager.h"
#include "platform/app/HeadlessReport.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "publish/Publisher.h"
#include "support/ContentServerFixture.h"
#include "ui/popup/PopupCommon.h"
#include "util/GlobalWord.h"

namespace {

namespace fs = std::filesystem;
using content_fixture::ContentServerFixture;
using lf::Json;

struct Tampering {
    fs::path Prd;      // the good published files (and signatures when signed)
    fs::path Scratch;  // where the tampered bodies go
    std::vector<std::string> ServerArgs;

    // The server answers PATH with Body instead of the file (a tampered cache in between).
    void Serve(const std::string& File, const lf::io::Bytes& Body) {
        const fs::path Out = Scratch / ("tampered-" + File);
        ASSERT_TRUE(lf::io::Files::WriteAtomic(Out, Body));
        ServerArgs.push_back("--fault");
        ServerArgs.push_back("/prd/" + File + "=body:" + Out.string());
    }
    lf::io::Bytes Read(const std::string& File) const {
        auto Bytes = lf::io::Files::ReadBytes(Prd / File);
        EXPECT_TRUE(Bytes) << File;
        return Bytes ? Bytes.Value() : lf::io::Bytes{};
    }
    // The file's document, changed (published rows name their members after the columns).
    void ServeEdited(const std::string& File, const std::function<void(Json&)>& Change) {
        const fs::path Copy = Scratch / ("edited-" + File);
        fs::copy_file(Prd / File, Copy, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(content_fixture::EditMaster(Copy, Change));
        Serve(File, lf::io::Files::ReadBytes(Copy).Value());
    }
};

enum class Expect { Unreadable, Title };

struct TamperCase {
    const char* Name;
    bool Signed;
    std::function<void(Tampering&)> Tamper;
    Expect Outcome;
    const char* Problem;  // a part of the report's startupProblem (or of the warning for Title)
    int Language;         // the player's LanguageType
};

const std::vector<TamperCase>& Cases() {
    static const std::vector<TamperCase> Table = {
        {"PlayerTableInTheGameFile", false,
         [](Tampering& T) {
             T.ServeEdited(publish::kGameFile, [](Json& Doc) {
                 // Both header elements and no rows: it would have replaced the player's progress by
                 // nothing.
                 Doc["gameMaster"]["player_stage"] =
                     Json::array({Json{{"a", "id"}, {"b", "level"}, {"c", "stage_id"}, {"d", "state"}},
                                  Json{{"a", "INTEGER PRIMARY KEY NOT NULL"},
                                       {"b", "INTEGER NOT NULL"},
                                       {"c", "INTEGER NOT NULL"},
                                       {"d", "TEXT NOT NULL"}}});
             });
         },
         Expect::Title, "table \"player_stage\" is the player's own table; a download never writes it", 1},
        {"StageRowWithATextLevel", false,
         [](Tampering& T) {
             T.ServeEdited(publish::kGameFile, [](Json& Doc) { Doc["gameMaster"]["stage"][2]["level"] = "one"; });
         },
         Expect::Unreadable, "game file, table stage, row 1, member \"level\": expected an integer", 1},
        {"StageDocumentsThatAreNotJson", false,
         [](Tampering& T) {
             T.ServeEdited(publish::kStageFile, [](Json& Doc) {
                 Json& Documents = Doc["gameMaster"]["stage_json"];
                 for (std::size_t R = 2; R < Documents.size(); ++R) Documents[R]["file"] = "not json {{{";
             });
         },
         Expect::Unreadable, "stage file, table stage_json, row 1, member \"file\": the stage document cannot be read",
         2},
        {"BadSignature", true,
         [](Tampering& T) {
             lf::io::Bytes Sig = T.Read(publish::SignatureFileName(publish::kGameFile));
             ASSERT_EQ(Sig.size(), 64u);
             Sig[10] ^= 0x01;
             T.Serve(publish::SignatureFileName(publish::kGameFile), Sig);
         },
         Expect::Unreadable, "game file: the signature is not valid", 1},
        {"ChangedFileWithItsOldSignature", true,
         [](Tampering& T) {
             T.ServeEdited(publish::kGameFile, [](Json& Doc) {
                 // A well-formed change (one more gem for a hint), which only the signature reveals.
                 for (Json& Row : Doc["gameMaster"]["parameter"])
                     if (Row.value("keyword", "") == "gem_of_hint") Row["number"] = 0.0;
             });
         },
         Expect::Unreadable, "game file: the signature is not valid", 4},
        {"MissingSignature", true,
         [](Tampering& T) {
             T.ServerArgs.push_back("--fault");
             T.ServerArgs.push_back("/prd/" + publish::SignatureFileName(publish::kStageFile) + "=status:404");
         },
         Expect::Unreadable, "stage file: the file has no signature", 0},
        {"TruncatedZip", false,
         [](Tampering& T) {
             lf::io::Bytes Zip = T.Read(publish::kStageFile);
             Zip.resize(Zip.size() / 2);
             T.Serve(publish::kStageFile, Zip);
         },
         Expect::Unreadable, "stage file: the master file is not a readable zip archive", 3},
        {"TruncatedZipSignedAsItIs", true,
         [](Tampering& T) {
             // Signed by the operator as it stands: the signature holds, the archive does not.
             lf::io::Bytes Zip = T.Read(publish::kStageFile);
             Zip.resize(Zip.size() / 2);
             T.Serve(publish::kStageFile, Zip);
             const fs::path Served = T.Scratch / ("tampered-" + std::string(publish::kStageFile));
             ASSERT_TRUE(content_fixture::Sign(Served));
             T.Serve(publish::SignatureFileName(publish::kStageFile),
                     lf::io::Files::ReadBytes(Served.string() + ".sig").Value());
         },
         Expect::Unreadable, "stage file: the master file is not a readable zip archive", 1},
    };
    return Table;
}

class TamperedMasterFileTest : public ContentServerFixture, public ::testing::WithParamInterface<std::size_t> {
  protected:
    BaseDAO& Dao(const std::string& Table) {
        dao_.TableName = Table;
        return dao_;
    }
    // The player's tables, row by row (only the first three stage rows when Progress).
    std::string PlayerRows(bool Progress = false) {
        std::string Text;
        for (const char* Table : {"player_info", "player_level", "player_stage", "player_analytics"}) {
            if (Progress && std::string(Table) != "player_stage") continue;
            const ResultTable Rows = Dao(Table).GetAllData();
            if (!Progress) Text += std::string(Table) + ":" + std::to_string(Rows.Rows.size()) + "\n";
            for (std::size_t N = 0; N < Rows.Rows.size() && (!Progress || N < 3); ++N) {
                const ResultRow& Row = Rows.Rows[N];
                for (const std::string& Column : Rows.Columns) {
                    // The launch count and the time of the last play change with every start.
                    if (Column == "count_of_launch_app" || Column == "last_played_at") continue;
                    const ResultValue* V = Row.Find(Column);
                    if (const auto* I = V ? std::get_if<std::int64_t>(V) : nullptr) Text += std::to_string(*I);
                    if (const auto* S = V ? std::get_if<std::string>(V) : nullptr) Text += *S;
                    Text += "|";
                }
                Text += "\n";
            }
        }
        return Text;
    }
    // A first start with good files, then three stages of level 1 reached and two of them cleared.
    void FirstStartWithProgress(int Language) {
        StartServer();
        BeginRun();
        ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
        EndRun();
        // Between runs the test reads and writes the game's database itself, with the game's key.
        lf::io::Paths::SetDataDir(data_);
        KeyStoreUtility::ClearCache();
        AbstructDAO::Define::SetDatabasePath((data_ / AbstructDAO::Define::DB_NAME).string());
        BaseDAO& Stages = Dao("player_stage");
        ASSERT_EQ(Stages.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL DEFAULT 0",
                                      "INTEGER NOT NULL DEFAULT 0", "TEXT NOT NULL DEFAULT Lock"},
                                     {"id", "level", "stage_id", "state"}),
                  0);
        Stages.ExecuteQuery("DELETE FROM player_stage;");
        ASSERT_EQ(Stages.InsertData({"INTEGER PRIMARY KEY NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL",
                                     "TEXT NOT NULL"},
                                    {"id", "level", "stage_id", "state"},
                                    {{"1", "2", "3"}, {"1", "1", "1"}, {"1", "2", "3"}, {"Clear", "Clear", "New"}}),
                  0);
        // The language the player chose (in the first-run language popup).
        ASSERT_EQ(Dao("player_info").UpdateBySentence(
                      "language_type = " + std::to_string(Language) + ", is_initialized_language = 1", "id = 1"),
                  0);
    }

    BaseDAO dao_;
};

TEST_P(TamperedMasterFileTest, ThePlayersRowsAndThePreviousMasterDataStayAndTheFailureIsNamed) {
    const TamperCase& Case = Cases()[GetParam()];
    SCOPED_TRACE(Case.Name);
    if (Case.Signed) UseOwnKeyStore(true);
    if (HasFatalFailure()) return;
    FirstStartWithProgress(Case.Language);
    if (HasFatalFailure()) return;
    const std::string PlayerBefore = PlayerRows();
    const std::string ProgressBefore = PlayerRows(true);
    ASSERT_NE(PlayerBefore.find("player_stage:3\n"), std::string::npos) << PlayerBefore;
    const auto Published = content_fixture::PublishedRowCounts(prd_);

    // Every start now fetches the game and stage files again (signed again when signed).
    ASSERT_TRUE(content_fixture::EditMaster(prd_ / publish::kVersionFile, [](content_fixture::Json& Doc) {
        Doc["gameMaster"]["version_info"][2]["every_time_update"] = 1;
    }));
    if (Case.Signed) {
        ASSERT_TRUE(content_fixture::Sign(prd_ / publish::kVersionFile));
    }
    Tampering T{prd_, root_, {}};
    Case.Tamper(T);
    if (HasFatalFailure()) return;
    StartServer(T.ServerArgs);

    BeginRun();
    const bool Reached = StepUntil([] { return ErrorPopupVisible() || OnScene("Title"); });
    ASSERT_TRUE(Reached) << "phase " << GD::I()->Phase();
    StepFor(0.3);
    const auto& Report = lf::app::HeadlessReport::Extras();
    if (Case.Outcome == Expect::Title) {
        EXPECT_TRUE(OnScene("Title"));
        EXPECT_EQ(Report.value("startup", std::string()), "ready");
        auto Log = lf::io::Files::ReadText(data_ / MasterErrorLog::FILE_NAME);
        ASSERT_TRUE(Log) << Log.Error();
        EXPECT_NE(Log.Value().find(Case.Problem), std::string::npos) << Log.Value();
    } else {
        ASSERT_TRUE(ErrorPopupVisible());
        EXPECT_EQ(GD::I()->Phase(), "unreadable");
        EXPECT_EQ(Report.value("startup", std::string()), "unreadable");
        const std::string Problem = Report.value("startupProblem", std::string());
        EXPECT_NE(Problem.find(Case.Problem), std::string::npos) << Problem;
        PopupCommon* Popup = ErrorPopup();
        ASSERT_NE(Popup, nullptr);
        EXPECT_EQ(Popup->Title() ? Popup->Title()->GetText() : "",
                  GlobalWord::In(GlobalWord::FailReadMasterdataWord, Case.Language));
        EXPECT_EQ(Report.value("popup", std::string()), GlobalWord::In(GlobalWord::FailReadMasterdataWord, Case.Language));
        // The reason stays where a release build keeps it.
        auto Log = lf::io::Files::ReadText(data_ / MasterErrorLog::FILE_NAME);
        ASSERT_TRUE(Log) << Log.Error();
        EXPECT_NE(Log.Value().find(Problem), std::string::npos) << Log.Value();
    }
    // The player's progress and the previous master data, complete. (A start that reaches Title adds
    // the rows of stages it shows for the first time; the player's own rows stay.)
    if (Case.Outcome == Expect::Title)
        EXPECT_EQ(PlayerRows(true), ProgressBefore);
    else
        EXPECT_EQ(PlayerRows(), PlayerBefore);
    for (const auto& [Table, Rows] : Published)
        EXPECT_EQ(content_fixture::StoredRowCount(Table), Rows) << "table " << Table;
    if (Case.Outcome == Expect::Title) return;

    // The operator restores the files: RETRY reaches Title.
    StartServer();
    ASSERT_NE(ErrorPopup()->OkButton(), nullptr);
    Tap(ErrorPopup()->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
    EXPECT_EQ(lf::app::HeadlessReport::Extras().value("startup", std::string()), "ready");
    EXPECT_EQ(PlayerRows(true), ProgressBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, TamperedMasterFileTest, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& I) {
                             return std::string(Cases()[I.param].Name);
                         });

// Signed files that nobody touched are accepted; an installation whose key store has no public key
// (one from before signatures) takes unsigned files, as it always did.
class SignedMasterFileTest : public ContentServerFixture {};

TEST_F(SignedMasterFileTest, SignedFilesReachTitleAndAKeyStoreWithoutAPublicKeyChecksNone) {
    UseOwnKeyStore(true);
    ASSERT_TRUE(fs::exists(prd_ / publish::SignatureFileName(publish::kGameFile)));
    StartServer();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"version", "game", "stage"}));
    EndRun();

    fs::remove_all(data_);
    fs::create_directories(data_);
    UseOwnKeyStore(false);
    ASSERT_FALSE(fs::exists(prd_ / publish::SignatureFileName(publish::kGameFile)));
    StartServer();
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << "phase " << GD::I()->Phase();
}

}  // namespace
