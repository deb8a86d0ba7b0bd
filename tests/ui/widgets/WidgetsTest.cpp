// Touch panels and small widgets through the engine, with scripted pointer input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/app/Screen.h"
#include "platform/app/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/rig/SkeletonData.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFixture.h"
#include "ui/widgets/CustomCamera.h"
#include "ui/widgets/EaseBackInOut.h"
#include "ui/widgets/LongTouchEventPanel.h"
#include "ui/widgets/PointerPanels.h"
#include "ui/widgets/RigPlayer.h"
#include "ui/widgets/SafeAreaBounds.h"
#include "ui/widgets/ScrollTouchEventPanel.h"
#include "ui/widgets/TouchEventPanel.h"
#include "ui/widgets/UIHue.h"

namespace {

using lf::SceneObject;

// Drives touch panels with scripted presses and drags, and runs small widgets for a few frames to
// check what they log or change. Panel() gives most pointer tests a 400 x 400 target in the middle
// of the 640 x 1136 screen, so (320, 568) is its centre. Callbacks write into Log or into local
// counters, and the tests compare the order of entries. LongPressTest changes the frame length so
// that press times come out exact.
class WidgetsTest : public lf::testing::UiTest {
  protected:
    // The canvas is made on first use and shared by later panels of the same test. The panel
    // covers x from 120 to 520 and y from 368 to 768.
    SceneObject* Panel(const std::string& name = "Panel") {
        if (!root_) root_ = &MakeRoot()->Object();
        return MakeBox(root_, name, {0, 0}, {400, 400}, false);
    }
    SceneObject* root_ = nullptr;
};

TEST_F(WidgetsTest, TouchPanelRaisesItsEventsUnlessLocked) {
    auto* panel = Panel()->AddComponent<TouchEventPanel>();
    panel->BeganEvent = [&](const lf::ui::PointerEventData&) { Log.Add("began"); };
    panel->MoveEvent = [&](const lf::ui::PointerEventData&) { Log.Add("move"); };
    panel->EndEvent = [&](const lf::ui::PointerEventData& e) {
        Log.Add("end@" + std::to_string(int(e.Position.x)));
    };
    Step();
    // Two steps of 20 give two move events, and the end event carries the last position, 360.
    Drag({320, 568}, {360, 568}, 2);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"began", "move", "move", "end@360"}));
    panel->IsLock = true;
    Log.Clear();
    Drag({320, 568}, {360, 568}, 2);
    EXPECT_TRUE(Log.Events.empty());
}

// The cover panel receives the touches and decides what the view behind it gets. A small first
// movement is kept back; a larger one starts the view's drag at once. Once a drag has been passed
// on, its end must be passed on too, or the view would remain in its dragging state.
TEST_F(WidgetsTest, ScrollPanelHandsOnlyRealScrollsToTheView) {
    SceneObject* root = &MakeRoot()->Object();
    auto* view = MakeBox(root, "View", {0, 0}, {400, 600});
    auto* sr = view->AddComponent<lf::ui::ScrollRect>();
    sr->Horizontal = false;
    auto* content = MakeBox(view, "Content", {0, 0}, {400, 3000}, false);
    sr->SetContent(content->GetComponent<lf::ui::RectTransform>());
    sr->SetVerticalNormalizedPosition(1);
    // Made after the view under the same parent, so it lies in front and is hit first.
    auto* cover = MakeBox(root, "Cover", {0, 0}, {400, 600}, false);
    auto* panel = cover->AddComponent<ScrollTouchEventPanel>();
    panel->ScrollView = lf::Handle<lf::ui::ScrollRect>(sr);
    Step();
    float y0 = content->GetComponent<lf::ui::RectTransform>()->AnchoredPosition().y;
    Press({320, 568});
    MoveTo({325, 580});  // the drag begins with delta (5, 12): the begin-drag stays with the panel ...
    EXPECT_NEAR(content->GetComponent<lf::ui::RectTransform>()->AnchoredPosition().y, y0, 1e-3);
    MoveTo({325, 680});  // ... the drag movements go to the view
    EXPECT_TRUE(panel->IsScrollingScreen());
    EXPECT_TRUE(sr->IsDragging());
    MoveTo({325, 780});
    // From 580 to 780 the finger moves 200, and the content moves exactly that much. The first 12,
    // kept back by the panel, are not made up later.
    EXPECT_NEAR(content->GetComponent<lf::ui::RectTransform>()->AnchoredPosition().y, y0 + 200, 1e-3);
    Release({325, 780});
    EXPECT_FALSE(sr->IsDragging());  // the end-drag was passed on
    EXPECT_FALSE(panel->IsScrollingScreen());
    // A first movement past the threshold goes straight to the view.
    Press({320, 568});
    MoveTo({320, 600});
    EXPECT_TRUE(sr->IsDragging());
    Release({320, 600});
}

