// The popup framework through the engine: the authored templates instantiated as callers do, taps fed as
// scripted pointer input through the headless driver.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiSystem.h"
#include "scenes/ui/UiTemplates.h"
#include "ui/popup/GlobalSortOrder.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupCounter.h"
#include "ui/popup/PopupHooks.h"
#include "ui/popup/PopupTelop.h"
#include "util/GameHooks.h"
#include "util/TQFpsCalculator.h"
#include "util/TQResourceCommon.h"

namespace {

// Opens popups from their registered templates, feeds them taps and frames, and checks what can be
// seen from outside: canvases, cameras, the popup count, logged sounds and callback order. The
// fixture installs its own counter as the current one and points the drawing and sound hooks at
// the shared log, so a test can compare the order of effects. A test opens a popup, steps frames
// until its clip has run, acts on it, then steps again before checking what was destroyed. Handles
// are taken before a popup closes, because its raw pointer is no use afterwards.
class PopupTest : public lf::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        UiTemplates::Register();
        // The counter is a member of the fixture, so it outlives the test body; TearDown detaches
        // it before the fixture goes away.
        PopupCounter::SetCurrent(&counter);
        // The hooks capture this fixture and sit in shared state, so TearDown has to clear them or
        // a later call would reach a dead object.
        GameHooks::Current().SetCanDraw = [this](bool v) {
            canDraw = v;
            Log.Add(v ? "draw:on" : "draw:off");
        };
        GameHooks::Current().PlaySE = [this](const std::string& name) { Log.Add("se:" + name); };
    }
    void TearDown() override {
        // The base teardown runs while the counter and hooks are still installed, so popup code it
        // triggers finds them in place; they are detached only afterwards.
        UiTest::TearDown();
        PopupCounter::SetCurrent(nullptr);
        GameHooks::Current().SetCanDraw = nullptr;
        GameHooks::Current().PlaySE = nullptr;
    }

    // Instantiates the popup's template and, unless show is false, starts its show routine without
    // a callback. EXPECT_NE only records a failure and carries on, so the explicit return is what
    // keeps a missing template from being dereferenced. Callers that pass false either call Show
    // themselves or test the popup without it.
    PopupCommon* Open(Popup kind, bool show = true) {
        auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(kind), false);
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        auto* p = t->Instantiate()->GetComponent<PopupCommon>();
        if (show && p) p->Show(nullptr);
        return p;
    }
    // The screen point at the centre of an object's rectangle.
    static glm::vec2 ScreenCentre(lf::SceneObject& o) {
        // The corners come from the last layout pass, so layout is brought up to date before they
        // are read; a popup opened in this same frame would otherwise give a stale position.
        lf::ui::UiSystem::LayoutNow();
        auto* rt = o.GetComponent<lf::ui::RectTransform>();
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        lf::ui::Canvas* root = lf::ui::Canvas::RootFor(o);
        // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre: (0, 0) and
        // (100, 40) give (50, 20). The object must have a RectTransform and sit under a canvas.
        return root->WorldToScreen((c[0] + c[2]) * 0.5f);
    }
    void TapOn(lf::SceneObject& o) { Tap(ScreenCentre(o)); }

    // GoogleTest builds a new fixture for each test, so counts start from zero every time.
    PopupCounter counter;
    // Holds the last value sent to SetCanDraw.
    bool canDraw = true;
};

TEST(PopupExtTest, PathsByKindAndIndexErrors) {
    EXPECT_EQ(PopupExt::ObtainPath(Popup::Shadow), "Prefabs/Popup/PopupShadow");
    EXPECT_EQ(PopupExt::ObtainPath(Popup::CommonBtn), "Prefabs/Popup/PopupS-Btn");
    EXPECT_EQ(PopupExt::ObtainPath(Popup::Telop), "Prefabs/Popup/Telop");
    EXPECT_EQ(PopupExt::ObtainPath(3), "Prefabs/Popup/PopupResult");
    EXPECT_EQ(PopupExt::ObtainPath(-1), "");
    EXPECT_EQ(PopupExt::ObtainPath(9), "");
    // Stacked popups take orders 1, 2 and so on, so an alert at 2000 lies far above an ordinary
    // stack and the loading screen at 3000 lies above the alert.
    EXPECT_EQ(ToInt(GlobalSortOrder::AlertPopup), 2000);
    EXPECT_EQ(ToInt(GlobalSortOrder::LoadingUI), 3000);
}

