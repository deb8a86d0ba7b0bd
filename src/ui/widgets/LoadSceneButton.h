#pragma once
// A button that loads a scene: on click it plays "se_tap" and loads the scene named SceneName. Put it on an
// object with an lf::ui::Button (it listens to that button's clicks from its first activation) or call
// OnClick yourself.
#include <string>

#include "platform/scene/Component.h"

class LoadSceneButton : public lf::Component {
  public:
    std::string SceneName;

    void OnClick();
    void OnFirstActivate() override;
};
