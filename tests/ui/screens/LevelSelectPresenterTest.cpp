// The level select in the running game: start-up (cards, dots, gems, first-visit language popup, hint
// mode), the tap-to-page table, locked and open card taps, the return from a stage list, the dots for 8
// and 1 levels, and the background cross-fade from the page being left.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/TQGameManager.h"
#include "data/entities/LevelEntity.h"
#include "data/entities/PlayerLevelEntity.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/CommonService.h"
#include "services/StageService.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupLang.h"
#include "ui/screens/LevelSelectFixture.h"
#include "ui/screens/PageControl.h"
#include "ui/scroll/FixedScrollRect.h"
#include "ui/scroll/InfiniteScroll.h"
#include "ui/widgets/BtnAdGift.h"
#include "ui/widgets/UIHue.h"

namespace {

using level_select_test::LevelSelectFixture;

// These tests run the real Title scene. Start-up reads the player's data and the stage service, so
// each test sets those before OpenTitle and afterwards looks at what the presenter, its cards and
// its page control made of them.
class LevelSelectPresenterTest : public LevelSelectFixture {
  protected:
    // Gives -1 for a null object or one without a CanvasGroup. That lies outside the alpha range,
    // so the checks on fades fail instead of passing by accident.
    static float GroupAlpha(lf::SceneObject* o) {
        auto* g = o ? o->GetComponent<lf::ui::CanvasGroup>() : nullptr;
        return g ? g->Alpha : -1;
    }
    // Opens level 2 in the player's data; call it before OpenTitle so that the cards are set up
    // from the new state. The assertion returns from this helper only, and the calling test would
    // carry on.
    void UnlockLevel2() {
        auto level = SVC::Entity().GetPlayerLevelEntity(2);
        ASSERT_NE(level, nullptr);
        level->State = LevelState::New;
    }
};

TEST_F(LevelSelectPresenterTest, FirstVisitShowsTheCardsDotsGemsAndTheLanguagePopup) {
    Player().Gem = 7;
    Player().IsInitializedLanguage = false;
    // Switched on beforehand so that the check after OpenTitle proves that start-up switches it
    // off.
    GM::I()->MakerData->IsHintMode = true;
    OpenTitle();
    LevelSelectPresenter* p = Presenter();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(GM::I()->MakerData->IsHintMode);
    ASSERT_EQ(p->LevelList.size(), 5u);
    // One copy per level after the template; level 1 open, level 2 locked.
    EXPECT_EQ(p->PageContent->Object().ChildCount(), 6);
    CellLevel* one = Card(1);
    CellLevel* two = Card(2);
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(one->LockIcon->ActiveSelf());
    EXPECT_TRUE(one->StarNum->ActiveSelf());
    EXPECT_TRUE(two->LockIcon->ActiveSelf());
    EXPECT_FALSE(two->StarNum->ActiveSelf());
    EXPECT_FLOAT_EQ(two->LevelBgImage->Tint.a, two->UnLockRate);
    EXPECT_EQ(one->StageStartText->GetText(), "001");
    // Stage numbers run on from level to level, padded to three digits: the second card starts at
    // 021, not at 001 again.
    EXPECT_EQ(two->StageStartText->GetText(), "021");
    // Ten dots in the row: five hidden, the row moved 5 x 20 to the right, still shown.
    int shown = 0;
    // ActiveSelf adds 1 for a shown dot and 0 for a hidden one.
    for (lf::SceneObject* d : p->Pager->Children()) shown += d->ActiveSelf();
    EXPECT_EQ(shown, 5);
    // The row starts 20 to the left per dot and gets 20 back for each hidden one. With ten dots
    // and five levels that is -200 + 100 = -100.
    EXPECT_FLOAT_EQ(p->Pager->GetComponent<lf::ui::RectTransform>()->AnchoredPosition().x,
                    -20.0f * TitleScene::DOT_COUNT + 5 * 20.0f);
    EXPECT_TRUE(p->Pager->ActiveSelf());
    EXPECT_EQ(p->GemText->GetText(), "007");
    // The language popup, opened as every popup is (its sound and show clip): the first tap chooses and
    // closes, then the gift's caption follows.
    EXPECT_TRUE(Player().IsInitializedLanguage);
    // The language flag checked just above is already set while the popup is still open, before a
    // language has been chosen.
    ASSERT_TRUE(p->LangPopup);
    PopupLang* lang = p->LangPopup.Get();
    EXPECT_TRUE(OpenedWithShow(lang));
    Step(30);
    lang->ButtonFor(1)->OnClick.Invoke();
    EXPECT_EQ(Player().LanguageType, 1);
    // Gives the closing time to finish. The raw pointer lang must not be used from here on; the
    // handle in the presenter tells whether the popup still exists.
    Step(60);
    EXPECT_FALSE(p->LangPopup);
    EXPECT_EQ(SceneName(), GlobalSceneName::Title);
}

TEST_F(LevelSelectPresenterTest, LaterVisitsOpenNoLanguagePopupAndGiftsRewriteTheBalance) {
    Player().IsInitializedLanguage = true;
    Player().Gem = 1234;
    OpenTitle();
    LevelSelectPresenter* p = Presenter();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->LangPopup);
    // Padding sets a minimum width only, so a four-digit balance is shown in full.
    EXPECT_EQ(p->GemText->GetText(), "1234");
    ASSERT_NE(p->AdGiftButton(), nullptr);
    // Pushes a balance through the gift button's subject, as a gift would. The text has to follow
    // the pushed 42 and not the 1234 it showed at start-up, with the same padding to three digits.
    p->AdGiftButton()->GemSubject.OnNext(42);
    EXPECT_EQ(p->GemText->GetText(), "042");
}

