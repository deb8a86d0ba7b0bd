#pragma once
// A debug row holding a one-line text field (template "Prefabs/Debug/DebugListInputItem").
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf::ui {
class InputField;
}  // namespace lf::ui

class DebugListInputItem : public lf::Component {
  public:
    lf::Handle<lf::ui::InputField> Field;
};
