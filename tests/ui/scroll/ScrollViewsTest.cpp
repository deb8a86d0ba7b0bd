// The game's scroll views through the toolkit: snapping of the page view, recycling of the endless
// layout, visibility flags, the end-of-scroll event and the lock, with scripted drags.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFixture.h"
#include "ui/scroll/BaseScrollRect.h"
#include "ui/scroll/BaseScrollRectContent.h"
#include "ui/scroll/FixedScrollRect.h"
#include "ui/scroll/IInfiniteScrollSetup.h"
#include "ui/scroll/InfiniteScroll.h"

namespace {

using lf::SceneObject;
using lf::ui::RectTransform;

// Builds small scroll views in code, moves them by setting positions or by scripted drags, and
// checks where content and items end up after some frames. The first tests cover a page view that
// comes to rest on whole pages and an endless layout that reuses a few copies of a prototype.
// ListTest extends the fixture with a vertical list whose items carry visibility flags. Fields
// such as direction and itemPrototype must be set before Init(), which builds the copies from
// them.
class ScrollViewsTest : public lf::testing::UiTest {
  protected:
    // A horizontal page view 640 wide: FixedScrollRect → content with an InfiniteScroll of `copies` pages.
    FixedScrollRect* MakePager(int copies, InfiniteScroll** out) {
        auto* root = MakeRoot();
        auto* view = MakeBox(&root->Object(), "Pager", {0, 0}, {640, 400});
        auto* pager = view->AddComponent<FixedScrollRect>();
        // The content is only as wide as the view, so offsets such as -1280 need movement without
        // limits.
        pager->Movement = lf::ui::MovementType::Unrestricted;
        auto* content = MakeBox(view, "Content", {0, 0}, {640, 400}, false);
        auto* proto = MakeBox(content, "Proto", {0, 0}, {640, 400});
        auto* inf = content->AddComponent<InfiniteScroll>();
        inf->direction = InfiniteScroll::Direction::Horizontal;
        inf->itemPrototype = lf::Handle<RectTransform>(proto->GetComponent<RectTransform>());
        // Comes last because the copies are made from the prototype and laid out along the
        // direction set above.
        inf->Init(copies);
        *out = inf;
        return pager;
    }
    static float X(SceneObject* o) { return o->GetComponent<RectTransform>()->AnchoredPosition().x; }
};

// Steps are one page, 640, apart and the nearest one wins: -1000 / 640 is about -1.56 and goes to
// -2 pages (-1280), while -900 / 640 is about -1.41 and goes to -1 page (-640). Positive offsets
// work the same way.
TEST_F(ScrollViewsTest, PagerGlidesToTheNearestStep) {
    struct Case {
        float from, to;
    } cases[] = {{-1000, -1280}, {-900, -640}, {200, 0}, {-630, -640}, {1000, 1280}};
    for (const Case& c : cases) {
        InfiniteScroll* inf = nullptr;
        FixedScrollRect* pager = MakePager(3, &inf);
        int ends = 0;
        pager->EndEvent = [&] { ++ends; };
        Step();
        EXPECT_FLOAT_EQ(pager->ItemScale(), 640);
        pager->SetAnchoredPosition(c.from);
        Step(150);
        EXPECT_NEAR(pager->AnchoredPosition(), c.to, 0.5f) << "from " << c.from;
        EXPECT_GT(ends, 10);  // raised on every frame at rest near the step
        // Each case needs a fresh tree. The frame after the destroy also matters, because EndEvent
        // refers to the local counter, which goes out of scope at the end of this pass.
        SceneObject::Destroy(pager->Object().Root());
        Step();
    }
}

// Snapping must wait while the content is fast or held. The start of -1000 is the one that glides
// to -1280 when at rest, so a pull toward a step would be noticed.
TEST_F(ScrollViewsTest, FastFlingIsLeftToInertiaAndDragIsNotFought) {
    InfiniteScroll* inf = nullptr;
    FixedScrollRect* pager = MakePager(3, &inf);
    Step();
    pager->SetAnchoredPosition(-1000);
    pager->SetVelocity({-3000, 0});
    Step();
    // Inertia moved it further (no snap back toward -640 or -1280 in one go while fast).
    EXPECT_LT(pager->AnchoredPosition(), -1000 - 3000 * 0.8f / 60);
    EXPECT_GT(std::fabs(pager->Velocity()), 500);
    // While set, isDrag holds the content still.
    pager->StopMovement();
    // -1000 and beyond is not on a step, so without the flag the pager would glide during these
    // ten frames.
    pager->SetIsDrag(true);
    float p = pager->AnchoredPosition();
    Step(10);
    EXPECT_FLOAT_EQ(pager->AnchoredPosition(), p);
}

// Follows the copies by name and by item number. A name stays with its object, while the number
// tells which place it fills: item n lies at n x 640. Each move of a copy to a new place must be
// reported once through onUpdateItem.
TEST_F(ScrollViewsTest, InfiniteScrollRecyclesThreeCopies) {
    auto* root = MakeRoot();
    auto* view = MakeBox(&root->Object(), "View", {0, 0}, {640, 400});
    auto* sr = view->AddComponent<lf::ui::ScrollRect>();
    sr->Movement = lf::ui::MovementType::Unrestricted;
    auto* content = MakeBox(view, "Content", {0, 0}, {640, 400}, false);
    auto* proto = MakeBox(content, "Proto", {0, 0}, {640, 400});
    auto* inf = content->AddComponent<InfiniteScroll>();
    inf->direction = InfiniteScroll::Direction::Horizontal;
    inf->itemPrototype = lf::Handle<RectTransform>(proto->GetComponent<RectTransform>());
    std::vector<std::pair<int, std::string>> updates;
    // Added before Init(), but the first call recorded is the shift at rest: the list holds a
    // single entry when it is checked after the first frame.
    inf->onUpdateItem.AddListener([&](int n, SceneObject* o) { updates.push_back({n, o->Name()}); });
    inf->Init(3);
    // Init() hides the prototype and sets up the surrounding ScrollRect itself, both its axes and
    // its content.
    EXPECT_FALSE(proto->ActiveSelf());
    EXPECT_TRUE(sr->Horizontal);
    EXPECT_FALSE(sr->Vertical);
    EXPECT_EQ(sr->Content(), content->GetComponent<RectTransform>());
    ASSERT_EQ(inf->itemList.size(), 3u);
    auto item = [&](const char* name) { return content->FindChild(name); };
    Step();
    // At rest: one copy before the one in view.
    EXPECT_FLOAT_EQ(X(item("2")), -640);
    EXPECT_FLOAT_EQ(X(item("0")), 0);
    EXPECT_FLOAT_EQ(X(item("1")), 640);
    // Copy 2 began as the last of three and was moved in front as item -1, which gives its place
    // at -640.
    EXPECT_EQ(inf->currentItemNo, -1);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], (std::pair<int, std::string>{-1, "2"}));
    updates.clear();
    // 1300 / 640 is just over 2, so item 2 is in view and item 1 stays in front of it. Copies 2
    // and 0 jump from items -1 and 0 to items 2 and 3; copy 1 already stands at 640 and is not
    // reported.
    content->GetComponent<RectTransform>()->SetAnchoredPosition({-1300, 0});
    Step();
    EXPECT_EQ(updates, (std::vector<std::pair<int, std::string>>{{2, "2"}, {3, "0"}}));
    EXPECT_FLOAT_EQ(X(item("2")), 1280);
    EXPECT_FLOAT_EQ(X(item("0")), 1920);
    EXPECT_FLOAT_EQ(X(item("1")), 640);
    // Nothing more moves at rest; no copies were made.
    updates.clear();
    Step(3);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(content->ChildCount(), 4);  // the prototype and three copies
}

