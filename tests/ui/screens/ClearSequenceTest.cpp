// The clear sequence over the running game: one branch per clear, chosen in the order notification
// switch-on, review request, result interstitial, none; the result popup exactly once for the cleared
// stage, after the interstitial when there is one; the stage saved as cleared first. The review request
// popup with its banner hand-over and its store link.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/entities/LevelState.h"
#include "data/entities/StageEntity.h"
#include "data/entities/StageState.h"
#include "data/master/TQTimeUtil.h"
#include "game/GameObserver.h"
#include "game/GimmickManager.h"
#include "platform/sdk/Push.h"
#include "platform/ui/Graphic.h"
#include "scenes/InGameScene.h"
#include "services/CommonService.h"
#include "services/PushService.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupResult.h"
#include "ui/screens/ClearSequence.h"

namespace {

StageState Row(int level, int stage) {
    auto row = SVC::Entity().GetPlayerStage(level, stage);
    return row ? row->State : StageState::Lock;
}

class ClearSequenceTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        observer_ = lf::SceneObject::Create("GameObserver")->AddComponent<GameObserver>();
        SetLanguage(1);
        // Stage 2 of level 1 is being played; stage 1 was cleared before.
        ClearStages(1, 1, 1);
        SVC::Stage().CurrentLevel = 1;
        SVC::Stage().CurrentStageId = 2;
        // Every rule can say yes; each case turns off the ones it does not want.
        SetParam("stage_clear_count_for_push", 0);
        SetParam("can_review_Android", 1);
        SetParam("interval_of_review", 0);
        SetParam("stage_clear_count_for_review", 0);
        SetParam("interval_of_fullscreen_ad", 0);
        SetParam("stage_clear_count_for_fullscreen_ad", 0);
        SetParam("rate_of_fullscreen_ad_in_result", 1);
        Player().EnableReview = true;
        Player().IsPushOnAppealed = false;
        Player().LastReviewAppealedAt = 0;
        Player().LastDisplayedInstAdAt = 0;
        Draw = 50;
    }
    void Want(bool noti, bool review, bool ad) {
        Player().IsPushOnAppealed = !noti;
        SetParam("can_review_Android", review ? 1.0f : 0.0f);
        SetParam("rate_of_fullscreen_ad_in_result", ad ? 1.0f : 0.0f);
    }
    // The message popups on screen (the review request is the only one here).
    std::vector<PopupCommon*> Reviews() { return Popups<PopupCommon>(); }
    bool Subscribed() {
        auto t = lf::sdk::Push::SubscribedTopics();
        return std::find(t.begin(), t.end(), PushService::TOPIC) != t.end();
    }

    GameObserver* observer_ = nullptr;
};

TEST_F(ClearSequenceTest, NotificationSwitchOnComesFirstAndAloneThenTheResult) {
    Want(true, true, true);
    ClearSequence::Run(*observer_);
    EXPECT_EQ(Row(1, 2), StageState::Clear);
    EXPECT_TRUE(Subscribed());
    EXPECT_TRUE(Player().EnableNoti);
    EXPECT_TRUE(Player().IsPushOnAppealed);
    ASSERT_EQ(Popups<PopupResult>().size(), 1u);
    EXPECT_EQ(Popups<PopupResult>()[0]->Level, 1);
    // Neither the review rule nor the advertising rule was asked.
    EXPECT_EQ(Player().LastReviewAppealedAt, 0);
    EXPECT_TRUE(Reviews().empty());
    EXPECT_FALSE(lf::sdk::MediationAds::Instance().IsShowingInterstitial());
    EXPECT_EQ(SoundCount("se_clear"), 1);
    EXPECT_EQ(Events("StageClear"), std::vector<std::string>{"2"});
}

TEST_F(ClearSequenceTest, AReviewDueOpensTheResultAndTheRequestOverItInTheSameFrame) {
    Want(false, true, true);
    const std::int64_t before = TQTimeUtil::GetNow();
    ClearSequence::Run(*observer_);
    auto results = Popups<PopupResult>();
    auto reviews = Reviews();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_GT(reviews[0]->PopupCanvas()->SortingOrder, results[0]->PopupCanvas()->SortingOrder);
    EXPECT_GE(Player().LastReviewAppealedAt, before);
    EXPECT_FALSE(Subscribed());
    EXPECT_FALSE(lf::sdk::MediationAds::Instance().IsShowingInterstitial());
    EXPECT_EQ(reviews[0]->Title()->GetText(), Word("review_appeal_text"));
    EXPECT_EQ(reviews[0]->OkText()->GetText(), Word("force_update_btn_text"));
    Step(30);
    EXPECT_EQ(Popups<PopupResult>().size(), 1u);
}