TEST_F(LevelSelectPresenterTest, ATappedLockedCardPagesToItAndExplainsTheUnlockOnce) {
    Player().IsInitializedLanguage = true;
    SetParam("count_of_unlock_level", 5);
    SVC::Stage().CurrentPageIndex = 0;
    OpenTitle();
    // The last level (5) sits left of level 1 (the ring wraps); a tap on its visible edge pages left.
    CellLevel* two = Card(5);
    // In this test the variable two holds the card of level 5, which is page index 4.
    ASSERT_NE(two, nullptr);
    Tap({20, 568});
    // The service's page index changes with the tap itself, while the page control reports the new
    // page after the scroll, which is why that is checked 60 frames later.
    EXPECT_EQ(SVC::Stage().CurrentPageIndex, 4);
    ASSERT_TRUE(two->LockPopup);
    EXPECT_EQ(two->LockPopup->Title()->GetText(), GM::I()->GetWord("unlock_level_popup_title"));
    EXPECT_EQ(two->LockPopup->Description()->GetText(),
              CellLevel::LockDescription(GM::I()->GetWord("unlock_level_popup_description"), 5, 5));
    // The expected text above comes from the same helper as the real one, so this checks
    // separately that a number was filled in.
    EXPECT_NE(two->LockPopup->Description()->GetText().find("5"), std::string::npos);
    Step(60);
    EXPECT_EQ(Presenter()->PageControl->CurrentPage.Value(), 4);
    // Close it; the same card ignores further taps during this visit.
    two->LockPopup->CloseButton()->OnClick.Invoke();
    Step(60);
    EXPECT_FALSE(two->LockPopup);
    // Calls the card's handler directly, without going through touch input. The temporary event
    // data lives until the end of this statement, which is long enough for the call.
    two->OnPointerClick(*std::make_unique<lf::ui::PointerEventData>());
    Step(10);
    EXPECT_FALSE(two->LockPopup);
    EXPECT_EQ(SceneName(), GlobalSceneName::Title);
}

