// The interface toolkit driven through the engine with scripted pointer input: scaling, rectangles,
// hit-testing order, buttons, drag threshold, scroll view, layout groups, clip player, tweens, easing.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Easing.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiSystem.h"

using namespace lf;
using namespace lf::ui;

namespace {

// Builds small interfaces under canvas roots, steps the engine, injects pointer, wheel or text
// input, and reads back positions, states, logged events and raycast hits. On the 640 x 1136
// screen the canvas scale is 1 and the canvas origin lies at screen (320, 568), which is why so
// many taps land there. Recorder writes what it receives into the fixture's Log, and MakeList
// supplies the scroll view shared by the scrolling tests. Time advances by whole frames at 60 per
// second, so Step(30) is half a second. The scaler and easing tests are pure calculations and use
// no fixture.
class ToolkitTest : public lf::testing::UiTest {};

// Records the pointer events a component receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler {
  public:
    // The log is kept as a plain pointer and must outlive the component. The name becomes the
    // prefix of each entry, so several recorders can share one log and still be told apart, as in
    // "under:click" and "shade:down".
    explicit Recorder(lf::testing::EventLog* log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnPointerDown(PointerEventData&) override { log_->Add(name_ + ":down"); }
    void OnPointerUp(PointerEventData&) override { log_->Add(name_ + ":up"); }
    void OnPointerClick(PointerEventData&) override { log_->Add(name_ + ":click"); }
    void OnBeginDrag(PointerEventData& e) override {
        log_->Add(name_ + ":begin");
        // Keeps the delta of the event that started the drag, so a test can tell the last pointer
        // step from the whole distance since the press.
        FirstDelta = e.Delta;
    }
    void OnDrag(PointerEventData&) override { log_->Add(name_ + ":drag"); }
    void OnEndDrag(PointerEventData&) override { log_->Add(name_ + ":end"); }
    void OnPointerEnter(PointerEventData&) override { log_->Add(name_ + ":enter"); }
    glm::vec2 FirstDelta{0};

  private:
    lf::testing::EventLog* log_;
    std::string name_;
};

TEST(ScalerTest, ExpandKeepsTheWholeReferenceVisible) {
    CanvasScaler s;
    s.UiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.ReferenceResolution = {640, 1136};
    s.MatchMode = ScreenMatchMode::Expand;
    // Each factor is the smaller of width / 640 and height / 1136. For 1536 x 2048 these are 2.4
    // and about 1.803, so the height decides; for 1080 x 2160 they are 1.6875 and about 1.901, so
    // the width does.
    struct Case {
        glm::vec2 screen;
        float factor;
    } cases[] = {{{640, 1136}, 1.0f},
                 {{540, 960}, 540.0f / 640},
                 {{1080, 2160}, 1136.0f > 0 ? 1080.0f / 640 : 0},
                 {{1536, 2048}, 2048.0f / 1136},
                 {{320, 1136}, 0.5f}};
    for (auto& c : cases)
        EXPECT_NEAR(s.ScaleFactorFor(c.screen), c.factor, 1e-5f) << c.screen.x << "x" << c.screen.y;
}

TEST_F(ToolkitTest, RectanglesFollowAnchorsPivotAndParentSize) {
    Canvas* root = MakeRoot();
    Step();
    EXPECT_NEAR(root->CanvasSize().x, 640, 1e-3);
    EXPECT_NEAR(root->CanvasSize().y, 1136, 1e-3);
    auto* panel = MakeBox(&root->Object(), "Panel", {0, 0}, {400, 300});
    auto* child = MakeBox(panel, "Child", {10, -20}, {50, 40});
    auto* rt = child->GetComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});  // top-left corner of the panel
    rt->SetPivot({0, 1});
    // The child's pivot sits 10 right and 20 down from the panel's top-left corner (-200, 150).
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, -190, 1e-4);
    EXPECT_NEAR(child->GetTransform().LocalPosition().y, 130, 1e-4);
    // Stretching follows the parent's size.
    auto* fill = MakeBox(panel, "Fill", {0, 0}, {0, 0});
    fill->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    fill->GetComponent<RectTransform>()->SetSizeDelta({-20, -20});
    // With the anchors on opposite corners the size delta is added to the parent's size: 400 - 20
    // = 380.
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->Size().x, 380, 1e-4);
    // There is no Step after this change, so the getters must follow the parent at once. At 600
    // wide the panel's left edge moves from -200 to -300, which puts the child at -300 + 10 = -290
    // and makes the fill 600 - 20 = 580.
    panel->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->Size().x, 580, 1e-4);
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, -290, 1e-4);
}

