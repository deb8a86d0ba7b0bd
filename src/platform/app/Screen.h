#pragma once
// The screen: size in pixels and the safe area, in screen space.
//
// Screen space: pixels, origin at the bottom-left corner, x to the right, y up (the same space as input
// positions). In window mode the size follows the window's drawable size (high-DPI pixels); in headless
// runs it is set by the driver (--size WxH, default 640 x 1136).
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

    static void SetSize(int width, int height);
    static void SetSafeArea(const ScreenRect& area);  // cleared by SetSize
    static void SetDpi(float dpi);
};

}  // namespace lf