TEST(PopupCounterTest, NeverBelowZeroAndRemoveAllDestroys) {
    PopupCounter c;
    // The extra decrease must be dropped, not remembered. If it were stored as -1, the two
    // increases and one decrease below would end at 0 instead of 1.
    c.DecreasePopupCount();
    EXPECT_EQ(c.PopupCount(), 0);
    c.IncreasePopupCount(nullptr);
    c.IncreasePopupCount(nullptr);
    c.DecreasePopupCount();
    EXPECT_EQ(c.PopupCount(), 1);
    EXPECT_EQ(c.DisplayedPopupList().size(), 2u);  // the stack is not popped
}

TEST_F(PopupTest, RemovePopupAllDestroysEveryOpenPopup) {
    auto* a = Open(Popup::Common);
    auto* b = Open(Popup::CommonBtn);
    // Each canvas is the parent of its popup, so a dead canvas handle shows that the whole popup
    // went with it.
    lf::Handle<lf::SceneObject> ca = a->newCanvas, cb = b->newCanvas;
    Step();
    counter.RemovePopupAll();
    Step();
    EXPECT_EQ(counter.PopupCount(), 0);
    EXPECT_TRUE(counter.DisplayedPopupList().empty());
    EXPECT_FALSE(ca.IsAlive());
    EXPECT_FALSE(cb.IsAlive());
}

TEST_F(PopupTest, SecondPopupStacksAboveTheFirst) {
    PopupCommon* a = Open(Popup::Common);
    PopupCommon* b = Open(Popup::CommonBtn);
    EXPECT_EQ(counter.PopupCount(), 2);
    // The order follows the count at opening: the first popup gets 1, the second 2. The camera's z
    // follows the same number, -200 for each step.
    EXPECT_EQ(a->PopupCanvas()->SortingOrder, 1);
    EXPECT_EQ(b->PopupCanvas()->SortingOrder, 2);
    EXPECT_FLOAT_EQ(a->newCamera->GetTransform().Position().z, -200);
    EXPECT_FLOAT_EQ(b->newCamera->GetTransform().Position().z, -400);
    EXPECT_EQ(a->newCanvas->Name(), "PopupCanvas");
    EXPECT_EQ(a->newCamera->Name(), "PopupCamera");
    // The shadow is the canvas's first child, the popup the second.
    ASSERT_EQ(a->newCanvas->ChildCount(), 2);
    EXPECT_EQ(a->newCanvas->GetChild(0)->Name(), "PopupShadow");
    EXPECT_EQ(a->newCanvas->GetChild(1), &a->Object());
    // Camera disabled until first activation, then on; the second camera draws later.
    EXPECT_FALSE(a->PopupCamera()->IsEnabled());
    Step();
    EXPECT_TRUE(a->PopupCamera()->IsEnabled());
    // Clearing nothing keeps what earlier cameras drew, so the screen below stays visible behind
    // the popup.
    EXPECT_EQ(a->PopupCamera()->ClearFlags, lf::CameraClearFlags::Nothing);
    // The far clip of 102 is shorter than the 200 between neighbouring cameras, so the depth range
    // of one popup's camera does not run into that of the next.
    EXPECT_FLOAT_EQ(a->PopupCamera()->FarClip, 102);
    EXPECT_LT(a->PopupCamera()->Depth, b->PopupCamera()->Depth);
    // The top popup's background takes a tap anywhere on the screen.
    lf::SceneObject* hit = lf::ui::EventSystem::RaycastTop({20, 20});
    ASSERT_NE(hit, nullptr);
    // The ray hits some graphic inside the popup, so the owner is found by climbing the parents
    // from the hit object.
    EXPECT_EQ(hit->GetComponentInParent<BasePopup>(), b);
    // Closing the second leaves the first open and counted.
    lf::Handle<lf::SceneObject> bCanvas = b->newCanvas, bCamera = b->newCamera;
    // Hide first plays its clip and destroys the popup afterwards; 30 frames are enough for both,
    // after which b must not be used.
    b->Hide(nullptr);
    Step(30);
    EXPECT_FALSE(bCanvas.IsAlive());
    EXPECT_FALSE(bCamera.IsAlive());
    EXPECT_EQ(counter.PopupCount(), 1);
    EXPECT_TRUE(a->newCanvas.IsAlive());
    EXPECT_EQ(lf::ui::EventSystem::RaycastTop({20, 20})->GetComponentInParent<BasePopup>(), a);
}

