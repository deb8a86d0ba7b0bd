/*
 * Keeps the list of live cameras, picks the main one and converts between world units, screen
 * pixels (y up) and output pixels (y down). The conversions all start from OutputViewport, whose
 * rectangle has a top-left origin; those that work in screen space flip it back to a bottom-left
 * origin. The world conversions also use PixelsPerUnit, one scale for both axes, and take the
 * camera's position as the viewport centre.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"

namespace lf {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
glm::ivec2 g_override{0, 0};
}  // namespace

Camera::Camera() {
    render::RenderSystem::Ensure();
    Cameras().push_back(this);
}
Camera::~Camera() {
    auto& c = Cameras();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

const std::vector<Camera*>& Camera::AllCameras() {
    return Cameras();
}

// A marked camera returns at once, while the fallback needs the whole list. The strict comparison
// gives equal depths to the camera created first.
Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->IsActiveAndEnabled() || c->IsDestroying()) continue;
        if (c->IsMainCamera) return c;
        if (!best || c->Depth < best->Depth) best = c;
    }
    return best;
}

void Camera::SetOutputSizeOverride(int width, int height) {
    g_override = {std::max(0, width), std::max(0, height)};
}

glm::ivec2 Camera::OutputSize() {
    // Both sides must be positive for the override to count, so 800 by 0 still gives the real
    // screen size.
    if (g_override.x > 0 && g_override.y > 0) return g_override;
    return {std::max(1, Screen::Width()), std::max(1, Screen::Height())};
}

void Camera::OutputViewport(int& x, int& y, int& w, int& h) const {
    glm::ivec2 out = OutputSize();
    float vx = std::clamp(Viewport.X, 0.0f, 1.0f), vy = std::clamp(Viewport.Y, 0.0f, 1.0f);
    // The size is cut to what is left beyond the corner: X = 0.75 with Width = 0.5 gives 0.25.
    float vw = std::clamp(Viewport.Width, 0.0f, 1.0f - vx), vh = std::clamp(Viewport.Height, 0.0f, 1.0f - vy);
    x = static_cast<int>(std::lround(vx * out.x));
    // At least one pixel each way, because other methods divide by w and h.
    w = std::max(1, static_cast<int>(std::lround(vw * out.x)));
    h = std::max(1, static_cast<int>(std::lround(vh * out.y)));
    // Flips to a top-left origin. With an output 1000 high, Y = 0 and Height = 0.25, h is 250 and
    // y is 750.
    y = out.y - static_cast<int>(std::lround(vy * out.y)) - h;
}

float Camera::PixelsPerUnit() const {
    int x, y, w, h;
    OutputViewport(x, y, w, h);
    // Zero, negative and non-finite sizes become a tiny positive one, which keeps the division
    // finite. A size of 5 on 1080 rows gives 108 pixels per unit.
    float size = (std::isfinite(OrthographicSize) && OrthographicSize > 1e-6f) ? OrthographicSize : 1e-6f;
    return static_cast<float>(h) / (2.0f * size);
}

glm::vec2 Camera::ViewSize() const {
    int x, y, w, h;
    OutputViewport(x, y, w, h);
    float ppu = PixelsPerUnit();
    return {static_cast<float>(w) / ppu, static_cast<float>(h) / ppu};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    int x, y, w, h;
    OutputViewport(x, y, w, h);
    glm::ivec2 out = OutputSize();
    glm::vec3 cam = GetTransform().Position();
    float ppu = PixelsPerUnit();
    float left = static_cast<float>(x);
    // Undoes the flip of OutputViewport: y = 750 and h = 250 of 1000 give a bottom of 0.
    float bottom = static_cast<float>(out.y - (y + h));
    return {left + w * 0.5f + (world.x - cam.x) * ppu, bottom + h * 0.5f + (world.y - cam.y) * ppu,
            world.z - cam.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    int x, y, w, h;
    OutputViewport(x, y, w, h);
    glm::ivec2 out = OutputSize();
    glm::vec3 cam = GetTransform().Position();
    float ppu = PixelsPerUnit();
    float left = static_cast<float>(x);
    float bottom = static_cast<float>(out.y - (y + h));
    return {cam.x + (screen.x - left - w * 0.5f) / ppu, cam.y + (screen.y - bottom - h * 0.5f) / ppu,
            cam.z + screen.z};
}

glm::vec2 Camera::ScreenToWorldPoint(const glm::vec2& screen) const {
    glm::vec3 p = ScreenToWorldPoint(glm::vec3(screen, 0));
    return {p.x, p.y};
}

glm::vec2 Camera::ScreenToViewportPoint(const glm::vec2& screen) const {
    int x, y, w, h;
    OutputViewport(x, y, w, h);
    glm::ivec2 out = OutputSize();
    float bottom = static_cast<float>(out.y - (y + h));
    // Points outside the viewport give values below 0 or above 1; nothing is clamped.
    return {(screen.x - x) / w, (screen.y - bottom) / h};
}

glm::vec2 Camera::WorldToOutput(const glm::vec2& world) const {
    glm::vec3 s = WorldToScreenPoint(glm::vec3(world, 0));
    return {s.x, static_cast<float>(OutputSize().y) - s.y};
}

}  // namespace lf
