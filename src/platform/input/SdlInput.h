#pragma once
// Platform-internal: SDL mouse and touch events into Input's pointer events.
//
// Mouse positions (window points, y down) become screen pixels (y up) using the window's pixel scale;
// finger positions (normalised 0..1, y down) are scaled by the screen size. SDL finger ids become small
// finger numbers (the lowest free one at each touch). Mouse events SDL synthesises from touches
// (which == SDL_TOUCH_MOUSEID) are dropped. Only the left mouse button drives the pointer.
#include <SDL.h>

namespace lf::detail {

// Returns true when the event was an input event (used or deliberately dropped).
bool TranslateSdlInputEvent(const SDL_Event& event);
// Forgets the finger-number assignments (engine reset).
void ResetSdlFingers();

}  // namespace lf::detail
