// Transforms: Euler order (z, then x, then y), world values through parents.
#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    struct Case {
        glm::vec3 Euler, In, Out;
    };
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        // z first: x axis → y axis; then x by 90: y → z; then y by 90: z → x
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        // z by 90 then x by 90: x → y → z (y by 0)
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // x by 90 then y by 90 (z by 0): y → z → x
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Euler.x << "," << c.Euler.y << "," << c.Euler.z);
        ExpectNear(lf::Transform::FromEuler(c.Euler) * c.In, c.Out);
    }
}

TEST(Transform, EulerRoundTripGivesAnglesFrom0To360) {
    const glm::vec3 cases[] = {{0, 0, 45},  {10, 20, 30}, {-30, 0, 0},
                               {0, 0, -90}, {0, 370, 0},  {45, 135, 300}};
    for (const auto& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const glm::vec3 back = lf::Transform::ToEuler(lf::Transform::FromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation (Euler triples are not unique; the rotation is).
        const glm::quat a = lf::Transform::FromEuler(e), b = lf::Transform::FromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    }
    ExpectNear(lf::Transform::ToEuler(lf::Transform::FromEuler({0, 0, -90})), {0, 0, 270});
}

class TransformWorldTest : public lf::testing::EngineTest {};

TEST_F(TransformWorldTest, WorldValuesFollowTheParentChain) {
    auto* parent = lf::SceneObject::Create("P");
    auto& pt = parent->GetTransform();
    pt.SetLocalPosition(glm::vec3(1, 2, 0));
    pt.SetLocalEulerAngles(glm::vec3(0, 0, 90));
    pt.SetLocalScale(glm::vec3(2, 2, 1));
    auto* child = lf::SceneObject::Create("C", parent);
    auto& ct = child->GetTransform();
    ct.SetLocalPosition(glm::vec3(1, 0, 0));
    ExpectNear(ct.Position(), {1, 4, 0});  // (1,0) scaled by 2, turned 90°, moved by (1,2)
    ExpectNear(ct.EulerAngles(), {0, 0, 90});
    ExpectNear(ct.LossyScale(), {2, 2, 1});
    ExpectNear(ct.Up(), {-1, 0, 0});
    ct.SetPosition(glm::vec3(1, 2, 0));
    ExpectNear(ct.LocalPosition(), {0, 0, 0});
    ExpectNear(ct.InverseTransformPoint(ct.TransformPoint({0.5f, 0.25f, 0})), {0.5f, 0.25f, 0});
    const auto rev = ct.Revision();
    ct.Translate(glm::vec3(1, 0, 0));  // along its own x, which points up the world
    EXPECT_GT(ct.Revision(), rev);
    ExpectNear(ct.Position(), {1, 3, 0});
}

TEST_F(TransformWorldTest, ReparentingKeepsTheWorldPlacementUnlessAskedNotTo) {
    auto* a = lf::SceneObject::Create("A");
    a->GetTransform().SetPosition(glm::vec3(5, 0, 0));
    a->GetTransform().SetEulerAngles(glm::vec3(0, 0, 30));
    auto* o = lf::SceneObject::Create("O");
    o->GetTransform().SetPosition(glm::vec3(1, 1, 0));
    o->SetParent(a);
    ExpectNear(o->GetTransform().Position(), {1, 1, 0});
    ExpectNear(o->GetTransform().EulerAngles(), {0, 0, 0});
    auto* b = lf::SceneObject::Create("B");
    b->GetTransform().SetPosition(glm::vec3(0, 10, 0));
    const glm::vec3 local = o->GetTransform().LocalPosition();
    o->SetParent(b, false);
    ExpectNear(o->GetTransform().LocalPosition(), local);
    ExpectNear(o->GetTransform().Position(), glm::vec3(0, 10, 0) + local);
}

}  // namespace