TEST_F(WidgetsTest, PositionPanelsAndEnter) {
    auto* move = Panel("Move")->AddComponent<MoveTouchEventPanel>();
    std::vector<glm::vec2> moves;
    move->MoveEvent = [&](glm::vec2 p) { moves.push_back(p); };
    Step();
    Drag({300, 500}, {340, 500}, 2);
    ASSERT_EQ(moves.size(), 3u);  // down and two drags
    EXPECT_EQ(moves[0], glm::vec2(300, 500));
    EXPECT_EQ(moves[2], glm::vec2(340, 500));
    // The next panel takes up the same rectangle, so the old one has to go before its touches are
    // tested.
    SceneObject::Destroy(&move->Object());
    auto* pull = Panel("Pull")->AddComponent<PullTouchEventPanel>();
    pull->BeganEvent = [&](glm::vec2) { Log.Add("b"); };
    pull->MoveEvent = [&](glm::vec2) { Log.Add("m"); };
    pull->EndEvent = [&](glm::vec2 p) { Log.Add("e" + std::to_string(int(p.y))); };
    Step();
    Drag({300, 500}, {300, 560}, 1);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"b", "m", "e560"}));
    SceneObject::Destroy(&pull->Object());
    auto* enter =
        MakeBox(root_, "Enter", {0, 300}, {200, 200}, false)->AddComponent<PointerEnterEventPanel>();
    int entered = 0;
    enter->OnPointer = [&] { ++entered; };
    Step();
    // The press starts outside: the panel covers y from 768 to 968. Only the crossing into it
    // counts, so the second movement within it adds nothing.
    Press({320, 100});
    MoveTo({320, 868});  // over the panel (300 above the centre)
    MoveTo({330, 868});
    EXPECT_EQ(entered, 1);
    Release({330, 868});
}

class LongPressTest : public WidgetsTest {
  protected:
    // 64 such frames add up to exactly 1.0, so a press can end precisely at LongTime. With 1/60
    // the sum would carry a rounding error.
    float FrameSeconds() const override { return 1.0f / 64; }  // exact in binary
    LongTouchEventPanel* MakePanel() {
        auto* p = Panel()->AddComponent<LongTouchEventPanel>();
        p->LongTime = 1.0;
        // Makes a callback that logs a name and the time since the press began. It reads down_
        // when it runs, not when it is made, so each press is timed from its own DownEvent.
        auto stamp = [this](const char* what) {
            return [this, what] {
                Log.Add(std::string(what) + "@" + std::to_string(lf::Time::ScaledTime() - down_));
            };
        };
        p->DownEvent = [this] {
            down_ = lf::Time::ScaledTime();
            Log.Add("down");
        };
        p->StartEvent = stamp("start");
        p->FillEvent = stamp("fill");
        p->UpEvent = [this] { Log.Add("up"); };
        p->CancelEvent = [this] { Log.Add("cancel"); };
        Step();
        return p;
    }
    // The press counts as the first frame, hence frames - 1. Hold(19) lasts 19/64, about 0.3 s,
    // and Hold(64) lasts exactly 1 s.
    void Hold(int frames) {
        Press({320, 568});
        Step(frames - 1);
        Release({320, 568});
    }
    double down_ = 0;
};

// With LongTime at 1 s, start comes at 0.5 s and fill at 1 s. A release before fill ends in
// cancel, with or without a start, and a release from then on ends in up.
TEST_F(LongPressTest, ShortMediumLongAndExactPresses) {
    MakePanel();
    Hold(19);  // 0.3 s
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"down", "cancel"}));
    Log.Clear();
    Hold(45);  // 0.7 s
    ASSERT_EQ(Log.Events.size(), 3u);
    EXPECT_EQ(Log.Events[0], "down");
    // rfind with position 0 tests the beginning of the text, so later decimals may differ.
    EXPECT_EQ(Log.Events[1].rfind("start@0.5", 0), 0u) << Log.Events[1];
    EXPECT_EQ(Log.Events[2], "cancel");
    Log.Clear();
    Hold(77);  // 1.2 s
    ASSERT_EQ(Log.Events.size(), 4u);
    EXPECT_EQ(Log.Events[1].rfind("start@0.5", 0), 0u) << Log.Events[1];
    EXPECT_EQ(Log.Events[2].rfind("fill@1.0", 0), 0u) << Log.Events[2];
    EXPECT_EQ(Log.Events[3], "up");
    Log.Clear();
    Hold(64);  // released exactly at LongTime: a completed long press
    EXPECT_EQ(Log.Events.back(), "up");
    EXPECT_EQ(Log.Count("cancel"), 0);
    // The watch goes on for the next press.
    Log.Clear();
    Hold(10);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"down", "cancel"}));
}

