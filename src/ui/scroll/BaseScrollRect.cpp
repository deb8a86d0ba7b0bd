/*
 * Tracks list items through handles and works out their visibility from the index, one common
 * height and the layout's spacing, not from the items' own positions. Dragging, wheel scrolling,
 * adding and the frames after a release all lead to VisibleCheck. OnEndDrag sets _DragEnded, which
 * lets OnFrame watch for the content to come to rest; a new drag movement or OnEndScroll clears
 * it.
 */
#include "ui/scroll/BaseScrollRect.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/LayoutGroup.h"
#include "ui/scroll/BaseScrollRectContent.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQUtil.h"

void BaseScrollRect::OnFirstActivate() {
    ScrollRect::OnFirstActivate();
    if (lf::ui::RectTransform* c = Content())
        if (auto* layout = c->Object().GetComponent<lf::ui::VerticalLayoutGroup>()) {
            // Copied once, so later changes to the layout are not seen; without a vertical layout
            // the three values stay 0.
            _spacing = layout->Spacing;
            _paddingTop = layout->Padding.Top;
            _paddingBottom = layout->Padding.Bottom;
        }
}

void BaseScrollRect::OnBeginDrag(lf::ui::PointerEventData& eventData) {
    ScrollRect::OnBeginDrag(eventData);
    hasBegunDrag_ = true;
}

void BaseScrollRect::OnDrag(lf::ui::PointerEventData& eventData) {
    // The lock stops movement only: the begin and end handlers still run, so HasBegunDrag and
    // _DragEnded change as usual.
    if (isLock_) return;
    ScrollRect::OnDrag(eventData);
    _DragEnded = false;
    VisibleRefresh();
}

void BaseScrollRect::OnScroll(lf::ui::PointerEventData& eventData) {
    ScrollRect::OnScroll(eventData);
    VisibleRefresh();
}

void BaseScrollRect::OnEndDrag(lf::ui::PointerEventData& eventData) {
    ScrollRect::OnEndDrag(eventData);
    hasBegunDrag_ = false;
    _DragEnded = true;
}

void BaseScrollRect::OnFrame() {
    if (!_DragEnded) return;
    VisibleRefresh();
    lf::ui::RectTransform* c = Content();
    if (!c) return;
    glm::vec2 pos = c->AnchoredPosition();
    int axis = ScrollDirection == Direction::Horizontal ? 0 : 1;
    // _PrevScrollPos is not updated during a drag, so the first frame after a release compares
    // with an older position. Content last seen at 0 and released at 300 differs by 300 and goes
    // on; a following frame at 300.005 differs by 0.005 and ends the scroll.
    if (std::fabs(pos[axis] - _PrevScrollPos[axis]) < 0.01f) OnEndScroll();
    _PrevScrollPos = pos;
}

void BaseScrollRect::OnEndScroll() {
    _DragEnded = false;
    TQUtil::SafeCall(EndEvent);
}

void BaseScrollRect::AddChild(lf::SceneObject* Item) {
    if (!Item) return;
    if (!Item->GetComponent<BaseScrollRectContent>())
        TQAdvancedDebugLog::LogError("BaseScrollRect.AddChild: item '" + Item->Name() +
                                     "' has no BaseScrollRectContent");
    ItemObject.push_back(Item->GetHandle());
    if (lf::ui::RectTransform* c = Content()) Item->SetParent(&c->Object(), false);
    // Measured after parenting, because a stretched rectangle takes its size from its parent. The
    // latest item's height replaces the earlier one and is used for the whole list.
    ItemHeight = lf::ui::EnsureRect(*Item)->Size().y;
    VisibleCheck(static_cast<int>(ItemObject.size()) - 1);
}

lf::SceneObject* BaseScrollRect::GetChildLast() {
    if (ItemObject.empty()) return nullptr;
    return ItemObject.back().Get();
}

void BaseScrollRect::RemoveChild(lf::SceneObject* Item) {
    for (auto it = ItemObject.begin(); it != ItemObject.end(); ++it)
        if (it->Get() == Item) {
            ItemObject.erase(it);
            break;
        }
    if (Item) lf::SceneObject::Destroy(Item);
    VisibleRefresh();
}

void BaseScrollRect::RemoveAll() {
    // Runs backwards so that an erased entry does not shift those still to be visited. The bounds
    // test covers an overridden RemoveChild that drops several entries.
    for (int i = static_cast<int>(ItemObject.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(ItemObject.size())) continue;
        lf::SceneObject* o = ItemObject[i].Get();
        if (o)
            RemoveChild(o);
        else
            ItemObject.erase(ItemObject.begin() + i);
    }
    ItemObject.clear();
    VisibleRefresh();
}

void BaseScrollRect::RemoveChildIndex(int ItemIndex) {
    if (ItemIndex < 0 || ItemIndex >= static_cast<int>(ItemObject.size())) return;
    ItemObject.erase(ItemObject.begin() + ItemIndex);
}

void BaseScrollRect::VisibleRefresh() {
    for (int i = 0; i < static_cast<int>(ItemObject.size()); ++i) VisibleCheck(i);
}

void BaseScrollRect::SetAllItemVisible() {
    for (auto& h : ItemObject)
        if (lf::SceneObject* o = h.Get())
            if (auto* c = o->GetComponent<BaseScrollRectContent>()) c->IsVisible = true;
}

void BaseScrollRect::VisibleCheck(int ItemIndex) {
    if (ItemObject.empty() || ItemIndex < 0 || ItemIndex >= static_cast<int>(ItemObject.size())) return;
    lf::SceneObject* item = ItemObject[ItemIndex].Get();
    if (!item) return;
    auto* content = item->GetComponent<BaseScrollRectContent>();
    lf::ui::RectTransform* c = Content();
    auto* self = Object().GetComponent<lf::ui::RectTransform>();
    if (!content || !c || !self) return;
    float y = c->AnchoredPosition().y;
    float h = ItemHeight;
    float o = static_cast<float>(ItemIndex) * (h + _spacing);
    float H = self->Size().y;
    // With height 100, spacing 10, no padding, y = 250 and H = 400, item 1 ends at 210 and is
    // hidden, items 2 to 5 are visible, and item 6 starts at 660, past 650, and is hidden.
    bool visible = (_paddingTop + o + h > y) && (o - _paddingBottom < y + H);
    content->SetVisible(visible);
}