// Records the hook calls. It sits on the same object as the InfiniteScroll and is added before
// Init(), which makes the calls.
struct SetupProbe : lf::Component, IInfiniteScrollSetup {
    std::vector<int> Items;
    int Posts = 0;
    void OnUpdateItem(int n, lf::SceneObject*) override { Items.push_back(n); }
    void OnPostSetupItems() override { ++Posts; }
};

TEST_F(ScrollViewsTest, InfiniteScrollCallsItsSetupHooks) {
    auto* root = MakeRoot();
    auto* content = MakeBox(&root->Object(), "Content", {0, 0}, {640, 400}, false);
    auto* proto = MakeBox(content, "Proto", {0, 0}, {640, 300});
    auto* inf = content->AddComponent<InfiniteScroll>();
    auto* probe = content->AddComponent<SetupProbe>();
    inf->direction = InfiniteScroll::Direction::Vertical;
    inf->itemPrototype = lf::Handle<RectTransform>(proto->GetComponent<RectTransform>());
    // No frame is stepped here, so the hooks must run inside Init(): one update per copy in order,
    // then one call after the last.
    inf->Init(2);
    EXPECT_EQ(probe->Items, (std::vector<int>{0, 1}));
    EXPECT_EQ(probe->Posts, 1);
    EXPECT_FLOAT_EQ(inf->itemScale(), 300);
    // A vertical layout grows downward, so the second item lies one item height below the first.
    EXPECT_FLOAT_EQ(content->FindChild("1")->GetComponent<RectTransform>()->AnchoredPosition().y, -300);
}

