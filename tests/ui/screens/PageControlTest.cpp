// Paging of the level carousel: the page read from the position (wrapping both ways), the dots, jumps,
// animated one-page moves and the re-read when the carousel comes to rest.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFixture.h"
#include "ui/screens/PageControl.h"
#include "ui/scroll/FixedScrollRect.h"
#include "ui/scroll/InfiniteScroll.h"

namespace {

constexpr float W = 500;

class PageControlTest : public lf::testing::UiTest {
  protected:
    // A page view with `pages` copies of a W-wide page and a PageControl with one dot per page.
    PageControl* Make(int pages) {
        auto* root = MakeRoot();
        auto* view = MakeBox(&root->Object(), "View", {0, 0}, {640, 700});
        view_ = view->AddComponent<FixedScrollRect>();
        view_->Movement = lf::ui::MovementType::Unrestricted;
        auto* content = MakeBox(view, "Content", {0, 0}, {W, 700}, false);
        auto* proto = MakeBox(content, "Proto", {0, 0}, {W, 700});
        auto* inf = content->AddComponent<InfiniteScroll>();
        inf->direction = InfiniteScroll::Direction::Horizontal;
        inf->itemPrototype = lf::Handle<lf::ui::RectTransform>(proto->GetComponent<lf::ui::RectTransform>());
        inf->Init(pages);
        auto* pc = view->AddComponent<PageControl>();
        pc->PageView = lf::Handle<FixedScrollRect>(view_);
        pc->PageWidth = W;
        pc->ScrollSpeed = 0.3f;
        for (int i = 0; i < pages; ++i) {
            auto* dot = MakeBox(&root->Object(), "Dot" + std::to_string(i), {0, 0}, {10, 10});
            pc->Dots.emplace_back(dot->GetComponent<lf::ui::Image>());
        }
        pc->Init(pages);
        return pc;
    }
    std::vector<float> DotAlphas(PageControl* pc) {
        std::vector<float> out;
        for (auto& d : pc->Dots) out.push_back(d->Tint.a);
        return out;
    }
    FixedScrollRect* view_ = nullptr;
};

TEST(PageControlPageAt, ReadsThePageFromThePositionAndWraps) {
    struct Case {
        float x;
        int pages, page;
    } cases[] = {
        {0, 8, 0},          {-W, 8, 1},        {-7 * W, 8, 7},   {-8 * W, 8, 0},  // wraps forward
        {-9 * W, 8, 1},     {W, 8, 7},         {2 * W, 8, 6},                     // right of page 1
        {-0.4f * W, 8, 0},  {-0.6f * W, 8, 1}, {0.4f * W, 8, 0}, {0.6f * W, 8, 7}, {-1.49f * W, 3, 1},
        {-1.51f * W, 3, 2}, {-W, 1, 0},        {W, 1, 0},        {-W, 0, 0},  // no pages
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageControl::PageAt(c.x, W, c.pages), c.page) << "x " << c.x << " of " << c.pages;
}

TEST_F(PageControlTest, JumpSetsThePositionThePageAndTheDots) {
    PageControl* pc = Make(4);
    std::vector<int> seen;
    auto sub = pc->CurrentPage.AsObservable().Skip(1).Subscribe([&](const int& p) { seen.push_back(p); });
    EXPECT_EQ(pc->CurrentPage.Value(), 0);
    pc->JumpPage(2);
    EXPECT_FLOAT_EQ(view_->AnchoredPosition(), -2 * W);
    EXPECT_EQ(pc->CurrentPage.Value(), 2);
    const float off = PageControl::DOT_OFF_ALPHA;
    EXPECT_EQ(DotAlphas(pc), (std::vector<float>{off, off, 1.0f, off}));
    pc->UpdatePage();  // the same page again: no new notification
    pc->JumpPage(0);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    sub.Dispose();
}

TEST_F(PageControlTest, NextPageMovesOnePageEachWayAndWrapsAroundTheRing) {
    PageControl* pc = Make(3);
    Step();
    struct Move {
        int direction, page;
        float position;
    } moves[] = {{PageControl::Right, 1, -W},
                 {PageControl::Right, 2, -2 * W},
                 {PageControl::Right, 0, -3 * W},
                 {PageControl::Left, 2, -2 * W},
                 {PageControl::Left, 1, -W},
                 {PageControl::Left, 0, 0},
                 {PageControl::Left, 2, W},  // left of the first page: the last one
                 {12345, 1, 2 * W}};         // any value but Right moves back
    for (const Move& m : moves) {
        pc->NextPage(m.direction);
        EXPECT_TRUE(pc->IsMoving());
        Step(5);
        // Under way: between the two pages, and the page view's snapping does not pull it back.
        EXPECT_NE(view_->AnchoredPosition(), m.position);
        Step(40);
        EXPECT_FALSE(pc->IsMoving());
        EXPECT_FLOAT_EQ(view_->AnchoredPosition(), m.position) << "to page " << m.page;
        EXPECT_EQ(pc->CurrentPage.Value(), m.page);
        EXPECT_FLOAT_EQ(pc->Dots[m.page]->Tint.a, 1.0f);
    }
}

TEST_F(PageControlTest, ThePageIsReReadWhenTheCarouselComesToRest) {
    PageControl* pc = Make(5);
    Step();
    // A drag released past the middle of page 2: the view glides to the step, then reports the rest.
    view_->SetAnchoredPosition(-1.7f * W);
    EXPECT_EQ(pc->CurrentPage.Value(), 0);  // nothing read yet
    Step(120);
    EXPECT_NEAR(view_->AnchoredPosition(), -2 * W, 0.5f);
    EXPECT_EQ(pc->CurrentPage.Value(), 2);
    EXPECT_FLOAT_EQ(pc->Dots[2]->Tint.a, 1.0f);
    EXPECT_FLOAT_EQ(pc->Dots[0]->Tint.a, PageControl::DOT_OFF_ALPHA);
}

}  // namespace
