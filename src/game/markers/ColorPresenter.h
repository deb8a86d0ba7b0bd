#pragma once
// Marker on a color template: names the template's kind. Set by the template, read by no operation of
// the game (tools and tests use it to tell what an object was built as).
#include "data/stage/ColorType.h"
#include "platform/scene/Component.h"

class ColorPresenter : public lf::Component {
  public:
    ::ColorType ColorType = ::ColorType{};
};
