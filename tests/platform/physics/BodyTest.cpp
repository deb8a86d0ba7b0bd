// Bodies in the real Box2D world: gravity, body types switched at run time, frozen rotation, automatic
// mass, removal leaving the shapes static, time scale 0.
#include <cmath>

#include "platform/app/Time.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "platform/scene/SceneManager.h"

namespace lf::physics::testing {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, DroppedBodyFallsWithGravityAndMovesItsObject) {
    Rigidbody2D* body = Crate({0.0f, 0.0f});
    Step(50);  // 50 fixed steps of 0.02 s
    // Box2D integrates velocity first, then position: y_n = -g dt^2 n (n + 1) / 2.
    const float expected = -9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f;
    EXPECT_NEAR(body->Position().y, expected, 1e-3f);
    EXPECT_NEAR(Pos(&body->Object()).y, expected, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, -9.81f * 1.0f, 1e-3f);
    EXPECT_NEAR(body->Position().x, 0.0f, 1e-6f);
    EXPECT_EQ(Physics2D::Stats().Steps, 50u);
}

TEST_F(BodyTest, GravitySettingAndScaleApply) {
    Physics2D::SetGravity({0.0f, -2.0f});
    Rigidbody2D* half = Crate({0.0f, 0.0f});
    half->SetGravityScale(0.5f);
    Rigidbody2D* full = Crate({3.0f, 0.0f});
    Step(10);
    EXPECT_NEAR(full->Velocity().y, -2.0f * 0.2f, 1e-4f);
    EXPECT_NEAR(half->Velocity().y, -1.0f * 0.2f, 1e-4f);
}

struct TypeSwitch {
    BodyType From, To;
    bool FallsAfter;     // under gravity after the switch
    bool KeepsVelocity;  // a velocity set after the switch moves it
};

class BodyTypeSwitchTest : public PhysicsTest, public ::testing::WithParamInterface<TypeSwitch> {};

TEST_P(BodyTypeSwitchTest, SwitchAtRunTime) {
    const TypeSwitch c = GetParam();
    Rigidbody2D* body = Crate({0.0f, 0.0f});
    body->SetBodyType(c.From);
    Step(5);
    const glm::vec2 before = body->Position();
    body->SetBodyType(c.To);
    EXPECT_EQ(body->GetBodyType(), c.To);
    body->SetVelocity({1.0f, 0.0f});
    Step(10);
    const glm::vec2 after = body->Position();
    if (c.FallsAfter)
        EXPECT_LT(after.y, before.y - 0.05f);
    else
        EXPECT_NEAR(after.y, before.y, 1e-5f);
    if (c.KeepsVelocity)
        EXPECT_NEAR(after.x - before.x, 0.2f, 1e-3f);
    else
        EXPECT_NEAR(after.x, before.x, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Types, BodyTypeSwitchTest,
                         ::testing::Values(TypeSwitch{BodyType::Dynamic, BodyType::Static, false, false},
                                           TypeSwitch{BodyType::Static, BodyType::Dynamic, true, true},
                                           TypeSwitch{BodyType::Dynamic, BodyType::Kinematic, false, true},
                                           TypeSwitch{BodyType::Kinematic, BodyType::Dynamic, true, true},
                                           TypeSwitch{BodyType::Static, BodyType::Kinematic, false, true},
                                           TypeSwitch{BodyType::Kinematic, BodyType::Static, false, false}));

TEST_F(BodyTest, StaticBodyHoldsAFallingBody) {
    Rigidbody2D* floor = Crate({0.0f, -1.0f}, {4.0f, 0.2f}, "Floor");
    floor->SetBodyType(BodyType::Static);
    Rigidbody2D* crate = Crate({0.0f, 0.0f});
    Step(100);
    // Rests on the floor top (y = -0.9) with its half height 0.25 (within Box2D's contact slop).
    EXPECT_NEAR(crate->Position().y, -0.65f, 0.02f);
    EXPECT_NEAR(floor->Position().y, -1.0f, 1e-6f);
}

TEST_F(BodyTest, FrozenRotationIgnoresSpinAndTorque) {
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        Rigidbody2D* body = Crate({frozen ? 5.0f : -5.0f, 0.0f});
        body->SetFreezeRotation(frozen);
        EXPECT_EQ(body->FreezeRotation(), frozen);
        body->SetAngularVelocity(90.0f);
        Step(5);
        body->SetAngularVelocity(90.0f);
        body->AddTorque(5.0f);
        Step(5);
        if (frozen) {
            EXPECT_NEAR(body->Rotation(), 0.0f, 1e-5f);
            EXPECT_NEAR(body->Object().GetTransform().EulerAngles().z, 0.0f, 1e-3f);
        } else {
            EXPECT_GT(body->Rotation(), 10.0f);
            EXPECT_NEAR(body->Object().GetTransform().EulerAngles().z, body->Rotation(), 1e-2f);
        }
    }
}