TEST_F(ClearSequenceTest, AnInterstitialDueHoldsTheResultBackUntilItCloses) {
    Want(false, false, true);
    ClearSequence::Run(*observer_);
    auto& ads = lf::sdk::MediationAds::Instance();
    EXPECT_TRUE(ads.IsShowingInterstitial());
    EXPECT_EQ(Row(1, 2), StageState::Clear);  // recorded before the advertisement
    Step(20);
    EXPECT_TRUE(Popups<PopupResult>().empty());
    EXPECT_EQ(SoundCount("se_clear"), 0);
    const std::int64_t before = TQTimeUtil::GetNow();
    CloseAds();
    Step(2);
    ASSERT_EQ(Popups<PopupResult>().size(), 1u);
    EXPECT_EQ(SoundCount("se_clear"), 1);
    EXPECT_GE(Player().LastDisplayedInstAdAt, before);
    EXPECT_TRUE(Reviews().empty());
    EXPECT_FALSE(Subscribed());
    Step(30);
    EXPECT_EQ(Popups<PopupResult>().size(), 1u);
}

TEST_F(ClearSequenceTest, NoRuleDueOrNoAdReadyShowsTheResultAtOnce) {
    const struct {
        bool AdDue;
        lf::sdk::AdsMode Mode;
    } cases[] = {{false, lf::sdk::AdsMode::Ready}, {true, lf::sdk::AdsMode::Unready}};
    for (const auto& c : cases) {
        auto& ads = lf::sdk::MediationAds::Instance();
        lf::sdk::AdsSettings s = ads.Settings();
        s.Mode = c.Mode;
        ads.Reset();
        ads.SetSettings(s);
        Want(false, false, c.AdDue);
        Player().LastDisplayedInstAdAt = 0;
        const std::int64_t before = TQTimeUtil::GetNow();
        ClearSequence::Run(*observer_);
        EXPECT_FALSE(ads.IsShowingInterstitial());
        ASSERT_EQ(Popups<PopupResult>().size(), 1u) << c.AdDue;
        EXPECT_TRUE(Reviews().empty());
        // An interstitial asked for while none was ready still restarts the interval.
        if (c.AdDue) {
            EXPECT_GE(Player().LastDisplayedInstAdAt, before);
        } else {
            EXPECT_EQ(Player().LastDisplayedInstAdAt, 0);
        }
        Step(20);
        EXPECT_EQ(Popups<PopupResult>().size(), 1u);
        for (auto* p : Popups<PopupResult>()) lf::SceneObject::Destroy(p->newCanvas.Get());
        Step();
    }
}

TEST_F(ClearSequenceTest, ReviewRequestHidesTheBannerAndGivesItBackWhenItCloses) {
    enum class Way { Ok, Close, Background };
    for (Way way : {Way::Ok, Way::Close, Way::Background}) {
        for (bool bannerShowing : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(way)) + (bannerShowing ? " banner" : " no banner"));
            OpenedUrls.clear();
            observer_->CanHideRectangleBanner = false;
            if (bannerShowing) {
                SVC::Ad().ShowRectangleBanner();
            } else {
                SVC::Ad().HideRectangleBanner();
            }
            PopupCommon* review = ClearSequence::ShowReviewPopup(*observer_);
            ASSERT_NE(review, nullptr);
            EXPECT_FALSE(SVC::Ad().IsShowRectangleBanner);
            EXPECT_EQ(observer_->CanHideRectangleBanner, bannerShowing);
            Step(30);  // shown
            if (way == Way::Ok) {
                TapOn(review->OkButton());
            } else if (way == Way::Close) {
                TapOn(review->CloseButton());
            } else {
                TapAt({-290, 530});
            }
            Step(30);
            EXPECT_TRUE(Reviews().empty());
            EXPECT_EQ(SVC::Ad().IsShowRectangleBanner, bannerShowing);
            if (way == Way::Ok) {
                EXPECT_EQ(OpenedUrls, std::vector<std::string>{GM::I()->GetCommonWord("review_url_android")});
            } else {
                EXPECT_TRUE(OpenedUrls.empty());
            }
        }
    }
}

