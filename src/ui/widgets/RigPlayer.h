#pragma once
// Plays named skeletal animations on the graphic next to it (taken when created): Play sets the animation
// on a track with the loop flag, waits until that track entry reports completion (a looping one: its first
// loop), then runs AfterCB.
#include <functional>
#include <string>

#include "platform/scene/Component.h"

namespace lf {
class SkeletonAnimation;
}

class RigPlayer : public lf::Component {
  public:
    lf::SkeletonAnimation* Graphic() const;
    void Play(const std::string& AnimName, bool IsLoop, int TrackIndex, std::function<void()> AfterCB);
    void OnCreate() override;

  private:
    lf::SkeletonAnimation* graphic_ = nullptr;
};