TEST_F(BodyTest, AutomaticMassFollowsShapesAndFixedMassStays) {
    Rigidbody2D* body = Crate({0.0f, 0.0f}, {2.0f, 0.5f});
    Step(1);
    EXPECT_NEAR(body->Mass(), 1.0f, 1e-5f);  // 2 x 0.5 at density 1
    body->Object().GetComponent<BoxCollider2D>()->SetDensity(3.0f);
    Step(1);
    EXPECT_NEAR(body->Mass(), 3.0f, 1e-5f);
    body->SetUseAutoMass(false);
    body->SetMass(0.25f);
    Step(1);
    EXPECT_NEAR(body->Mass(), 0.25f, 1e-5f);
    // Another shape on a child joins the same body; the fixed mass stays.
    SceneObject* child = Make("Child", {1.0f, 0.0f}, &body->Object());
    child->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    Step(1);
    EXPECT_EQ(body->ShapeCount(), 2);
    EXPECT_NEAR(body->Mass(), 0.25f, 1e-5f);
    body->SetUseAutoMass(true);
    EXPECT_NEAR(body->Mass(), 3.0f + 3.14159265f * 0.25f, 1e-4f);
}

TEST_F(BodyTest, RemovedBodyLeavesItsShapesStaticAndOthersLandOnThem) {
    Rigidbody2D* first = Crate({0.0f, 0.0f}, {2.0f, 0.5f}, "First");
    Step(5);
    const glm::vec2 at = first->Position();
    Component::Destroy(first);  // deferred; the world sees it at the next sync
    SceneObject* firstObject = &first->Object();
    Step(1);
    EXPECT_EQ(firstObject->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_TRUE(firstObject->GetComponent<BoxCollider2D>()->HasShape());
    EXPECT_EQ(firstObject->GetComponent<BoxCollider2D>()->AttachedBody(), nullptr);
    Rigidbody2D* second = Crate({0.0f, at.y + 2.0f}, {0.5f, 0.5f}, "Second");
    Step(120);
    // The first one no longer falls and the second rests on it.
    EXPECT_NEAR(Pos(firstObject).y, at.y, 0.02f);
    EXPECT_NEAR(second->Position().y, at.y + 0.25f + 0.25f, 0.02f);
}

TEST_F(BodyTest, MovingTheObjectByCodeTeleportsTheBody) {
    Rigidbody2D* kinematic = Crate({0.0f, 0.0f});
    kinematic->SetBodyType(BodyType::Kinematic);
    SceneObject* wall = Ground({0.0f, 0.0f}, {0.2f, 2.0f}, "Wall");
    Step(1);
    kinematic->Object().GetTransform().SetPosition(glm::vec3(3.0f, 1.0f, 0.0f));
    wall->GetTransform().SetPosition(glm::vec3(-3.0f, 0.0f, 0.0f));
    Step(1);
    EXPECT_NEAR(kinematic->Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(kinematic->Position().y, 1.0f, 1e-5f);
    auto hit = Physics2D::Raycast({-5.0f, 0.0f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object.Get(), wall);
    EXPECT_NEAR(hit->Point.x, -3.1f, 1e-4f);
    // A parent moved by code carries a child body's shapes along.
    SceneObject* parent = Make("Parent", {0.0f, 5.0f});
    Rigidbody2D* child = Crate({0.0f, 5.0f});
    child->Object().SetParent(parent);
    child->SetBodyType(BodyType::Static);
    Step(1);
    parent->GetTransform().SetPosition(glm::vec3(1.0f, 5.0f, 0.0f));
    Step(1);
    EXPECT_NEAR(child->Position().x, 1.0f, 1e-5f);
}

TEST_F(BodyTest, SetRotationTurnsBodyAndObject) {
    Rigidbody2D* body = Crate({0.0f, 0.0f}, {2.0f, 0.2f});
    body->SetBodyType(BodyType::Kinematic);
    Step(1);
    body->SetRotation(90.0f);
    EXPECT_NEAR(body->Object().GetTransform().EulerAngles().z, 90.0f, 1e-3f);
    Step(1);
    EXPECT_NEAR(body->Rotation(), 90.0f, 1e-3f);
    // The long side now stands upright: a ray from above meets it at y = 1.
    auto hit = Physics2D::Raycast({0.0f, 5.0f}, {0.0f, -1.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Point.y, 1.0f, 1e-4f);
}

TEST_F(BodyTest, TimeScaleZeroRunsNoSteps) {
    Rigidbody2D* body = Crate({0.0f, 0.0f});
    Step(2);
    const auto steps = Physics2D::Stats().Steps;
    const glm::vec2 at = body->Position();
    Time::SetTimeScale(0.0f);
    Step(20);
    EXPECT_EQ(Physics2D::Stats().Steps, steps);
    EXPECT_EQ(body->Position(), at);
    Time::SetTimeScale(1.0f);
    Step(1);
    EXPECT_EQ(Physics2D::Stats().Steps, steps + 1);
}

TEST_F(BodyTest, DisabledBodyLeavesTheSimulationUntilEnabled) {
    Rigidbody2D* body = Crate({0.0f, 0.0f});
    Step(1);
    body->SetEnabled(false);
    const glm::vec2 at = body->Position();
    Step(10);
    EXPECT_EQ(body->Position(), at);
    EXPECT_FALSE(Physics2D::Raycast({-2.0f, at.y}, {1.0f, 0.0f}, 4.0f));
    body->SetEnabled(true);
    Step(10);
    EXPECT_LT(body->Position().y, at.y - 0.05f);
}

TEST_F(BodyTest, DestroyedObjectsLeaveTheWorld) {
    Rigidbody2D* body = Crate({0.0f, 0.0f});
    Ground({0.0f, -2.0f}, {4.0f, 0.2f});
    Step(1);
    EXPECT_EQ(Physics2D::Stats().Bodies, 2);
    SceneObject::Destroy(&body->Object());
    Step(1);
    EXPECT_EQ(Physics2D::Stats().Bodies, 1);
    EXPECT_EQ(Physics2D::Stats().Fixtures, 1);
}

}  // namespace
}  // namespace lf::physics::testing

namespace lf::physics::testing {
namespace {

TEST_F(BodyTest, MovePositionCarriesWhatRestsOnAKinematicBody) {
    Rigidbody2D* platform = Crate({0.0f, -1.0f}, {3.0f, 0.2f}, "Platform");
    platform->SetBodyType(BodyType::Kinematic);
    Rigidbody2D* box = Crate({0.0f, -0.65f});
    Step(30);
    const float startX = box->Position().x;
    for (int i = 1; i <= 50; ++i) {
        platform->MovePosition({0.02f * i, -1.0f});
        Step(1);
    }
    EXPECT_NEAR(platform->Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(platform->Velocity().x, 0.0f, 1e-6f);  // restored after each step
    // Friction (0.4 x 9.81 per second) takes a quarter second to bring the box up to the platform's speed.
    EXPECT_GT(box->Position().x - startX, 0.8f);
    EXPECT_LT(box->Position().x - startX, 1.01f);
    // A turn takes the shortest way and lands on the target.
    platform->SetRotation(350.0f);
    platform->MoveRotation(10.0f);
    Step(1);
    EXPECT_NEAR(std::remainder(platform->Rotation() - 10.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(platform->AngularVelocity(), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace lf::physics::testing

namespace lf::physics::testing {
namespace {

TEST_F(BodyTest, EachSceneGetsAFreshWorldAndKeptObjectsAreRebuiltInIt) {
    SceneManager::RegisterScene("PhysicsNextScene", [](Scene&) {
        SceneObject* floor = SceneObject::Create("Floor");
        floor->GetTransform().SetPosition(glm::vec3(0.0f, -3.0f, 0.0f));
        floor->AddComponent<BoxCollider2D>()->SetSize({4.0f, 0.2f});
    });
    Rigidbody2D* kept = Crate({0.0f, 0.0f}, {0.5f, 0.5f}, "Kept");
    SceneManager::DontDestroyOnLoad(&kept->Object());
    Handle<SceneObject> dropped(Crate({2.0f, 0.0f}, {0.5f, 0.5f}, "Dropped")->Object().GetHandle());
    Step(10);
    SceneManager::LoadScene("PhysicsNextScene");
    Step(1);
    EXPECT_FALSE(dropped);
    const auto s = Physics2D::Stats();
    EXPECT_EQ(s.Bodies, 2);  // the kept crate and the new floor
    EXPECT_LE(s.Steps, 1u);  // a new world
    Step(120);
    EXPECT_TRUE(kept->IsSimulated());
    EXPECT_NEAR(kept->Position().y, -3.0f + 0.1f + 0.25f, 0.02f);
}

}  // namespace
}  // namespace lf::physics::testing

namespace lf::physics::testing {
namespace {

TEST_F(BodyTest, HingePinsASeesawThatTiltsUnderALoad) {
    Rigidbody2D* bar = Crate({0.0f, 0.0f}, {3.0f, 0.1f}, "Bar");
    auto* hinge = bar->Object().AddComponent<HingeJoint2D>();
    Crate({1.2f, 1.0f}, {0.3f, 0.3f}, "Load");
    Step(60);
    EXPECT_TRUE(hinge->IsConnected());
    // The pivot holds the bar's centre; the load's side goes down (clockwise).
    EXPECT_NEAR(bar->Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(bar->Position().y, 0.0f, 0.01f);
    EXPECT_LT(bar->Rotation(), -10.0f);

    // With limits the tilt stops at the lower angle.
    SceneObject::Destroy(&bar->Object());
    Step(1);
    Rigidbody2D* limited = Crate({5.0f, 0.0f}, {3.0f, 0.1f}, "Limited");
    auto* h2 = limited->Object().AddComponent<HingeJoint2D>();
    h2->SetLimits(-5.0f, 5.0f);
    h2->SetUseLimits(true);
    Crate({6.2f, 1.0f}, {0.3f, 0.3f}, "Load2");
    Step(60);
    EXPECT_NEAR(limited->Rotation(), -5.0f, 0.5f);
    // Removing the body frees the hinge and leaves the bar static where it is.
    Component::Destroy(limited);
    Step(30);
    EXPECT_FALSE(h2->IsConnected());
    EXPECT_NEAR(Pos(&h2->Object()).y, 0.0f, 0.01f);
}

}  // namespace
}  // namespace lf::physics::testing
