/*
 * Picks spots for trivial strokes on a live board and turns a spot into touch input. EmptyPlaces
 * walks a world-space grid and tests each point against the interface and the physics shapes, so
 * the board must be built before it runs. Spread works on that list alone and relies on its row
 * order for ties. DotScript goes back from world units to screen pixels.
 */
#include "app/verify/DotPlaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace dots {
namespace {

constexpr int kRays = 16;

// No shape within Clearance: rays from the point in kRays directions (a shape around the point is hit at
// distance 0).
bool IsClear(glm::vec2 p) {
    for (int i = 0; i < kRays; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kRays;
        const glm::vec2 d(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
        if (lf::physics::Physics2D::Raycast(p, d, Clearance)) return false;
    }
    return true;
}

bool UnderInterface(glm::vec2 p, const lf::Camera& camera) {
    // The dot is horizontal and reaches Length / 2 = 0.1 units to either side, so the probes step
    // sideways only, well past both ends.
    for (float dx : {-Clearance, 0.0f, Clearance}) {
        const glm::vec3 screen = camera.WorldToScreenPoint(glm::vec3(p.x + dx, p.y, 0.0f));
        if (lf::ui::EventSystem::IsPointerOverInterface(glm::vec2(screen.x, screen.y))) return true;
    }
    return false;
}

}  // namespace

std::vector<glm::vec2> EmptyPlaces(const lf::Camera& camera, float spacing) {
    std::vector<glm::vec2> out;
    // The negated test also rejects NaN; zero would divide by zero below, and infinity would give
    // 0 * infinity as a coordinate.
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) return out;
    const glm::ivec2 size = lf::Camera::OutputSize();
    // The banner scales with the screen as the interface does (match mode "expand": the smaller factor).
    const float scale = std::min(static_cast<float>(size.x) / 640.0f, static_cast<float>(size.y) / 1136.0f);
    const float banner = FooterBannerPixels * scale;
    glm::vec2 lo = camera.ScreenToWorldPoint(glm::vec2(0.0f, 0.0f)) + glm::vec2(Margin);
    lo.y = std::max(lo.y, camera.ScreenToWorldPoint(glm::vec2(0.0f, banner)).y + Margin);
    const glm::vec2 hi =
        camera.ScreenToWorldPoint(glm::vec2(static_cast<float>(size.x), static_cast<float>(size.y))) -
        glm::vec2(Margin);
    // Rounding inwards keeps the grid inside the bounds: lo.x = -2.9 and hi.x = 2.9 at spacing 0.4
    // give i from -7 to 7, x from -2.8 to 2.8. Crossed bounds leave the loops empty.
    const int i0 = static_cast<int>(std::ceil(lo.x / spacing)), i1 = static_cast<int>(std::floor(hi.x / spacing));
    const int j0 = static_cast<int>(std::ceil(lo.y / spacing)), j1 = static_cast<int>(std::floor(hi.y / spacing));
    for (int j = j1; j >= j0; --j)
        for (int i = i0; i <= i1; ++i) {
            const glm::vec2 p(static_cast<float>(i) * spacing, static_cast<float>(j) * spacing);
            if (!UnderInterface(p, camera) && IsClear(p)) out.push_back(p);
        }
    return out;
}

std::vector<glm::vec2> Spread(const std::vector<glm::vec2>& places, int count) {
    if (count <= 0) return places;
    std::vector<glm::vec2> out;
    if (places.empty()) return out;
    std::size_t first = 0;
    for (std::size_t i = 1; i < places.size(); ++i) {
        const glm::vec2 a = places[i], b = places[first];
        if (a.y > b.y || (a.y == b.y && std::abs(a.x) < std::abs(b.x))) first = i;
    }
    // Squared distance from each place to its closest taken one; only the newest pick can lower
    // it, so one pass per pick is enough. In a row x = -0.8, 0, 0.4, 1.2 the picks are 0, then 1.2
    // (1.44), then -0.8 (0.64 against 0.16).
    std::vector<float> nearest(places.size(), std::numeric_limits<float>::infinity());
    std::vector<bool> taken(places.size(), false);
    std::size_t next = first;
    while (out.size() < static_cast<std::size_t>(count) && out.size() < places.size()) {
        taken[next] = true;
        out.push_back(places[next]);
        // Below any squared distance, so a duplicate of a taken place, at distance 0, can still be
        // picked.
        float best = -1.0f;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (taken[i]) continue;
            const glm::vec2 d = places[i] - places[next];
            nearest[i] = std::min(nearest[i], d.x * d.x + d.y * d.y);
            if (nearest[i] > best) best = nearest[i], first = i;
        }
        next = first;
    }
    return out;
}

lf::ScriptedInput DotScript(glm::vec2 place, const lf::Camera& camera, int frame) {
    auto screen = [&camera](glm::vec2 world) {
        const glm::vec3 s = camera.WorldToScreenPoint(glm::vec3(world, 0.0f));
        return glm::vec2(s.x, s.y);
    };
    const glm::vec2 half(Length * 0.5f, 0.0f);
    lf::ScriptedInput out;
    const auto f = static_cast<std::uint64_t>(frame);
    // For place (1, 2) and frame 20 the touch lands at (0.9, 2), passes (1, 2) on frame 22 and
    // lifts at (1.1, 2) on frame 24.
    out.Add({f, lf::TouchPhase::Began, screen(place - half), 0});
    out.Add({f + 1, lf::TouchPhase::Moved, screen(place - half), 0});
    out.Add({f + 2, lf::TouchPhase::Moved, screen(place), 0});
    out.Add({f + 3, lf::TouchPhase::Moved, screen(place + half), 0});
    out.Add({f + 4, lf::TouchPhase::Ended, screen(place + half), 0});
    return out;
}

}  // namespace dots
