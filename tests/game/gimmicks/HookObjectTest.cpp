// Hook conveyors: both hooks run along the belt, turn over at the ends and come back, in the real physics
// world, built through the stage builder from "BeltConveyorHook" records; a hook pushes a piece along.
#include "game/gimmicks/HookObject.h"

#include "GimmickTestSupport.h"

namespace gimmicktest {
namespace {

using Phase = HookObject::Phase;

// Difference of two headings in degrees, in (-180, 180].
float AngleGap(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

class HookObjectTest : public GimmickTest {
  protected:
    // A hook conveyor at the origin: p0 = 4.4 long, so the hooks' end points are x = -2 and x = +2 and a
    // run lasts 4^2 / (4 x |speed|) seconds; a half turn lasts 1 / speed^2 seconds.
    lf::SceneObject* Conveyor(float speed, float rz = 0.0f) {
        lf::SceneObject* c =
            Build(Record(GimmickType::BeltConveyorHook, {0.0f, 0.0f}, {4.4f, 0.36f, speed}, rz));
        if (c) {
            hook1 = c->FindChild("Hook1");
            hook2 = c->FindChild("Hook2");
        }
        return c;
    }
    HookObject* H(lf::SceneObject* o) { return o->GetComponent<HookObject>(); }

    lf::SceneObject* hook1 = nullptr;
    lf::SceneObject* hook2 = nullptr;
};

TEST_F(HookObjectTest, CarriesBothHooksAroundTheBelt) {
    ASSERT_NE(Conveyor(0.8f), nullptr);
    ASSERT_NE(hook1, nullptr);
    ASSERT_NE(hook2, nullptr);
    const float run = 16.0f / (4.0f * 0.8f);  // 5 s
    const float turn = 1.0f / (0.8f * 0.8f);  // 1.5625 s

    // Set up by the builder: Hook1 at A arm down, Hook2 at B arm up.
    EXPECT_NEAR(Pos(hook1).x, -2.0f, 1e-4f);
    EXPECT_NEAR(Pos(hook2).x, 2.0f, 1e-4f);
    EXPECT_NEAR(H(hook1)->CurrentRotate, -90.0f, 1e-4f);
    EXPECT_NEAR(H(hook2)->CurrentRotate, 90.0f, 1e-4f);
    Step();
    EXPECT_NEAR(AngleGap(Heading(hook1), -90.0f), 0.0f, 0.5f);
    EXPECT_NEAR(AngleGap(Heading(hook2), 90.0f), 0.0f, 0.5f);

    // Half way along: the two hooks pass each other in the middle, one under the belt, one over it.
    Run(run / 2.0f - 0.02f);
    EXPECT_NEAR(Pos(hook1).x, 0.0f, 0.06f);
    EXPECT_NEAR(Pos(hook2).x, 0.0f, 0.06f);
    EXPECT_NEAR(Pos(hook1).y, 0.0f, 1e-3f);

    // At the far ends they turn over; half way through the turn each arm points out past its end.
    Run(run / 2.0f + turn / 2.0f);
    EXPECT_EQ(H(hook1)->CurrentPhase, Phase::Rotate1);
    EXPECT_NEAR(Pos(hook1).x, 2.0f, 0.02f);
    EXPECT_NEAR(Pos(hook2).x, -2.0f, 0.02f);
    EXPECT_NEAR(AngleGap(Heading(hook1), 0.0f), 0.0f, 8.0f);
    EXPECT_NEAR(AngleGap(Heading(hook2), 180.0f), 0.0f, 8.0f);

    // Turned over and on the way back.
    Run(turn / 2.0f + run / 2.0f);
    EXPECT_EQ(H(hook1)->CurrentPhase, Phase::Lerp2);
    EXPECT_NEAR(AngleGap(Heading(hook1), 90.0f), 0.0f, 0.5f);
    EXPECT_NEAR(AngleGap(Heading(hook2), -90.0f), 0.0f, 0.5f);
    EXPECT_NEAR(Pos(hook1).x, 0.0f, 0.12f);

    // Round the other end and home again: a whole cycle is two runs and two half turns.
    Run(run / 2.0f + turn + 0.1f);
    EXPECT_EQ(H(hook1)->CurrentPhase, Phase::Lerp1);
    EXPECT_NEAR(Pos(hook1).x, -2.0f, 0.2f);
    EXPECT_NEAR(AngleGap(Heading(hook1), -90.0f), 0.0f, 0.5f);
    EXPECT_NEAR(AngleGap(Heading(hook2), 90.0f), 0.0f, 0.5f);
}

TEST_F(HookObjectTest, NegativeSpeedStartsAtTheReturnPointMirroredAndTurnsTheOtherWay) {
    ASSERT_NE(Conveyor(-0.8f), nullptr);
    // Hook1 was given start A, return B: it starts at B, mirrored about y.
    EXPECT_NEAR(Pos(hook1).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Pos(hook2).x, -2.0f, 1e-4f);
    EXPECT_NEAR(H(hook1)->StartPoint.x, 2.0f, 1e-4f);
    EXPECT_NEAR(H(hook1)->ReturnPoint.x, -2.0f, 1e-4f);
    EXPECT_NEAR(hook1->GetTransform().LocalEulerAngles().y, 180.0f, 1e-3f);
    Step();
    EXPECT_NEAR(AngleGap(Heading(hook1), -90.0f), 0.0f, 0.5f);

    // Runs to A, then turns clockwise there: half way through the turn the arm points out past A.
    Run(5.0f + 1.5625f / 2.0f);
    EXPECT_EQ(H(hook1)->CurrentPhase, Phase::Rotate1);
    EXPECT_NEAR(Pos(hook1).x, -2.0f, 0.02f);
    EXPECT_NEAR(AngleGap(Heading(hook1), 180.0f), 0.0f, 8.0f);
    Run(1.5625f / 2.0f + 0.1f);
    EXPECT_EQ(H(hook1)->CurrentPhase, Phase::Lerp2);
    EXPECT_NEAR(AngleGap(Heading(hook1), 90.0f), 0.0f, 0.5f);
}

TEST_F(HookObjectTest, SpeedZeroNeverLeavesTheStartPoint) {
    ASSERT_NE(Conveyor(0.0f), nullptr);
    Run(3.0);
    EXPECT_EQ(H(hook1)->CurrentPhase, Phase::Lerp1);
    EXPECT_NEAR(Pos(hook1).x, -2.0f, 1e-4f);
    EXPECT_NEAR(Pos(hook2).x, 2.0f, 1e-4f);
}

TEST_F(HookObjectTest, EndPointsFollowTheConveyorsRotation) {
    ASSERT_NE(Conveyor(1.0f, 30.0f), nullptr);
    const glm::vec2 a = -2.0f * glm::vec2(std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f)));
    EXPECT_NEAR(Pos(hook1).x, a.x, 1e-3f);
    EXPECT_NEAR(Pos(hook1).y, a.y, 1e-3f);
    EXPECT_NEAR(Pos(hook2).x, -a.x, 1e-3f);
    Step();
    EXPECT_NEAR(AngleGap(Heading(hook1), -60.0f), 0.0f, 0.5f);
    // One run of 4 s at speed 1 brings Hook1 to the other end along the tilted belt.
    Run(4.1);
    EXPECT_NEAR(Pos(hook1).x, -a.x, 0.03f);
    EXPECT_NEAR(Pos(hook1).y, -a.y, 0.03f);
}

TEST_F(HookObjectTest, AHookPushesAPieceAlongTheTopOfTheBelt) {
    ASSERT_NE(Conveyor(0.8f), nullptr);
    // Hook2 runs over the belt from B towards A (arm up); a ball rests on the belt in its way.
    lf::SceneObject* ball = Ball({0.6f, 0.18f + 0.2f + 0.005f});
    Run(1.0);
    EXPECT_NEAR(Pos(ball).x, 0.6f, 0.02f) << "the ball rests until the hook reaches it";
    Run(1.5);
    EXPECT_LT(Pos(ball).x, -0.1f) << "pushed towards A";
    EXPECT_LT(Pos(ball).x, Pos(hook2).x) << "ahead of the hook";
    EXPECT_GT(Pos(ball).y, 0.3f) << "on top of the belt";
}

// The phase steps on their own: a run interpolates, a turn adds 180 x Speed per unit of elapsed.
TEST_F(HookObjectTest, LerpAndRotateSteps) {
    lf::SceneObject* o = lf::SceneObject::Create("Hook");
    auto* hook = o->AddComponent<HookObject>();
    hook->Init(2.0f, 90.0f, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});  // D = 4 x 0.25 = 1
    EXPECT_FLOAT_EQ(hook->CurrentRotate, 0.0f);
    hook->Lerp(0.25f, Phase::Rotate1, hook->StartPoint, hook->ReturnPoint);
    EXPECT_NEAR(Pos(o).x, 0.5f, 1e-5f);
    EXPECT_EQ(hook->CurrentPhase, Phase::Lerp1);
    hook->Lerp(1.01f, Phase::Rotate1, hook->StartPoint, hook->ReturnPoint);
    EXPECT_NEAR(Pos(o).x, 2.0f, 1e-5f);
    EXPECT_EQ(hook->CurrentPhase, Phase::Rotate1);
    hook->Rotate(0.25f, Phase::Lerp2);  // a = 0.25 x 180 x 2 = 90
    EXPECT_NEAR(Heading(o), 90.0f, 1e-3f);
    EXPECT_EQ(hook->CurrentPhase, Phase::Rotate1);
    hook->Rotate(0.5f, Phase::Lerp2);  // a = 180: done
    EXPECT_NEAR(std::fabs(Heading(o)), 180.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(hook->CurrentRotate), 180.0f, 1e-3f);
    EXPECT_EQ(hook->CurrentPhase, Phase::Lerp2);
}

}  // namespace
}  // namespace gimmicktest
