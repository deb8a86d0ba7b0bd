// Input phases per frame: from the headless script, from injected touches and from real SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "support/EngineTest.h"

namespace {

// What the pointer looked like in one frame.
struct Sample {
    // Down and Up are edges that hold for one frame, while Held is the state between them. In the
    // press frame Down and Held are both true; in the release frame Up is true and Held is already
    // false.
    bool Down, Held, Up;
    int Touches;
    lf::TouchPhase Phase;  // of touch 0, when there is one
    glm::vec2 Position;
};

// Records the input state once per frame from inside the component update, which is where game
// code would read it. Looking after Step instead would show just the last of several frames.
class Sampler : public lf::Component {
  public:
    std::vector<Sample> Frames;
    void OnFrame() override {
        // The values are matched to the fields of Sample by position, so their order has to follow
        // the declaration. Stationary is a filler for frames without a touch.
        Sample s{lf::Input::GetMouseButtonDown(), lf::Input::GetMouseButton(), lf::Input::GetMouseButtonUp(),
                 lf::Input::TouchCount(),         lf::TouchPhase::Stationary,  lf::Input::MousePosition()};
        if (s.Touches > 0) s.Phase = lf::Input::GetTouch(0).Phase;
        Frames.push_back(s);
    }
};

class InputTest : public lf::testing::EngineTest {
  protected:
    // The engine has to be up before an object can be created. The sampler is added before the
    // first Step, so that entry 0 of Frames is frame 1 of the test.
    void SetUp() override {
        EngineTest::SetUp();
        sampler_ = lf::SceneObject::Create("Sampler")->AddComponent<Sampler>();
    }
    // The sample of frame f (1-based).
    const Sample& At(std::size_t f) const { return sampler_->Frames.at(f - 1); }
    // Borrowed from the scene object it was added to; the fixture does not delete it.
    Sampler* sampler_ = nullptr;
};

TEST_F(InputTest, ScriptedTouchGoesThroughEveryPhase) {
    lf::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(lf::ScriptedInput::Parse(R"({"touches":[
        {"frame":2,"phase":"began","x":100,"y":200},
        {"frame":4,"phase":"moved","x":110,"y":230},
        {"frame":5,"phase":"stationary","x":110,"y":230},
        {"frame":6,"phase":"ended","x":120,"y":240}]})",
                                         script, error))
        << error;
    // The feeder holds a reference to the local script, so the script must live through every Step
    // that follows. The app passes the frame number, and Feed uses it to pick the entries that are
    // due.
    Driver().GetApp().SetInputFeeder([&script](std::uint64_t f) { script.Feed(f); });
    Step(8);
    struct Expect {
        std::size_t Frame;
        bool Down, Held, Up;
        int Touches;
        lf::TouchPhase Phase;
    };
    using P = lf::TouchPhase;
    // Frame 3 has no entry in the script: a finger that is down and gets no event is reported as
    // Stationary, just as with the explicit entry of frame 5. The finger still counts as a touch
    // in its Ended frame 6 and is gone in frame 7.
    const Expect table[] = {
        {1, false, false, false, 0, P::Stationary}, {2, true, true, false, 1, P::Began},
        {3, false, true, false, 1, P::Stationary},  {4, false, true, false, 1, P::Moved},
        {5, false, true, false, 1, P::Stationary},  {6, false, false, true, 1, P::Ended},
        {7, false, false, false, 0, P::Stationary},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.Frame);
        const Sample& s = At(e.Frame);
        EXPECT_EQ(s.Down, e.Down);
        EXPECT_EQ(s.Held, e.Held);
        EXPECT_EQ(s.Up, e.Up);
        EXPECT_EQ(s.Touches, e.Touches);
        // Without a touch the sampled phase is the sampler's own filler and says nothing about the
        // input code.
        if (e.Touches) {
            EXPECT_EQ(s.Phase, e.Phase);
        }
    }
    EXPECT_EQ(At(2).Position, glm::vec2(100, 200));
    EXPECT_EQ(At(4).Position, glm::vec2(110, 230));
    EXPECT_EQ(At(6).Position, glm::vec2(120, 240));
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreSpreadOverTwo) {
    // Both events arrive before the first frame. If they were applied together, the press would be
    // over before any component saw it, so the release waits: Down in frame 1, Up in frame 2,
    // nothing held in frame 3.
    Driver().Touch(lf::TouchPhase::Began, {10, 10});
    Driver().Touch(lf::TouchPhase::Ended, {10, 10});
    Step(3);
    EXPECT_TRUE(At(1).Down);
    EXPECT_FALSE(At(1).Up);
    EXPECT_TRUE(At(2).Up);
    EXPECT_FALSE(At(2).Down);
    EXPECT_FALSE(At(3).Held);
}

