/*
 * Translates SDL mouse, touch, wheel, text and key events into calls on Input's queues, converting
 * positions to board pixels on the way. TranslateSdlInputEvent handles one event at a time, and
 * the results become visible at Input's next BeginFrame. Between events it remembers which SDL
 * finger has which small number, whether the current left press began outside the board, and which
 * side of each modifier is down. ResetSdlFingers clears that memory.
 */
#include "platform/input/SdlInput.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/app/Screen.h"
#include "platform/app/SdlWindow.h"
#include "platform/input/Input.h"

namespace lf::detail {
namespace {
// An entry lives from a finger's press on the board to its release; a finger without an entry is
// ignored.
std::map<SDL_FingerID, int>& Fingers() {
    static std::map<SDL_FingerID, int> f;
    return f;
}

int FingerNumber(SDL_FingerID id, bool assign) {
    auto& f = Fingers();
    auto it = f.find(id);
    if (it != f.end()) return it->second;
    // Input takes -1 for the mouse, so a caller must drop this result and not pass it on as a
    // finger.
    if (!assign) return -1;
    // Takes the lowest free number: with 0, 1 and 2 in use and 1 lifted, the next touch gets 1.
    // The search ends because the map holds finitely many numbers.
    for (int n = 0;; ++n) {
        bool used = false;
        for (auto& [_, v] : f)
            if (v == n) used = true;
        if (!used) {
            f[id] = n;
            return n;
        }
    }
}

// Whether the left button went down in the bars around the board (that press is not the game's).
bool gPressOutside = false;

// Window points (y down) → window pixels (y up) → the board's screen pixels.
glm::vec2 FromWindowPoints(int x, int y, bool* inside = nullptr) {
    // The scale stays 1 when there is no window or its size is zero, which also avoids dividing by
    // zero.
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* w = app::CurrentSdlWindow()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            // A window 800 points wide with 1600 pixels gives a scale of 2, so x = 100 becomes
            // 200. With 600 points and 1200 pixels of height, y = 50 becomes 1200 - 100 = 1100.
            sx = static_cast<float>(Screen::WindowWidth()) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::WindowHeight()) / static_cast<float>(wh);
        }
    }
    return Screen::WindowToBoard(
        {static_cast<float>(x) * sx, static_cast<float>(Screen::WindowHeight()) - static_cast<float>(y) * sy},
        inside);
}

// SDL key symbols of the kept keys.
std::optional<Key> KeyFromSdl(SDL_Keycode k) {
    // Relies on the letters, and below the digits, being consecutive in both SDL and Key: SDLK_c
    // is 2 past SDLK_a and gives Key::C.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F2:
            return Key::F2;
        case SDLK_F5:
            return Key::F5;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F12:
            return Key::F12;
        default:
            return std::nullopt;
    }
}

// The two keys of each modifier: the modifier is held while either is down.
struct ModifierSides {
    bool Left = false, Right = false;
};
// Kept across events, since an SDL key event reports one side only.
ModifierSides gCtrl, gShift, gAlt;

// Feeds a modifier key; true when the key was one.
bool FeedModifier(SDL_Keycode k, bool down) {
    struct Modifier {
        SDL_Keycode LeftKey, RightKey;
        ModifierSides* Sides;
        Key Kept;
    };
    const Modifier modifiers[] = {{SDLK_LCTRL, SDLK_RCTRL, &gCtrl, Key::Ctrl},
                                  {SDLK_LSHIFT, SDLK_RSHIFT, &gShift, Key::Shift},
                                  {SDLK_LALT, SDLK_RALT, &gAlt, Key::Alt}};
    for (const Modifier& m : modifiers) {
        if (k != m.LeftKey && k != m.RightKey) continue;
        (k == m.LeftKey ? m.Sides->Left : m.Sides->Right) = down;
        // Sends the combined state, not the event's own. Left down, right down, left up sends true
        // three times, and Input ignores the repeats; only releasing the right side too sends
        // false.
        Input::EnqueueKeyEvent(m.Kept, m.Sides->Left || m.Sides->Right);
        return true;
    }
    return false;
}

// A touch's position, normalised over the window (y down), on the board.
glm::vec2 FromNormalised(float x, float y, bool* inside = nullptr) {
    // Flips y as well: 0.25 from the top of a window 1000 pixels high becomes 750 from the bottom.
    return Screen::WindowToBoard(
        {x * static_cast<float>(Screen::WindowWidth()), (1.0f - y) * static_cast<float>(Screen::WindowHeight())},
        inside);
}

