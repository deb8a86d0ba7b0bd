#pragma once
// Platform-internal: the SDL window of the running program, for the renderer. Only src/platform includes
// this header.
#include <SDL.h>

#include "platform/app/Window.h"

namespace lf::app {

// The current window's SDL_Window*, or nullptr when no window is open (headless runs).
inline SDL_Window* CurrentSdlWindow() {
    Window* w = Window::Current();
    return w ? static_cast<SDL_Window*>(w->NativeHandle()) : nullptr;
}

}  // namespace lf::app
