// What the data manager reports to the rest of the game (TQDataManager::Reports): the application manager
// sets every report; without them the pipeline's steps only change its phase; with them each report comes
// at its step, with what the popup or the game's initialisation needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/TQGameManager.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/scene/Runtime.h"
#include "support/GameHarness.h"
#include "util/GlobalWord.h"

namespace {

using lf::testing::GameHarness;

TEST(TQDataManagerReportsTest, TheApplicationManagerSetsEveryReport) {
    GameHarness Game;
    const TQDataManager::Reports& R = Game.DataManager()->Report;
    EXPECT_TRUE(R.IsMasterCached);
    EXPECT_TRUE(R.MasterDataStored);
    EXPECT_TRUE(R.InitDataFinished);
    EXPECT_TRUE(R.Failed);
    EXPECT_TRUE(R.ForceUpdate);
    ASSERT_TRUE(R.IsMasterCached);
    EXPECT_TRUE(R.IsMasterCached());  // the harness ran Init
}

TEST(TQDataManagerReportsTest, WithoutReportsAFailureOrAForcedUpdateOnlyChangesThePhase) {
    GameHarness Game;
    TQDataManager* Data = Game.DataManager();
    Data->Report = {};
    Data->FailDownloadMasterData();
    EXPECT_EQ(Data->Phase(), "network");
    Data->ShowForceUpdatePopup();
    EXPECT_EQ(Data->Phase(), "forceUpdate");
    Game.Step(2);
    EXPECT_EQ(Game.GameManager()->PopupCount(), 0);
}

TEST(TQDataManagerReportsTest, AFailureAndAForcedUpdateAreReportedWithWhatTheirPopupsShow) {
    GameHarness Game;
    TQDataManager* Data = Game.DataManager();
    std::vector<std::string> Seen;
    std::function<void()> Retry;
    Data->Report.Failed = [&](const std::string& Title, const std::string& Button,
                              std::function<void()> Again) {
        Seen.push_back(Title + "|" + Button);
        Retry = std::move(Again);
    };
    Data->Report.ForceUpdate = [&](const std::string& Link) { Seen.push_back("update " + Link); };
    Data->TQDataManagerModel->VersionEntity.ForceUpdateLinkAndroid = "https://store.example/linefuse";

    Data->FailDownloadMasterData();
    Data->ShowForceUpdatePopup();
    EXPECT_EQ(Seen, (std::vector<std::string>{GlobalWord::FailDownloadMasterdataWord + "|" +
                                                  GlobalWord::FailDownloadMasterdataBtnWord,
                                              "update https://store.example/linefuse"}));
    EXPECT_TRUE(Retry) << "a failure hands over how to start again";
}

TEST(TQDataManagerReportsTest, InitDataReportsInOrderAndNotAtAllOnceTheTablesAreCached) {
    GameHarness Game;
    TQDataManager* Data = Game.DataManager();
    std::vector<std::string> Order;
    bool Cached = true;
    Data->Report.IsMasterCached = [&] { return Cached; };
    Data->Report.MasterDataStored = [&] { Order.push_back("stored"); };
    Data->Report.InitDataFinished = [&] { Order.push_back("finished"); };
    TQDataManager::OnReadyOverride = [&] { Order.push_back("ready:" + Data->Phase()); };

    Data->InitData();
    Game.Step(2);
    EXPECT_TRUE(Order.empty());

    Cached = false;
    Data->InitData();
    Game.Step(2);
    EXPECT_EQ(Order, (std::vector<std::string>{"stored", "finished", "ready:ready"}));
    TQDataManager::OnReadyOverride = nullptr;
}

// Start-up's last step waits while the game reads ahead, and the game's initialisation and what follows it
// (the scene change) come in frames of their own, so that none of them lengthens the frame of another.
TEST(TQDataManagerReportsTest, InitDataWaitsForTheReadingAheadAndFinishesInAFrameOfItsOwn) {
    GameHarness Game;
    TQDataManager* Data = Game.DataManager();
    bool Reading = true;
    std::uint64_t StoredAt = 0, FinishedAt = 0;
    Data->Report.IsMasterCached = [] { return false; };
    Data->Report.IsReadingAhead = [&] { return Reading; };
    Data->Report.MasterDataStored = [&] { StoredAt = lf::Runtime::Get().Frame(); };
    Data->Report.InitDataFinished = [&] { FinishedAt = lf::Runtime::Get().Frame(); };
    TQDataManager::OnReadyOverride = [] {};

    const std::uint64_t Asked = lf::Runtime::Get().Frame();
    Data->InitData();
    EXPECT_EQ(StoredAt, 0u) << "nothing of the step runs in the frame that asks for it";
    Game.Step(10);
    EXPECT_EQ(StoredAt, 0u) << "the step waits while the game reads ahead";
    EXPECT_EQ(FinishedAt, 0u);

    Reading = false;
    for (int I = 0; I < 5 && FinishedAt == 0; ++I) Game.Step(1);
    EXPECT_GT(StoredAt, Asked);
    EXPECT_EQ(FinishedAt, StoredAt + 1);
    TQDataManager::OnReadyOverride = nullptr;
}

}  // namespace
