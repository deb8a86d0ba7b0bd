// The game program over a data folder that holds a player's progress, when the database cannot be used
// for a benign reason: another program holds an exclusive lock on it, a second copy of the game starts
// on the same folder, the folder is read-only, the disk is full. Each time the progress must stay exactly
// as it was (nothing set aside, nothing reset), the player is told why in words of their own (a built-in
// text), and a later start with the cause gone reaches the level select with the same progress.
//
// The real content server runs on loopback; the player's rows are read and written directly through the
// access layer with the folder's own key. The read-only folder and the full disk are real: a read-only
// bind mount and a small tmpfs when the test runs as root (as CI does), file modes otherwise; the full
// disk needs root and is skipped without it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/dao/AbstructDAO.h"
#include "data/dao/BaseDAO.h"
#include "data/dao/PlayerDAO.h"
#include "data/entities/EntityConverter.h"
#include "platform/io/SaveStore.h"
#include "support/ContentServerFixture.h"
#include "support/RunProgram.h"
#include "tools/ToolProcess.h"
#include "data/entities/LanguageType.h"
#include "util/GlobalWord.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

const std::string kGame = LINEFUSE_BINARY_DIR "/linefuse";
// The tests read the English texts; the messages are the same in every run whatever the machine's locale.
const std::vector<std::string> kEnglish = {"LANG=C", "LC_ALL=", "LC_MESSAGES="};

struct Progress {
    int Cleared = -1;  // player_stage rows in state Clear
    int Rows = -1;     // player_stage rows
    long long Gems = -1;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& Os, const Progress& P) {
    return Os << "{cleared " << P.Cleared << ", rows " << P.Rows << ", gems " << P.Gems << "}";
}

bool IsRoot() {
    return ::geteuid() == 0;
}

bool Sh(const std::string& Command) {
    return std::system((Command + " >/dev/null 2>&1").c_str()) == 0;
}

