// Lines and fusion together: a drawn line catches two pieces of a group and, lying tilted, rolls them
// together; they fuse and the pieces container empties after the splash.
#include <gtest/gtest.h>

#include "game/lines/LinesTestSupport.h"

namespace lf::testing::lines {
namespace {

class LineFusionTest : public LinesTest {};

TEST_F(LineFusionTest, ATiltedLineRollsTwoPiecesOfAGroupTogetherAndTheyFuse) {
    AddBlock({0.0f, -4.0f}, {6.4f, 0.4f}, -12.0f);  // a ramp falling to the right
    AddBlock({2.9f, -3.0f}, {0.2f, 3.0f});          // the wall it runs into
    // The line falls onto the ramp and lies tilted on it.
    Stroke(Points({-2.5f, -2.2f}, {2.5f, -3.3f}, 40));
    ASSERT_EQ(Lines().size(), 1u);
    SceneObject* line = Lines().front();
    const float startY = line->GetTransform().Position().y;
    Step(40);
    EXPECT_LT(line->GetTransform().Position().y, startY - 0.2f);  // it fell and landed
    EXPECT_LT(glm::length(line->GetComponent<physics::Rigidbody2D>()->Velocity()), 0.05f);

    SceneObject* upper = AddBall(GlobalTag::Ball1, {-2.0f, 0.5f});
    SceneObject* lower = AddBall(GlobalTag::Ball1, {0.5f, -1.0f});
    AddBlock({-2.0f, 3.0f}, {1.0f, 0.2f});
    AddBall(GlobalTag::Ball2, {-2.0f, 3.3f});  // another group, on a ledge of its own, stays
    Handle<SceneObject> a(upper), b(lower);
    ASSERT_TRUE(Driver().StepUntil([&] { return upper->GetComponent<PlayerObject>()->IsDestroy; }, 300));
    EXPECT_TRUE(lower->GetComponent<PlayerObject>()->IsDestroy);
    EXPECT_TRUE(Driver().StepUntil([&] { return !a && !b; }, 60));
    ASSERT_EQ(Colors()->ChildCount(), 1);
    EXPECT_EQ(Colors()->GetChild(0)->Tag(), GlobalTag::Ball2);
    EXPECT_FALSE(Colors()->GetChild(0)->GetComponent<PlayerObject>()->IsDestroy);
}

}  // namespace
}  // namespace lf::testing::lines