TEST_F(LevelSelectPresenterTest, AnOpenCardPlaysItsOpeningThenLoadsItsStageList) {
    Player().IsInitializedLanguage = true;
    OpenTitle();
    CellLevel* one = Card(1);
    ASSERT_NE(one, nullptr);
    // Both flags are cleared after start-up, so finding them true at the end proves that opening
    // the card set them.
    SVC::Stage().IsOpenedLevel = false;
    SVC::Common().CanShowStageSelectAnim = false;
    Tap({320, 568});
    EXPECT_EQ(SVC::Stage().CurrentLevel, 1);
    EXPECT_FALSE(one->CanTouch);
    EXPECT_EQ(SceneName(), GlobalSceneName::Title);  // the opening animation first
    // Steps frame by frame until the scene changes and fails after 120 frames. The card belongs to
    // the Title scene, so one is not touched after this point.
    ASSERT_TRUE(Driver().StepUntil([&] { return SceneName() == GlobalSceneName::StageSelect; }, 120));
    EXPECT_TRUE(SVC::Stage().IsOpenedLevel);
    EXPECT_TRUE(SVC::Common().CanShowStageSelectAnim);
}

TEST_F(LevelSelectPresenterTest, ReturningFromAStageListShowsItsPageAndClosesItsCard) {
    Player().IsInitializedLanguage = true;
    UnlockLevel2();
    // Recreates what a stage list leaves behind. Levels count from 1 and pages from 0, so level 2
    // goes with page index 1, and IsOpenedLevel marks that card as the one to close.
    SVC::Stage().CurrentLevel = 2;
    SVC::Stage().CurrentPageIndex = 1;
    SVC::Stage().IsOpenedLevel = true;
    OpenTitle();
    LevelSelectPresenter* p = Presenter();
    ASSERT_NE(p, nullptr);
    // Start-up uses the flag up, so a later visit does not play the closing again.
    EXPECT_FALSE(SVC::Stage().IsOpenedLevel);
    EXPECT_EQ(p->PageControl->CurrentPage.Value(), 1);
    // The offset is exactly one page width with no frames spent on scrolling: the carousel is
    // placed on the page at once.
    EXPECT_FLOAT_EQ(p->PageScrollView->AnchoredPosition(), -TitleScene::PAGE_WIDTH);
    EXPECT_TRUE(p->BgList[1]->ActiveSelf());
    EXPECT_FALSE(p->BgList[0]->ActiveSelf());
    EXPECT_FALSE(p->LangPopup);
    CellLevel* two = Card(2);
    CellLevel* one = Card(1);
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(two->CanTouch);  // settling back
    EXPECT_TRUE(one->CanTouch);
    auto* clips = two->Object().GetComponent<lf::ui::ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    EXPECT_TRUE(clips->IsPlaying(two->AnimeName));
    // Closing is the opening clip played backwards, hence the negative speed.
    EXPECT_LT(clips->Speed(), 0);
    // Touch comes back once the reversed clip has ended; by then the card has to be at its normal
    // scale again.
    ASSERT_TRUE(Driver().StepUntil([&] { return two->CanTouch; }, 120));
    EXPECT_FALSE(clips->IsPlaying());
    EXPECT_NEAR(two->Object().FindChild("Card")->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(SVC::Stage().CurrentPageIndex, 1);
}

TEST_F(LevelSelectPresenterTest, PageChangesCrossFadeFromThePageBeingLeftAndCycleTheHue) {
    Player().IsInitializedLanguage = true;
    SVC::Stage().CurrentPageIndex = 0;
    OpenTitle();
    LevelSelectPresenter* p = Presenter();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->BgList.size(), 5u);
    ASSERT_TRUE(p->Hue);
    EXPECT_EQ(p->Hue.Get(), p->BgList[0]->GetComponent<UIHue>());
    const float h0 = p->Hue->hue;
    Step(30);
    // 30 frames at 60 per second are half a second, and at 30 hue units per second that gives 15.
    // The tolerance covers a frame more or less.
    EXPECT_NEAR(p->Hue->hue - h0, 30 * 30 / 60.0f, 0.5f);

    p->PageControl->NextPage(PageControl::Right);
    ASSERT_TRUE(Driver().StepUntil([&] { return p->PageControl->CurrentPage.Value() == 1; }, 120));
    EXPECT_EQ(SVC::Stage().CurrentPageIndex, 1);
    // The old index must keep the page being left, since the fade needs both backgrounds after
    // CurrentPage has moved on.
    EXPECT_EQ(p->OldPageIndex, 0);
    EXPECT_TRUE(p->CanUpdateBg);
    Step(30);
    // Half-way: both shown, the old one fading out, the new one (now hue-cycling) fading in.
    EXPECT_TRUE(p->BgList[0]->ActiveSelf());
    EXPECT_TRUE(p->BgList[1]->ActiveSelf());
    // The two alphas add up to 1 throughout the fade. The bounds for the new one are wide, because
    // the exact frame on which the fade began is not pinned down.
    EXPECT_NEAR(GroupAlpha(p->BgList[0].Get()) + GroupAlpha(p->BgList[1].Get()), 1.0f, 1e-4f);
    EXPECT_GT(GroupAlpha(p->BgList[1].Get()), 0.3f);
    EXPECT_LT(GroupAlpha(p->BgList[1].Get()), 0.7f);
    EXPECT_EQ(p->Hue.Get(), p->BgList[1]->GetComponent<UIHue>());
    // Together with the 30 frames above this makes 70, past the end of the fade. The old
    // background is then switched off, not just left transparent.
    Step(40);
    EXPECT_FALSE(p->CanUpdateBg);
    EXPECT_FLOAT_EQ(GroupAlpha(p->BgList[1].Get()), 1.0f);
    EXPECT_FALSE(p->BgList[0]->ActiveSelf());

    // Back to page 1: this time the fade starts from page 2's background (the page being left).
    p->PageControl->NextPage(PageControl::Left);
    ASSERT_TRUE(Driver().StepUntil([&] { return p->PageControl->CurrentPage.Value() == 0; }, 120));
    EXPECT_EQ(p->OldPageIndex, 1);
    Step(5);
    EXPECT_TRUE(p->BgList[1]->ActiveSelf());
    EXPECT_GT(GroupAlpha(p->BgList[1].Get()), 0.5f);
}

