/*
 * Places canvases in the world, orders them for drawing and hit-testing, and resolves what objects
 * inherit from their ancestors: group alpha, interaction and mask clipping. A static registry of
 * created canvases feeds RootsTopDown. UpdateRoot positions and scales a root from the output
 * size, its scaler and, in camera mode, its camera; the point conversions use the same UsesCamera
 * test and so agree with that placement.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"

namespace lf::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

// The registry holds raw pointers, so a canvas must leave it before its memory goes. After
// OnDestroy this second removal finds nothing and changes nothing.
Canvas::~Canvas() {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Canvas::OnCreate() {
    Registry().push_back(this);
    EnsureRect(Object());
    UiSystem::Ensure();
}

void Canvas::OnDestroy() {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::SetWorldCamera(Camera* camera) {
    camera_ = Handle<Camera>(camera);
    hasCamera_ = camera != nullptr;
}

Camera* Canvas::WorldCamera() const {
    return hasCamera_ ? camera_.Get() : nullptr;
}

// A camera-mode canvas whose camera is null or being destroyed is treated as an overlay in
// placement, conversion and sorting alike.
bool Canvas::UsesCamera() const {
    if (Mode != RenderMode::ScreenSpaceCamera) return false;
    Camera* c = WorldCamera();
    return c && !c->IsDestroying();
}

bool Canvas::IsRootCanvas() const {
    for (SceneObject* p = Object().Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    // The walk goes on to the top, so the outermost canvas wins over nearer ones.
    for (SceneObject* p = Object().Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::ScaleFactor() const {
    glm::ivec2 out = Camera::OutputSize();
    // Only a scaler on this very object counts; a nested canvas without its own gets 1.
    if (auto* s = Object().GetComponent<CanvasScaler>()) return s->ScaleFactorFor(glm::vec2(out));
    return 1.0f;
}

glm::vec2 Canvas::CanvasSize() const {
    glm::ivec2 out = Camera::OutputSize();
    float f = ScaleFactor();
    // An output of 1280 × 2272 at factor 2 is a canvas of 640 × 1136 units.
    return glm::vec2(out) / f;
}

int Canvas::SortingGroupValue() const {
    // Above the world (group 0) whatever the (possibly negative) order.
    return (1 << 20) + SortingOrder;
}

glm::vec3 Canvas::ScreenToWorld(glm::vec2 screen) const {
    if (UsesCamera()) {
        glm::vec2 w = WorldCamera()->ScreenToWorldPoint(screen);
        return {w.x, w.y, GetTransform().Position().z};
    }
    // An overlay's world units are output pixels, as UpdateRoot places it, so the point passes
    // through unchanged.
    return {screen.x, screen.y, GetTransform().Position().z};
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    if (UsesCamera()) {
        glm::vec3 s = WorldCamera()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

void Canvas::UpdateRoot() {
    if (!IsRootCanvas()) return;
    float f = ScaleFactor();
    // Written as a negated comparison so that NaN is caught along with zero and negative factors.
    if (!(f > 0) || !std::isfinite(f)) f = 1;
    Transform& t = GetTransform();
    if (UsesCamera()) {
        Camera* cam = WorldCamera();
        float ppu = cam->PixelsPerUnit();
        if (!(ppu > 0) || !std::isfinite(ppu)) ppu = 1;
        glm::vec3 cp = cam->GetTransform().Position();
        // Such a camera takes its depth from the canvas: order 3 gives depth 4, which RootsTopDown
        // then sorts by.
        if (cam->DrawsOnlyTargeted) cam->Depth = 1.0f + static_cast<float>(SortingOrder);
        t.SetPosition(glm::vec3(cp.x, cp.y, cp.z + PlaneDistance));
        // f turns canvas units into pixels and 1 / ppu turns pixels into world units: factor 2 at
        // 100 pixels per unit gives 0.02.
        float s = f / ppu;
        t.SetLocalScale(glm::vec3(s, s, 1));
    } else {
        glm::ivec2 out = Camera::OutputSize();
        // The origin sits at the middle of the output: (640, 1136) for 1280 × 2272.
        t.SetPosition(glm::vec3(out.x * 0.5f, out.y * 0.5f, 0));
        t.SetLocalScale(glm::vec3(f, f, 1));
    }
    t.SetLocalRotation(glm::quat(1, 0, 0, 0));
}

std::vector<Canvas*> Canvas::RootsTopDown() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry())
        if (c->IsRootCanvas() && c->IsActiveAndEnabled() && !c->IsDestroying() && !c->Object().IsDestroying())
            roots.push_back(c);
    // Drawing order: camera roots by (camera depth, sorting order), then overlays by sorting order; ties
    // by creation. Hit-testing walks it backwards.
    auto key = [](Canvas* c) {
        bool cam = c->UsesCamera();
        // Overlays get a fixed depth of 0, so only their order counts among themselves. A camera
        // root at depth 5 gives (0, 5, order) and still sorts below an overlay's (1, 0, order).
        return std::make_tuple(cam ? 0 : 1, cam ? c->WorldCamera()->Depth : 0.0f, c->SortingOrder);
    };
    std::stable_sort(roots.begin(), roots.end(), [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
    // The reversal also turns ties round: of two equal canvases the newer comes first here,
    // matching its being drawn on top.
    std::reverse(roots.begin(), roots.end());
    return roots;
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screen) const {
    if (UiScaleMode == ScaleMode::ConstantPixelSize) return ConstantScaleFactor > 0 ? ConstantScaleFactor : 1;
    if (!(ReferenceResolution.x > 0) || !(ReferenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0))
        return 1;
    // For a 960 × 1136 screen and a 640 × 1136 reference, sx is 1.5 and sy is 1. Expand takes 1,
    // so the whole reference fits; Shrink takes 1.5, so it fills the screen and overhangs in
    // height.
    float sx = screen.x / ReferenceResolution.x, sy = screen.y / ReferenceResolution.y;
    switch (MatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: {
            float m = std::clamp(Match, 0.0f, 1.0f);
            // Blended as logarithms so that opposite ratios cancel: sx 2 and sy 0.5 at m 0.5 give
            // 1, where a plain average would give 1.25.
            return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
        }
    }
    return 1;
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents
            // still applies its own alpha before the walk stops.
            a *= std::clamp(g->Alpha, 0.0f, 1.0f);
            if (g->IgnoreParentGroups) return a;
        }
    return a;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over entirely, so its IgnoreParentGroups does not stop
            // the walk either.
            if (!g->IsEnabled()) continue;
            // Tested before IgnoreParentGroups: a group that is off blocks its content even when
            // it ignores its parents, while one that is on shields it from groups further up.
            if (!g->Interactable) return false;
            if (g->IgnoreParentGroups) return true;
        }
    return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            if (!g->BlocksRaycasts) return false;
            if (g->IgnoreParentGroups) return true;
        }
    return true;
}

// The object's own canvas counts as well; null means that the object is under no canvas.
Canvas* Canvas::RootFor(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

namespace {

// Gives the upright box around the four projected corners, so a rotated rectangle yields a box
// larger than itself.
bool ScreenRectOf(const RectTransform& rt, const Canvas& canvas, Rect& out) {
    glm::vec3 corners[4];
    rt.GetWorldCorners(corners);
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto& c : corners) {
        glm::vec2 s = canvas.WorldToScreen(c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    // Negated so that NaN bounds are refused too.
    if (!(hi.x >= lo.x) || !(hi.y >= lo.y)) return false;
    out = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}
}  // namespace

bool RectMask::ScreenClip(const SceneObject& object, Rect& screenRect) {
    Canvas* root = Canvas::RootFor(object);
    if (!root) return false;
    bool any = false;
    Rect acc;
    // The object's own mask is included, and all masks are projected through the outermost canvas
    // so that their rectangles share one screen space.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        auto* m = o->GetComponent<RectMask>();
        auto* rt = o->GetComponent<RectTransform>();
        if (!m || !m->IsEnabled() || !rt) continue;
        Rect r;
        if (!ScreenRectOf(*rt, *root, r)) continue;
        if (!any) {
            acc = r;
            any = true;
        } else {
            float x0 = std::max(acc.X, r.X), y0 = std::max(acc.Y, r.Y);
            float x1 = std::min(acc.XMax(), r.XMax()), y1 = std::min(acc.YMax(), r.YMax());
            // Masks that do not meet give an empty size, not a negative one: spans 0 to 10 and 20
            // to 30 give x0 20, x1 10 and width 0.
            acc = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
    }
    // False means no clipping, with screenRect left untouched; an object clipped away entirely
    // returns true with an empty rectangle.
    if (any) screenRect = acc;
    return any;
}

bool RectMask::PassesMasks(const SceneObject& object, glm::vec2 screen) {
    Rect r;
    // Without an effective mask every point passes.
    if (!ScreenClip(object, r)) return true;
    return r.Contains(screen);
}

}  // namespace lf::ui