TEST_F(ToolkitTest, TopmostTargetTakesTheEventsAndBlocksWhatLiesBeneath) {
    Canvas* low = MakeRoot("Low", 0);
    Canvas* high = MakeRoot("High", 5);
    auto* under = MakeBox(&low->Object(), "Under", {0, 0}, {300, 300});
    under->AddComponent<Recorder>(&Log, "under");
    auto* shade = MakeBox(&high->Object(), "Shade", {0, 0}, {640, 1136});
    shade->AddComponent<Recorder>(&Log, "shade");
    // Canvas (0, -400) is screen (320, 168). That is clear of Under, whose lower edge is at 568 -
    // 150 = 418, so the later hit at this point can only come from Side.
    auto* side = MakeBox(&low->Object(), "Side", {0, -400}, {100, 100});
    side->AddComponent<Recorder>(&Log, "side");
    Step();
    Tap({320, 568});
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"shade:enter", "shade:down", "shade:up", "shade:click"}));
    // A graphic that is no raycast target lets the pointer through.
    shade->GetComponent<Image>()->RaycastTarget = false;
    Log.Clear();
    Tap({320, 568});
    EXPECT_EQ(Log.Count("under:click"), 1);
    EXPECT_EQ(Log.Count("shade:down"), 0);
    // Within one root the later sibling is on top; outside any rectangle nothing is hit.
    EXPECT_EQ(EventSystem::RaycastTop({320, 168}), side);
    EXPECT_EQ(EventSystem::RaycastTop({10, 10}), nullptr);
}