// The panel goes away in mid-press, and 80 more frames (1.25 s) carry the time past both start and
// fill. Only the entry made before the destroy may be in the log.
TEST_F(LongPressTest, DestroyedPanelRaisesNothingMore) {
    LongTouchEventPanel* p = MakePanel();
    Press({320, 568});
    Step(10);
    SceneObject::Destroy(&p->Object());
    Step(80);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"down"}));
    Release({320, 568});
}

// Turns are taken off but the sign stays: 370 becomes 10, while -30 remains -30 and is not turned
// into 330.
TEST_F(WidgetsTest, ChangeHueWrapsWithTheSignOfTheSum) {
    auto* o = Panel("Hue");
    auto* img = o->AddComponent<lf::ui::Image>();
    auto* hue = o->AddComponent<UIHue>();
    hue->ChangeHue(370);
    EXPECT_FLOAT_EQ(hue->hue, 10);
    hue->hue = 0;
    hue->ChangeHue(-30);
    EXPECT_FLOAT_EQ(hue->hue, -30);
    hue->hue = 123;
    // The field is only a number until a frame passes it to the material. An image without a
    // fitting material is given one with the hue shader.
    Step(2);
    ASSERT_NE(img->GetMaterial(), nullptr);
    EXPECT_EQ(img->GetMaterial()->Shader(), "Custom/HsvUI");
    EXPECT_FLOAT_EQ(img->GetMaterial()->GetFloat("_Hue"), 123);
    // An image whose material already has "_Hue" keeps it.
    auto* o2 = Panel("Hue2");
    auto* img2 = o2->AddComponent<lf::ui::Image>();
    auto own = lf::Material::Create("Custom/HsvUI");
    img2->SetMaterial(own);
    auto* hue2 = o2->AddComponent<UIHue>();
    hue2->hue = 45;
    Step();
    EXPECT_EQ(img2->GetMaterial(), own);
    EXPECT_FLOAT_EQ(own->GetFloat("_Hue"), 45);
}

// The factor is the screen's height / width over that of the design: 2000 / 1000 = 2 against 1136
// / 640 = 1.775 gives about 1.127. A width of 0 yields 0 instead of a division by zero.
TEST(CustomCameraTest, FactorForScreenShapes) {
    EXPECT_NEAR(CustomCamera::Factor(1000, 2000), 1.1267606f, 1e-5);
    EXPECT_NEAR(CustomCamera::Factor(640, 1136), 1.0f, 1e-5);
    EXPECT_LT(CustomCamera::Factor(750, 1000), 1.0f);
    EXPECT_EQ(CustomCamera::Factor(0, 100), 0);
}

// Only a factor above 1 enlarges the view: 1000 x 2000 goes from 5.68 to about 6.4, while the
// wider 750 x 1000 keeps 5.68 although its factor is below 1.
TEST_F(WidgetsTest, CustomCameraWidensOnlyNarrowScreens) {
    struct Case {
        int w, h;
        float size;
    } cases[] = {{1000, 2000, 5.68f * 1.1267606f}, {750, 1000, 5.68f}, {640, 1136, 5.68f}};
    for (const Case& c : cases) {
        lf::Screen::SetSize(c.w, c.h);
        auto* camObj = SceneObject::Create("Main Camera");
        auto* cam = camObj->AddComponent<lf::Camera>();
        cam->IsMainCamera = true;
        cam->OrthographicSize = 5.68f;
        // The camera must already exist with its size set, because the fit happens as the
        // component is added; no frame runs before the check.
        SceneObject::Create("Fit")->AddComponent<CustomCamera>();
        EXPECT_NEAR(cam->OrthographicSize, c.size, 1e-4) << c.w << "x" << c.h;
        // Removed so that the next case has only its own main camera.
        SceneObject::Destroy(camObj);
        Step();
    }
}

