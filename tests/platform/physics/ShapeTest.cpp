// Shapes: capsule composition, scale following, enabling and disabling, polygons, refusal of bad geometry
// (the process must never reach a Box2D assertion).
#include <cmath>
#include <limits>

#include "platform/physics/PhysicsTestSupport.h"

namespace lf::physics::testing {
namespace {

using ShapeTest = PhysicsTest;
constexpr float kPi = 3.14159265f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Where a ray from far away along `direction` towards `target` first meets a shape.
std::optional<RaycastHit2D> Probe(glm::vec2 target, glm::vec2 direction,
                                  unsigned mask = Physics2D::AllLayers) {
    const glm::vec2 d = glm::normalize(direction);
    return Physics2D::Raycast(target - d * 10.0f, d, 20.0f, mask);
}

TEST_F(ShapeTest, CapsuleIsABoxAndTwoCirclesOnOneBody) {
    SceneObject* o = Make("Capsule", {0.0f, 0.0f});
    auto* capsule = o->AddComponent<CapsuleCollider2D>();
    capsule->SetSize({0.5f, 2.0f});
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetBodyType(BodyType::Static);
    Step(1);
    EXPECT_EQ(body->ShapeCount(), 3);
    // Sides are flat at x = +-0.25, the ends round with radius 0.25 reaching y = +-1.
    auto side = Probe({0.0f, 0.3f}, {1.0f, 0.0f});
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->Point.x, -0.25f, 1e-4f);
    EXPECT_NEAR(side->Normal.x, -1.0f, 1e-4f);
    auto top = Probe({0.0f, 0.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->Point.y, 1.0f, 1e-4f);
    // Off-centre the end is round: at x = 0.2 the surface is at 0.75 + sqrt(0.25^2 - 0.2^2).
    auto corner = Probe({0.2f, 0.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->Point.y, 0.75f + std::sqrt(0.0625f - 0.04f), 1e-4f);

    // As a dynamic body its mass is the sum of the parts (the box and two whole circles).
    body->SetBodyType(BodyType::Dynamic);
    EXPECT_NEAR(body->Mass(), 0.5f * 1.5f + 2.0f * kPi * 0.0625f, 1e-4f);
    body->SetBodyType(BodyType::Static);

    // Horizontal: the long axis is x. A capsule no longer than thick is one circle.
    capsule->SetDirection(CapsuleDirection::Horizontal);
    Step(1);
    auto end = Probe({0.0f, 0.0f}, {1.0f, 0.0f});
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->Point.x, -1.0f, 1e-4f);  // length 0.5 along x, 2 thick: one circle of radius 1
    EXPECT_EQ(body->ShapeCount(), 1);
    capsule->SetSize({3.6f, 0.36f});
    Step(1);
    EXPECT_EQ(body->ShapeCount(), 3);
    auto belt = Probe({0.0f, 0.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(belt);
    EXPECT_NEAR(belt->Point.y, 0.18f, 1e-4f);
    auto beltEnd = Probe({0.0f, 0.0f}, {-1.0f, 0.0f});
    ASSERT_TRUE(beltEnd);
    EXPECT_NEAR(beltEnd->Point.x, 1.8f, 1e-4f);
}

TEST_F(ShapeTest, ShapesFollowTheirObjectsWorldScale) {
    // A body-less box, a body's own box and a box on a child of a body.
    SceneObject* ground = Ground({0.0f, 0.0f}, {1.0f, 1.0f});
    SceneObject* carrier = Make("Carrier", {5.0f, 0.0f});
    carrier->AddComponent<BoxCollider2D>();
    carrier->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
    SceneObject* child = Make("Child", {10.0f, 0.0f}, carrier);
    child->AddComponent<BoxCollider2D>();
    Step(1);
    auto topOf = [](float x) {
        auto h = Probe({x, 0.0f}, {0.0f, -1.0f});
        return h ? h->Point.y : -100.0f;
    };
    EXPECT_NEAR(topOf(0.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(topOf(5.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(topOf(10.0f), 0.5f, 1e-4f);

    ground->GetTransform().SetLocalScale(glm::vec3(3.0f, 2.0f, 1.0f));
    child->GetTransform().SetLocalScale(glm::vec3(1.0f, 4.0f, 1.0f));
    Step(1);
    EXPECT_NEAR(topOf(0.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(topOf(1.4f), 1.0f, 1e-4f);  // 3 wide now
    EXPECT_NEAR(topOf(10.0f), 2.0f, 1e-4f);
    // Scaling the body's object scales its own shape and the child's (whose position scales too).
    carrier->GetTransform().SetLocalScale(glm::vec3(0.5f, 0.5f, 1.0f));
    Step(1);
    EXPECT_NEAR(topOf(5.0f), 0.25f, 1e-4f);
    EXPECT_NEAR(topOf(7.5f), 1.0f, 1e-4f);  // the child sits at 5 + 5 * 0.5, 4 x 0.5 tall
    EXPECT_EQ(carrier->GetComponent<Rigidbody2D>()->ShapeCount(), 2);
}

TEST_F(ShapeTest, CircleScalesWithTheLargerAxis) {
    SceneObject* o = Make("Ball", {0.0f, 0.0f});
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.5f);
    circle->SetOffset({0.0f, 1.0f});
    o->GetTransform().SetLocalScale(glm::vec3(2.0f, 0.5f, 1.0f));
    Step(1);
    auto h = Probe({0.0f, 0.5f}, {1.0f, 0.0f});
    ASSERT_TRUE(h);
    EXPECT_NEAR(h->Point.x, -1.0f, 1e-4f);  // radius 0.5 x 2 around (0, 1 x 0.5)
}

TEST_F(ShapeTest, DisabledShapeTakesNoPartInCollisionsOrRayCasts) {
    SceneObject* ground = Ground({0.0f, -1.0f}, {4.0f, 0.2f});
    auto* box = ground->GetComponent<BoxCollider2D>();
    box->SetEnabled(false);
    Rigidbody2D* crate = Crate({0.0f, 0.0f});
    Step(1);
    EXPECT_FALSE(box->HasShape());
    EXPECT_FALSE(Probe({1.5f, -1.0f}, {0.0f, -1.0f}));
    Step(30);
    EXPECT_LT(crate->Position().y, -1.5f);  // fell through

    box->SetEnabled(true);
    crate->SetPosition({0.0f, 0.0f});
    crate->SetVelocity({0.0f, 0.0f});
    Step(60);
    EXPECT_NEAR(crate->Position().y, -0.65f, 0.02f);
    auto hit = Probe({0.0f, -1.0f}, {0.0f, -1.0f}, Physics2D::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object.Get(), &crate->Object());  // the crate is above the ground now

    // An inactive object's shapes are out as well.
    crate->Object().SetActive(false);
    Step(1);
    auto again = Probe({0.0f, -1.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Object.Get(), ground);
}

TEST_F(ShapeTest, PolygonIsConvexAndFollowsItsPoints) {
    SceneObject* o = Make("Triangle", {0.0f, 0.0f});
    auto* poly = o->AddComponent<PolygonCollider2D>();
    // Clockwise winding is accepted as well.
    ASSERT_TRUE(poly->SetPoints({{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}}));
    Step(1);
    auto apex = Probe({0.0f, 0.5f}, {0.0f, -1.0f});
    ASSERT_TRUE(apex);
    EXPECT_NEAR(apex->Point.y, 1.0f, 1e-4f);
    auto slope = Probe({0.5f, 0.5f}, {0.0f, -1.0f});
    ASSERT_TRUE(slope);
    EXPECT_NEAR(slope->Point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(slope->Normal.x, std::sqrt(0.5f), 1e-4f);
}

struct BadPolygon {
    const char* Name;
    std::vector<glm::vec2> Points;
};

class PolygonRefusalTest : public PhysicsTest, public ::testing::WithParamInterface<BadPolygon> {};

TEST_P(PolygonRefusalTest, RefusedAndPreviousPointsKept) {
    SceneObject* o = Make("Poly", {0.0f, 0.0f});
    auto* poly = o->AddComponent<PolygonCollider2D>();
    EXPECT_FALSE(PolygonCollider2D::Validate(GetParam().Points).empty());
    EXPECT_FALSE(poly->SetPoints(GetParam().Points));
    Step(1);
    EXPECT_TRUE(poly->HasShape());  // the unit square
    auto h = Probe({0.0f, 0.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(h);
    EXPECT_NEAR(h->Point.y, 0.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PolygonRefusalTest,
    ::testing::Values(
        BadPolygon{"TwoPoints", {{0, 0}, {1, 0}}},
        BadPolygon{"NinePoints",
                   {{1, 0},
                    {0.77f, 0.64f},
                    {0.17f, 0.98f},
                    {-0.5f, 0.87f},
                    {-0.94f, 0.34f},
                    {-0.94f, -0.34f},
                    {-0.5f, -0.87f},
                    {0.17f, -0.98f},
                    {0.77f, -0.64f}}},
        BadPolygon{"NotConvex", {{0, 0}, {2, 0}, {1, 0.3f}, {2, 2}, {0, 2}}},
        BadPolygon{"Collinear", {{0, 0}, {1, 0}, {2, 0}}},
        BadPolygon{"Repeated", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}},
        BadPolygon{"Star", {{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}}},
        BadPolygon{"NaN", {{0, 0}, {1, 0}, {0, kNaN}}}, BadPolygon{"Infinite", {{0, 0}, {kInf, 0}, {0, 1}}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadBox {
    const char* Name;
    glm::vec2 Size;
    glm::vec3 Scale;
};

class BoxRefusalTest : public PhysicsTest, public ::testing::WithParamInterface<BadBox> {};

TEST_P(BoxRefusalTest, RefusedWithoutReachingBox2D) {
    const BadBox c = GetParam();
    Rigidbody2D* body = Crate({0.0f, 0.0f}, c.Size);
    body->Object().GetTransform().SetLocalScale(c.Scale);
    Step(3);  // a degenerate polygon reaching Box2D would abort the process here
    auto* box = body->Object().GetComponent<BoxCollider2D>();
    EXPECT_FALSE(box->HasShape());
    EXPECT_EQ(body->ShapeCount(), 0);
    // A valid size later gives the shape back.
    body->Object().GetTransform().SetLocalScale(glm::vec3(1.0f));
    box->SetSize({0.5f, 0.5f});
    Step(1);
    EXPECT_TRUE(box->HasShape());
    EXPECT_TRUE(box->GeometryError().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BoxRefusalTest,
    ::testing::Values(BadBox{"ZeroScale", {1, 1}, {0, 0, 1}}, BadBox{"ZeroWidth", {0, 1}, {1, 1, 1}},
                      BadBox{"Tiny", {0.001f, 0.001f}, {1, 1, 1}}, BadBox{"Huge", {5000, 1}, {1, 1, 1}},
                      BadBox{"HugeScale", {1, 1}, {1e6f, 1, 1}}, BadBox{"ThinLine", {1, 0}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ShapeTest, NonFiniteNumbersAreRefusedAtTheBoundary) {
    // A body created at a NaN position is not created; the process goes on.
    SceneObject* lost = Make("Lost", {0.0f, 0.0f});
    lost->GetTransform().SetPosition(glm::vec3(kNaN, 0.0f, 0.0f));
    lost->AddComponent<BoxCollider2D>();
    auto* lostBody = lost->AddComponent<Rigidbody2D>();
    Step(2);
    EXPECT_FALSE(lostBody->IsSimulated());

    Rigidbody2D* body = Crate({0.0f, 0.0f});
    Step(1);
    const glm::vec2 at = body->Position();
    body->Object().GetTransform().SetPosition(glm::vec3(kInf, 0.0f, 0.0f));
    body->SetVelocity({kNaN, 0.0f});
    body->SetAngularVelocity(kInf);
    body->SetRotation(kNaN);
    body->SetPosition({kNaN, kNaN});
    body->SetPosition({1e9f, 0.0f});
    body->AddForce({kInf, 0.0f});
    body->SetMass(kNaN);
    body->SetGravityScale(kNaN);
    Step(2);
    EXPECT_TRUE(body->IsSimulated());
    EXPECT_TRUE(std::isfinite(body->Position().x));
    EXPECT_NEAR(body->Position().x, at.x, 1e-5f);
    EXPECT_TRUE(std::isfinite(body->Velocity().x));

    auto* box = body->Object().GetComponent<BoxCollider2D>();
    box->SetSize({kNaN, 1.0f});
    box->SetOffset({kInf, 0.0f});
    box->SetFriction(kNaN);
    box->SetDensity(-1.0f);
    EXPECT_EQ(box->Size(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(box->Offset(), glm::vec2(0.0f));
    EXPECT_EQ(box->Density(), 1.0f);

    EXPECT_FALSE(Physics2D::Raycast({kNaN, 0.0f}, {1.0f, 0.0f}, 10.0f));
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 0.0f}, 10.0f));
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {kInf, 0.0f}, 10.0f));
    EXPECT_FALSE(Physics2D::Raycast({-5.0f, 0.0f}, {1.0f, 0.0f}, kNaN));
    Physics2D::SetGravity({kNaN, 0.0f});
    EXPECT_EQ(Physics2D::Gravity(), glm::vec2(0.0f, -9.81f));
    Step(2);
    EXPECT_TRUE(std::isfinite(body->Position().y));
}

}  // namespace
}  // namespace lf::physics::testing