TEST_F(LevelSelectPresenterTest, ASwipePagesTheCarouselAndWrapsPastTheLastLevel) {
    Player().IsInitializedLanguage = true;
    SVC::Stage().CurrentPageIndex = 0;
    OpenTitle();
    LevelSelectPresenter* p = Presenter();
    ASSERT_NE(p, nullptr);
    // One finger drag with a move per frame, evenly spaced. The last move already lands on toX, so
    // lifting the finger adds no jump, and 120 frames let the carousel settle. More moves mean a
    // slower drag: 480 to 160 in 45 moves is about 7 pixels a frame, 560 to 160 in 12 about 33.
    auto swipe = [&](float fromX, float toX, int moves) {
        Driver().Touch(lf::TouchPhase::Began, {fromX, 568});
        Step();
        for (int i = 1; i <= moves; ++i) {
            Driver().Touch(lf::TouchPhase::Moved,
                           {fromX + (toX - fromX) * i / static_cast<float>(moves), 568});
            Step();
        }
        Driver().Touch(lf::TouchPhase::Ended, {toX, 568});
        Step(120);
    };
    swipe(480, 160, 45);  // slowly to the left: the next level
    EXPECT_EQ(p->PageControl->CurrentPage.Value(), 1);
    EXPECT_EQ(SVC::Stage().CurrentPageIndex, 1);
    EXPECT_NEAR(p->PageScrollView->AnchoredPosition(), -TitleScene::PAGE_WIDTH, 1.0f);
    EXPECT_TRUE(p->BgList[1]->ActiveSelf());
    for (int page = 2; page <= 4; ++page) {  // quick flicks, one page each, up to the last level
        swipe(560, 160, 12);
        EXPECT_EQ(p->PageControl->CurrentPage.Value(), page);
        EXPECT_NEAR(p->PageScrollView->AnchoredPosition(), -page * TitleScene::PAGE_WIDTH, 1.0f);
    }
    swipe(560, 160, 12);  // and past it: the first again, one page on
    EXPECT_EQ(p->PageControl->CurrentPage.Value(), 0);
    EXPECT_EQ(SVC::Stage().CurrentPageIndex, 0);
    // The page index wraps but the content offset does not: after five pages forward the index is
    // 5 mod 5 = 0, while the content stands at -5 page widths.
    EXPECT_NEAR(p->PageScrollView->AnchoredPosition(), -5 * TitleScene::PAGE_WIDTH, 1.0f);
    // Every copy still shows its level: a swipe is no tap.
    EXPECT_EQ(SceneName(), GlobalSceneName::Title);
    EXPECT_FALSE(Card(2)->LockPopup);
}

