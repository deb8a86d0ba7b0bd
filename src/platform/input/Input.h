#pragma once
// Touch and mouse input, sampled once per frame.
//
// Screen space: pixels, origin at the bottom-left corner, x right, y up (Screen.h); window points are
// converted with the high-DPI scale.
// Per frame the primary pointer has three phases: pressed this frame (GetMouseButtonDown), held
// (GetMouseButton, true from the press frame through the frame before the release), released this frame
// (GetMouseButtonUp). The mouse's left button stands in for the finger; the first finger of a touch screen
// drives the same primary pointer (and also appears in the touch list). SDL's synthetic mouse events made
// from touches are dropped, so a touch is never seen twice. A press and release inside one frame are
// spread over two frames (the press shows first), so no press is lost.
// Touches: every finger down, with phase Began / Moved / Stationary / Ended / Canceled, as a phone
// reports them. Ended and Canceled touches are listed in the frame they end and gone the frame after.
//
// Events arrive through Input::Enqueue (SDL, the headless script, tests) and take effect at the next
// BeginFrame (the input step of the frame). The same holds for wheel scrolling and typed text and
// editing keys, which the interface layer hands to the scroll view and the focused input field.
//
// Keyboard state: every key of the small Key set has the pointer's three phases (GetKeyDown in the frame
// of the press, GetKey from the press frame through the frame before the release, GetKeyUp in the frame
// of the release), fed by EnqueueKeyEvent (SDL key events in the window loop, HeadlessDriver::PressKey /
// ReleaseKey in headless runs and tests). A press and release of one key inside one frame are spread over
// two frames, as for the pointer; auto-repeat presses of a held key are not new presses. The Ctrl and
// Shift keys stand for either side of the keyboard; CtrlHeld / ShiftHeld read them. Typed text is
// separate: a letter key also types its letter (when a window delivers text), so a tool that reads both
// must not treat a typed letter as a shortcut while Ctrl is held.
// The right and middle mouse buttons (1 and 2) have the same three phases (mouse only, never a finger).
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;
    glm::vec2 Position{0.0f};       // screen pixels
    glm::vec2 DeltaPosition{0.0f};  // since the previous frame
    TouchPhase Phase = TouchPhase::Began;
};

// Editing keys delivered to text input.
enum class TypedKey { Backspace, Return, Escape, F12 };

// The keys whose state is kept. Letters and digits are the keys of the US layout positions SDL names
// by their symbol (the key that types 'z' is Key::Z).
enum class Key : std::uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Return,
    Escape,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    LeftBracket,
    RightBracket,
    F1,
    F2,
    F5,
    F11,
    F12,
    Ctrl,
    Shift,
    Alt,
    Count
};

// A key's name for help texts and errors ("Z", "Delete", "Ctrl").
const char* KeyName(Key key);

// One raw input event. Mouse events use finger -1.
struct PointerEvent {
    enum class Kind { Down, Move, Up, Cancel };
    Kind Type = Kind::Move;
    int Finger = -1;
    glm::vec2 Position{0.0f};  // screen pixels, origin bottom-left
};

// The raw event that puts a touch into `phase`; none for Stationary (nothing to report).
std::optional<PointerEvent::Kind> PointerKindForPhase(TouchPhase phase);

class Input {
  public:
    // ---- primary pointer (mouse button 0 or the first finger); buttons 1 and 2: the right and middle
    // mouse buttons ----
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static glm::vec2 MousePosition();

    // ---- touches ----
    static int TouchCount();
    static Touch GetTouch(int index);  // index < TouchCount()
    static const std::vector<Touch>& Touches();

    // ---- wheel and keyboard, this frame ----
    static glm::vec2 ScrollDelta();         // wheel steps, x right, y up (away from the user)
    static const std::string& TypedText();  // UTF-8
    static const std::vector<TypedKey>& TypedKeys();

    // ---- keys and the extra mouse buttons, this frame ----
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    static bool CtrlHeld() { return GetKey(Key::Ctrl); }
    static bool ShiftHeld() { return GetKey(Key::Shift); }

    // ---- feeding ----
    static void Enqueue(const PointerEvent& event);
    static void EnqueueScroll(glm::vec2 delta);
    static void EnqueueText(const std::string& utf8);
    static void EnqueueKey(TypedKey key);
    // A key pressed (down) or released; a press of a key already down is ignored (auto-repeat).
    static void EnqueueKeyEvent(Key key, bool down);
    // The right (1) or middle (2) mouse button pressed or released; other buttons are ignored.
    static void EnqueueMouseButton(int button, bool down);
    // Applies queued events for the frame starting now (called by the main loop).
    static void BeginFrame();
    // Clears state and queued events.
    static void Reset();
};

}  // namespace lf
