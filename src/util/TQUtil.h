#pragma once
// Small shared helpers: colour codes, touch state, screen aspect, and running optional callbacks.
//
// Colours are lf::Color (float r, g, b, a in 0..1), the type the renderers take.
//
// GetColorFromCode accepts, case-insensitively:
//   "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA"  (a single digit d stands for dd; alpha defaults to 1)
//   the names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver,
//   grey, gray, black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta
//   (CSS values: darkblue #00008B, lightblue #ADD8E6, orange #FFA500, brown #A52A2A, ...).
// Anything else (no "#", other digit counts, a non-hex digit, blanks, an unknown name) yields opaque
// white, the colour a sprite shows untinted. Nothing is reported.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Color.h"
#include "util/TouchInfo.h"

class TQUtil {
  public:
    // Colours and text.
    static lf::Color GetColorFromCode(std::string_view ColorCode);
    // Parses like GetColorFromCode; false (and `out` untouched) for an unparsable code.
    static bool TryParseColorCode(std::string_view ColorCode, lf::Color& out);
    // Six upper-case hex digits RRGGBB through ToByte; alpha ignored; no "#".
    static std::string GetRGBHexFromColor(const lf::Color& c);
    // clamp(f, 0, 1) * 255 truncated toward zero; NaN gives 0.
    static std::uint8_t ToByte(float f);

    // Touch input, read from the platform's per-frame input state.
    // GetTouch: with a finger down, the phase of the first touch; otherwise the left mouse button stands
    // in: pressed this frame BEGAN, held MOVED, released this frame ENDED, else NONE.
    static TouchInfo GetTouch();
    // With a finger down: the first touch's screen position (x, y; z kept from TouchPosition), also
    // stored in TouchPosition. Otherwise the mouse position while GetTouch() is not NONE, else zero.
    static glm::vec3 GetTouchPosition();
    // The last touch position read from a finger (screen pixels, origin bottom-left).
    static inline glm::vec3 TouchPosition{0.0f, 0.0f, 0.0f};

    // Screen: the reference size is GlobalParameter::ScreenSize (640 x 1136).
    // 0 if a side is not positive; (w * 1136) / 640 / h on a screen narrower than the reference; else 1.
    static float GetAspectScale(float width, float height);
    // The same for the current screen size.
    static float GetAspectScale();

    // Callbacks: run the callback with its arguments when it is set, do nothing when it is empty.
    static void SafeCall(const std::function<void()>& Event) {
        if (Event) Event();
    }
    static void SafeCall(const std::function<void(bool)>& Event, bool value) {
        if (Event) Event(value);
    }
    static void SafeCall(const std::function<void(glm::vec2)>& Event, glm::vec2 value) {
        if (Event) Event(value);
    }
    // One object / two objects: the callback's parameter types decide; the values convert to them.
    template <class T>
    static void SafeCall(const std::function<void(T)>& Event, std::type_identity_t<T> value) {
        if (Event) Event(std::forward<T>(value));
    }
    template <class T, class U>
    static void SafeCall(const std::function<void(T, U)>& Event, std::type_identity_t<T> a,
                         std::type_identity_t<U> b) {
        if (Event) Event(std::forward<T>(a), std::forward<U>(b));
    }
    // A user-interface event (anything with Invoke(), e.g. a button's click event), given by pointer:
    // a null pointer does nothing.
    template <class E>
    requires requires(E& e) { e.Invoke(); }
    static void SafeCall(E* Event) {
        if (Event) Event->Invoke();
    }
};
