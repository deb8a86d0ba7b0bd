// Seesaws: the bar stays level on its pivot until a weight lands on one side, then tips that way, even
// with a stand placed right under it; built through the stage builder from "Seesaw" records.
#include "game/gimmicks/SeesawObject.h"

#include "GimmickTestSupport.h"
#include "platform/physics/HingeJoint2D.h"

namespace gimmicktest {
namespace {

class SeesawObjectTest : public GimmickTest, public ::testing::WithParamInterface<float> {
  protected:
    lf::SceneObject* Seesaw() {
        lf::SceneObject* s = Build(Record(GimmickType::Seesaw, {0.0f, -1.0f}, {}, 0.0f, {3.6f, 0.2f}));
        // The stand the stages put right under the bar: a static block touching its underside.
        lf::SceneObject* stand = lf::SceneObject::Create("Stand");
        stand->GetTransform().SetPosition(glm::vec3(0.0f, -1.35f, 0.0f));
        stand->GetTransform().SetLocalScale(glm::vec3(0.3f, 0.5f, 1.0f));
        stand->AddComponent<lf::physics::BoxCollider2D>();
        return s;
    }
    static float BarAngle(lf::SceneObject* seesaw) {
        return seesaw->FindChild("Bar")->GetComponent<lf::physics::Rigidbody2D>()->Rotation();
    }
};

TEST_P(SeesawObjectTest, TipsUnderAWeight) {
    const float side = GetParam();  // -1 left end, +1 right end
    lf::SceneObject* seesaw = Seesaw();
    ASSERT_NE(seesaw, nullptr);
    lf::SceneObject* bar = seesaw->FindChild("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTransform().LocalScale(), glm::vec3(3.6f, 0.2f, 1.0f));
    EXPECT_EQ(seesaw->GetTransform().LocalScale(), glm::vec3(1.0f));
    Step();
    EXPECT_FALSE(bar->GetComponent<lf::physics::Rigidbody2D>()->FreezeRotation());
    EXPECT_TRUE(bar->GetComponent<lf::physics::HingeJoint2D>()->IsConnected());

    lf::SceneObject* weight = lf::SceneObject::Create("Weight");
    weight->GetTransform().SetPosition(glm::vec3(side * 1.5f, -0.6f, 0.0f));
    weight->AddComponent<lf::physics::Rigidbody2D>();
    weight->AddComponent<lf::physics::BoxCollider2D>()->SetSize({0.4f, 0.4f});
    Run(1.5);
    // The weighted end goes down: clockwise (negative) for the right end.
    EXPECT_LT(BarAngle(seesaw) * side, -8.0f) << "angle " << BarAngle(seesaw);
    // The pivot holds the bar's centre in place.
    EXPECT_NEAR(Pos(bar).x, 0.0f, 0.01f);
    EXPECT_NEAR(Pos(bar).y, -1.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Sides, SeesawObjectTest, ::testing::Values(-1.0f, 1.0f));

TEST_F(SeesawObjectTest, StaysLevelWithoutAWeight) {
    lf::SceneObject* seesaw = Seesaw();
    ASSERT_NE(seesaw, nullptr);
    Run(2.0);
    EXPECT_NEAR(BarAngle(seesaw), 0.0f, 0.1f);
}

TEST_F(SeesawObjectTest, ABalancedLoadKeepsItLevel) {
    lf::SceneObject* seesaw = Seesaw();
    for (float side : {-1.0f, 1.0f}) {
        lf::SceneObject* weight = lf::SceneObject::Create("Weight");
        weight->GetTransform().SetPosition(glm::vec3(side * 1.2f, -0.68f, 0.0f));
        weight->AddComponent<lf::physics::Rigidbody2D>();
        weight->AddComponent<lf::physics::BoxCollider2D>()->SetSize({0.4f, 0.4f});
    }
    Run(1.5);
    EXPECT_NEAR(BarAngle(seesaw), 0.0f, 1.0f);
}

}  // namespace
}  // namespace gimmicktest
