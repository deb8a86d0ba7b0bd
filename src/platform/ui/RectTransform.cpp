/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a transform
 * position. Rectangles are not stored: GetRect climbs through the parents, up to a root canvas if
 * there is one, each time it is called. Setters change the fields and then call Apply, which
 * writes the position into the transform and, where needed, into those of the descendants.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace lf::ui {

RectTransform* EnsureRect(SceneObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return r;
    return object.AddComponent<RectTransform>();
}

// The size delta and anchored position stay as they are, so moving an anchor can move or resize
// the rectangle.
void RectTransform::SetAnchorMin(glm::vec2 v) {
    anchorMin_ = v;
    Apply(true);
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    anchorMax_ = v;
    Apply(true);
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Apply(true);
}
void RectTransform::SetPivot(glm::vec2 v) {
    pivot_ = v;
    Apply(true);
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    anchoredPosition_ = v;
    // Moving leaves this rectangle's size and pivot alone, so the children's local positions still
    // hold and need no update.
    Apply(false);
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    sizeDelta_ = v;
    Apply(true);
}
void RectTransform::StretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    Apply(true);
}

RectTransform* RectTransform::ParentRectTransform() const {
    SceneObject* p = Object().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    if (auto* p = ParentRectTransform()) return p->GetRect();
    // Without a parent rectangle the anchors add nothing and the size is the size delta alone.
    return Rect{};
}

Rect RectTransform::GetRect() const {
    if (auto* c = Object().GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        glm::vec2 s = c->CanvasSize();
        return Rect{-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    Rect pr = ParentRect();
    // The anchors' span takes a share of the parent and the delta is added: parent width 400,
    // anchors 0 to 1 and delta -20 give 380. The origin is the pivot, so at pivot 0.5 X is -190.
    glm::vec2 size = (anchorMax_ - anchorMin_) * glm::vec2(pr.Width, pr.Height) + sizeDelta_;
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect pr = ParentRect();
    float parent = axis == 0 ? pr.Width : pr.Height;
    // The inverse of GetRect's sum for one axis, where 0 is width and 1 is height.
    sizeDelta_[axis] = size - (anchorMax_[axis] - anchorMin_[axis]) * parent;
    Apply(true);
}

void RectTransform::SetSize(glm::vec2 size) {
    Rect pr = ParentRect();
    sizeDelta_ = size - (anchorMax_ - anchorMin_) * glm::vec2(pr.Width, pr.Height);
    Apply(true);
}

namespace {
glm::vec2 AnchorPoint(const Rect& pr, glm::vec2 amin, glm::vec2 amax, glm::vec2 pivot) {
    // With the anchors apart, the pivot picks the point between them: 0 to 1 at pivot 0.5 gives
    // 0.5, the middle of the parent.
    glm::vec2 a = amin + (amax - amin) * pivot;
    return {pr.X + a.x * pr.Width, pr.Y + a.y * pr.Height};
}
}  // namespace

glm::vec3 RectTransform::LocalPosition() const {
    glm::vec2 p = AnchorPoint(ParentRect(), anchorMin_, anchorMax_, pivot_) + anchoredPosition_;
    return {p.x, p.y, GetTransform().LocalPosition().z};
}

void RectTransform::SetLocalPosition(const glm::vec3& p) {
    // Solves for the anchored position, so a later Apply arrives at the same place instead of
    // undoing the move.
    anchoredPosition_ = glm::vec2(p) - AnchorPoint(ParentRect(), anchorMin_, anchorMax_, pivot_);
    GetTransform().SetLocalPosition(glm::vec3(glm::vec2(p), p.z));
}

void RectTransform::Apply(bool children) {
    // A root canvas is not placed from its anchors, but its children are still updated below.
    if (auto* c = Object().GetComponent<Canvas>(); !(c && c->IsRootCanvas())) {
        glm::vec3 target = LocalPosition();
        const glm::vec3& cur = GetTransform().LocalPosition();
        if (cur.x != target.x || cur.y != target.y) GetTransform().SetLocalPosition(target);
    }
    if (!children) return;
    for (SceneObject* child : Object().Children())
        if (auto* r = child->GetComponent<RectTransform>()) r->Apply(true);
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    Rect r = GetRect();
    const Transform& t = GetTransform();
    // Order is bottom left, top left, top right, bottom right in local space.
    out[0] = t.TransformPoint({r.X, r.Y, 0});
    out[1] = t.TransformPoint({r.X, r.YMax(), 0});
    out[2] = t.TransformPoint({r.XMax(), r.YMax(), 0});
    out[3] = t.TransformPoint({r.XMax(), r.Y, 0});
}

bool RectTransform::WorldToLocal(glm::vec3 world, glm::vec2& local) const {
    glm::mat4 m = GetTransform().WorldMatrix();
    // Solve the 2D part (x/y plane) of the world matrix.
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    float det = a * d - b * c;
    // A rectangle scaled to nothing has no inverse. The negated test also rejects NaN.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return false;
    float x = world.x - m[3][0], y = world.y - m[3][1];
    // With scale 2 and translation 10, world x 30 gives local x 10. The result may be used only
    // when the function returns true.
    local = {(d * x - b * y) / det, (-c * x + a * y) / det};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

}  // namespace lf::ui
