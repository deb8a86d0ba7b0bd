#pragma once
// The SDL window of the desktop program: portrait, 540 x 960 points by default, resizable to any size (the
// screen is the board fitted into it, see Screen), full screen on the desktop's display and back,
// high-DPI aware. The renderer draws into it through the platform-internal accessor in app/SdlWindow.h.
#include <string>

namespace lf::app {

struct WindowConfig {
    std::string Title = "Linefuse";
    int Width = 540;
    int Height = 960;
    bool Fullscreen = false;
};

class Window {
  public:
    // Opens the window (initialises SDL video). On failure IsOpen() is false and Error() says why.
    explicit Window(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool IsOpen() const { return window_ != nullptr; }
    const std::string& Error() const { return error_; }
    int Width() const;  // points
    int Height() const;
    int DrawableWidth() const;  // pixels
    int DrawableHeight() const;
    // Updates Screen from the drawable size (after a resize).
    void SyncScreen() const;
    void SetTitle(const std::string& title);
    // Full screen on the window's display (the desktop's resolution) or back to the window it was.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // The size in points the window has, or had before it went full screen.
    int WindowedWidth() const;
    int WindowedHeight() const;
    // The smallest window the player can make (points).
    static constexpr int MinWidth = 180, MinHeight = 180;

    // The window of the running program, or nullptr.
    static Window* Current();
    void* NativeHandle() const { return window_; }  // SDL_Window*

  private:
    void* window_ = nullptr;
    std::string error_;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // while full screen
};

}  // namespace lf::app
