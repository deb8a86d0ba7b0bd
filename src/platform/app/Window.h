#pragma once
// The SDL window of the desktop program: portrait, 540 x 960 points by default, resizable, high-DPI aware.
// The renderer draws into it through the platform-internal accessor in app/SdlWindow.h.
#include <string>

namespace lf::app {

struct WindowConfig {
    std::string Title = "Linefuse";
    int Width = 540;
    int Height = 960;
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

    // The window of the running program, or nullptr.
    static Window* Current();
    void* NativeHandle() const { return window_; }  // SDL_Window*

  private:
    void* window_ = nullptr;
    std::string error_;
};

}  // namespace lf::app