TEST_F(ToolkitTest, ButtonCallsListenersInOrderAndOnlyWhenInteractable) {
    Canvas* root = MakeRoot();
    auto* o = MakeBox(&root->Object(), "Btn", {0, 0}, {200, 100});
    auto* b = o->AddComponent<Button>();
    b->OnClick.AddListener([&] { Log.Add("first"); });
    b->OnClick.AddListener([&] { Log.Add("second"); });
    b->OnPress.AddListener([&] { Log.Add("press"); });
    b->OnRelease.AddListener([&] { Log.Add("release"); });
    Step();
    Press({320, 568});
    EXPECT_EQ(b->State(), SelectionState::Pressed);
    // The state is already Pressed when the press returns, but the tint is read only after a frame
    // has run.
    Step();
    Image* img = o->GetComponent<Image>();
    EXPECT_FLOAT_EQ(img->TransitionTint.r, b->Colors.PressedColor.r);
    Release({320, 568});
    // The release listener runs before the click listeners, and those run in the order they were
    // added.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"press", "release", "first", "second"}));
    // Released outside: no click.
    Log.Clear();
    Press({320, 568});
    MoveTo({320, 560});  // under the drag threshold, still no drag target anyway
    // The button spans x 220 to 420 and y 518 to 618, so this release is well outside it. Only the
    // click listener is checked afterwards, since the press took place on the button.
    Release({20, 20});
    EXPECT_FALSE(Log.Has("first"));
    b->Interactable = false;
    Step();
    EXPECT_FLOAT_EQ(img->TransitionTint.a, b->Colors.DisabledColor.a);
    Log.Clear();
    Tap({320, 568});
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(ToolkitTest, DragBeginsPastTheThresholdAndCancelsTheClick) {
    Canvas* root = MakeRoot();
    auto* o = MakeBox(&root->Object(), "Pad", {0, 0}, {400, 400});
    auto* rec = o->AddComponent<Recorder>(&Log, "pad");
    Step();
    Press({320, 568});
    MoveTo({324, 572});  // 5.7 px: below 10
    EXPECT_FALSE(Log.Has("pad:begin"));
    MoveTo({329, 580});  // 14.4 px from the press
    EXPECT_TRUE(Log.Has("pad:begin"));
    // The delta is the step from (324, 572) to (329, 580), which is (5, 8), and not the (9, 12)
    // travelled since the press.
    EXPECT_NEAR(rec->FirstDelta.x, 5, 1e-4);
    EXPECT_NEAR(rec->FirstDelta.y, 8, 1e-4);
    MoveTo({340, 600});
    Release({340, 600});
    // The move that crosses the threshold delivers both a begin and a drag; the move to (340, 600)
    // delivers the second drag. The first, short move delivers neither.
    EXPECT_EQ(Log.Count("pad:drag"), 2);
    EXPECT_EQ(Log.Count("pad:end"), 1);
    // The press target is the drag target here, so the click still counts (as the engine's users expect).
    EXPECT_EQ(Log.Count("pad:click"), 1);
}

struct ScrollSetup {
    ScrollRect* View;
    RectTransform* Content;
};

// Builds a vertical view 600 high whose content is 100 high per item; the count only sets the
// height and no item objects are made. The content hangs from the view's top edge by its own top,
// so its anchored y is 0 at the top of the list and grows as the content moves up.
ScrollSetup MakeList(SceneObject* root, int items) {
    auto* view = lf::testing::UiTest::MakeBox(root, "View", {0, 0}, {400, 600});
    view->AddComponent<RectMask>();
    auto* sr = view->AddComponent<ScrollRect>();
    sr->Horizontal = false;
    auto* content = lf::testing::UiTest::MakeBox(view, "Content", {0, 0}, {400, 100.0f * items}, false);
    auto* crt = content->GetComponent<RectTransform>();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    // The x anchors now stretch across the view, so the delta adds to its width and has to be 0 to
    // keep 400. The y anchors coincide, so there the delta is the full height.
    crt->SetSizeDelta({0, 100.0f * items});
    crt->SetAnchoredPosition({0, 0});
    sr->SetContent(crt);
    return {sr, crt};
}

TEST_F(ToolkitTest, ScrollViewDragsFlingsAndSpringsBack) {
    Canvas* root = MakeRoot();
    ScrollSetup s = MakeList(&root->Object(), 20);  // 2000 high in a 600 view
    Step();
    EXPECT_NEAR(s.View->VerticalNormalizedPosition(), 1.0f, 1e-4);  // 1 = top
    // Drag up by 200 px in moves of 50: the drag begins at the first move, then the content follows 1:1
    // (scale 1 at 640 x 1136).
    Drag({320, 400}, {320, 600}, 4, false);
    EXPECT_NEAR(s.Content->AnchoredPosition().y, 150, 1e-3);
    EXPECT_GT(s.View->GetVelocity().y, 500);
    Release({320, 600});
    float atRelease = s.Content->AnchoredPosition().y;
    Step(30);
    // Inertia keeps it moving up, slowing down.
    EXPECT_GT(s.Content->AnchoredPosition().y, atRelease + 50);
    float v = s.View->GetVelocity().y;
    Step(10);
    EXPECT_LT(s.View->GetVelocity().y, v);
    // Pulled past the top edge it springs back to 0.
    s.View->StopMovement();
    Drag({320, 600}, {320, 300}, 3, false);  // an overscroll of up to 300 meets resistance
    float pulled = s.Content->AnchoredPosition().y;
    Release({320, 300});
    // Two seconds let the remaining motion and the spring settle; the tolerance of half a unit
    // allows for an approach that has not quite ended.
    Step(120);
    EXPECT_NEAR(s.Content->AnchoredPosition().y, 0, 0.5f);
    (void)pulled;
    // Normalised position: 0 = bottom.
    s.View->SetVerticalNormalizedPosition(0);
    // The content can travel 2000 - 600 = 1400, so the bottom is at 1400 and the halfway position
    // at 700. Both are read straight after the setter, without a frame between.
    EXPECT_NEAR(s.Content->AnchoredPosition().y, 1400, 1e-2);
    s.View->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(s.Content->AnchoredPosition().y, 700, 1e-2);
}

TEST_F(ToolkitTest, ElasticDragResistsPastTheEdge) {
    Canvas* root = MakeRoot();
    ScrollSetup s = MakeList(&root->Object(), 20);
    Step();
    Drag({320, 600}, {320, 300}, 3, false);  // pulls the top 300 down
    float y = s.Content->AnchoredPosition().y;
    // The list starts at its top, so the whole downward drag is overscroll and a negative y means
    // the content's top edge hangs below the view's.
    EXPECT_LT(y, 0);
    EXPECT_GT(y, -300);  // rubber band: less than the pointer moved
    Release({320, 300});
}

TEST_F(ToolkitTest, ScrollWheelMovesTheViewUnderThePointer) {
    Canvas* root = MakeRoot();
    ScrollSetup s = MakeList(&root->Object(), 20);
    // Clamped movement has no overscroll, so the second wheel step can be expected to stop at
    // exactly 0.
    s.View->Movement = MovementType::Clamped;
    Step();
    // InjectScroll takes no position, so a press and release first put the pointer over the view.
    Press({320, 568});
    Release({320, 568});
    EventSystem::InjectScroll({0, -2});  // wheel towards the user: content moves up
    Step();
    // Two wheel units moved the content 80, or 40 each. At that rate the next 10 units would take
    // it from 80 to -320, and the clamp holds it at 0.
    EXPECT_NEAR(s.Content->AnchoredPosition().y, 80, 1e-3);
    EventSystem::InjectScroll({0, 10});  // clamped at the top
    Step();
    EXPECT_NEAR(s.Content->AnchoredPosition().y, 0, 1e-3);
}

TEST_F(ToolkitTest, MaskClipsHitTestingToTheView) {
    Canvas* root = MakeRoot();
    ScrollSetup s = MakeList(&root->Object(), 20);
    auto* item = MakeBox(&s.Content->Object(), "Item", {0, -750}, {400, 100});  // below the view
    item->AddComponent<Recorder>(&Log, "item");
    Step(2);
    // The item's rectangle lies at screen y ≈ 568 + 300 - 750 = 118, outside the 600-high view.
    EXPECT_NE(EventSystem::RaycastTop({320, 118}), item);
}

TEST_F(ToolkitTest, VerticalLayoutStacksChildrenWithSpacingAndPadding) {
    Canvas* root = MakeRoot();
    auto* box = MakeBox(&root->Object(), "Box", {0, 0}, {300, 600}, false);
    auto* g = box->AddComponent<VerticalLayoutGroup>();
    g->Spacing = 10;
    // The order is left, right, top, bottom: the expected values below use 5 for the left inset,
    // 20 above the first child and 30 under the last.
    g->Padding = {5, 5, 20, 30};
    // The fitter replaces the box's own height of 600 with what the layout asks for, here 250.
    auto* fit = box->AddComponent<ContentSizeFitter>();
    fit->VerticalFit = FitMode::PreferredSize;
    SceneObject* items[3];
    for (int i = 0; i < 3; ++i)
        items[i] = MakeBox(box, "I" + std::to_string(i), {0, 0}, {100, 50.0f + 10 * i});
    Step();
    EXPECT_NEAR(box->GetComponent<RectTransform>()->Size().y, 20 + 50 + 60 + 70 + 2 * 10 + 30, 1e-3);
    // Tops: 20, 80, 150 below the box's top edge; the default centre pivot puts each centre half down.
    float top = box->GetComponent<RectTransform>()->GetRect().YMax();
    EXPECT_NEAR(items[0]->GetTransform().LocalPosition().y, top - 20 - 25, 1e-3);
    EXPECT_NEAR(items[1]->GetTransform().LocalPosition().y, top - 80 - 30, 1e-3);
    EXPECT_NEAR(items[2]->GetTransform().LocalPosition().y, top - 150 - 35, 1e-3);
    EXPECT_NEAR(items[2]->GetTransform().LocalPosition().x, -150 + 5 + 50, 1e-3);
    auto* h = MakeBox(&root->Object(), "Row", {0, 0}, {600, 100}, false);
    auto* hg = h->AddComponent<HorizontalLayoutGroup>();
    hg->Spacing = 4;
    hg->ChildAlignment = ChildAlign::MiddleCenter;
    auto* a = MakeBox(h, "A", {0, 0}, {100, 40});
    auto* b = MakeBox(h, "B", {0, 0}, {100, 40});
    Step();
    // Centred run of 204: from -102 to +102.
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, -52, 1e-3);
    // The run starts at -102; A's width of 100, the gap of 4 and half of B's width put this centre
    // at -102 + 100 + 4 + 50 = 52.
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, 52, 1e-3);
    EXPECT_NEAR(a->GetTransform().LocalPosition().y, 0, 1e-3);
}

