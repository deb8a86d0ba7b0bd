// Key state per frame: press/held/release edges, presses and releases inside one frame, auto-repeat,
// the Ctrl and Shift modifiers (either side), the right mouse button, and the same from real SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/input/Input.h"
#include "support/EngineTest.h"

namespace {

using lf::Input;
using lf::Key;

// What one key, the modifiers and the right mouse button looked like in one frame.
struct KeySample {
    // The modifiers are sampled as held states only, while the watched key and the right button
    // are sampled with both edges.
    bool Down, Held, Up;
    bool Ctrl, Shift;
    bool RightDown, RightHeld, RightUp;
};

class KeySampler : public lf::Component {
  public:
    // May be changed before the first Step to record another key; frames already recorded are not
    // affected.
    Key Watched = Key::Z;
    std::vector<KeySample> Frames;
    void OnFrame() override {
        // The order must follow the fields of KeySample, as the values are matched by position.
        // Button 1 is the right one in this interface, which differs from SDL's own number for it.
        Frames.push_back({Input::GetKeyDown(Watched), Input::GetKey(Watched), Input::GetKeyUp(Watched),
                          Input::CtrlHeld(), Input::ShiftHeld(), Input::GetMouseButtonDown(1),
                          Input::GetMouseButton(1), Input::GetMouseButtonUp(1)});
    }
};

class KeyStateTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sampler_ = lf::SceneObject::Create("KeySampler")->AddComponent<KeySampler>();
    }
    // Frames count from 1. Asking for a frame that has not run throws instead of reading past the
    // end.
    const KeySample& At(std::size_t f) const { return sampler_->Frames.at(f - 1); }
    KeySampler* sampler_ = nullptr;
};

TEST_F(KeyStateTest, PressHoldAndReleaseGiveOneEdgeEach) {
    // One idle frame first shows that nothing is reported before the press, which then lands in
    // frame 2.
    Step(1);
    Driver().PressKey(Key::Z);
    Step(3);
    Driver().ReleaseKey(Key::Z);
    Step(2);
    struct Expect {
        std::size_t Frame;
        bool Down, Held, Up;
    } table[] = {{1, false, false, false}, {2, true, true, false},  {3, false, true, false},
                 {4, false, true, false},  {5, false, false, true}, {6, false, false, false}};
    // Press and release are each seen in the first frame stepped after them. The press made after
    // frame 1 gives frames 2 to 4 as held, and the release made after frame 4 gives Up in frame 5
    // with Held already false.
    for (const Expect& e : table) {
        SCOPED_TRACE(e.Frame);
        EXPECT_EQ(At(e.Frame).Down, e.Down);
        EXPECT_EQ(At(e.Frame).Held, e.Held);
        EXPECT_EQ(At(e.Frame).Up, e.Up);
    }
}

TEST_F(KeyStateTest, PressAndReleaseInOneFrameAreSpreadOverTwoAndRepeatsAreNotPresses) {
    // One change per key and frame is applied, the rest waits in order. The first press shows in
    // frame 1, the repeat is dropped, the release shows in frame 2, and the press made after frame
    // 1 lines up behind it and shows in frame 3.
    Driver().PressKey(Key::Z);
    Driver().PressKey(Key::Z);  // auto-repeat of the held key
    Driver().ReleaseKey(Key::Z);
    Step(1);
    Driver().PressKey(Key::Z);  // queued behind the release: the frame after it
    Step(3);
    EXPECT_TRUE(At(1).Down);
    EXPECT_TRUE(At(1).Held);
    EXPECT_TRUE(At(2).Up);
    EXPECT_FALSE(At(2).Held);
    EXPECT_TRUE(At(3).Down);
    EXPECT_FALSE(At(4).Down);
    EXPECT_TRUE(At(4).Held);
    // A release of a key that is up changes nothing.
    Driver().ReleaseKey(Key::Z);
    // The second release finds the key already up, so there is an Up in frame 5 and none in frame
    // 6.
    Driver().ReleaseKey(Key::Z);
    Step(2);
    EXPECT_TRUE(At(5).Up);
    EXPECT_FALSE(At(6).Up);
}

TEST_F(KeyStateTest, AShortcutHoldsItsModifiersInThePressFrameOnly) {
    // One call queues the presses and releases of all three keys. The modifiers must be held in
    // the same frame in which Z goes down, or code testing for Ctrl+Shift+Z would miss it.
    Driver().PressShortcut(Key::Z, {Key::Ctrl, Key::Shift});
    Step(3);
    EXPECT_TRUE(At(1).Down);
    EXPECT_TRUE(At(1).Ctrl);
    EXPECT_TRUE(At(1).Shift);
    EXPECT_TRUE(At(2).Up);
    EXPECT_FALSE(At(2).Ctrl);
    EXPECT_FALSE(At(2).Shift);
    EXPECT_FALSE(At(3).Up);
    EXPECT_FALSE(Input::GetKeyUp(Key::Ctrl));  // the Ctrl release was in frame 2
}