TEST_F(InputTest, SecondFingerDoesNotTakeThePrimaryPointer) {
    Driver().Touch(lf::TouchPhase::Began, {10, 10}, 0);
    Step(1);
    // The second finger goes down and moves while finger 0 stays at (10, 10). The mouse-style
    // calls must keep following finger 0, and the new finger is seen only through the touch list.
    Driver().Touch(lf::TouchPhase::Began, {50, 50}, 1);
    Driver().Touch(lf::TouchPhase::Moved, {60, 60}, 1);
    Step(1);
    EXPECT_EQ(At(2).Touches, 2);
    EXPECT_FALSE(At(2).Down);  // no new press of the primary pointer
    EXPECT_EQ(At(2).Position, glm::vec2(10, 10));
    const lf::Touch second = lf::Input::GetTouch(1);
    EXPECT_EQ(second.FingerId, 1);
    EXPECT_EQ(second.Phase, lf::TouchPhase::Began);  // moved in its first frame: still Began
    // The primary pointer reports its release although finger 1 is still down.
    Driver().Touch(lf::TouchPhase::Ended, {10, 10}, 0);
    Step(1);
    EXPECT_TRUE(At(3).Up);
}

TEST(ScriptedInput, RejectsBadDocumentsWithTheEntryNamed) {
    struct Case {
        const char* Text;
        const char* Says;
    };
    // Each row pairs a document with a piece of the message it must cause. The first rows cover
    // the shape of the document and single fields, among them a fractional frame, a negative one
    // and a coordinate of 1e300, too large for a float. The last three are correct entry by entry
    // but impossible as a sequence for one finger: a second press without a release, two events in
    // one frame, and a move before any press.
    const Case cases[] = {
        {"", "not valid JSON"},
        {R"({"touch":[]})", "unknown member \"touch\""},
        {R"({"touches":{}})", "\"touches\" must be an array"},
        {R"({"touches":[5]})", "touches[0]: must be an object"},
        {R"({"touches":[{"phase":"began","x":1,"y":1}]})", "touches[0]: missing \"frame\""},
        {R"({"touches":[{"frame":1.5,"phase":"began","x":1,"y":1}]})", "touches[0].frame"},
        {R"({"touches":[{"frame":-2,"phase":"began","x":1,"y":1}]})", "touches[0].frame"},
        {R"({"touches":[{"frame":1,"phase":"BEGAN","x":1,"y":1}]})", "touches[0].phase"},
        {R"({"touches":[{"frame":1,"phase":"began","y":1}]})", "touches[0]: missing \"x\""},
        {R"({"touches":[{"frame":1,"phase":"began","x":1,"y":1e300}]})", "touches[0].y: out of range"},
        {R"({"touches":[{"frame":1,"phase":"began","x":1,"y":1,"finger":10}]})", "touches[0].finger"},
        {R"({"touches":[{"frame":1,"phase":"began","x":1,"y":1,"fingr":1}]})", "unknown member \"fingr\""},
        {R"({"touches":[{"frame":1,"phase":"began","x":1,"y":1},{"frame":2,"phase":"began","x":1,"y":1}]})",
         "touches[1]: finger 0 began at frame 2 but is already down since frame 1"},
        {R"({"touches":[{"frame":1,"phase":"began","x":1,"y":1},{"frame":1,"phase":"moved","x":1,"y":1}]})",
         "more than one event at frame 1"},
        {R"({"touches":[{"frame":4,"phase":"moved","x":1,"y":1}]})", "touches[0]: finger 0 moved at frame 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        lf::ScriptedInput in;
        std::string error;
        EXPECT_FALSE(lf::ScriptedInput::Parse(c.Text, in, error));
        // Only the fragment has to occur, so the wording around it can change without breaking the
        // test.
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
}

TEST(ScriptedInput, EntriesInAnyOrderAreSortedByFrame) {
    lf::ScriptedInput in;
    std::string error;
    // A top-level "comment" is accepted although other unknown members are refused. The release at
    // frame 9 is listed before the press at frame 2, so the check that a press comes first must
    // work on the sorted entries.
    ASSERT_TRUE(lf::ScriptedInput::Parse(R"({"comment":"x","touches":[
        {"frame":9,"phase":"ended","x":3,"y":4},
        {"frame":2,"phase":"began","x":1,"y":2}]})",
                                         in, error))
        << error;
    ASSERT_EQ(in.Touches().size(), 2u);
    EXPECT_EQ(in.Touches()[0].Frame, 2u);
    EXPECT_EQ(in.Touches()[1].Phase, lf::TouchPhase::Ended);
}

