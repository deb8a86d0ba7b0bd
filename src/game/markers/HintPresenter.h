#pragma once
// Marker on a hint template: names the template's kind. Set by the template, read by no operation of
// the game (tools and tests use it to tell what an object was built as).
#include "data/stage/HintType.h"
#include "platform/scene/Component.h"

class HintPresenter : public lf::Component {
  public:
    ::HintType HintType = ::HintType{};
};