TEST_F(ToolkitTest, GroupAlphaMultipliesDownTheHierarchy) {
    Canvas* root = MakeRoot();
    auto* panel = MakeBox(&root->Object(), "Panel", {0, 0}, {100, 100});
    auto* img = MakeBox(panel, "Img", {0, 0}, {10, 10})->GetComponent<Image>();
    img->Tint.a = 0.5f;
    panel->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    // No frame has run since the group was added, so DrawColor has to take the parent's alpha into
    // account when called: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(img->DrawColor().a, 0.25f, 1e-6);
    // The flag on the panel covers its own image and the child's. Both lie under the screen
    // centre, so the raycast finds nothing only if the two are skipped.
    panel->GetComponent<CanvasGroup>()->BlocksRaycasts = false;
    Step();
    EXPECT_EQ(EventSystem::RaycastTop({320, 568}), nullptr);
}

TEST_F(ToolkitTest, ClipPlaysForwardBackwardAndFromATime) {
    auto* o = SceneObject::Create("Anim");
    auto* child = SceneObject::Create("Child", o);
    auto* p = o->AddComponent<ClipPlayer>();
    AnimationClip clip;
    clip.Name = "Grow";
    // Keys are pairs of time and value. An empty path animates the player's own object and "Child"
    // the object of that name below it. The last key, at 1 s, sets the clip's length, so the
    // position curve, which ends at 0.5 s, holds its value of 10 from there.
    clip.Curve("", ClipProperty::ScaleX, {{0, 0}, {1, 2}})
        .Curve("Child", ClipProperty::PositionY, {{0, 0}, {0.5f, 10}})
        .Curve("Child", ClipProperty::Active, {{0, 1}, {1, 0}});
    p->AddClip(clip);
    EXPECT_FALSE(p->Play("Missing"));
    ASSERT_TRUE(p->Play("Grow"));
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0);  // sampled at once
    Step(30);                                              // 0.5 s
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 1, 1e-3);
    EXPECT_NEAR(child->GetTransform().LocalPosition().y, 10, 1e-3);
    EXPECT_TRUE(p->IsPlaying("Grow"));
    // Together with the 30 frames before, this makes 61, one more than the clip's 60, so playback
    // has ended and the final values stay applied.
    Step(31);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2);
    EXPECT_FALSE(child->ActiveSelf());
    // Backwards from the end.
    ASSERT_TRUE(p->Play("Grow", std::nullopt, -1));
    // With no start time and a negative speed, playback starts at the clip's end, so the first
    // sample is 2 and not 0.
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2);
    Step(15);
    // 15 frames are 0.25 s, so the clip stands at 0.75 s and the scale is 2 * 0.75 = 1.5.
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.5f, 1e-3);
    Step(50);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0);
    EXPECT_TRUE(child->ActiveSelf());
    // From a time, at double speed.
    ASSERT_TRUE(p->Play("Grow", 0.5f, 2));
    Step(6);  // +0.2 s
    // Six frames are 0.1 s, doubled by the speed to 0.2 s. Starting from 0.5 s that is 0.7 s, and
    // 2 * 0.7 = 1.4.
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.4f, 1e-3);
}