// Real SDL events through the SDL queue (dummy video driver, no display needed).
class SdlInputTest : public InputTest {
  protected:
    void SetUp() override {
        // The driver is chosen during SDL_Init, so the variable has to be set first. SDL is
        // started before the engine and, in TearDown, stopped after it.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        InputTest::SetUp();
    }
    void TearDown() override {
        InputTest::TearDown();
        SDL_Quit();
    }
    // Pushes events into SDL's queue, then drains it through the app as the window loop does.
    void Deliver(std::vector<SDL_Event> events) {
        // SDL_PushEvent copies the event and returns 1 when it is queued; 0 would mean that an
        // event filter dropped it, and the test would then wait for input that never comes.
        for (auto& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Driver().GetApp().HandleSdlEvent(&e);
    }
    // The default device 0 stands for a real mouse. Passing SDL_TOUCH_MOUSEID instead marks the
    // event as one SDL made up from a touch.
    static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, unlike mouse positions, which are
    // in window points.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(SdlInputTest, MouseDrivesThePointerWithYUp) {
    Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 136)});  // window points, y down; screen 640 x 1136
    Step(1);
    Deliver({MouseButton(SDL_MOUSEBUTTONUP, 100, 136)});
    Step(1);
    EXPECT_TRUE(At(1).Down);
    EXPECT_EQ(At(1).Touches, 0);  // the mouse is not a touch
    // The y axis is turned over: 1136 - 136 = 1000.
    EXPECT_EQ(At(1).Position, glm::vec2(100, 1000));
    EXPECT_TRUE(At(2).Up);
}

TEST_F(SdlInputTest, TouchesMapToTheSamePhasesAndTheirSyntheticMouseEventsAreDropped) {
    // The SDL finger id 77 is no index: the touch must still turn up as touch 0.
    Deliver({Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f),
             MouseButton(SDL_MOUSEBUTTONDOWN, 320, 284, SDL_TOUCH_MOUSEID)});  // SDL's copy of the touch
    Step(1);
    Deliver(
        {Finger(SDL_FINGERUP, 77, 0.5f, 0.25f), MouseButton(SDL_MOUSEBUTTONUP, 320, 284, SDL_TOUCH_MOUSEID)});
    Step(1);
    Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)});  // alone: still dropped
    Step(2);
    EXPECT_TRUE(At(1).Down);
    EXPECT_EQ(At(1).Touches, 1);
    EXPECT_EQ(At(1).Phase, lf::TouchPhase::Began);
    // x is 0.5 * 640 = 320. y is 0.25 * 1136 = 284 from the top, which is 1136 - 284 = 852 from
    // the bottom.
    EXPECT_EQ(At(1).Position, glm::vec2(320, 852));  // normalised (0.5, 0.25), y flipped
    EXPECT_TRUE(At(2).Up);
    EXPECT_EQ(At(2).Phase, lf::TouchPhase::Ended);
    EXPECT_FALSE(At(3).Down);
    EXPECT_FALSE(At(3).Held);
    EXPECT_FALSE(At(4).Held);
    // Adds up the press edges of all four frames. The synthetic copies would raise the count if
    // any of them got through.
    int presses = 0;
    for (auto& s : sampler_->Frames) presses += s.Down;
    EXPECT_EQ(presses, 1);  // the touch was seen once
}

TEST_F(SdlInputTest, FocusLossMinimiseAndQuitPause) {
    struct PauseLog : lf::Component {
        std::vector<bool>* Out;
        void OnPause(bool p) override { Out->push_back(p); }
    };
    std::vector<bool> pauses;
    lf::SceneObject::Create("P")->AddComponent<PauseLog>()->Out = &pauses;
    // Each window event is delivered on its own and no Step is needed: OnPause is called while the
    // event is handled.
    Deliver({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    Deliver({Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    Deliver({Window(SDL_WINDOWEVENT_MINIMIZED)});
    Deliver({Window(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(Driver().GetApp().QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Deliver({quit});
    // Losing focus and minimising pause, while regaining focus and restoring resume. Quitting
    // pauses once more, so a component gets its usual chance to react before the app ends.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(Driver().GetApp().QuitRequested());
}

}  // namespace