// The carousel pieces alone, for level counts the bundled content does not have.
class LevelSelectPagingTest : public LevelSelectFixture {
  protected:
    // Puts the carousel, the page control and the row of dots together by hand, with page width
    // 500. Call it once per test, since it appends to LevelList. A failed assertion inside leaves
    // presenter_ null and does not stop the test.
    void Build(int levels) {
        auto* rootObj = lf::SceneObject::Create("Root");
        lf::ui::EnsureRect(*rootObj);
        auto* view = lf::SceneObject::Create("View", rootObj);
        lf::ui::EnsureRect(*view)->SetSizeDelta({640, 700});
        auto* scroll = view->AddComponent<FixedScrollRect>();
        scroll->Movement = lf::ui::MovementType::Unrestricted;
        auto* content = lf::SceneObject::Create("Content", view);
        lf::ui::EnsureRect(*content)->SetSizeDelta({500, 700});
        auto tmpl = lf::Templates::Load(TitleScene::CellLevelPath);
        ASSERT_NE(tmpl, nullptr);
        auto* proto = tmpl->Instantiate(content);
        auto* inf = content->AddComponent<InfiniteScroll>();
        inf->itemPrototype = lf::Handle<lf::ui::RectTransform>(proto->GetComponent<lf::ui::RectTransform>());
        inf->itemTemplate = tmpl;
        inf->Init(levels);
        auto* pc = view->AddComponent<PageControl>();
        pc->PageView = lf::Handle<FixedScrollRect>(scroll);
        pc->PageWidth = 500;
        pc->ScrollSpeed = 0.2f;
        pc->Init(levels);
        pager_ = lf::SceneObject::Create("Pager", rootObj);
        // -200 is 20 to the left for each of the ten dots made below, the same layout as in the
        // Title scene.
        lf::ui::EnsureRect(*pager_)->SetAnchoredPosition({-200, -30});
        for (int i = 0; i < 10; ++i) lf::SceneObject::Create("Dot", pager_);
        // A presenter without its carousel content does only the base start; the pieces are then given.
        auto* o = lf::SceneObject::Create("Presenter");
        presenter_ = o->AddComponent<LevelSelectPresenter>();
        // This frame runs the presenter's start while its handles are still empty; assigning them
        // earlier would change what start finds.
        Step();
        presenter_->PageScrollView = lf::Handle<FixedScrollRect>(scroll);
        presenter_->PageControl = lf::Handle<PageControl>(pc);
        presenter_->Pager = lf::Handle<lf::SceneObject>(pager_);
        for (int i = 1; i <= levels; ++i) {
            auto e = std::make_unique<LevelEntity>();
            e->Level = i;
            // LevelList takes a plain pointer and levels_ keeps the ownership. Moving the
            // unique_ptr leaves the entity where it is, so the pointer stays valid even when
            // levels_ grows.
            presenter_->LevelList.push_back(e.get());
            levels_.push_back(std::move(e));
        }
    }
    std::vector<std::unique_ptr<LevelEntity>> levels_;
    LevelSelectPresenter* presenter_ = nullptr;
    lf::SceneObject* pager_ = nullptr;
};