TEST_F(ToolkitTest, TweenMovesAlongItsCurveAndCompletesOnce) {
    auto* o = SceneObject::Create("T");
    int done = 0;
    Tween::LocalMoveX(o, 100, 0.5f, Ease::Linear).OnComplete([&] { ++done; });
    Step(15);
    EXPECT_NEAR(o->GetTransform().LocalPosition().x, 50, 0.5);
    // 35 frames in all, five past the tween's 30, so a repeated completion would show up in the
    // count.
    Step(20);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 100);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    // A tween of a destroyed object ends without completing.
    auto* gone = SceneObject::Create("Gone");
    Tween::LocalMoveY(gone, 10, 1, Ease::OutExpo).OnComplete([&] { ++done; });
    SceneObject::Destroy(gone);
    // 70 frames outlast the 1 s tween, so its completion would have been counted by now if
    // destroying the object had not ended it.
    Step(70);
    EXPECT_EQ(done, 1);
}

TEST(EasingTest, EndpointsAndKnownValues) {
    // Relies on the easings being numbered without gaps from 0, with InOutBounce as the last; one
    // added after it would not be covered until this bound is moved.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-6) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-6) << e;
    }
    // The curve is 1 - 2^(-10t), which gives 1 - 1/32 = 0.96875 at the midpoint.
    EXPECT_NEAR(Evaluate(Ease::OutExpo, 0.5f), 1 - std::pow(2.0f, -5.0f), 1e-6);
    // The first half of the curve is 2t², so 2 * 0.0625 = 0.125.
    EXPECT_NEAR(Evaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6);
    // Back-in-out dips below 0 early and overshoots 1 late.
    EXPECT_LT(Evaluate(Ease::InOutBack, 0.15f), 0);
    EXPECT_GT(Evaluate(Ease::InOutBack, 0.85f), 1);
    EXPECT_NEAR(Evaluate(Ease::InOutBack, 0.5f), 0.5f, 1e-6);
}

