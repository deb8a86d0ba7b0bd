#pragma once
// Carries one hook of a hook conveyor: it runs in a straight line from one end of the belt to the other,
// turns over by half a turn there, runs back, turns over at the first end, and so on forever.
//
// Init(speed, angle, start, return) (called by stage building, before the first frame):
//   Speed <- speed; CurrentRotate <- angle - 90; StartPoint <- start; ReturnPoint <- return;
//   StartTime <- scene time now; a negative speed mirrors the hook (its local Euler angles gain
//   (0, 180, 0)) and swaps StartPoint and ReturnPoint; the object is placed at StartPoint.
// Every frame, with elapsed = (scene time - StartTime) x |Speed|, the current phase steps:
//   Lerp1    Lerp(elapsed, Rotate1, StartPoint, ReturnPoint)
//   Rotate1  Rotate(elapsed, Lerp2)
//   Lerp2    Lerp(elapsed, Rotate2, ReturnPoint, StartPoint)
//   Rotate2  Rotate(elapsed, Lerp1)
// Lerp: D = |StartPoint - ReturnPoint|^2 x 0.25; past D the hook is placed at `to` and the next phase
//   starts (StartTime <- now); before, it is placed at from + (to - from) x elapsed / D. A run therefore
//   lasts |StartPoint - ReturnPoint|^2 / (4 x |Speed|) seconds.
// Rotate: a = elapsed x 180 x Speed; the body's rotation becomes CurrentRotate + a; once |a| >= 180 it is
//   set to CurrentRotate + 180, CurrentRotate takes that value and the next phase starts. A half turn takes
//   1 / Speed^2 seconds, in the direction of Speed's sign.
//
// The hook's body (kinematic in the template) is moved with MovePosition / MoveRotation once it exists, so
// that it carries and pushes the pieces it touches; before that the object itself is placed.
#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf::physics {
class Rigidbody2D;
}

class HookObject : public lf::Component {
  public:
    enum class Phase : int { Lerp1 = 0, Rotate1 = 1, Lerp2 = 2, Rotate2 = 3 };

    float Speed = 1.0f;
    glm::vec3 StartPoint{0.0f};
    glm::vec3 ReturnPoint{0.0f};
    float StartTime = 0.0f;  // scene time at the start of the current phase
    Phase CurrentPhase = Phase::Lerp1;
    float CurrentRotate = 0.0f;  // degrees

    void Init(float speed, float angle, glm::vec3 start, glm::vec3 returnPoint);

    void OnFrame() override;

    // The phase steps (public so that a test can drive them).
    void Lerp(float elapsed, Phase next, glm::vec3 from, glm::vec3 to);
    void Rotate(float elapsed, Phase next);

  private:
    lf::physics::Rigidbody2D* Body();
    void Place(glm::vec3 position);
    void SetBodyRotation(float degrees);
};