// A new popup takes its order from the number still open, not from the highest order in use. With
// orders 1 and 2 open, closing the first leaves a count of 1, so the next popup gets 2 and shares
// it with b.
TEST_F(PopupTest, ClosingOutOfOrderReusesTheTopOrder) {
    PopupCommon* a = Open(Popup::Common);
    PopupCommon* b = Open(Popup::Common);
    Step();
    a->Hide(nullptr);
    Step(30);
    EXPECT_EQ(counter.PopupCount(), 1);
    PopupCommon* c = Open(Popup::Common);
    EXPECT_EQ(c->PopupCanvas()->SortingOrder, 2);
    EXPECT_EQ(b->PopupCanvas()->SortingOrder, 2);
}

TEST_F(PopupTest, DrawingSuspendedWhileOpenAndReleasedByAnyClose) {
    PopupCommon* a = Open(Popup::Common);
    EXPECT_FALSE(canDraw);
    PopupCommon* b = Open(Popup::Common);
    Step();
    // Hide releases drawing inside the call itself, before a frame has passed, and without looking
    // at how many popups remain.
    b->Hide(nullptr);
    EXPECT_TRUE(canDraw);  // at once, with another popup still open
    Step(30);
    EXPECT_TRUE(a->newCanvas.IsAlive());
}

TEST_F(PopupTest, OkLatchTakesOneTapUntilReleased) {
    PopupCommon* p = Open(Popup::Common);
    int oks = 0;
    // Replacing the default event, which would hide the popup, keeps the button there for the
    // later taps.
    p->OkEvent = [&] { ++oks; };  // stays open
    Step(30);
    lf::SceneObject& ok = p->OkButton()->Object();
    TapOn(ok);
    TapOn(ok);
    // The second tap is swallowed whole: the event does not run again and the tap sound is logged
    // once.
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(p->IsOk);
    EXPECT_EQ(Log.Count("se:se_tap"), 1);
    p->ReleaseOk();
    TapOn(ok);
    EXPECT_EQ(oks, 2);
    // The event is read at tap time.
    p->ReleaseOk();
    // The tap after the last release latched the button again, hence the new release. Going from 2
    // to 12 shows that the replaced handler ran, and ran alone.
    p->OkEvent = [&] { oks += 10; };
    TapOn(ok);
    EXPECT_EQ(oks, 12);
}

TEST_F(PopupTest, DefaultEventsHideAndTheBackgroundPanelCloses) {
    PopupCommon* p = Open(Popup::Common);
    lf::Handle<lf::SceneObject> canvas = p->newCanvas;
    Step(30);
    Tap({20, 20});  // on the background panel, outside the dialog
    // The flag is read straight after the tap, while the popup still exists; once the hide has
    // run, only the canvas handle may be asked.
    EXPECT_TRUE(p->IsBgPanel);
    Step(30);
    EXPECT_FALSE(canvas.IsAlive());
    EXPECT_EQ(counter.PopupCount(), 0);
}

TEST_F(PopupTest, ShowPlaysTheSoundAndClipThenCallsBack) {
    PopupCommon* p = Open(Popup::Common, false);
    bool shown = false;
    p->Show([&] { shown = true; });
    // Sound and clip start within Show, so they are checked before any frame is stepped; the
    // callback waits for the clip to end.
    EXPECT_TRUE(Log.Has("se:se_popup"));
    EXPECT_TRUE(p->Clips()->IsPlaying("CommonPopupShow"));
    EXPECT_FALSE(shown);
    Step(30);
    EXPECT_TRUE(shown);
    lf::SceneObject* wrapper = p->Wrapper.Get();
    EXPECT_NEAR(wrapper->GetTransform().LocalScale().x, 1, 1e-4);
    // Without Show, no sound and no clip.
    Log.Clear();
    // The log was cleared because the first popup's sound would otherwise still be found here.
    PopupCommon* quiet = Open(Popup::Common, false);
    Step();
    EXPECT_FALSE(Log.Has("se:se_popup"));
    EXPECT_FALSE(quiet->Clips()->IsPlaying());
}

