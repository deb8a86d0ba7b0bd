#pragma once
// The screen: size in pixels and the safe area, in screen space.
//
// Screen space: pixels, origin at the bottom-left corner, x to the right, y up (the same space as input
// positions). In window mode the size follows the window's drawable size (high-DPI pixels); in headless
// runs it is set by the driver (--size WxH, default 640 x 1136).
//
// The board: a program may keep its picture within a range of shapes (SetBoardAspectRange: the
// narrowest and the widest width / height). A window of another shape then holds the largest board of
// the nearest shape in its middle, with bars beside it (a wide window) or above and below it (a tall
// one), and the screen is that board: Width and Height are the board's, and window positions are mapped
// into it (WindowToBoard). Without a range the board is the whole window.
#include <glm/glm.hpp>

namespace lf {

struct ScreenRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

class Screen {
  public:
    static int Width();
    static int Height();
    // The part of the screen not covered by notches or rounded corners (the whole screen on desktop unless
    // set).
    static ScreenRect SafeArea();
    static float Dpi();  // 96 when unknown

    // The board and the window become width x height (no bars).
    static void SetSize(int width, int height);
    // The window's drawable size in pixels: the board is fitted into it (FitBoard).
    static void SetWindowSize(int width, int height);
    // minAspect <= maxAspect, both > 0; anything else (0, 0 by default) lets the board fill the window.
    // Applies from the next SetWindowSize.
    static void SetBoardAspectRange(float minAspect, float maxAspect);
    static int WindowWidth();
    static int WindowHeight();
    // The board within the window, in window pixels (origin bottom-left, y up).
    static ScreenRect Board();
    // The board a window of this size holds under the current range (whole pixels, centred).
    static ScreenRect FitBoard(int windowWidth, int windowHeight);
    // A window position (pixels, origin bottom-left, y up) in screen space; Inside tells whether it lies
    // on the board (a position in the bars is outside it).
    static glm::vec2 WindowToBoard(glm::vec2 windowPixel, bool* Inside = nullptr);
    static void SetSafeArea(const ScreenRect& area);  // cleared by SetSize
    static void SetDpi(float dpi);
};

}  // namespace lf
