/*
 * Measures and places the children of layout groups, and fits rectangles to their content.
 * PreferredSizeOf and LayoutGroup::PreferredSize call each other, so nested groups are measured
 * from the inside out. ArrangeLayout then walks a cursor along the main axis and writes anchors,
 * size and position to each child.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace lf::ui {

namespace {
// Measuring and arranging both use this list, so they agree on which children count.
std::vector<RectTransform*> LayoutChildren(SceneObject& o) {
    std::vector<RectTransform*> out;
    for (SceneObject* c : o.Children()) {
        if (!c->ActiveSelf() || c->IsDestroying()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->IsEnabled() && le->IgnoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Horizontal fraction (0 left, 0.5 centre, 1 right) and vertical fraction (0 top .. 1 bottom).
glm::vec2 AlignFractions(ChildAlign a) {
    // Relies on the enum's row by row order: MiddleRight is 5, giving 5 % 3 = 2, so 1 across, and
    // 5 / 3 = 1, so 0.5 down.
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}
}  // namespace

glm::vec2 PreferredSizeOf(SceneObject& object) {
    auto* rt = object.GetComponent<RectTransform>();
    glm::vec2 size = rt ? rt->Size() : glm::vec2(0);
    if (auto* g = object.GetComponent<LayoutGroup>(); g && g->IsEnabled())
        size = g->PreferredSize();
    else if (auto* l = object.GetComponent<Label>(); l && l->IsEnabled()) {
        // Only the height comes from the text, measured at the rectangle's present width.
        size.y = l->PreferredHeightFor(size.x);
    }
    if (auto* le = object.GetComponent<LayoutElement>(); le && le->IsEnabled()) {
        // Applied last and per axis, so an element may override just one. Zero counts as a real
        // size; only negative values mean none.
        if (le->PreferredWidth >= 0) size.x = le->PreferredWidth;
        if (le->PreferredHeight >= 0) size.y = le->PreferredHeight;
    }
    return size;
}

void LayoutGroup::OnCreate() {
    EnsureRect(Object());
    UiSystem::Ensure();
}

glm::vec2 LayoutGroup::PreferredSize() const {
    auto children = LayoutChildren(Object());
    float main = 0, cross = 0;
    for (RectTransform* rt : children) {
        glm::vec2 s =
            (vertical_ ? ChildControlHeight : ChildControlWidth) ? PreferredSizeOf(rt->Object()) : rt->Size();
        main += vertical_ ? s.y : s.x;
        cross = std::max(cross, vertical_ ? s.x : s.y);
    }
    // Gaps lie between children only: heights 40 and 60 with spacing 10 and padding 5 above and
    // below need 120. The test also keeps the unsigned subtraction from wrapping when there are no
    // children.
    if (children.size() > 1) main += Spacing * static_cast<float>(children.size() - 1);
    if (vertical_) return {Padding.Left + Padding.Right + cross, Padding.Top + Padding.Bottom + main};
    return {Padding.Left + Padding.Right + main, Padding.Top + Padding.Bottom + cross};
}

void LayoutGroup::ArrangeLayout() {
    auto* self = Object().GetComponent<RectTransform>();
    if (!self) return;
    Rect r = self->GetRect();
    float innerW = std::max(0.0f, r.Width - Padding.Left - Padding.Right);
    float innerH = std::max(0.0f, r.Height - Padding.Top - Padding.Bottom);
    auto children = LayoutChildren(Object());
    std::vector<glm::vec2> sizes;
    for (RectTransform* rt : children) {
        glm::vec2 s = rt->Size();
        glm::vec2 pref = PreferredSizeOf(rt->Object());
        // Expansion applies on the cross axis alone; along the run a controlled child gets its
        // preferred size.
        if (ChildControlWidth) s.x = vertical_ && ChildForceExpandWidth ? innerW : pref.x;
        if (ChildControlHeight) s.y = !vertical_ && ChildForceExpandHeight ? innerH : pref.y;
        sizes.push_back(s);
    }
    glm::vec2 want = PreferredSize();
    glm::vec2 align = AlignFractions(ChildAlignment);
    // Clamped at zero, so a run that is too long starts at the padding and overflows at the far
    // end. With 300 available, 120 wanted and centre alignment the cursor starts at 90.
    float slack = vertical_ ? std::max(0.0f, r.Height - want.y) : std::max(0.0f, r.Width - want.x);
    float cursor = (vertical_ ? align.y : align.x) * slack;
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* rt = children[i];
        glm::vec2 s = sizes[i];
        glm::vec2 piv = rt->Pivot();
        float left, top;  // offsets of the child's top-left corner from the inner top-left
        if (vertical_) {
            top = cursor;
            left = align.x * (innerW - s.x);
            cursor += s.y + Spacing;
        } else {
            left = cursor;
            top = align.y * (innerH - s.y);
            cursor += s.x + Spacing;
        }
        // Measured from the parent's top-left corner to the child's pivot, with y pointing up,
        // hence the minus signs. Padding 10, left 0, width 100 and pivot 0.5 give x = 60.
        glm::vec2 pos(Padding.Left + left + piv.x * s.x, -(Padding.Top + top) - (1 - piv.y) * s.y);
        // Both anchors on one point make the size delta equal the size, which the next step relies
        // on. Each setter runs only on a change, because it updates transforms, for anchors and
        // size the whole subtree's.
        if (rt->AnchorMin() != glm::vec2(0, 1) || rt->AnchorMax() != glm::vec2(0, 1))
            rt->SetAnchors({0, 1}, {0, 1});
        if (rt->SizeDelta() != s) rt->SetSizeDelta(s);
        if (rt->AnchoredPosition() != pos) rt->SetAnchoredPosition(pos);
    }
}

void ContentSizeFitter::ArrangeLayout() {
    auto* rt = Object().GetComponent<RectTransform>();
    if (!rt) return;
    if (HorizontalFit == FitMode::Unconstrained && VerticalFit == FitMode::Unconstrained) return;
    glm::vec2 pref = PreferredSizeOf(Object());
    glm::vec2 size = rt->Size();
    if (HorizontalFit == FitMode::PreferredSize) size.x = pref.x;
    if (VerticalFit == FitMode::PreferredSize) size.y = pref.y;
    // SetSize allows for the anchors, so the fit also holds on stretched rectangles.
    if (size != rt->Size()) rt->SetSize(size);
}

}  // namespace lf::ui