TEST_F(PopupTest, HideObservableEmitsOnceAfterTheCallbackBeforeDestruction) {
    PopupCommon* p = Open(Popup::Common);
    lf::Handle<lf::SceneObject> obj = p->Object().GetHandle();
    int emitted = 0;
    bool aliveAtEmit = false;
    p->PopupHideObservable().Subscribe([&](const lf::rx::Unit&) {
        ++emitted;
        // Alive and not yet marked for destruction means that a subscriber can still use the popup
        // when the event arrives.
        aliveAtEmit = obj.IsAlive() && !obj->IsDestroying();
        Log.Add("hidden");
    });
    Step(30);
    p->Hide([&] { Log.Add("cb1"); });
    // Both callbacks run, in the order of the calls, yet the hide happens once and emits once.
    p->Hide([&] { Log.Add("cb2"); });  // a second Hide joins the running one
    EXPECT_TRUE(p->Clips()->IsPlaying("CommonPopupHide"));
    Step(30);
    EXPECT_EQ(emitted, 1);
    EXPECT_TRUE(aliveAtEmit);
    EXPECT_FALSE(obj.IsAlive());
    std::vector<std::string> order;
    // The log also receives sound and drawing entries, so only the three markers of interest are
    // kept for the comparison.
    for (auto& e : Log.Events)
        if (e == "cb1" || e == "cb2" || e == "hidden") order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"cb1", "cb2", "hidden"}));
}

TEST_F(PopupTest, DestroyedDirectlySkipsTheHideButStillUncounts) {
    PopupCommon* p = Open(Popup::Common);
    lf::Handle<lf::SceneObject> canvas = p->newCanvas, camera = p->newCamera;
    int emitted = 0;
    p->PopupHideObservable().Subscribe([&](const lf::rx::Unit&) { ++emitted; });
    Step();
    // Only the popup object is destroyed, and it is a child of its canvas, so the canvas and
    // camera can go only through the popup's own cleanup. That cleanup also lowers the count,
    // though no Hide ran and nothing was emitted.
    lf::SceneObject::Destroy(&p->Object());
    Step(2);
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(counter.PopupCount(), 0);
    EXPECT_FALSE(canvas.IsAlive());
    EXPECT_FALSE(camera.IsAlive());
}