TEST_F(LevelSelectPagingTest, ATapPagesTowardsTheTappedCardAcrossTheWrap) {
    Build(8);
    // Pages count from 0 and tapped levels from 1. The move is the change of the content offset in
    // pages, which falls when going forward. Page 0 with a tap on level 8 is 7 pages ahead by
    // index but one step back on the ring, so the offset rises by 1.
    struct Case {
        int page, tapped, expectedPage;
        float move;  // pages moved: -1 forward (Right), +1 back (Left), 0 none
    } cases[] = {
        {0, 8, 7, +1},                 // the last level, left of the first
        {0, 2, 1, -1}, {7, 1, 0, -1},  // the first level, right of the last
        {3, 5, 4, -1}, {3, 3, 2, +1}, {3, 4, 3, 0}, {1, 1, 0, +1}, {6, 8, 7, -1},
    };
    for (const Case& c : cases) {
        presenter_->PageControl->JumpPage(c.page);
        SVC::Stage().CurrentPageIndex = c.page;
        // Read after the jump and compared as a difference, because the offset can carry whole
        // turns of the ring over from earlier cases.
        const float before = presenter_->PageScrollView->AnchoredPosition();
        presenter_->OnSelected(c.tapped);
        // The tapped level's page is stored at once, before any scrolling, and also when the
        // tapped card is already in the middle.
        EXPECT_EQ(SVC::Stage().CurrentPageIndex, c.tapped - 1);
        Step(40);
        const float moved = (presenter_->PageScrollView->AnchoredPosition() - before) / 500;
        EXPECT_NEAR(moved, c.move, 1e-3f) << "page " << c.page << " tap " << c.tapped;
        EXPECT_EQ(presenter_->PageControl->CurrentPage.Value(), c.expectedPage)
            << "page " << c.page << " tap " << c.tapped;
    }
}

TEST_F(LevelSelectPagingTest, EightLevelsHideTwoOfTenDotsAndShiftTheRow) {
    Build(8);
    presenter_->SetupDots(8);
    int shown = 0;
    for (lf::SceneObject* d : pager_->Children()) shown += d->ActiveSelf();
    EXPECT_EQ(shown, 8);
    EXPECT_FALSE(pager_->GetChild(8)->ActiveSelf());
    EXPECT_FALSE(pager_->GetChild(9)->ActiveSelf());
    // Two hidden dots give back 20 each: -200 + 40 = -160.
    EXPECT_FLOAT_EQ(pager_->GetComponent<lf::ui::RectTransform>()->AnchoredPosition().x, -200 + 40);
    EXPECT_TRUE(pager_->ActiveSelf());
    const lf::ui::ScrollRect* scroll = presenter_->PageScrollView.Get();
    EXPECT_TRUE(scroll->Horizontal);
}

TEST_F(LevelSelectPagingTest, OneLevelHidesTheRowAndStopsTheCarousel) {
    Build(1);
    presenter_->SetupDots(1);
    // A single dot would say nothing, so the whole row goes instead of nine dots.
    EXPECT_FALSE(pager_->ActiveSelf());
    const lf::ui::ScrollRect* scroll = presenter_->PageScrollView.Get();
    // With both axes off the carousel cannot be dragged, so the single card does not wrap round to
    // itself.
    EXPECT_FALSE(scroll->Horizontal);
    EXPECT_FALSE(scroll->Vertical);
}

}  // namespace