TEST_F(KeyStateTest, TheRightMouseButtonHasItsOwnPhasesAndLeavesThePointerAlone) {
    Input::EnqueueMouseButton(1, true);
    // An unknown button number must be ignored both when it is queued and when it is asked for
    // below.
    Input::EnqueueMouseButton(5, true);  // not a kept button
    Step(2);
    Input::EnqueueMouseButton(1, false);
    Step(1);
    EXPECT_TRUE(At(1).RightDown);
    EXPECT_TRUE(At(2).RightHeld);
    EXPECT_FALSE(At(2).RightDown);
    EXPECT_TRUE(At(3).RightUp);
    EXPECT_FALSE(At(3).RightHeld);
    // Button 0 belongs to the primary pointer, so the right button must not look like a press
    // there.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(5));
}

TEST_F(KeyStateTest, ResetForgetsHeldKeys) {
    Driver().PressKey(Key::Delete);
    Step(1);
    ASSERT_TRUE(Input::GetKey(Key::Delete));
    // The state is cleared at once, without a Step. Otherwise a key held at the reset would stay
    // down until a release that may never arrive.
    Input::Reset();
    EXPECT_FALSE(Input::GetKey(Key::Delete));
    EXPECT_STREQ(lf::KeyName(Key::Delete), "Delete");
    EXPECT_STREQ(lf::KeyName(Key::Ctrl), "Ctrl");
    EXPECT_STREQ(lf::KeyName(Key::Num7), "7");
}

class SdlKeyStateTest : public KeyStateTest {
  protected:
    void SetUp() override {
        // The variable is read during SDL_Init, and the engine starts after SDL and stops before
        // it.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        KeyStateTest::SetUp();
    }
    void TearDown() override {
        KeyStateTest::TearDown();
        SDL_Quit();
    }
    void Deliver(std::vector<SDL_Event> events) {
        for (auto& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Driver().GetApp().HandleSdlEvent(&e);
    }
    // Only the keycode is filled in and the scancode stays 0, so these tests depend on keys being
    // looked up by keycode.
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        return e;
    }
};

TEST_F(SdlKeyStateTest, KeysAndEitherCtrlFeedTheKeyState) {
    Deliver({KeyEvent(SDL_KEYDOWN, SDLK_LCTRL), KeyEvent(SDL_KEYDOWN, SDLK_RCTRL),
             KeyEvent(SDL_KEYDOWN, SDLK_z)});
    Step(1);
    // Letting go of the left Ctrl must not end the modifier while the right one is down, so the
    // two sides cannot share a single flag. Ctrl is therefore held in frame 2 and gone in frame 3.
    Deliver({KeyEvent(SDL_KEYUP, SDLK_LCTRL), KeyEvent(SDL_KEYDOWN, SDLK_z, true)});  // right Ctrl still down
    Step(1);
    Deliver({KeyEvent(SDL_KEYUP, SDLK_RCTRL), KeyEvent(SDL_KEYUP, SDLK_z)});
    Step(1);
    EXPECT_TRUE(At(1).Down);
    EXPECT_TRUE(At(1).Ctrl);
    EXPECT_FALSE(At(2).Down);  // the repeat is no new press
    EXPECT_TRUE(At(2).Held);
    EXPECT_TRUE(At(2).Ctrl);
    EXPECT_TRUE(At(3).Up);
    EXPECT_FALSE(At(3).Ctrl);
}

TEST_F(SdlKeyStateTest, BackspaceIsBothAKeyAndAnEditingKeyAndTheRightButtonIsKept) {
    // Set before the first Step, because the sampler reads it in each frame.
    sampler_->Watched = Key::Backspace;
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.state = SDL_PRESSED;
    Deliver({KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), right});
    Step(1);
    EXPECT_TRUE(At(1).Down);
    EXPECT_TRUE(At(1).RightDown);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The same event feeds two separate outputs: the per-frame key state and the list of editing
    // keys for text fields. The list must still be there after the Step that delivered it.
    ASSERT_EQ(Input::TypedKeys().size(), 1u);
    EXPECT_EQ(Input::TypedKeys().front(), lf::TypedKey::Backspace);
}

}  // namespace