TEST_F(PopupTest, HideButtonsMoveWhatRemains) {
    PopupCommon* p = Open(Popup::Common);
    auto* okRt = p->OkButton()->Object().GetComponent<lf::ui::RectTransform>();
    float okY = okRt->AnchoredPosition().y;
    p->HideNoButton();
    EXPECT_FALSE(p->NoButton()->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(okRt->AnchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(okRt->AnchoredPosition().y, okY);
    // No No button: nothing moves.
    PopupCommon* q = Open(Popup::CommonBtn);
    auto* qOk = q->OkButton()->Object().GetComponent<lf::ui::RectTransform>();
    // An x away from 0 is set on purpose, so that an unwanted centring would show.
    qOk->SetAnchoredPosition({42, 84});
    q->HideNoButton();
    EXPECT_FLOAT_EQ(qOk->AnchoredPosition().x, 42);
    // HideOkButton centres the No button by its local x.
    PopupCommon* r = Open(Popup::Common);
    r->HideOkButton();
    EXPECT_FALSE(r->OkButton()->Object().ActiveSelf());
    EXPECT_NEAR(r->NoButton()->Object().GetTransform().LocalPosition().x, 0, 1e-4);
    r->HideCloseButton();
    EXPECT_FALSE(r->CloseButton()->Object().ActiveSelf());
    r->HideOkAndNoButton();
    EXPECT_FALSE(r->NoButton()->Object().ActiveSelf());
}

TEST_F(PopupTest, DescriptionFitsThePanelHeight) {
    PopupCommon* p = Open(Popup::Common);
    auto* wrapper = p->Wrapper->GetComponent<lf::ui::RectTransform>();
    auto* label = p->Description();
    auto* lrt = label->Object().GetComponent<lf::ui::RectTransform>();
    // The sizes are read before Init, because Init changes the panel's height.
    float H = wrapper->Size().y, D = lrt->Size().y, W = wrapper->Size().x;
    std::string text =
        "A long message that needs several lines. It goes on and on so that the label "
        "has to wrap it over more lines than the panel was drawn for at first.";
    p->Init("Title", text);
    float P = label->PreferredHeightFor(lrt->Size().x);
    EXPECT_GT(P, D);  // the text needs more than the label had
    // The label's old height is swapped for the needed one, plus 16. With H 400, D 100 and P 250
    // the panel becomes 566.
    EXPECT_NEAR(wrapper->Size().y, H - D + P + 16, 1e-3);
    EXPECT_FLOAT_EQ(wrapper->Size().x, W);
    EXPECT_EQ(p->Title()->GetText(), "Title");
    EXPECT_EQ(label->GetText(), text);
}

TEST_F(PopupTest, DescriptionFittingFromFixedSizes) {
    // A panel 400 high with a label 100 high whose new text needs P: the panel becomes 300 + P + 16.
    lf::Templates::Register("Prefabs/Popup/TestFit", [](lf::SceneObject& root) {
        lf::ui::EnsureRect(root)->StretchToParent();
        auto* wrapper = lf::SceneObject::Create("Wrapper", &root);
        lf::ui::EnsureRect(*wrapper)->SetSizeDelta({500, 400});
        auto* desc = lf::SceneObject::Create("Description", wrapper);
        lf::ui::EnsureRect(*desc)->SetSizeDelta({400, 100});
        auto* label = desc->AddComponent<lf::ui::Label>();
        label->FontSize = 30;
        auto* p = root.AddComponent<PopupCommon>();
        // Only the description and wrapper are wired up, so both Init calls below also run without
        // a title or buttons.
        p->_Description = lf::Handle<lf::ui::Label>(label);
        p->Wrapper = wrapper->GetHandle();
    });
    auto* p = lf::Templates::Instantiate("Prefabs/Popup/TestFit")->GetComponent<PopupCommon>();
    p->InitWithBtn("Only a title", "ignored");  // no OK caption: title and an empty description
    EXPECT_EQ(p->Description()->GetText(), "");
    // An empty description needs no height, which leaves 400 - 100 + 0 + 16 = 316.
    EXPECT_NEAR(p->Wrapper->GetComponent<lf::ui::RectTransform>()->Size().y, 400 - 100 + 0 + 16, 1e-3);
    // The call above left the panel at 316; putting it back to 400 lets the next expectation use
    // the same starting numbers.
    p->Wrapper->GetComponent<lf::ui::RectTransform>()->SetSizeDelta({500, 400});
    p->Init("one\ntwo\nthree\nfour\nfive\nsix");
    float P = p->Description()->PreferredHeightFor(400);
    // Six lines at font size 30 need more than 150, so the panel has to end above 400 - 100 + 150
    // + 16 = 466.
    EXPECT_GT(P, 150);
    EXPECT_NEAR(p->Wrapper->GetComponent<lf::ui::RectTransform>()->Size().y, 400 - 100 + P + 16, 1e-3);
}

// A message popup's second button is captioned in the language its text is set in.
TEST_F(PopupTest, TheSecondButtonIsCaptionedInTheDisplayLanguage) {
    // The language is shared state, so it is put back at the end for the tests that follow.
    const lf::TextLanguage Saved = lf::Font::CurrentLanguage();
    const std::pair<lf::TextLanguage, const char*> Cases[] = {{lf::TextLanguage::Ja, "キャンセル"},
                                                              {lf::TextLanguage::En, "Cancel"},
                                                              {lf::TextLanguage::ZhHant, "取消"},
                                                              {lf::TextLanguage::ZhHans, "取消"},
                                                              {lf::TextLanguage::Ko, "취소"}};
    for (const auto& [Language, Caption] : Cases) {
        // Switched before the popup is instantiated and initialised, so both steps run in the
        // language under test.
        lf::Font::SetCurrentLanguage(Language);
        PopupCommon* P = Open(Popup::Common, false);
        ASSERT_NE(P, nullptr);
        ASSERT_NE(P->NoText(), nullptr);
        P->Init("Title", "Text");
        EXPECT_EQ(P->NoText()->GetText(), Caption) << static_cast<int>(Language);
        lf::SceneObject::Destroy(&P->Object());
        Step(1);
    }
    lf::Font::SetCurrentLanguage(Saved);
}

TEST_F(PopupTest, OverlayAlertIsAboveEveryStackedPopup) {
    PopupCommon* alert = Open(Popup::Common);
    alert->MakeCanvasOverlay();
    // The alert opened first and had the lowest order; the two later popups get 2 and 3, which
    // stay below its new 2000.
    alert->SetSortingOrder(ToInt(GlobalSortOrder::AlertPopup));
    PopupCommon* later = Open(Popup::Common);
    PopupCommon* last = Open(Popup::CommonBtn);
    Step();
    auto roots = lf::ui::Canvas::RootsTopDown();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), alert->PopupCanvas());
    EXPECT_EQ(lf::ui::EventSystem::RaycastTop({20, 20})->GetComponentInParent<BasePopup>(), alert);
    (void)later;
    (void)last;
    // Its renderers draw in the overlay pass.
    EXPECT_TRUE(alert->Description()->ScreenSpaceOverlay);
}

