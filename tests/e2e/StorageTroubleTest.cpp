// The running game (the "Loading" scene's real start-up against a real content server on loopback) when
// its database cannot be used for a while: the popup names the cause in the system's language, the
// player's button tries again, and once the cause is gone the game goes on with the progress it had. A
// save that fails on a full disk keeps every row on disk, tells the player, and the button writes the
// whole save (the lists changed before the failure included) once there is room again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/dao/AbstructDAO.h"
#include "data/dao/BaseDAO.h"
#include "data/entities/EntityConverter.h"
#include "data/master/GD.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/db/Database.h"
#include "platform/io/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "support/ContentServerFixture.h"
#include "tools/ToolProcess.h"
#include "services/SVC.h"
#include "ui/popup/PopupCommon.h"
#include "util/GlobalWord.h"

namespace {

namespace fs = std::filesystem;

std::string TitleOf(PopupCommon* Popup) {
    return Popup && Popup->Title() ? Popup->Title()->GetText() : std::string("<no popup>");
}

class StorageTroubleTest : public content_fixture::ContentServerFixture {
  protected:
    void TearDown() override {
        EndRun();
        lf::db::SetBusyTimeoutMs(3000);
        if (!mount_.empty() && std::system(("umount " + tool_test::Quote(mount_.string())).c_str()) != 0)
            (void)std::system(("umount -l " + tool_test::Quote(mount_.string())).c_str());
        ContentServerFixture::TearDown();
    }

    // A first start to the level select; the run is ended again.
    void FirstStart() {
        StartServer();
        BeginRun();
        ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << GD::I()->Phase();
        EndRun();
    }

    std::string DbKey() const {
        return lf::io::SaveStore::Read((data_ / "Data.bytes").string() + "?tag=DBKey").ValueOr("");
    }

    int StoredState(const char* Table, int Id) {
        BaseDAO Read;
        Read.TableName = Table;
        const ResultTable Rows = Read.GetDataById(std::to_string(Id));
        if (Rows.Rows.empty()) return -1;
        const ResultValue* State = Rows.Rows.front().Find("state");
        const std::string* Text = State ? std::get_if<std::string>(State) : nullptr;
        return Text ? static_cast<int>(*Text == "Clear") : -1;
    }

    fs::path mount_;
};

TEST_F(StorageTroubleTest, WhileAnotherProgramHoldsTheDatabaseThePopupSaysSoAndRetryGoesOn) {
    FirstStart();
    lf::db::SetBusyTimeoutMs(300);
    lf::db::Connection* Other = nullptr;
    ASSERT_EQ(lf::db::Open((data_ / "tmp.png").string(), Other), lf::db::kOk);
    ASSERT_EQ(lf::db::Key(Other, DbKey()), lf::db::kOk);
    ASSERT_EQ(lf::db::Exec(Other, "BEGIN EXCLUSIVE;"), lf::db::kOk) << lf::db::ErrorMessage(Other);

    BeginRun();
    ASSERT_TRUE(StepUntil([] { return ErrorPopupVisible(); })) << GD::I()->Phase();
    const std::string Expected = GlobalWord::In(GlobalWord::DataInUseWord, GlobalWord::SystemLanguage());
    EXPECT_EQ(TitleOf(ErrorPopup()), Expected);
    EXPECT_EQ(GD::I()->Phase(), "storage");
    EXPECT_EQ(GD::I()->StorageTrouble(), lf::db::ErrorKind::Busy);
    EXPECT_EQ(GD::I()->PlayerDAO, nullptr) << "nothing may be saved before the player's data is read";
    // Still locked: the button tries again and the popup comes back.
    Tap(ErrorPopup()->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return ErrorPopupVisible(); }));
    EXPECT_EQ(TitleOf(ErrorPopup()), Expected);
    EXPECT_TRUE(OnScene("Loading"));

    lf::db::Exec(Other, "ROLLBACK;");
    lf::db::Close(Other);
    StepFor(1.1);  // the button is armed again a second after a tap
    Tap(ErrorPopup()->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << GD::I()->Phase();
    EXPECT_FALSE(ErrorPopupVisible());
    EXPECT_NE(GD::I()->PlayerDAO, nullptr);
    EXPECT_EQ(GD::I()->StorageTrouble(), lf::db::ErrorKind::None);
}

TEST_F(StorageTroubleTest, ASaveOnAFullDiskKeepsTheRowsTellsThePlayerAndIsWrittenWholeWhenThereIsRoom) {
    if (::geteuid() != 0) GTEST_SKIP() << "a full disk is a small tmpfs here, and mounting one needs root";
    FirstStart();
    // The data folder moves to a small disk of its own.
    mount_ = root_ / "disk";
    fs::create_directories(mount_);
    ASSERT_EQ(std::system(("mount -t tmpfs -o size=8m tmpfs " + tool_test::Quote(mount_.string())).c_str()), 0);
    fs::copy(data_, mount_ / "data", fs::copy_options::recursive);
    fs::remove_all(data_);
    data_ = mount_ / "data";
    BeginRun();
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); })) << GD::I()->Phase();
    ASSERT_EQ(StoredState("player_stage", 1), 0);

    const std::string Filler = (mount_ / "filler").string();
    (void)std::system(("dd if=/dev/zero of=" + tool_test::Quote(Filler) + " bs=4k >/dev/null 2>&1").c_str());
    ASSERT_LT(fs::space(mount_).available, 4096u);

    // The player clears stage 1; the service saves at once, and the disk takes nothing.
    auto Stage = SVC::Entity().GetPlayerStage(1, 1);
    ASSERT_NE(Stage, nullptr);
    Stage->State = StageState::Clear;
    GD::M().PlayerStageList.AccessedAfterSave(true);
    GD::M().SavePlayerData();
    EXPECT_EQ(StoredState("player_stage", 1), 0) << "the row on disk is the one of the last good save";
    EXPECT_TRUE(GD::M().PlayerStageList.AccessedAfterSave()) << "the failed save is written again next time";
    ASSERT_TRUE(StepUntil([] { return ErrorPopupVisible(); }));
    EXPECT_EQ(TitleOf(ErrorPopup()), GlobalWord::In(GlobalWord::NoDiskSpaceWord, GlobalWord::SystemLanguage()));
    // Another save meanwhile shows no second popup.
    GD::M().SavePlayerData();
    EXPECT_EQ(PopupCount(), 1);

    fs::remove(Filler);
    Tap(ErrorPopup()->OkButton()->Object());
    ASSERT_TRUE(StepUntil([] { return !ErrorPopupVisible(); }));
    EXPECT_EQ(StoredState("player_stage", 1), 1) << "the save after the button holds the cleared stage";
    EXPECT_FALSE(GD::M().PlayerStageList.AccessedAfterSave());
    EXPECT_TRUE(OnScene("Title"));
    EndRun();
}

}  // namespace
