#pragma once
// Platform-internal: SDL mouse and touch events into Input's pointer events.
//
// Mouse positions (window points, y down) become screen pixels (y up) using the window's pixel scale;
// finger positions (normalised 0..1, y down) are scaled by the screen size. SDL finger ids become small
// finger numbers (the lowest free one at each touch). Mouse events SDL synthesises from touches
// (which == SDL_TOUCH_MOUSEID) are dropped. Only the left mouse button drives the pointer; the right and
// middle buttons are kept as mouse buttons 1 and 2. Key presses and releases of the kept keys (Key) feed
// the key state, the left and right Ctrl, Shift and Alt keys each as one modifier held while either side
// is down; Backspace, Return, Escape and F12 presses (auto-repeat included) are also editing keys.
#include <SDL.h>

namespace lf::detail {

// Returns true when the event was an input event (used or deliberately dropped).
bool TranslateSdlInputEvent(const SDL_Event& event);
// Forgets the finger-number assignments and the modifier sides held (engine reset).
void ResetSdlFingers();

}  // namespace lf::detail
