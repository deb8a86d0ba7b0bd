/*
 * Owns an SDL window and carries its size and DPI into Screen. The constructor starts the video
 * subsystem, opens the window, registers it as the current one and only then applies full screen
 * and syncs. A failure on the way leaves window_ null, which the methods that use the window check
 * before calling SDL. SyncScreen is the one path from here to Screen, so a resize that
 * SetFullscreen did not cause needs its own call to it.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include "platform/app/Screen.h"

namespace lf::app {
namespace {
Window* current = nullptr;
}

Window::Window(const WindowConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start SDL video: ") + SDL_GetError();
        return;
    }
    SDL_Window* w =
        SDL_CreateWindow(config.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.Width,
                         config.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!w) {
        error_ = std::string("cannot open the window: ") + SDL_GetError();
        // SDL counts subsystem starts, so this balances the one above; the destructor skips its
        // own quit when window_ is null.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    window_ = w;
    current = this;
    SDL_SetWindowMinimumSize(w, MinWidth, MinHeight);
    if (config.Fullscreen) SetFullscreen(true);
    SyncScreen();
}

Window::~Window() {
    // A window opened later may have taken over the pointer, and destroying this one must not
    // clear that.
    if (current == this) current = nullptr;
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

int Window::Width() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window_), &w, &h);
    // Without a pixel size the size in points stands in, which amounts to a scale of 1.
    if (w <= 0) w = Width();
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window_), &w, &h);
    if (h <= 0) h = Height();
    return h;
}

void Window::SyncScreen() const {
    if (!window_) return;
    Screen::SetWindowSize(DrawableWidth(), DrawableHeight());
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_)), &ddpi, nullptr,
                          nullptr) == 0 &&
        ddpi > 0)
        Screen::SetDpi(ddpi);
}

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

void Window::SetFullscreen(bool on) {
    if (!window_ || on == IsFullscreen()) return;
    auto* w = static_cast<SDL_Window*>(window_);
    if (on) {
        // Read before the switch, because afterwards Width and Height report the full-screen size.
        windowedWidth_ = Width();
        windowedHeight_ = Height();
    }
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SDL_Log("window: cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
        // The window kept its old mode, so Screen is still right and needs no sync.
        return;
    }
    SyncScreen();
}

bool Window::IsFullscreen() const {
    return window_ && (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

int Window::WindowedWidth() const {
    return IsFullscreen() && windowedWidth_ > 0 ? windowedWidth_ : Width();
}

int Window::WindowedHeight() const {
    return IsFullscreen() && windowedHeight_ > 0 ? windowedHeight_ : Height();
}

Window* Window::Current() {
    return current;
}

}  // namespace lf::app