// The `sqlcipher` shell on the game's database, keyed, inside BEGIN EXCLUSIVE with a written row (so
// that its journal is live), until Release.
class ExclusiveShell {
  public:
    ExclusiveShell(const fs::path& Database, const std::string& Key) {
        int In[2], Out[2];
        if (::pipe2(In, O_CLOEXEC) != 0 || ::pipe2(Out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(In[0], 0);
            ::dup2(Out[1], 1);
            ::dup2(Out[1], 2);
            ::execlp("sqlcipher", "sqlcipher", Database.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(In[0]);
        ::close(Out[1]);
        in_ = In[1];
        out_ = Out[0];
        Send("PRAGMA key = '" + Key + "';\nBEGIN EXCLUSIVE;\nUPDATE player_info SET gem = gem;\n.print held\n");
        const auto Deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < Deadline && said_.find("held") == std::string::npos) {
            pollfd P{out_, POLLIN, 0};
            if (::poll(&P, 1, 100) <= 0) continue;
            char Buffer[256];
            const ssize_t N = ::read(out_, Buffer, sizeof Buffer);
            if (N <= 0) break;
            said_.append(Buffer, static_cast<std::size_t>(N));
        }
    }
    ~ExclusiveShell() { Release(); }

    bool Holds() const { return said_.find("held") != std::string::npos && said_.find("Error") == std::string::npos; }
    const std::string& Said() const { return said_; }

    void Release() {
        if (pid_ <= 0) return;
        Send("ROLLBACK;\n.quit\n");
        ::close(in_);
        int Status = 0;
        for (int I = 0; I < 200 && ::waitpid(pid_, &Status, WNOHANG) == 0; ++I)
            std::this_thread::sleep_for(25ms);
        if (::waitpid(pid_, &Status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &Status, 0);
        }
        ::close(out_);
        pid_ = -1;
    }

  private:
    void Send(const std::string& Text) {
        if (in_ >= 0) (void)!::write(in_, Text.data(), Text.size());
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string said_;
};

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = content_fixture::MakeTemp("lf-datafolder-");
        ASSERT_TRUE(content_fixture::Publish(root_ / "prd"));
        server_ = std::make_unique<tool_test::ContentServer>(
            std::vector<std::string>{"--root", (root_ / "prd").string(), "--keystore",
                                     content_fixture::PackageKeyStore().string(), "--port", "0"},
            root_ / "server.log");
        ASSERT_TRUE(server_->Start()) << server_->Printed();
        data_ = root_ / "data";
    }

    void TearDown() override {
        AbstructDAO::Define::SetKeyProvider(nullptr);
        AbstructDAO::Define::SetDatabasePath("");
        for (auto It = mounts_.rbegin(); It != mounts_.rend(); ++It)
            if (!Sh("umount " + tool_test::Quote(It->string()))) Sh("umount -l " + tool_test::Quote(It->string()));
        server_.reset();
        std::error_code Ec;
        fs::permissions(data_, fs::perms::owner_all, fs::perm_options::add, Ec);
        fs::remove_all(root_, Ec);
    }

    std::vector<std::string> GameArgs(const fs::path& Data, std::vector<std::string> Extra) const {
        std::vector<std::string> Args = {"--headless",    "--data-dir", Data.string(),
                                         "--content-url", server_->Url(""), "--request-timeout", "3"};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        return Args;
    }

    // One run of the game, waited for (bounded generously: a start-up under the sanitizers on a loaded
    // machine takes seconds).
    lf::testing::ProgramResult RunGame(const fs::path& Data, std::vector<std::string> Extra) const {
        lf::testing::RunningProgram Game(kGame, GameArgs(Data, std::move(Extra)), kEnglish);
        return Game.Wait(180s);
    }
    lf::testing::ProgramResult StartToTitle(const fs::path& Data) const {
        return RunGame(Data, {"--until-scene", "Title", "--frames", "100000"});
    }

    // A first start to the level select, then three cleared stages and 77 gems, as a player would leave
    // them.
    void MakePlayerFolder() {
        const lf::testing::ProgramResult First = StartToTitle(data_);
        ASSERT_EQ(First.ExitCode, 0) << First.Err;
        ASSERT_EQ(Json::parse(First.Out).value("scene", ""), "Title") << First.Out;
        UseDatabaseOf(data_);
        PlayerDAO Stages;
        Stages.InitPlayerDAO<PlayerStageEntity>();
        BaseDAO Read;
        Read.TableName = PlayerStageEntity::TableName;
        std::vector<PlayerStageEntity> Rows;
        for (const ResultRow& Row : Read.GetAllData().Rows)
            if (auto S = EntityConverter::ConvertToEntity<PlayerStageEntity>(Row)) Rows.push_back(*S);
        ASSERT_GE(Rows.size(), 3u);
        for (int I = 0; I < 3; ++I) Rows[static_cast<std::size_t>(I)].State = StageState::Clear;
        ASSERT_EQ(Stages.UpdateDataByEntityList(Rows, 0), 0);
        PlayerDAO Info;
        Info.InitPlayerDAO<PlayerEntity>();
        Read.TableName = PlayerEntity::TableName;
        auto Player = EntityConverter::ConvertToEntity<PlayerEntity>(Read.GetDataById("1").Rows.at(0));
        ASSERT_TRUE(Player);
        Player->Gem = 77;
        ASSERT_EQ(Info.UpdateDataByEntity(1, *Player), 0);
        stored_ = ReadProgress(data_);
        ASSERT_EQ(stored_.Cleared, 3);
        ASSERT_EQ(stored_.Gems, 77);
    }

    void UseDatabaseOf(const fs::path& Data) {
        AbstructDAO::Define::SetDatabasePath((Data / AbstructDAO::Define::DB_NAME).string());
        const std::string Key = lf::io::SaveStore::Read((Data / "Data.bytes").string() + "?tag=DBKey").ValueOr("");
        AbstructDAO::Define::SetKeyProvider([Key] { return Key; });
    }
    std::string Key(const fs::path& Data) const {
        return lf::io::SaveStore::Read((Data / "Data.bytes").string() + "?tag=DBKey").ValueOr("");
    }

    Progress ReadProgress(const fs::path& Data) {
        UseDatabaseOf(Data);
        Progress P;
        BaseDAO Read;
        Read.TableName = PlayerStageEntity::TableName;
        const ResultTable Stages = Read.GetAllData();
        P.Rows = static_cast<int>(Stages.Rows.size());
        P.Cleared = 0;
        for (const ResultRow& Row : Stages.Rows)
            if (auto S = EntityConverter::ConvertToEntity<PlayerStageEntity>(Row); S && S->State == StageState::Clear)
                ++P.Cleared;
        Read.TableName = PlayerEntity::TableName;
        const ResultTable Info = Read.GetDataById("1");
        if (!Info.Rows.empty())
            if (auto Player = EntityConverter::ConvertToEntity<PlayerEntity>(Info.Rows.front())) P.Gems = Player->Gem;
        return P;
    }

    static std::vector<std::string> SetAside(const fs::path& Data) {
        std::vector<std::string> Found;
        std::error_code Ec;
        for (const auto& E : fs::directory_iterator(Data, Ec))
            if (E.path().filename().string().find(".damaged-") != std::string::npos)
                Found.push_back(E.path().filename().string());
        return Found;
    }

    // The level select of a run that reached it: cleared stages of level 1.
    static int ClearedOnTitle(const std::string& Out) {
        const Json J = Json::parse(Out, nullptr, false);
        if (!J.is_object() || J.value("scene", "") != "Title" || !J.contains("titleLevels")) return -1;
        return J["titleLevels"][0].value("cleared", -1);
    }

    // A start that must stop at the storage popup with Text and leave everything as it was.
    void ExpectHeldBack(const fs::path& Data, const std::string& Trouble, const GlobalWord::Texts& Text) {
        const lf::testing::ProgramResult R = RunGame(Data, {"--frames", "240"});
        ASSERT_EQ(R.ExitCode, 0) << R.Err;
        const Json J = Json::parse(R.Out, nullptr, false);
        ASSERT_TRUE(J.is_object()) << R.Out << R.Err;
        EXPECT_EQ(J.value("scene", ""), "Loading") << R.Out;
        EXPECT_EQ(J.value("startup", ""), "storage") << R.Out;
        EXPECT_EQ(J.value("databaseTrouble", ""), Trouble) << R.Out << R.Err;
        EXPECT_EQ(J.value("popup", ""), GlobalWord::In(Text, static_cast<int>(LanguageType::En))) << R.Out;
        EXPECT_EQ(J.value("popupButton", ""), GlobalWord::FailDownloadMasterdataBtnWord);
        EXPECT_FALSE(J.contains("databaseSetAside")) << R.Out;
        EXPECT_EQ(SetAside(Data), std::vector<std::string>{});
    }

    // After the cause is gone: the level select with the same progress, and the same rows on disk.
    void ExpectProgressKept(const fs::path& Data) {
        EXPECT_EQ(ReadProgress(Data), stored_);
        const lf::testing::ProgramResult Again = StartToTitle(Data);
        ASSERT_EQ(Again.ExitCode, 0) << Again.Err;
        EXPECT_EQ(ClearedOnTitle(Again.Out), 3) << Again.Out;
        EXPECT_EQ(ReadProgress(Data), stored_);
        EXPECT_EQ(SetAside(Data), std::vector<std::string>{});
    }

    fs::path Mount(const std::string& Options, const fs::path& Where, const std::string& What = "tmpfs") {
        fs::create_directories(Where);
        if (!Sh("mount " + Options + " " + What + " " + tool_test::Quote(Where.string()))) return {};
        mounts_.push_back(Where);
        return Where;
    }

    fs::path root_, data_;
    std::unique_ptr<tool_test::ContentServer> server_;
    std::vector<fs::path> mounts_;
    Progress stored_;
};

TEST_F(DataFolderTest, AnExclusiveLockOfAnotherProgramIsWaitedOutNotTakenForDamage) {
    MakePlayerFolder();
    {
        ExclusiveShell Shell(data_ / "tmp.png", Key(data_));
        ASSERT_TRUE(Shell.Holds()) << Shell.Said();
        ASSERT_TRUE(fs::exists(data_ / "tmp.png-journal")) << "the shell's transaction has a live journal";
        ExpectHeldBack(data_, "in use by another program (locked)", GlobalWord::DataInUseWord);
        EXPECT_TRUE(fs::exists(data_ / "tmp.png-journal")) << "the other program's journal is left alone";
    }
    ExpectProgressKept(data_);
}

TEST_F(DataFolderTest, TwoCopiesStartedTogetherOnOneFolderLeaveOneRunningAndTheProgressWhole) {
    MakePlayerFolder();
    int Refused = 0;
    for (int Pair = 0; Pair < 30; ++Pair) {
        SCOPED_TRACE("pair " + std::to_string(Pair));
        lf::testing::RunningProgram A(kGame, GameArgs(data_, {"--until-scene", "Title", "--frames", "100000"}),
                                      kEnglish);
        lf::testing::RunningProgram B(kGame, GameArgs(data_, {"--until-scene", "Title", "--frames", "100000"}),
                                      kEnglish);
        const lf::testing::ProgramResult Runs[] = {A.Wait(180s), B.Wait(180s)};
        int Played = 0;
        for (const lf::testing::ProgramResult& R : Runs) {
            EXPECT_EQ(R.ExitCode, 0) << R.Err;
            if (R.Out.empty()) {
                // The copy that found the folder taken says why and prints no report.
                EXPECT_NE(R.Err.find("another copy of the game is using the data folder"), std::string::npos)
                    << R.Err;
                ++Refused;
            } else {
                EXPECT_EQ(ClearedOnTitle(R.Out), 3) << R.Out;
                ++Played;
            }
        }
        EXPECT_GE(Played, 1);
        EXPECT_EQ(SetAside(data_), std::vector<std::string>{});
        ASSERT_EQ(ReadProgress(data_).Cleared, 3);
    }
    // Started together, one of each pair finds the folder taken (a pair can only both play when one
    // starts after the other has ended).
    EXPECT_GT(Refused, 15);
    EXPECT_EQ(ReadProgress(data_).Gems, 77);
}

TEST_F(DataFolderTest, AReadOnlyDataFolderKeepsTheProgressAndSaysTheDataCannotBeSaved) {
    MakePlayerFolder();
    if (IsRoot()) {
        // The superuser writes through file modes: a read-only bind mount is what it cannot write.
        ASSERT_FALSE(Mount("--bind", data_, tool_test::Quote(data_.string())).empty());
        ASSERT_TRUE(Sh("mount -o remount,bind,ro " + tool_test::Quote(data_.string())));
    } else {
        for (const auto& E : fs::directory_iterator(data_))
            fs::permissions(E.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    }
    ExpectHeldBack(data_, "cannot be written", GlobalWord::DataNotWritableWord);
    EXPECT_EQ(ReadProgress(data_), stored_);
    if (IsRoot()) {
        ASSERT_TRUE(Sh("umount " + tool_test::Quote(data_.string())));
        mounts_.pop_back();
    } else {
        fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
        for (const auto& E : fs::directory_iterator(data_))
            fs::permissions(E.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    ExpectProgressKept(data_);
}

TEST_F(DataFolderTest, AFullDiskKeepsTheProgressAndSaysThereIsNotEnoughSpace) {
    if (!IsRoot()) GTEST_SKIP() << "a full disk is a small tmpfs here, and mounting one needs root";
    MakePlayerFolder();
    const fs::path Disk = Mount("-t tmpfs -o size=8m", root_ / "disk");
    ASSERT_FALSE(Disk.empty()) << "mount -t tmpfs failed";
    const fs::path Data = Disk / "data";
    fs::copy(data_, Data, fs::copy_options::recursive);
    // Everything that is left goes to a filler file (dd ends with "No space left on device").
    Sh("dd if=/dev/zero of=" + tool_test::Quote((Disk / "filler").string()) + " bs=4k");
    ASSERT_LT(fs::space(Disk).available, 4096u) << "the disk is full";
    ExpectHeldBack(Data, "out of disk space", GlobalWord::NoDiskSpaceWord);
    EXPECT_EQ(ReadProgress(Data), stored_);
    fs::remove(Disk / "filler");
    ExpectProgressKept(Data);
}

TEST_F(DataFolderTest, MasterDataThatDoesNotFitOnTheDiskIsReportedAsNoSpaceNotAsUnreadable) {
    if (!IsRoot()) GTEST_SKIP() << "a full disk is a small tmpfs here, and mounting one needs root";
    const fs::path Disk = Mount("-t tmpfs -o size=8m", root_ / "disk");
    ASSERT_FALSE(Disk.empty()) << "mount -t tmpfs failed";
    // Room for the database to be created and probed, not for the master data (over 200 KB).
    const auto Free = fs::space(Disk).available;
    ASSERT_GT(Free, 200u * 1024);
    Sh("dd if=/dev/zero of=" + tool_test::Quote((Disk / "filler").string()) + " bs=4096 count=" +
       std::to_string((Free - 96 * 1024) / 4096));
    const fs::path Data = Disk / "data";
    const lf::testing::ProgramResult R = RunGame(Data, {"--until-scene", "Title", "--frames", "20000"});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    const Json J = Json::parse(R.Out, nullptr, false);
    ASSERT_TRUE(J.is_object()) << R.Out;
    EXPECT_EQ(J.value("startup", ""), "storage") << R.Out << R.Err;
    EXPECT_EQ(J.value("databaseTrouble", ""), "out of disk space") << R.Out;
    EXPECT_EQ(J.value("popup", ""), GlobalWord::In(GlobalWord::NoDiskSpaceWord, static_cast<int>(LanguageType::En)));
    fs::remove(Disk / "filler");
    const lf::testing::ProgramResult Again = StartToTitle(Data);
    ASSERT_EQ(Again.ExitCode, 0) << Again.Err;
    EXPECT_EQ(Json::parse(Again.Out, nullptr, false).value("scene", ""), "Title") << Again.Out;
    EXPECT_EQ(SetAside(Data), std::vector<std::string>{});
}

}  // namespace
