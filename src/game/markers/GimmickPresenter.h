#pragma once
// Marker on a gimmick template: names the template's kind. Set by the template, read by no operation of
// the game (tools and tests use it to tell what an object was built as).
#include "data/stage/GimmickType.h"
#include "platform/scene/Component.h"

class GimmickPresenter : public lf::Component {
  public:
    ::GimmickType GimmickType = ::GimmickType{};
};
