#pragma once
// A fixed number of item copies laid out along one axis on the scroll content, recycled from one end to
// the other as the content moves, so that a ring of pages scrolls endlessly. Positions along the axis are
// the anchored x when horizontal and minus the anchored y when vertical (advancing makes them more
// negative). At rest the layout keeps exactly one item before the one in view. Items are never created or
// destroyed after Init: each crossed step moves one copy and raises onUpdateItem once.
//
// Copies of itemPrototype are made from itemTemplate (the template the prototype was built from; the
// engine copies objects through their templates). Without one, each copy is an empty rectangle of the
// prototype's size (and an error is logged).
#include <list>
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace lf {
class Template;
}

class InfiniteScroll : public lf::Component {
  public:
    enum class Direction { Vertical = 0, Horizontal = 1 };

    lf::Handle<lf::ui::RectTransform> itemPrototype;
    std::shared_ptr<const lf::Template> itemTemplate;
    int InstantateItemCount = 0;
    Direction direction = Direction::Horizontal;
    lf::ui::UiEvent<int, lf::SceneObject*> onUpdateItem;
    std::list<lf::Handle<lf::ui::RectTransform>> itemList;
    float diffPreFramePosition = 0;
    int currentItemNo = 0;

    void Init(int instantateItemCount);
    // The item step: the prototype's height (vertical) or width (horizontal), read once.
    float itemScale();
    float anchoredPosition();
    bool IsInitialized() const { return initialized_; }

    void OnCreate() override;
    void OnFrame() override;

  private:
    void Place(lf::ui::RectTransform* item, int number);
    lf::ui::RectTransform* Rect();
    lf::Handle<lf::ui::RectTransform> rect_;
    float _itemScale = -1;
    bool initialized_ = false;
};