TEST_F(WidgetsTest, EaseBackInOutPopsInAndRemovesItself) {
    auto* o = SceneObject::Create("Pop");
    o->AddComponent<EaseBackInOut>();
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0);
    Step();  // first frame: 0.4 + 2/60
    // Progress starts at 0.4 and gains 2/60 in this frame. At that pace it reaches 1 after 18
    // frames, so the 20 below see the whole curve.
    EXPECT_NEAR(o->GetTransform().LocalScale().x, lf::ui::Evaluate(lf::ui::Ease::InOutBack, 0.4f + 2.0f / 60),
                1e-4);
    bool overshot = false;
    for (int i = 0; i < 20; ++i) {
        Step();
        overshot = overshot || o->GetTransform().LocalScale().x > 1.0f;
    }
    EXPECT_TRUE(overshot);
    // After the component has removed itself nothing drives the scale any more, so the last value
    // must hold.
    EXPECT_EQ(o->GetComponent<EaseBackInOut>(), nullptr);
    float last = o->GetTransform().LocalScale().x;
    Step(3);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, last);
}

TEST_F(WidgetsTest, SafeAreaBoundsClampsAnchorsIntoTheArea) {
    // The anchors are set before the component is added, since it clamps them at that moment.
    // Changing the insets therefore shows on objects made afterwards.
    auto make = [&](glm::vec2 amin, glm::vec2 amax) {
        auto* o = SceneObject::Create("Safe", root_ ? root_ : (root_ = &MakeRoot()->Object()));
        auto* rt = lf::ui::EnsureRect(*o);
        rt->SetAnchors(amin, amax);
        o->AddComponent<SafeAreaBounds>();
        return rt;
    };
    // Whole screen safe: anchors within 0..1 stay.
    auto* a = make({0, 0}, {1, 1});
    EXPECT_EQ(a->AnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(a->AnchorMax(), glm::vec2(1, 1));
    // Insets of a notched phone: left 0, top 100, right 0, bottom 80 (of 640 x 1136).
    ASSERT_TRUE(SafeAreaBounds::ApplyInsets("0,100,0,80"));
    auto* b = make({0, 0}, {1, 1});
    EXPECT_NEAR(b->AnchorMin().y, 80.0f / 1136, 1e-6);
    // The upper limit gives back 50 of the top inset: (1136 - 100 + 50) / 1136 is about 0.956. The
    // bottom inset counts in full, 80 / 1136, about 0.07.
    EXPECT_NEAR(b->AnchorMax().y, (1136.0f - 100 + 50) / 1136, 1e-6);
    EXPECT_FLOAT_EQ(b->AnchorMax().x, 1);
    auto* c = make({0.2f, 0.5f}, {0.8f, 0.6f});  // inside: unchanged
    EXPECT_EQ(c->AnchorMin(), glm::vec2(0.2f, 0.5f));
    // Four non-negative numbers are required, and they must leave some area: 600 at the top and
    // 600 at the bottom exceed the height of 1136.
    for (const char* bad : {"", "1,2,3", "a,b,c,d", "-1,0,0,0", "0,600,0,600", "0,0,0,0,0"})
        EXPECT_FALSE(SafeAreaBounds::ApplyInsets(bad)) << bad;
}

// The animation lasts 0.5 s, or 30 frames. After 20 frames the callback must not have run; after
// 40 it must have run once.
TEST_F(WidgetsTest, RigPlayerRunsTheCallbackWhenTheAnimationCompletes) {
    auto data = std::make_shared<lf::SkeletonData>();
    data->Name = "Test";
    data->Parts.push_back(lf::RigPart{});
    lf::RigAnimation anim;
    anim.Name = "pop";
    anim.Duration = 0.5f;
    data->Animations.push_back(anim);
    lf::SkeletonAnimation* g = lf::SkeletonAnimation::Create(data);
    auto* player = g->Object().AddComponent<RigPlayer>();
    EXPECT_EQ(player->Graphic(), g);
    int done = 0;
    player->Play("pop", false, 0, [&] { ++done; });
    Step(20);
    EXPECT_EQ(done, 0);
    Step(20);
    EXPECT_EQ(done, 1);
    // An unknown name plays nothing, so its callback is not run and the count stays at 1.
    player->Play("missing", false, 0, [&] { ++done; });
    Step(40);
    EXPECT_EQ(done, 1);
}

}  // namespace