TEST_F(PopupTest, GlobalCanvasSurvivesASceneLoad) {
    // The next scene is empty, so whatever is alive after the load was carried over from before
    // it.
    lf::SceneManager::RegisterScene("PopupTestNext", [](lf::Scene&) {});
    PopupCommon* stay = Open(Popup::Common);
    stay->SetAsGlobal();
    PopupCommon* go = Open(Popup::Common);
    lf::Handle<lf::SceneObject> stayCanvas = stay->newCanvas, goCanvas = go->newCanvas;
    Step();
    lf::SceneManager::LoadScene("PopupTestNext");
    Step(2);
    EXPECT_TRUE(stayCanvas.IsAlive());
    EXPECT_FALSE(goCanvas.IsAlive());
    // The popup lost with the old scene is uncounted although it was not hidden, so only the
    // global one remains.
    EXPECT_EQ(counter.PopupCount(), 1);
}

TEST_F(PopupTest, TelopSlidesInAndStaysWithThePopup) {
    PopupCommon* p = Open(Popup::Common);
    auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Telop), false);
    lf::SceneObject* banner = t->Instantiate();
    // Placed under the popup's canvas, the banner is destroyed together with it when the popup
    // hides.
    banner->SetParent(p->newCanvas.Get(), false);
    auto* telop = banner->GetComponent<PopupTelop>();
    // Init sets the text and switches the banner off; Show switches it on and starts the slide.
    telop->Init("Great!");
    EXPECT_FALSE(banner->ActiveSelf());
    EXPECT_EQ(telop->TelopText->GetText(), "Great!");
    telop->Show();
    EXPECT_TRUE(banner->ActiveSelf());
    Step(40);
    // Only the component is gone, not the banner, so telop must not be used from here on.
    EXPECT_EQ(banner->GetComponent<PopupTelop>(), nullptr);  // removed itself
    EXPECT_NEAR(banner->FindChild("Ribbon")->GetTransform().LocalPosition().x, 0, 1e-3);
    lf::Handle<lf::SceneObject> b = banner->GetHandle();
    p->Hide(nullptr);
    Step(30);
    EXPECT_FALSE(b.IsAlive());
}

}  // namespace

namespace {

TEST(UiTemplatesTest, FrameRateLabelFindsTheInterfaceLabel) {
    // Registering the templates also leaves the FindLabel hook set, which the next line relies on.
    UiTemplates::Register();
    ASSERT_TRUE(static_cast<bool>(TQFpsCalculator::FindLabel));
    lf::app::HeadlessDriver driver;
    auto* o = lf::SceneObject::Create("Fps");
    auto* label = o->AddComponent<lf::ui::Label>();
    // FindLabel returns a function that writes to the label it found, or an empty function when
    // the object has none, so callers test it before use.
    auto setter = TQFpsCalculator::FindLabel(*o);
    ASSERT_TRUE(static_cast<bool>(setter));
    setter("59.9 FPS");
    EXPECT_EQ(label->GetText(), "59.9 FPS");
    auto* bare = lf::SceneObject::Create("Bare");
    EXPECT_FALSE(static_cast<bool>(TQFpsCalculator::FindLabel(*bare)));
}

}  // namespace
