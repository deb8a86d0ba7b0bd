#pragma once
// Holds a body still until the player has finished the first line of the stage.
//
// When first activated it remembers the 2D body on its object and makes it static. Every frame: if that
// body still exists, is static, and the first line has been finished (SVC::Stage().IsDrawn), the body is
// made dynamic, once; it then falls and reacts like any other dynamic body and is never made static again.
// A body removed meanwhile (a fused piece) leaves the component doing nothing.
//
// Put it on the same object as the Rigidbody2D it holds (the piece templates' roots). The order of the
// two AddComponent calls does not matter: the body is looked up when the component is first activated.
#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf::physics {
class Rigidbody2D;
}

class GravityObject : public lf::Component {
  public:
    lf::Handle<lf::physics::Rigidbody2D> Body;

    void OnFirstActivate() override;
    void OnFrame() override;

    // Whether the first line of the stage has been finished. Reads SVC::Stage().IsDrawn while the
    // application manager exists (false otherwise). Tests and tools may replace the source; an empty
    // function restores the default.
    static bool IsDrawn();
    static void SetDrawnSource(std::function<bool()> source);
};
