#pragma once
// One tappable row of a debug list (template "Prefabs/Debug/DebugListItem"): a plate with a button and
// the row's title label. DebugList::AddItem wires the tap.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf::ui {
class Button;
class Label;
}  // namespace lf::ui

class DebugListItem : public lf::Component {
  public:
    lf::Handle<lf::ui::Label> Title;
    lf::Handle<lf::ui::Button> Button;  // the row's own button (taps anywhere on the row)
};
