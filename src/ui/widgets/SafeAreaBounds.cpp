/*
 * Keeps a rectangle's anchors inside the usable part of the screen. On creation the optional
 * environment insets are applied to the screen first, then the safe area is read back, turned into
 * screen fractions and used as clamping limits.
 */
#include "ui/widgets/SafeAreaBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/app/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "util/TQAdvancedDebugLog.h"

bool SafeAreaBounds::ApplyInsets(const std::string& insets) {
    std::stringstream in(insets);
    float v[4];
    char sep = 0;
    for (int i = 0; i < 4; ++i) {
        if (!(in >> v[i]) || !std::isfinite(v[i]) || v[i] < 0) return false;
        if (i < 3 && (!(in >> sep) || sep != ',')) return false;
    }
    in >> std::ws;
    // Blanks after the fourth number are skipped; other trailing text is refused.
    if (!in.eof()) return false;
    float w = static_cast<float>(lf::Screen::Width()), h = static_cast<float>(lf::Screen::Height());
    float left = v[0], top = v[1], right = v[2], bottom = v[3];
    if (left + right >= w || top + bottom >= h) return false;
    // The rectangle's origin is at the bottom, so the bottom inset becomes Y. On a 1000x2000
    // screen "0,88,0,68" gives X 0, Y 68, width 1000, height 1844.
    lf::Screen::SetSafeArea(lf::ScreenRect{left, bottom, w - left - right, h - top - bottom});
    return true;
}

bool SafeAreaBounds::ApplyInsetsSetting() {
    const char* env = std::getenv("LINEFUSE_SAFE_AREA_INSETS");
    if (!env || !*env) return false;
    if (ApplyInsets(env)) return true;
    TQAdvancedDebugLog::LogWarning(
        std::string("LINEFUSE_SAFE_AREA_INSETS: expected left,top,right,bottom, got '") + env + "'");
    return false;
}

void SafeAreaBounds::OnCreate() {
    ApplyInsetsSetting();
    auto* target = lf::ui::EnsureRect(Object());
    float w = static_cast<float>(lf::Screen::Width()), h = static_cast<float>(lf::Screen::Height());
    if (!(w > 0) || !(h > 0)) return;
    lf::ScreenRect safe = lf::Screen::SafeArea();
    // With Y unchanged, only the top edge moves: in that example the limits become 68/2000 = 0.034
    // and 1962/2000 = 0.981.
    safe.Height += NOTCH_EXTRA;
    float left = safe.X / w, right = (safe.X + safe.Width) / w;
    float bottom = safe.Y / h, top = (safe.Y + safe.Height) / h;
    auto fit = [&](glm::vec2 a) {
        // std::clamp requires a lower limit no greater than the upper one, which std::max
        // guarantees.
        return glm::vec2(std::clamp(a.x, left, std::max(left, right)),
                         std::clamp(a.y, bottom, std::max(bottom, top)));
    };
    target->SetAnchors(fit(target->AnchorMin()), fit(target->AnchorMax()));
}