// Keeps a position of a press that began on the board within it.
glm::vec2 OnBoard(glm::vec2 p) {
    // A drag that leaves the board sticks to its edge. Both ends are included, so x can equal
    // Screen::Width().
    return {std::clamp(p.x, 0.0f, static_cast<float>(Screen::Width())),
            std::clamp(p.y, 0.0f, static_cast<float>(Screen::Height()))};
}
}  // namespace

// Returns true even when an event is swallowed, as for a press in the bars; false is left for
// event types without a case here.
bool TranslateSdlInputEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // made from a touch: seen as a finger
            // These buttons carry no position and skip the board test, so they count in the bars
            // too.
            if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                Input::EnqueueMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2,
                                          e.type == SDL_MOUSEBUTTONDOWN);
                return true;
            }
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            PointerEvent p;
            p.Type = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up;
            p.Finger = -1;
            bool inside = true;
            p.Position = FromWindowPoints(e.button.x, e.button.y, &inside);
            // A press in the bars around the board is not the game's, nor is its release.
            if (e.type == SDL_MOUSEBUTTONDOWN) gPressOutside = !inside;
            // The flag is set by the press and lasts through its release, so a press in the bars
            // released over the board sends nothing. A press on the board released in the bars
            // still sends its Up, clamped to the edge; otherwise the pointer would stay held.
            if (gPressOutside) {
                if (e.type == SDL_MOUSEBUTTONUP) gPressOutside = false;
                return true;
            }
            p.Position = OnBoard(p.Position);
            Input::Enqueue(p);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // Drags begun in the bars are ignored, while hovering there still moves the pointer
            // along the board's edge.
            if (gPressOutside) return true;
            Input::Enqueue(
                PointerEvent{PointerEvent::Kind::Move, -1, OnBoard(FromWindowPoints(e.motion.x, e.motion.y))});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            bool inside = true;
            const glm::vec2 at = FromNormalised(e.tfinger.x, e.tfinger.y, &inside);
            // Only a press on the board is given a number, so later motion and release of a finger
            // that began in the bars find none and end at the next check.
            int n = FingerNumber(e.tfinger.fingerId, down && inside);  // a touch in the bars is not followed
            if (n < 0) return true;  // motion/up of a finger we never saw go down
            PointerEvent p;
            p.Type = down ? PointerEvent::Kind::Down
                          : (e.type == SDL_FINGERUP ? PointerEvent::Kind::Up : PointerEvent::Kind::Move);
            p.Finger = n;
            p.Position = OnBoard(at);
            Input::Enqueue(p);
            // Freed only after the Up is queued. A new touch may reuse the number in the same
            // frame; BeginFrame then holds its Down back until the next one.
            if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL reports reversed values for a flipped wheel; negating both axes restores the
            // usual direction.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::EnqueueScroll(glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            return true;
        }
        case SDL_TEXTINPUT:
            Input::EnqueueText(e.text.text);
            return true;
        case SDL_KEYUP:
            // Modifiers go first because KeyFromSdl does not know them and their two sides must be
            // merged.
            if (!FeedModifier(e.key.keysym.sym, false))
                if (const auto key = KeyFromSdl(e.key.keysym.sym)) Input::EnqueueKeyEvent(*key, false);
            return true;
        case SDL_KEYDOWN:
            if (!FeedModifier(e.key.keysym.sym, true))
                if (const auto key = KeyFromSdl(e.key.keysym.sym)) Input::EnqueueKeyEvent(*key, true);
            // Runs on auto-repeat as well, so holding Backspace yields repeated editing keys while
            // the key state sees one press.
            switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    Input::EnqueueKey(TypedKey::Backspace);
                    return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    Input::EnqueueKey(TypedKey::Return);
                    return true;
                case SDLK_ESCAPE:
                    Input::EnqueueKey(TypedKey::Escape);
                    return true;
                case SDLK_F12:
                    Input::EnqueueKey(TypedKey::F12);
                    return true;
                default:
                    return true;
            }
        default:
            return false;
    }
}

// A finger still down afterwards has no number, so its motion and release are dropped until it
// touches again. Input's own state is cleared separately by Input::Reset.
void ResetSdlFingers() {
    Fingers().clear();
    gPressOutside = false;
    gCtrl = gShift = gAlt = ModifierSides{};
}

}  // namespace lf::detail
