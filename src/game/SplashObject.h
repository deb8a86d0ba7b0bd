#pragma once
// A small splash component on an animated object: Init stores a callback, Show starts the animation
// "animation" on track 0 of its object's SkeletonAnimation, looping. The fusion sequence does not use it
// (PlayerObject makes its own splash); it is kept for scenes that want a looping splash.
#include <functional>

#include "platform/scene/Component.h"

class SplashObject : public lf::Component {
  public:
    std::function<void()> AfterCB;

    void Init(std::function<void()> callback);
    // Starts "animation" looping; does nothing (with a log line) without a SkeletonAnimation on the object.
    void Show();
};
