// The review and notification switch-on rules, version bookkeeping and the stage music, over the real
// player record.
#include "services/CommonService.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/io/Paths.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/Push.h"
#include "services/PushService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/GameHarness.h"
#include "util/TQAppVersion.h"

namespace {

using lf::testing::GameHarness;

// The parameters set here are the common ground of the tests: a review from three clears with no
// interval, notifications from five. A test that needs other values overrides them after the
// harness has started.
class CommonServiceTest : public ::testing::Test {
  protected:
    CommonServiceTest()
        : Game(GameHarness::Options{.Params = {{"can_review_Android", 1},
                                               {"interval_of_review", 0},
                                               {"stage_clear_count_for_review", 3},
                                               {"stage_clear_count_for_push", 5},
                                               {"count_of_unlock_stage", 3},
                                               {"count_of_unlock_level", 100}}}) {
        // An empty notifier, so that no test puts a real notification on the desktop.
        lf::sdk::LocalNotifications::SetNotifier([](const std::string&, const std::string&) {});
    }
    // The notifier and the push state are global and would otherwise leak into the next test.
    ~CommonServiceTest() override {
        lf::sdk::LocalNotifications::SetNotifier({});
        lf::sdk::Push::ResetForTests();
    }
    // A reference into the live record: a change made through it is what the services see on their
    // next call.
    PlayerEntity& Player() { return Game.Model().PlayerEntity.Value(); }

    // What the clear sequence asks after marking a stage cleared: at most one prompt.
    std::string AfterClear(int StageId) {
        SVC::Stage().UpdateStageState(1, StageId, StageState::Clear);
        if (SVC::Common().ShouldConfirmNotiEnable()) {
            // Stands for the player agreeing to notifications.
            SVC::Push().SetSubscribeAll(true);
            return "noti";
        }
        if (SVC::Common().ShouldShowReview()) return "review";
        return "";
    }

    // The stored player_info row: column -> value as text or number.
    std::string StoredPlayer(const std::string& Column) {
        const auto rows = Game.DataManager()->GetBaseDAO(PlayerEntity::TableName).GetAllData().Rows;
        if (rows.empty()) return "<no row>";
        const ResultValue* value = rows.front().Find(Column);
        if (!value) return "<no column>";
        if (const auto* text = std::get_if<std::string>(value)) return *text;
        if (const auto* number = std::get_if<std::int64_t>(value)) return std::to_string(*number);
        return "<other>";
    }

