#pragma once
// Runs an action every frame while its object lives (the debug rows that follow a changing value, such
// as the game clock).
#include <functional>
#include <utility>

#include "platform/scene/Component.h"

class DebugFrameAction : public lf::Component {
  public:
    explicit DebugFrameAction(std::function<void()> Action) : Action(std::move(Action)) {}
    std::function<void()> Action;
    void OnFrame() override {
        if (Action) Action();
    }
};
