#pragma once
// A debug row with a title and minus / plus buttons (template "Prefabs/Debug/DebugListEditableItem").
// DebugList::AddEditableItem wires the two buttons.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf::ui {
class Button;
class Label;
}  // namespace lf::ui

class DebugListEditableItem : public lf::Component {
  public:
    lf::Handle<lf::ui::Label> Title;
    lf::Handle<lf::ui::Button> Plus;
    lf::Handle<lf::ui::Button> Minus;
};