    GameHarness Game;
};

TEST_F(CommonServiceTest, FirstClearsBringTheReviewFromTheThirdAndNotificationsOnceAtTheFifth) {
    SVC::Common().RefreshAppVersion();  // once per launch, before Init
    ASSERT_TRUE(Player().EnableReview);

    std::vector<std::string> prompts;
    // Clears 1 and 2 reach neither threshold. At 3 and 4 the review comes, twice because the
    // interval is 0. At 5 the notifications go first and hold the review back, and at 6 they have
    // already been asked about, so the review returns.
    for (int stage = 1; stage <= 6; ++stage) prompts.push_back(AfterClear(stage));
    EXPECT_EQ(prompts, (std::vector<std::string>{"", "", "review", "review", "noti", "review"}));
    EXPECT_TRUE(Player().IsPushOnAppealed);
    EXPECT_TRUE(Player().EnableNoti);
    EXPECT_EQ(lf::sdk::Push::SubscribedTopics(), std::vector<std::string>{"common"});
    EXPECT_GT(Player().LastReviewAppealedAt, 0);
}

TEST_F(CommonServiceTest, TheReviewWaitsForItsIntervalAndStampsTheTimeWhenShown) {
    SVC::Common().RefreshAppVersion();
    Game.SetParam("interval_of_review", 3600);
    SVC::Stage().UnLockNextLevelIfNeeded(0, true);
    for (int stage = 1; stage <= 3; ++stage) SVC::Stage().UpdateStageState(1, stage, StageState::Clear);

    TQTimeUtil::SetDiffTimeFromServer(50'000);  // the game clock is the server-corrected one
    const std::int64_t now = TQTimeUtil::GetNow();
    // Only 100 of the 3600 seconds have passed. The refusal must leave the stamp as it is, or each
    // question would push the review further away.
    Player().LastReviewAppealedAt = now - 100;
    EXPECT_FALSE(SVC::Common().ShouldShowReview());
    EXPECT_EQ(Player().LastReviewAppealedAt, now - 100);

    // One second past the interval, so the review is due.
    Player().LastReviewAppealedAt = now - 3601;
    EXPECT_TRUE(SVC::Common().ShouldShowReview());
    // The clock may tick during the call, so the new stamp is checked to lie between two readings
    // and not for one exact value.
    EXPECT_GE(Player().LastReviewAppealedAt, now);
    EXPECT_LE(Player().LastReviewAppealedAt, TQTimeUtil::GetNow());
    EXPECT_FALSE(SVC::Common().ShouldShowReview());  // just shown

    // An interval beyond any clock never lets it come again, without overflowing.
    Game.SetParam("interval_of_review", 3.0e38f);
    Player().LastReviewAppealedAt = 1;
    EXPECT_FALSE(SVC::Common().ShouldShowReview());
}

TEST_F(CommonServiceTest, ReviewNeedsTheSwitchTheClearsAndAPermittingParameter) {
    SVC::Common().RefreshAppVersion();
    for (int stage = 1; stage <= 3; ++stage) SVC::Stage().UpdateStageState(1, stage, StageState::Clear);
    // The parameter is a number and not a flag: 0.9 and the negative value refuse, 1 and 2.5
    // permit.
    const std::pair<float, bool> cases[] = {{0, false}, {0.9f, false}, {-1, false}, {1, true}, {2.5f, true}};
    for (const auto& [value, allowed] : cases) {
        Game.SetParam("can_review_Android", value);
        EXPECT_EQ(SVC::Common().CanReview(), allowed) << value;
        // Each row starts as if the review had never been requested, so a stamp left by an earlier
        // permitted row plays no part.
        Player().LastReviewAppealedAt = 0;
        EXPECT_EQ(SVC::Common().ShouldShowReview(), allowed) << value;
    }
    // The parameter is still at 2.5 from the last row and the clears are done, so the switch alone
    // refuses here.
    Player().EnableReview = false;
    Player().LastReviewAppealedAt = 0;
    EXPECT_FALSE(SVC::Common().ShouldShowReview());
}

TEST_F(CommonServiceTest, AnUpdateEnablesTheReviewAgainAndKeepsTheLastRequestTime) {
    // An older stored version makes this launch count as an update. The values after it are chosen
    // so that what is reset, the switch and the clear count, can be told from what is kept, the
    // time of the last request.
    Player().OldAppVersion = "0.9.0";
    Player().EnableReview = false;
    Player().LastReviewAppealedAt = 12345;
    Player().StageClearCountForReview = 7;
    ASSERT_TRUE(SVC::Common().IsAppVersionUp());

    SVC::Common().RefreshAppVersion();
    EXPECT_FALSE(SVC::Common().IsAppVersionUp());
    EXPECT_EQ(Player().OldAppVersion, TQAppVersion::GetAppVersion());
    EXPECT_TRUE(Player().EnableReview);
    EXPECT_EQ(Player().StageClearCountForReview, 0);
    EXPECT_EQ(Player().LastReviewAppealedAt, 12345);
    // Written at once.
    EXPECT_EQ(StoredPlayer("old_app_version"), TQAppVersion::GetAppVersion());
    EXPECT_EQ(StoredPlayer("last_review_appeal_at"), "12345");

    // The interval still applies across the update.
    for (int stage = 1; stage <= 3; ++stage) SVC::Stage().UpdateStageState(1, stage, StageState::Clear);
    Game.SetParam("interval_of_review", 600);
    // Ten of 600 seconds have passed, so the review is refused even though the update switched it
    // on again. At 601 seconds it is allowed.
    Player().LastReviewAppealedAt = TQTimeUtil::GetNow() - 10;
    EXPECT_FALSE(SVC::Common().ShouldShowReview());
    Player().LastReviewAppealedAt = TQTimeUtil::GetNow() - 601;
    EXPECT_TRUE(SVC::Common().ShouldShowReview());

    // The same version again changes nothing.
    Player().EnableReview = false;
    SVC::Common().RefreshAppVersion();
    EXPECT_FALSE(Player().EnableReview);
}

TEST_F(CommonServiceTest, TheSwitchOnRuleWaitsForItsClearCountAndAnswersOnce) {
    // Replaces the 5 of the fixture, so the second clear is the one that reaches the count.
    Game.SetParam("stage_clear_count_for_push", 2);
    SVC::Stage().UpdateStageState(1, 1, StageState::Clear);
    EXPECT_FALSE(SVC::Common().ShouldConfirmNotiEnable());
    EXPECT_FALSE(Player().IsPushOnAppealed);  // not touched before the count is reached
    SVC::Stage().UpdateStageState(1, 2, StageState::Clear);
    EXPECT_TRUE(SVC::Common().ShouldConfirmNotiEnable());
    // Asking has an effect: the first yes uses up the question, so a caller must act on it and not
    // ask again to make sure.
    EXPECT_FALSE(SVC::Common().ShouldConfirmNotiEnable());
    EXPECT_FALSE(SVC::Push().ShouldShowPushPermission());
}

TEST_F(CommonServiceTest, StageMusicIsDrawnFromTheFirstTwoAndCyclesByNumber) {
    std::set<int> drawn;
    // The set drops repeats, so after 200 draws it holds just the different numbers that came up.
    for (int i = 0; i < 200; ++i) drawn.insert(SVC::Common().GetStageBgmRandomId());
    EXPECT_EQ(drawn, (std::set<int>{1, 2}));
    EXPECT_TRUE(SVC::Common().BgmId == 1 || SVC::Common().BgmId == 2);  // chosen by Init

    // The track is the number modulo 3, plus 1: 1 gives bgm_pop02, 2 gives bgm_pop03, 3 wraps
    // round to bgm_pop01 and 4 is bgm_pop02 again. Since only 1 and 2 are drawn, a drawn number
    // never leads to bgm_pop01.
    const std::pair<int, const char*> cases[] = {
        {1, "bgm_pop02"}, {2, "bgm_pop03"}, {3, "bgm_pop01"}, {4, "bgm_pop02"}};
    for (const auto& [id, name] : cases) {
        SVC::Common().BgmId = id;
        EXPECT_EQ(SVC::Common().GetStageBgm(), name) << id;
    }
}

}  // namespace
