/*
 * Holds one process-wide screen record that the setters overwrite and the getters read, without
 * locking. While no safe area is set, it is computed from the current size.
 */
#include "platform/app/Screen.h"

#include <optional>

namespace lf {
namespace {
struct ScreenState {
    int Width = 640;
    int Height = 1136;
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
    // Cleared even when the size is unchanged, so a caller setting both must set the safe area
    // last.
    S().Safe.reset();
}

void Screen::SetSafeArea(const ScreenRect& area) {
    S().Safe = area;
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0.0f) S().Dpi = dpi;
}

}  // namespace lf
