/*
 * Keeps the process's screen geometry in one static record that the methods read and write without
 * a lock. A window resize enters through SetWindowSize, which has FitBoard compute the largest
 * rectangle within the aspect range, makes that rectangle's size the screen size and remembers
 * where it sits. WindowToBoard then subtracts that position from window pixels. The aspect range
 * is read only while fitting, so a new range changes nothing until the next fit.
 */
#include "platform/app/Screen.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lf {
namespace {
struct ScreenState {
    int Width = 640;
    int Height = 1136;
    int WindowWidth = 640;
    int WindowHeight = 1136;
    ScreenRect Board{0, 0, 640, 1136};
    float MinAspect = 0, MaxAspect = 0;
    // Empty until an area is set; SafeArea then answers with the whole current screen.
    std::optional<ScreenRect> Safe;
    float Dpi = 96.0f;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::Width() {
    return S().Width;
}
int Screen::Height() {
    return S().Height;
}

ScreenRect Screen::SafeArea() {
    if (S().Safe) return *S().Safe;
    return ScreenRect{0, 0, static_cast<float>(S().Width), static_cast<float>(S().Height)};
}

float Screen::Dpi() {
    return S().Dpi;
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    S().Width = width;
    S().Height = height;
    S().WindowWidth = width;
    S().WindowHeight = height;
    S().Board = ScreenRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    S().Safe.reset();
}

void Screen::SetWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const ScreenRect board = FitBoard(width, height);
    SetSize(static_cast<int>(board.Width), static_cast<int>(board.Height));
    // SetSize has just reset the window and board to the bare board size at offset 0, so the real
    // window size and the offset board must be written after it.
    S().WindowWidth = width;
    S().WindowHeight = height;
    S().Board = board;
}

void Screen::SetBoardAspectRange(float minAspect, float maxAspect) {
    const bool valid = std::isfinite(minAspect) && std::isfinite(maxAspect) && minAspect > 0 &&
                       minAspect <= maxAspect;
    S().MinAspect = valid ? minAspect : 0;
    S().MaxAspect = valid ? maxAspect : 0;
}

int Screen::WindowWidth() {
    return S().WindowWidth;
}
int Screen::WindowHeight() {
    return S().WindowHeight;
}
ScreenRect Screen::Board() {
    return S().Board;
}

// With a range of 0.5 to 0.75, a 1000 x 1000 window (aspect 1) gives a board 750 wide at X 125,
// and a 400 x 1000 window (0.4) gives one 800 high at Y 100.
ScreenRect Screen::FitBoard(int windowWidth, int windowHeight) {
    const float w = static_cast<float>(std::max(1, windowWidth)), h = static_cast<float>(std::max(1, windowHeight));
    float bw = w, bh = h;
    // An invalid range is stored as two zeros, so this one test also keeps the division by
    // MinAspect away from zero.
    if (S().MaxAspect > 0) {
        const float aspect = w / h;
        if (aspect > S().MaxAspect)
            bw = std::max(1.0f, std::round(h * S().MaxAspect));  // wide: bars beside
        else if (aspect < S().MinAspect)
            bh = std::max(1.0f, std::round(w / S().MinAspect));  // tall: bars above and below
    }
    // Centred on whole pixels (an odd remainder leaves the extra pixel on the right or at the top).
    return ScreenRect{std::floor((w - bw) * 0.5f), std::floor((h - bh) * 0.5f), bw, bh};
}

glm::vec2 Screen::WindowToBoard(glm::vec2 windowPixel, bool* Inside) {
    const ScreenRect& b = S().Board;
    const glm::vec2 p{windowPixel.x - b.X, windowPixel.y - b.Y};
    if (Inside) *Inside = p.x >= 0 && p.y >= 0 && p.x <= b.Width && p.y <= b.Height;
    return p;
}

void Screen::SetSafeArea(const ScreenRect& area) {
    S().Safe = area;
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0.0f) S().Dpi = dpi;
}

}  // namespace lf
