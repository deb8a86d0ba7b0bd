#pragma once
// The behaviour of every coloured piece: when it touches a piece of its own group (the same tag "Ball1"
// to "Ball4"), it gives up its body, slides to the contact point while shrinking, bursts into a splash in
// its own colour, is hidden, and is destroyed 0.1 s after the splash has finished. Destroying the last
// piece empties the "Colors" container, which is the clear condition.
//
// A piece template carries, besides this component, a SpriteRenderer (the piece's colour) and a
// Rigidbody2D with a collider.
//
// Timeline from the fusion contact, in scene time (which follows the time scale):
//   0 .. SplashTime (0.15 s)  slides linearly from StartPosition to EndPosition; the scale shrinks
//                             linearly towards zero over DestroyTime (0.2 s), so it is at 25 % at 0.15 s;
//   first frame after 0.15 s  placed on the contact point, splash spawned there, object deactivated (it
//                             stays a child of its container);
//   splash complete + 0.1 s   destroyed.
// Every qualifying contact starts the sequence again, also during the sliding: a third piece of the group
// that touches a sliding piece restarts its timing from that contact, from its current position and
// (already reduced) scale. Once hidden the piece gets no contacts and no frames.
#include <glm/glm.hpp>
#include <string>

#include "platform/scene/Component.h"

class PlayerObject : public lf::Component {
  public:
    bool IsDestroy = false;                                // the fusion has started
    bool IsSplash = false;                                 // the splash has been spawned
    float StartTime = 0.0f;                                // scene time at the (last) fusion contact
    static inline float DestroyTime = 0.2f;                // shared by all pieces
    static inline float SplashTime = DestroyTime - 0.05f;  // shared by all pieces (0.15)
    glm::vec2 StartPosition{0.0f};                         // the piece's world position at the fusion contact
    glm::vec2 EndPosition{0.0f};                           // the contact point
    glm::vec3 Scale{1.0f};                                 // local scale at the fusion contact
    bool CanPlaySound = true;  // the fusion sound may still be played by this piece

    // Sorting order of the splash (above drawn lines) and the wait after it before the piece goes.
    static constexpr int SplashSortingOrder = 20;
    static constexpr float DestroyDelayAfterSplash = 0.1f;
    static constexpr const char* SplashAnimationName = "animation";

    // The fusion test.
    void OnContactBegin(const lf::ContactBegin& contact) override;
    // The fusion animation (only while IsDestroy).
    void OnFrame() override;
    // Destroys the piece's object. Called by the delayed call after the splash, never directly.
    void Destroy();

    // The path of the splash animation data: ResourcesData::SpinePath + "Ingame/BallAction_SkeletonData".
    static const std::string& SplashDataPath();

  private:
    void SpawnSplash();
};
