#pragma once
// Tweens: a value moved from where it is to a target over a duration (scaled time) along an easing
// curve, tied to an object (the tween ends, without completing, when the object is destroyed).
//
//   lf::ui::Tween::LocalMoveX(obj, 320, 0.4f, lf::ui::Ease::OutExpo).OnComplete([] { ... });
//
// Tweens advance in the frame step of the interface's tween system; starting one samples nothing until
// the next frame. A later tween on the same property does not stop an earlier one: kill it first.
#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "platform/ui/Easing.h"

namespace lf {
class SceneObject;
}

namespace lf::ui {

struct TweenState;

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
    // Stops it where it is (with complete = true: jumps to the end and runs the completion).
    void Kill(bool complete = false) const;
    bool IsActive() const;
    const TweenHandle& OnComplete(std::function<void()> fn) const;
    const TweenHandle& SetDelay(float seconds) const;

  private:
    std::shared_ptr<TweenState> state_;
};

class Tween {
  public:
    // A value from `from` to `to`; `apply` receives every sampled value.
    static TweenHandle To(SceneObject* owner, float from, float to, float duration, Ease ease,
                          std::function<void(float)> apply);
    // The local position (through the RectTransform when there is one), starting where it is when the
    // tween starts.
    static TweenHandle LocalMoveX(SceneObject* object, float to, float duration, Ease ease = Ease::OutQuad);
    static TweenHandle LocalMoveY(SceneObject* object, float to, float duration, Ease ease = Ease::OutQuad);
    static TweenHandle LocalMove(SceneObject* object, glm::vec3 to, float duration,
                                 Ease ease = Ease::OutQuad);
    static TweenHandle Scale(SceneObject* object, glm::vec3 to, float duration, Ease ease = Ease::OutQuad);
    // Running tweens (for tests).
    static int ActiveCount();
    static void KillAll();
};

}  // namespace lf::ui