// Adds a vertical list with items 100 high and 10 apart, so item i starts 110 x i below the first.
// The view is 300 high.
class ListTest : public ScrollViewsTest {
  protected:
    BaseScrollRect* MakeList(int items) {
        auto* root = MakeRoot();
        auto* view = MakeBox(&root->Object(), "List", {0, 0}, {400, 300});
        auto* list = view->AddComponent<BaseScrollRect>();
        list->Horizontal = false;
        auto* content = MakeBox(view, "Content", {0, 0}, {400, 0}, false);
        auto* crt = content->GetComponent<RectTransform>();
        crt->SetAnchors({0, 1}, {1, 1});
        // Anchored and pivoted at the top edge, the content has y = 0 at the start of the list,
        // and a growing y scrolls toward its end.
        crt->SetPivot({0.5f, 1});
        crt->SetSizeDelta({0, 0});
        crt->SetAnchoredPosition({0, 0});
        auto* layout = content->AddComponent<lf::ui::VerticalLayoutGroup>();
        layout->Spacing = 10;
        layout->Padding = {0, 0, 20, 30};
        content->AddComponent<lf::ui::ContentSizeFitter>()->VerticalFit = lf::ui::FitMode::PreferredSize;
        list->SetContent(crt);
        Step();  // first activation copies the layout's spacing and padding
        for (int i = 0; i < items; ++i) {
            // Made without a parent; AddChild puts the item under the content.
            auto* item = MakeBox(nullptr, "Item" + std::to_string(i), {0, 0}, {400, 100});
            item->AddComponent<BaseScrollRectContent>();
            list->AddChild(item);
        }
        return list;
    }
    static bool Visible(BaseScrollRect* l, int i) {
        return l->ItemObject[i]->GetComponent<BaseScrollRectContent>()->IsVisible;
    }
};

// At y = 0 items 0 to 2 are visible; item 3 gives 330 - 30 = 300, which is not below 300. At y =
// 450 items 4 to 7 are visible: item 3 ends exactly at 450 and is out, item 7 starts at 740, below
// 750.
TEST_F(ListTest, VisibilityFollowsTheContentPosition) {
    BaseScrollRect* list = MakeList(10);
    EXPECT_FLOAT_EQ(list->_spacing, 10);
    EXPECT_FLOAT_EQ(list->_paddingTop, 20);
    EXPECT_FLOAT_EQ(list->_paddingBottom, 30);
    EXPECT_FLOAT_EQ(list->ItemHeight, 100);
    EXPECT_EQ(list->ItemObject[3]->Parent(), &list->Content()->Object());
    // y = 0, H = 300: item i at o = 110 i is visible while 20 + o + 100 > 0 and o - 30 < 300.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Visible(list, i), i * 110 - 30 < 300) << i;
    list->Content()->SetAnchoredPosition({0, 450});
    // Called by hand because no frame runs between the move and the checks.
    list->VisibleRefresh();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Visible(list, i), 20 + i * 110 + 100 > 450 && i * 110 - 30 < 750) << i;
    list->SetAllItemVisible();
    EXPECT_TRUE(Visible(list, 0));
}

TEST_F(ListTest, EndEventOncePerDragAndTheListOperations) {
    BaseScrollRect* list = MakeList(10);
    int ends = 0;
    list->EndEvent = [&] { ++ends; };
    Drag({320, 500}, {320, 620}, 4);
    EXPECT_FALSE(list->HasBegunDrag());
    // The end may come during the drag's own frames or later, so either the flag is still set or
    // the event has been raised.
    EXPECT_TRUE(list->_DragEnded || ends == 1);
    Step(200);
    // Unlike the page view, the list raises the event once and then stays quiet through the
    // remaining frames at rest.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(list->_DragEnded);
    // List operations.
    SceneObject* last = list->GetChildLast();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Name(), "Item9");
    lf::Handle<SceneObject> third = list->ItemObject[2];
    list->RemoveChildIndex(2);
    EXPECT_EQ(list->ItemObject.size(), 9u);
    Step();
    EXPECT_TRUE(third.IsAlive());  // only the list forgot it
    // The handle is taken before the removal, as the plain pointer cannot be used afterwards.
    // RemoveChild destroys the item, whereas RemoveChildIndex above only drops it from the list.
    lf::Handle<SceneObject> lastH = last->GetHandle();
    list->RemoveChild(last);
    Step();
    EXPECT_FALSE(lastH.IsAlive());
    list->RemoveAll();
    Step();
    EXPECT_TRUE(list->ItemObject.empty());
    EXPECT_EQ(list->GetChildLast(), nullptr);
    // RemoveAll reaches only items still in the list, so the one dropped earlier lives on.
    EXPECT_TRUE(third.IsAlive());
}

TEST_F(ListTest, LockedDragNeitherMovesNorClearsTheEndedFlag) {
    BaseScrollRect* list = MakeList(10);
    list->SetIsLock(true);
    // The last argument keeps the finger down, so the position is checked during the drag and
    // again after the release.
    Drag({320, 500}, {320, 700}, 4, false);
    EXPECT_FLOAT_EQ(list->Content()->AnchoredPosition().y, 0);
    Release({320, 700});
    Step(5);
    EXPECT_FLOAT_EQ(list->Content()->AnchoredPosition().y, 0);
    // A drag event on a locked list leaves _DragEnded as it is.
    list->_DragEnded = true;
    lf::ui::PointerEventData e;
    e.Position = {320, 800};
    list->OnDrag(e);
    EXPECT_TRUE(list->_DragEnded);
    list->SetIsLock(false);
    Drag({320, 500}, {320, 700}, 4);
    EXPECT_GT(list->Content()->AnchoredPosition().y, 100);
}

}  // namespace
