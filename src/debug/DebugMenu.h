#pragma once
// The debug menu's entry component as a scene places it: a debug button and a frame-rate display. It
// removes its own object as soon as it starts, so normal play never reaches the menu; testers open it
// through DebugMenuTrigger instead (the game started with --debug).
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
}
namespace lf::ui {
class Button;
}

class DebugMenu : public lf::Component {
  public:
    lf::Handle<lf::ui::Button> DebugButton;
    lf::Handle<lf::SceneObject> Fps;
    void OnFirstActivate() override;
};