// End to end in the play scene: a stage of the bundled content is cleared, the result shows the next
// stage, and its OK starts that stage in a fresh play scene; a clear that opens level 2 announces it.
class ClearSequencePlayTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        InGameScene::Register();
        SetLanguage(1);
        // No prompt and no advertisement: the result at once.
        Player().IsPushOnAppealed = true;
        SetParam("can_review_Android", 0);
        SetParam("rate_of_fullscreen_ad_in_result", 0);
    }
    // Starts stage `stageId` of `level` as the stage list does and waits for its board.
    GameObserver* Play(int level, int stageId) {
        SVC::Stage().CurrentLevel = level;
        SVC::Stage().CurrentStageId = stageId;
        const StageEntity* stage = SVC::Entity().GetStageEntity(level, stageId);
        EXPECT_NE(stage, nullptr);
        if (!stage) return nullptr;
        GIMMICK::I().LoadStageEntity(*stage);
        lf::SceneManager::LoadScene(InGameScene::Name);
        Step(3);
        lf::SceneObject* holder = Driver().Find("Stage");
        return holder ? holder->GetComponent<GameObserver>() : nullptr;
    }
};

TEST_F(ClearSequencePlayTest, TheResultOffersTheNextStageAndOkStartsIt) {
    GameObserver* observer = Play(1, 2);
    ASSERT_NE(observer, nullptr);
    ASSERT_TRUE(GIMMICK::I().IsPlay());
    GIMMICK::I().GameState->SetValue(GimmickManager::State::Clear);  // as the clear test does
    const lf::Handle<lf::Component> old = observer->GetHandle();
    ClearSequence::Run(*observer);
    auto results = Popups<PopupResult>();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_NE(results[0]->NextStage(), nullptr);
    EXPECT_EQ(results[0]->NextStage()->StageId, 3);
    EXPECT_EQ(Row(1, 2), StageState::Clear);
    const lf::Json next = lf::Json::parse(
        SVC::Entity().GetStageJsonEntity(results[0]->NextStage()->JsonId)->File);
    Step(10);
    TapOn(results[0]->OkButton());
    Step(3);
    // A fresh play scene with the next stage's board; the result went with the old scene.
    EXPECT_TRUE(Popups<PopupResult>().empty());
    EXPECT_EQ(GM::I()->PopupCount(), 0);
    EXPECT_EQ(SVC::Stage().CurrentStageId, 3);
    EXPECT_EQ(GIMMICK::I().StageJson, next);
    EXPECT_TRUE(GIMMICK::I().IsPlay());
    EXPECT_FALSE(old.IsAlive());
    lf::SceneObject* holder = Driver().Find("Stage");
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->GetComponent<GameObserver>(), nullptr);
}

TEST_F(ClearSequencePlayTest, AClearThatOpensTheNextLevelIsAnnounced) {
    Game().ClearProgress();
    SVC::Stage().UnLockNextLevelIfNeeded(0, true);
    // The clear that reaches "count_of_unlock_level" clears of level 1 opens level 2.
    const int needed = static_cast<int>(GM::I()->GetParam("count_of_unlock_level"));
    ASSERT_GT(needed, 1);
    ClearStages(1, 1, needed - 1);
    SVC::Stage().UnLockNextStage(1, needed - 1);
    GameObserver* observer = Play(1, needed);
    ASSERT_NE(observer, nullptr);
    ClearSequence::Run(*observer);
    auto results = Popups<PopupResult>();
    ASSERT_EQ(results.size(), 1u);
    Step(130);
    lf::SceneObject* telop = results[0]->newCanvas->FindChild("Telop");
    ASSERT_NE(telop, nullptr);
    auto* label = telop->GetComponentInChildren<lf::ui::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Level 2 unlocked!");
    auto level2 = SVC::Entity().GetPlayerLevelEntity(2);
    ASSERT_NE(level2, nullptr);
    EXPECT_NE(level2->State, LevelState::Lock);
}

}  // namespace
