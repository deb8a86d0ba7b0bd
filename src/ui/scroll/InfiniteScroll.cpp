/*
 * Lays out the item copies in Init and afterwards only moves them between the two ends of
 * itemList. The list is kept in position order: currentItemNo is the number of its front item, and
 * diffPreFramePosition equals minus that number times the step. OnFrame compares the content
 * position with this mark and shifts the list until they agree. Init must have run first, since it
 * sets the count, attaches the content to the scroll view and sets initialized_.
 */
#include "ui/scroll/InfiniteScroll.h"

#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/ScrollRect.h"
#include "ui/scroll/IInfiniteScrollSetup.h"
#include "util/TQAdvancedDebugLog.h"

void InfiniteScroll::OnCreate() {
    lf::ui::EnsureRect(Object());
}

lf::ui::RectTransform* InfiniteScroll::Rect() {
    if (!rect_.Get()) rect_ = lf::Handle<lf::ui::RectTransform>(lf::ui::EnsureRect(Object()));
    return rect_.Get();
}

float InfiniteScroll::itemScale() {
    // -1 means not measured yet. It is also returned while there is no prototype, which makes
    // OnFrame do nothing; once measured, a resized prototype has no effect.
    if (_itemScale == -1.0f)
        if (lf::ui::RectTransform* p = itemPrototype.Get())
            _itemScale = direction == Direction::Vertical ? p->Size().y : p->Size().x;
    return _itemScale;
}

float InfiniteScroll::anchoredPosition() {
    lf::ui::RectTransform* r = Rect();
    if (!r) return 0;
    return direction == Direction::Horizontal ? r->AnchoredPosition().x : -r->AnchoredPosition().y;
}

void InfiniteScroll::Place(lf::ui::RectTransform* item, int number) {
    float s = itemScale() * static_cast<float>(number);
    item->SetAnchoredPosition(direction == Direction::Horizontal ? glm::vec2(s, 0) : glm::vec2(0, -s));
}

void InfiniteScroll::Init(int instantateItemCount) {
    InstantateItemCount = instantateItemCount;
    std::vector<IInfiniteScrollSetup*> setups;
    for (auto& c : Object().Components())
        if (auto* s = dynamic_cast<IInfiniteScrollSetup*>(c.get())) setups.push_back(s);

    // The search starts at the parent, so a ScrollRect on this same object is not taken.
    if (auto* view =
            Object().Parent() ? Object().Parent()->GetComponentInParent<lf::ui::ScrollRect>() : nullptr) {
        view->Horizontal = direction == Direction::Horizontal;
        view->Vertical = direction == Direction::Vertical;
        view->SetContent(Rect());
    }
    lf::ui::RectTransform* proto = itemPrototype.Get();
    if (proto) proto->Object().SetActive(false);
    if (!itemTemplate)
        TQAdvancedDebugLog::LogError("InfiniteScroll.Init: no item template on '" + Object().Name() +
                                     "'; the copies are empty");

    for (int i = 0; i < instantateItemCount; ++i) {
        lf::SceneObject* copy = itemTemplate ? itemTemplate->Instantiate() : lf::SceneObject::Create("Item");
        if (!copy) continue;
        copy->SetParent(&Object(), false);
        copy->SetName(std::to_string(i));
        auto* rt = lf::ui::EnsureRect(*copy);
        if (proto) {
            rt->SetAnchors(proto->AnchorMin(), proto->AnchorMax());
            rt->SetPivot(proto->Pivot());
            rt->SetSizeDelta(proto->SizeDelta());
        }
        Place(rt, i);
        itemList.push_back(lf::Handle<lf::ui::RectTransform>(rt));
        copy->SetActive(true);
        // The hook runs after placing and activating, so it can read the copy's position or hide
        // it again.
        for (auto* s : setups) s->OnUpdateItem(i, copy);
    }
    for (auto* s : setups) s->OnPostSetupItems();
    initialized_ = true;
}

void InfiniteScroll::OnFrame() {
    if (!initialized_ || itemList.empty()) return;
    const float S = itemScale();
    if (!(S > 0)) return;
    const float p = anchoredPosition();
    const int N = InstantateItemCount;
    // A loop, because a fast fling can cross several steps in one frame. The two loops leave p -
    // diffPreFramePosition between -2S and -S, so a step made here is not undone by the next loop.
    while (p - diffPreFramePosition < -2 * S) {
        diffPreFramePosition -= S;
        auto item = itemList.front();
        itemList.pop_front();
        itemList.push_back(item);
        // The front item goes just behind the last: with N = 3 and items 4, 5, 6, number 4 becomes
        // 7.
        int number = N + currentItemNo;
        if (lf::ui::RectTransform* rt = item.Get()) {
            Place(rt, number);
            onUpdateItem.Invoke(number, &rt->Object());
        }
        ++currentItemNo;
    }
    // At position 0 right after Init this runs once: with three copies, item 2 becomes item -1 and
    // the list reads -1, 0, 1. Listeners therefore have to accept negative numbers.
    while (p - diffPreFramePosition > -S) {
        diffPreFramePosition += S;
        auto item = itemList.back();
        itemList.pop_back();
        itemList.push_front(item);
        --currentItemNo;
        // An item whose object is gone still takes its turn in the list, so the others keep their
        // numbers.
        if (lf::ui::RectTransform* rt = item.Get()) {
            Place(rt, currentItemNo);
            onUpdateItem.Invoke(currentItemNo, &rt->Object());
        }
    }
}