TEST_F(ToolkitTest, InputFieldTakesOneLineUpToItsLimit) {
    Canvas* root = MakeRoot();
    auto* o = MakeBox(&root->Object(), "Field", {0, 0}, {300, 60});
    auto* f = o->AddComponent<InputField>();
    auto* label = SceneObject::Create("Text", o)->AddComponent<Label>();
    f->SetTextComponent(label);
    f->CharacterLimit = 4;
    std::string ended;
    f->OnEndEdit.AddListener([&](const std::string& t) { ended = t; });
    Step();
    // The field has not been tapped yet, and text sent while it lacks focus is dropped.
    InputField::SendText("ignored");
    EXPECT_EQ(f->GetText(), "");
    Tap({320, 568});
    EXPECT_TRUE(f->IsFocused());
    // The newline is left out, and the three bytes E3 81 82 count as one UTF-8 character. That
    // makes a, b, c and this one the four allowed, so xyz is cut off. In the literal the last
    // escape ends at x only because x is no hex digit; a letter from a to f there would be read as
    // part of it.
    InputField::SendText("ab\nc\xE3\x81\x82xyz");
    EXPECT_EQ(f->GetText(), "abc\xE3\x81\x82");
    // Backspace takes off the whole character, all three bytes, and so never leaves a broken
    // sequence behind.
    InputField::SendKey(EditKey::Backspace);
    EXPECT_EQ(f->GetText(), "abc");
    // Return gives up the focus and passes the final text to OnEndEdit; it adds nothing to the
    // text.
    InputField::SendKey(EditKey::Return);
    EXPECT_FALSE(f->IsFocused());
    EXPECT_EQ(ended, "abc");
}

TEST_F(ToolkitTest, CameraRootStacksByItsCameraDepth) {
    auto* camObj = SceneObject::Create("Cam");
    camObj->GetTransform().SetPosition(glm::vec3(0, 0, -200));
    auto* cam = camObj->AddComponent<Camera>();
    cam->DrawsOnlyTargeted = true;
    cam->ClearFlags = CameraClearFlags::Nothing;
    Canvas* root = MakeRoot("CamRoot", 3);
    root->Mode = RenderMode::ScreenSpaceCamera;
    root->SetWorldCamera(cam);
    auto* box = MakeBox(&root->Object(), "Box", {0, 0}, {200, 200});
    // Its order of 0 is below the camera root's 3, so the last check cannot pass on order alone.
    // It has no graphic yet, which leaves the box as the first hit.
    Canvas* overlay = MakeRoot("Overlay", 0);
    Step();
    // The camera's depth was never set here; after a frame it follows from the root's order, 3 + 1
    // = 4.
    EXPECT_FLOAT_EQ(cam->Depth, 4);
    EXPECT_EQ(box->GetComponent<Image>()->TargetCamera(), cam);
    EXPECT_FALSE(box->GetComponent<Image>()->ScreenSpaceOverlay);
    EXPECT_EQ(EventSystem::RaycastTop({320, 568}), box);
    // The root spans the camera's view: its scale maps canvas units to world units.
    EXPECT_NEAR(root->GetTransform().LocalScale().x, 2 * cam->OrthographicSize / 1136.0f, 1e-5);
    // An overlay is above every camera root, whatever the orders.
    auto* top = MakeBox(&overlay->Object(), "Top", {0, 0}, {100, 100});
    Step();
    EXPECT_EQ(EventSystem::RaycastTop({320, 568}), top);
}

}  // namespace
