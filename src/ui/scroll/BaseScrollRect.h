#pragma once
// The game's scroll view: the engine's scroll view with an item list, per-item visibility flags and an
// event raised when scrolling has come to rest after a drag.
//
// Every frame after a drag ended the items' visibility is refreshed and, on the first frame in which the
// content moved less than 0.01 units along ScrollDirection, OnEndScroll raises EndEvent (once per drag).
// While IsLock is set, drag movements are ignored entirely. Visibility is judged on the vertical axis:
// item i (of height ItemHeight, spaced as the content's vertical layout) is visible when it overlaps the
// view's height below the content's anchored y.
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/ui/ScrollRect.h"

class BaseScrollRect : public lf::ui::ScrollRect {
  public:
    enum class Direction { Vertical = 0, Horizontal = 1 };

    std::vector<lf::Handle<lf::SceneObject>> ItemObject;
    float ItemHeight = 0;
    bool _DragEnded = false;
    glm::vec2 _PrevScrollPos{0, 0};
    float _spacing = 0, _paddingTop = 0, _paddingBottom = 0;
    std::function<void()> EndEvent;
    Direction ScrollDirection = Direction::Vertical;

    bool HasBegunDrag() const { return hasBegunDrag_; }
    bool IsLock() const { return isLock_; }
    void SetIsLock(bool lock) { isLock_ = lock; }

    // ---- the scroll view's handlers ----
    void OnFirstActivate() override;
    void OnBeginDrag(lf::ui::PointerEventData& eventData) override;
    void OnDrag(lf::ui::PointerEventData& eventData) override;
    void OnScroll(lf::ui::PointerEventData& eventData) override;
    void OnEndDrag(lf::ui::PointerEventData& eventData) override;

    // ---- overridable ----
    void OnFrame() override;
    virtual void OnEndScroll();
    // Appends the item, puts it under the content (world position not kept), takes its height.
    virtual void AddChild(lf::SceneObject* Item);
    // The last item, or nullptr.
    virtual lf::SceneObject* GetChildLast();
    // Forgets and destroys the item, then refreshes visibility.
    virtual void RemoveChild(lf::SceneObject* Item);
    virtual void RemoveAll();
    // Forgets the entry only: the object stays where it is.
    virtual void RemoveChildIndex(int ItemIndex);
    virtual void VisibleRefresh();

    void SetAllItemVisible();

  private:
    void VisibleCheck(int ItemIndex);
    bool hasBegunDrag_ = false;
    bool isLock_ = false;
};
