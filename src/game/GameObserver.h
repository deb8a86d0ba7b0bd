#pragma once
// The in-game watcher of the clear condition. Every frame: when the game state is Play and the pieces
// container Colors has no child left (active or not: fused pieces leave it only when they are destroyed,
// after their splash), the current GameState is set to Clear, so the test fires once per stage and line
// drawing stops, and the clear hand-over (OnClear) runs in the same frame.
//
// OnClear is the one place where a clear is handed on. The in-game scene sets it to the in-game screen's
// clear sequence (ui/screens/ClearSequence: the clear recorded and saved, the notification prompt, review
// request or interstitial by their rules, then the result popup); unset, a clear is only watched.
#include <cstdint>
#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
}

class GameObserver : public lf::Component {
  public:
    lf::Handle<lf::SceneObject> Colors;  // set in the scene: the generator's pieces container
    bool CanHideRectangleBanner = false;

    void OnFrame() override;

    std::function<void(GameObserver&)> OnClear;

    // The hand-over after a clear (see above).
    void ClearSequence();

    // Frames stepped by this component before the clear (the frame of the clear included), and whether the
    // clear happened. Single-stage runs report them.
    std::uint64_t FramesUntilClear() const { return framesUntilClear_; }
    bool IsCleared() const { return cleared_; }

  private:
    std::uint64_t framesUntilClear_ = 0;
    bool cleared_ = false;
};
