// Contacts and queries: contact-begin delivery after the step (points, normals, both sides, handlers
// that change the world), ray casts with layer masks, the layer collision matrix, conveyor surfaces.
#include "platform/physics/PhysicsTestSupport.h"
#include "platform/scene/Tags.h"

namespace lf::physics::testing {
namespace {

using ContactTest = PhysicsTest;

// Records every contact-begin of its object; optionally removes the other object's body or destroys the
// other object from inside the handler.
struct ContactProbe : Component {
    // What one delivery looked like. Names and positions are copied out here, because the handler
    // may destroy the objects involved right afterwards.
    struct Seen {
        std::string Other;
        std::string OwnShape;
        int PointCount;
        glm::vec2 Point;
        glm::vec2 Normal;
        glm::vec2 OwnPositionAtDelivery;
        std::uint64_t StepAtDelivery;
    };
    std::vector<Seen> Events;
    bool RemoveOtherBody = false;
    bool DestroyOther = false;
    bool RemoveOwnBody = false;
    void OnContactBegin(const ContactBegin& c) override {
        Seen s;
        s.Other = c.Other ? c.Other->Name() : "";
        s.OwnShape = c.OwnShape ? c.OwnShape->Object().Name() : "";
        s.PointCount = c.PointCount;
        // Keeps only the last contact point, so a test on Point must accept either end of a
        // two-point contact. A contact without points, such as a sensor's, gets the zero vector
        // instead of an index of -1.
        s.Point = c.PointCount > 0 ? c.Points[static_cast<std::size_t>(c.PointCount - 1)] : glm::vec2(0.0f);
        s.Normal = c.Normal;
        s.OwnPositionAtDelivery = glm::vec2(Object().GetTransform().Position());
        // The step count at delivery lets a test check that both sides of a contact were told
        // after the same step.
        s.StepAtDelivery = Physics2D::Stats().Steps;
        // Stored before the removals below, so the event counts even when the handler takes its
        // own body or the other object away.
        Events.push_back(s);
        if (RemoveOwnBody) Component::Destroy(Object().GetComponent<Rigidbody2D>());
        // Other is a handle and is looked up again here, after the own body may have been removed.
        if (SceneObject* other = c.Other.Get()) {
            if (RemoveOtherBody) Component::Destroy(other->GetComponent<Rigidbody2D>());
            // The name check spares everything but the intended target: without it a falling bomb
            // would also destroy the ground it lands on.
            if (DestroyOther && other->Name() == "Victim") SceneObject::Destroy(other);
        }
    }
};

TEST_F(ContactTest, ContactBeginReachesBothSidesAfterTheStepWithWorldPoints) {
    // The ground's top face is at -1.0 + 0.2 / 2 = -0.9, so the crate, 0.25 from centre to edge,
    // comes to rest at y = -0.65.
    SceneObject* ground = Ground({0.0f, -1.0f}, {4.0f, 0.2f});
    // The ground has a collider but no Rigidbody2D, so this probe also checks that a bare static
    // shape is told about contacts.
    auto* groundProbe = ground->AddComponent<ContactProbe>();
    Rigidbody2D* crate = Crate({0.5f, 0.0f});
    auto* crateProbe = crate->Object().AddComponent<ContactProbe>();
    Step(60);
    // Exactly one event after a second of resting: a contact that lasts is not reported again. The
    // assertion also guards the indexing of Events below.
    ASSERT_EQ(crateProbe->Events.size(), 1u);
    ASSERT_EQ(groundProbe->Events.size(), 1u);
    const auto& c = crateProbe->Events[0];
    const auto& g = groundProbe->Events[0];
    EXPECT_EQ(c.Other, "Ground");
    EXPECT_EQ(g.Other, "Crate");
    EXPECT_EQ(c.OwnShape, "Crate");
    EXPECT_EQ(c.PointCount, 2);
    // Points lie on the ground's top face under the crate.
    EXPECT_NEAR(c.Point.y, -0.9f, 0.02f);
    // The probe kept one of two corner points, and which one is not fixed. The crate spans x =
    // 0.25 to 0.75, so either corner passes.
    EXPECT_GE(c.Point.x, 0.25f - 0.01f);
    EXPECT_LE(c.Point.x, 0.75f + 0.01f);
    // Normals point from the receiver towards the other.
    EXPECT_NEAR(c.Normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(g.Normal.y, 1.0f, 1e-3f);
    // Delivered after the step that found it, with the transforms already written.
    EXPECT_NEAR(c.OwnPositionAtDelivery.y, -0.9f + 0.25f, 0.03f);
    EXPECT_EQ(c.StepAtDelivery, g.StepAtDelivery);
}

// The shape sits on a child and the body on its parent. One contact must reach the probes on both
// objects, once each, and OwnShape names the child even in the event the parent receives.
TEST_F(ContactTest, ChildShapeContactsReachTheShapeAndTheBodyObject) {
    Ground({0.0f, -1.0f}, {4.0f, 0.2f});
    SceneObject* line = Make("LineGroup", {0.0f, 0.0f});
    auto* lineProbe = line->AddComponent<ContactProbe>();
    SceneObject* segment = Make("Collider", {0.0f, 0.0f}, line);
    segment->AddComponent<BoxCollider2D>()->SetSize({1.0f, 0.1f});
    auto* segmentProbe = segment->AddComponent<ContactProbe>();
    line->AddComponent<Rigidbody2D>();
    Step(60);
    ASSERT_EQ(lineProbe->Events.size(), 1u);
    ASSERT_EQ(segmentProbe->Events.size(), 1u);
    EXPECT_EQ(lineProbe->Events[0].OwnShape, "Collider");
    EXPECT_EQ(lineProbe->Events[0].Other, "Ground");
}

// The reverse view of a compound body: the crate touches the shape of "Collider", but Other must
// name the object that carries the body, "LineGroup".
TEST_F(ContactTest, OtherIsTheBodysObjectForShapesOnChildren) {
    Rigidbody2D* crate = Crate({0.0f, 0.0f});
    auto* probe = crate->Object().AddComponent<ContactProbe>();
    SceneObject* line = Make("LineGroup", {0.0f, -1.0f});
    Make("Collider", {0.0f, -1.0f}, line)->AddComponent<BoxCollider2D>()->SetSize({3.0f, 0.1f});
    line->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Static);
    Step(60);
    ASSERT_FALSE(probe->Events.empty());
    EXPECT_EQ(probe->Events[0].Other, "LineGroup");
}

TEST_F(ContactTest, HandlersMayRemoveBodiesAndDestroyObjects) {
    Ground({0.0f, -1.0f}, {6.0f, 0.2f});
    // Two pieces that fuse: each removes its own body on touching the other; they then stay in place as
    // static shapes.
    Physics2D::SetGravity({0.0f, 0.0f});
    // The facing edges start at x = -0.75 and 0.75, a gap of 1.5 closed at 4 units/s. They meet
    // after about 0.375 s, or 19 steps of 0.02 s, well inside the limit of 100 below.
    Rigidbody2D* left = Crate({-1.0f, 0.0f}, {0.5f, 0.5f}, "Left");
    Rigidbody2D* right = Crate({1.0f, 0.0f}, {0.5f, 0.5f}, "Right");
    left->SetVelocity({2.0f, 0.0f});
    right->SetVelocity({-2.0f, 0.0f});
    auto* lp = left->Object().AddComponent<ContactProbe>();
    auto* rp = right->Object().AddComponent<ContactProbe>();
    lp->RemoveOwnBody = rp->RemoveOwnBody = true;
    // Taken now because the handlers destroy both bodies, after which left and right must not be
    // used to reach their objects.
    SceneObject* leftObject = &left->Object();
    SceneObject* rightObject = &right->Object();
    ASSERT_TRUE(Driver().StepUntil([&] { return !lp->Events.empty(); }, 100));
    // The wait looks at the left probe only. The right one must have its event by then too,
    // although one of the two handlers ran first and had already removed a body of the pair.
    EXPECT_EQ(rp->Events.size(), 1u);
    const glm::vec2 l = Pos(leftObject), r = Pos(rightObject);
    Step(20);
    EXPECT_EQ(leftObject->GetComponent<Rigidbody2D>(), nullptr);
    // Compared exactly, not within a tolerance: with no body left, nothing may move the objects at
    // all.
    EXPECT_EQ(Pos(leftObject), l);
    EXPECT_EQ(Pos(rightObject), r);
    // Removing the body must leave the collider with a working shape, now a static one.
    EXPECT_TRUE(leftObject->GetComponent<BoxCollider2D>()->HasShape());
    EXPECT_EQ(lp->Events.size(), 1u);  // static against static: no further contacts

    // A handler destroying the other object outright.
    Physics2D::SetGravity({0.0f, -9.81f});
    Rigidbody2D* bomb = Crate({2.5f, 2.0f}, {0.3f, 0.3f}, "Bomb");
    // Both fall at the same rate from different heights, so the victim reaches the ground first
    // and the bomb then lands on it.
    Rigidbody2D* victim = Crate({2.5f, 0.5f}, {0.3f, 0.3f}, "Victim");
    bomb->Object().AddComponent<ContactProbe>()->DestroyOther = true;
    // A handle can be tested after the object is destroyed, which a raw pointer cannot.
    Handle<SceneObject> victimHandle(&victim->Object());
    Step(120);
    EXPECT_FALSE(victimHandle);
    EXPECT_NEAR(bomb->Position().y, -0.9f + 0.15f, 0.03f);  // fell on to the ground after the victim went
}

TEST_F(ContactTest, RayCastReturnsTheFirstHitOnMaskedLayers) {
    ScopedLayer layerA(27, "PhysTestA");
    ScopedLayer layerB(28, "PhysTestB");
    // Along the x axis A1 covers 0.75 to 1.25, B 1.75 to 2.25 and A2 2.75 to 3.25. No step is run
    // in this test, so queries must see new shapes and changed layers without one.
    SceneObject* a1 = Ground({1.0f, 0.0f}, {0.5f, 0.5f}, "A1");
    SceneObject* b = Ground({2.0f, 0.0f}, {0.5f, 0.5f}, "B");
    SceneObject* a2 = Ground({3.0f, 0.0f}, {0.5f, 0.5f}, "A2");
    a1->SetLayer(layerA.Index());
    b->SetLayer(layerB.Index());
    a2->SetLayer(layerA.Index());
    // Box2D reports shapes in no particular order: the first hit must still be the nearest.
    auto all = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Object.Get(), a1);
    EXPECT_NEAR(all->Point.x, 0.75f, 1e-5f);
    EXPECT_NEAR(all->Normal.x, -1.0f, 1e-5f);
    // Fraction is relative to the ray's length: 0.75 / 10 = 0.075.
    EXPECT_NEAR(all->Fraction, 0.075f, 1e-5f);
    EXPECT_NEAR(all->Distance, 0.75f, 1e-5f);
    // A shape without a Rigidbody2D is still hit, with the Body handle left empty.
    EXPECT_FALSE(all->Body);
    // The mask has to look past A1, which is nearer but on the other layer. The direction has
    // length 2 here, so callers need not pass a unit vector to get this hit.
    auto onlyB = Physics2D::Raycast({0.0f, 0.0f}, {2.0f, 0.0f}, 10.0f, Layers::GetMask({"PhysTestB"}));
    ASSERT_TRUE(onlyB);
    EXPECT_EQ(onlyB->Object.Get(), b);
    // From x = 5 the nearest shape on this layer is A2, although A1 was created first.
    auto fromRight = Physics2D::Raycast({5.0f, 0.0f}, {-1.0f, 0.0f}, 10.0f, Layers::GetMask({"PhysTestA"}));
    ASSERT_TRUE(fromRight);
    EXPECT_EQ(fromRight->Object.Get(), a2);
    // Too short, masked out, or pointing away: nothing.
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 0.7f));
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, Layers::GetMask({"Default"})));
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {-1.0f, 0.0f}, 10.0f));
    // A ray starting inside a shape reports it at once.
    auto inside = Physics2D::Raycast({2.0f, 0.1f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->Object.Get(), b);
    EXPECT_EQ(inside->Fraction, 0.0f);
    // With this off the ray ignores B, which contains its origin, and goes on to A2. The setting
    // stays off for the rest of the test, where the last ray starts outside every shape.
    Physics2D::SetQueriesStartInColliders(false);
    auto past = Physics2D::Raycast({2.0f, 0.1f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->Object.Get(), a2);
    // A layer named "Ignore Raycast" is left out by default.
    const int registered = Layers::NameToLayer("Ignore Raycast");
    // Uses the layer's existing index if the name is already registered, and 29 otherwise.
    ScopedLayer ignore(registered >= 0 ? registered : 29, "Ignore Raycast");
    // A1 leaves layer A for the ignored layer, so the same ray as the first one now passes it and
    // finds B.
    a1->SetLayer(ignore.Index());
    auto skip = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->Object.Get(), b);
}

TEST_F(ContactTest, RayCastSeesBodiesAndSkipsSensorsWhenAsked) {
    Rigidbody2D* crate = Crate({1.0f, 0.0f});
    crate->SetBodyType(BodyType::Static);
    // The sensor covers x = 0.4 to 0.6, in front of the crate's face at 0.75, so it is the first
    // hit until sensors are switched off for queries.
    SceneObject* sensor = Ground({0.5f, 0.0f}, {0.2f, 2.0f}, "Sensor");
    sensor->GetComponent<BoxCollider2D>()->SetSensor(true);
    auto hit = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object.Get(), sensor);
    Physics2D::SetQueriesHitSensors(false);
    hit = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Body.Get(), crate);
}

TEST_F(ContactTest, LayerCollisionMatrixLetsBodiesPass) {
    ScopedLayer line(29, "PhysTestLine");
    ScopedLayer pieceLayer(30, "PhysTestPiece");
    ScopedLayer wallLayer(31, "PhysTestWall");
    struct Case {
        const char* IgnoreA;
        const char* IgnoreB;
        bool Lands;
    };
    // The rows are no rule at all, a rule for exactly this pair, and a rule that shares only the
    // wall. The last must still let the piece land, so a rule may affect only the two layers it
    // names.
    for (const Case& c : {Case{nullptr, nullptr, true}, Case{"PhysTestPiece", "PhysTestWall", false},
                          Case{"PhysTestLine", "PhysTestWall", true}}) {
        SCOPED_TRACE(c.IgnoreA ? c.IgnoreA : "none");
        // Clears the rule of the previous row, which would otherwise carry over and let the piece
        // fall in the last row.
        Physics2D::ResetLayerCollisions();
        if (c.IgnoreA) {
            EXPECT_TRUE(Physics2D::IgnoreLayerCollision(c.IgnoreA, c.IgnoreB));
            // Asked with the names swapped, because a rule set for (A, B) must also hold for (B,
            // A).
            EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layers::NameToLayer(c.IgnoreB),
                                                           Layers::NameToLayer(c.IgnoreA)));
        }
        SceneObject* wall = Ground({0.0f, -1.0f}, {4.0f, 0.2f}, "Wall");
        wall->SetLayer(wallLayer.Index());
        Rigidbody2D* piece = Crate({0.0f, 0.0f});
        piece->Object().SetLayer(pieceLayer.Index());
        Step(60);
        if (c.Lands)
            EXPECT_NEAR(piece->Position().y, -0.65f, 0.02f);
        else
            EXPECT_LT(piece->Position().y, -2.0f);
        SceneObject::Destroy(wall);
        SceneObject::Destroy(&piece->Object());
        Step(1);
    }
    // Changing the matrix while bodies rest on each other takes effect at once.
    Physics2D::ResetLayerCollisions();
    SceneObject* wall = Ground({0.0f, -1.0f}, {4.0f, 0.2f}, "Wall");
    wall->SetLayer(wallLayer.Index());
    Rigidbody2D* piece = Crate({0.0f, 0.0f});
    piece->Object().SetLayer(pieceLayer.Index());
    Step(60);
    EXPECT_NEAR(piece->Position().y, -0.65f, 0.02f);
    // The crate has rested for a while and may be asleep. The change must drop the existing
    // contact and wake the crate, or it would stay hanging where it is.
    Physics2D::IgnoreLayerCollision(pieceLayer.Index(), wallLayer.Index());
    Step(30);
    EXPECT_LT(piece->Position().y, -1.0f);
    // A name that belongs to no layer makes the call return false.
    EXPECT_FALSE(Physics2D::IgnoreLayerCollision("PhysTestLine", "NoSuchLayer"));
}

struct ConveyorCase {
    const char* Name;
    bool BeltFirst;  // creation order decides which shape is fixture A of the contact
    float Speed;
};

class ConveyorTest : public PhysicsTest, public ::testing::WithParamInterface<ConveyorCase> {};

TEST_P(ConveyorTest, MovesARestingBoxAlongTheSurface) {
    const ConveyorCase c = GetParam();
    SceneObject* belt = nullptr;
    Rigidbody2D* box = nullptr;
    // Creation is wrapped so that it can run before or after the crate's, which swaps the two
    // shapes' roles in the contact.
    auto makeBelt = [&] {
        belt = Ground({0.0f, -1.0f}, {8.0f, 0.2f}, "Belt");
        auto* conveyor = belt->AddComponent<ConveyorSurface2D>();
        conveyor->SetSpeed(c.Speed);
        conveyor->SetForceScale(1.0f);
    };
    if (c.BeltFirst) makeBelt();
    // Placed exactly at its resting height, so the two seconds are spent on the belt and not
    // falling.
    box = Crate({0.0f, -0.65f});
    if (!c.BeltFirst) makeBelt();
    Step(100);  // 2 s
    const auto stats = Physics2D::Stats();
    // Checks that the case really exercised the intended role. The belt's direction has to be the
    // same in both, since swapping A and B reverses the contact's own sense of direction.
    if (c.BeltFirst) {
        EXPECT_GT(stats.ConveyorAsA, 0u);
        EXPECT_EQ(stats.ConveyorAsB, 0u);
    } else {
        EXPECT_GT(stats.ConveyorAsB, 0u);
        EXPECT_EQ(stats.ConveyorAsA, 0u);
    }
    // Carried at about the belt's speed once friction has caught it, in the speed's direction.
    const float moved = box->Position().x;
    // The product is positive only if the box moved the way the speed points: at -0.8 it moves
    // about -1.6, giving 1.28.
    EXPECT_GT(moved * c.Speed, 0.0f);
    // The wide tolerance allows for the time friction needs to bring the box up to speed: at speed
    // 1.0 anything from 1.7 to 2.3 passes.
    EXPECT_NEAR(moved, c.Speed * 2.0f, std::abs(c.Speed) * 0.3f);
    EXPECT_NEAR(box->Velocity().x, c.Speed, std::abs(c.Speed) * 0.05f);
    EXPECT_TRUE(box->IsAwake());
}

INSTANTIATE_TEST_SUITE_P(Physics, ConveyorTest,
                         ::testing::Values(ConveyorCase{"BeltIsA", true, 1.0f},
                                           ConveyorCase{"BeltIsB", false, 1.0f},
                                           ConveyorCase{"BeltIsABackwards", true, -0.8f},
                                           ConveyorCase{"BeltIsBBackwards", false, -0.8f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ContactTest, ConveyorForceScaleAndVariation) {
    // No force: the box stays. Speed variation adds between 0 and the variation.
    struct Case {
        float Speed, Variation, Force;
        float MinV, MaxV;
    };
    // The first row has a speed but no force, so the velocity stays within 0.01 of zero. The
    // second has speed 1 and variation 1, so it must end between 1 and 2.
    for (const Case& c : {Case{1.0f, 0.0f, 0.0f, -0.01f, 0.01f}, Case{1.0f, 1.0f, 1.0f, 1.0f, 2.0f}}) {
        SceneObject* belt = Ground({0.0f, -1.0f}, {40.0f, 0.2f}, "Belt");
        auto* conveyor = belt->AddComponent<ConveyorSurface2D>();
        conveyor->SetSpeed(c.Speed);
        conveyor->SetSpeedVariation(c.Variation);
        conveyor->SetForceScale(c.Force);
        Rigidbody2D* box = Crate({0.0f, -0.65f});
        Step(60);
        EXPECT_GE(box->Velocity().x, c.MinV);
        EXPECT_LE(box->Velocity().x, c.MaxV);
        // Disabling the surface stops the drive (friction then holds the box).
        conveyor->SetEnabled(false);
        Step(30);
        EXPECT_NEAR(box->Velocity().x, 0.0f, 0.01f);
        SceneObject::Destroy(belt);
        SceneObject::Destroy(&box->Object());
        Step(1);
    }
}

TEST_F(ContactTest, ConveyorCarriesAPieceRestingOnARotatedCapsuleBelt) {
    SceneObject* belt = Make("BeltConveyor", {0.0f, -1.0f});
    belt->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, 8.0f));
    auto* capsule = belt->AddComponent<CapsuleCollider2D>();
    capsule->SetDirection(CapsuleDirection::Horizontal);
    capsule->SetSize({4.0f, 0.36f});
    belt->AddComponent<ConveyorSurface2D>()->SetSpeed(-1.0f);
    // Measured across the tilted surface, the ball's centre is about 0.43 from the capsule's axis
    // and touches at 0.18 + 0.2 = 0.38, so it drops only about 0.05 before the belt can act on it.
    SceneObject* ball = Make("Ball", {0.5f, -0.5f});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    auto* body = ball->AddComponent<Rigidbody2D>();
    Step(60);
    // Against the uphill slope of 8 degrees the belt still carries it towards -x.
    EXPECT_LT(body->Position().x, 0.2f);
}

}  // namespace
}  // namespace lf::physics::testing

namespace lf::physics::testing {
namespace {

// One capsule collider is made of several Box2D shapes, and the plank, 2.4 wide over a capsule of
// 2.0, touches them all. Events are counted per pair of colliders, so each side hears of one
// contact and not one per part.
TEST_F(ContactTest, ACapsuleTouchingWithSeveralPartsBeginsOnce) {
    SceneObject* belt = Make("Belt", {0.0f, 0.0f});
    auto* capsule = belt->AddComponent<CapsuleCollider2D>();
    capsule->SetDirection(CapsuleDirection::Horizontal);
    capsule->SetSize({2.0f, 0.4f});
    auto* beltProbe = belt->AddComponent<ContactProbe>();
    Rigidbody2D* plank = Crate({0.0f, 0.5f}, {2.4f, 0.1f}, "Plank");
    auto* plankProbe = plank->Object().AddComponent<ContactProbe>();
    Step(60);
    EXPECT_NEAR(plank->Position().y, 0.25f, 0.02f);  // resting on the box part and both end circles
    EXPECT_EQ(beltProbe->Events.size(), 1u);
    EXPECT_EQ(plankProbe->Events.size(), 1u);
    // Lifted off and dropped again: a new contact begins.
    plank->SetPosition({0.0f, 1.0f});
    plank->SetVelocity({0.0f, 0.0f});
    Step(60);
    EXPECT_EQ(plankProbe->Events.size(), 2u);
}

}  // namespace
}  // namespace lf::physics::testing

namespace lf::physics::testing {
namespace {

// Resizing must keep the existing shape and its contact, while replacing the shape starts a new
// contact. The event count tells the two apart.
TEST_F(ContactTest, AShapeThatGrowsKeepsItsContactsAndPushesWhatRestsOnIt) {
    SceneObject* ground = Ground({0.0f, -1.0f}, {4.0f, 0.2f});
    Rigidbody2D* crate = Crate({0.0f, -0.6f});
    auto* probe = crate->Object().AddComponent<ContactProbe>();
    Step(60);
    ASSERT_EQ(probe->Events.size(), 1u);
    for (int i = 1; i <= 20; ++i) {
        // The scale goes from 1.05 to 2.0, raising the top face by 0.005 a step. Steps this small
        // push the crate up gradually instead of burying it in the ground.
        ground->GetTransform().SetLocalScale(glm::vec3(1.0f, 1.0f + 0.05f * i, 1.0f));
        Step(1);
    }
    Step(30);
    EXPECT_NEAR(crate->Position().y, -1.0f + 0.2f + 0.25f, 0.02f);  // the top is at -1 + 0.4 / 2 now
    EXPECT_EQ(probe->Events.size(), 1u);
    // A change of kind (here a sensor flag) rebuilds the shape: a new contact, reported as such.
    ground->GetComponent<BoxCollider2D>()->SetSensor(true);
    Step(1);
    // The crate never moved away, so the second event comes from the rebuilt shape alone. As a
    // sensor contact it carries no points.
    EXPECT_EQ(probe->Events.size(), 2u);
    EXPECT_EQ(probe->Events.back().PointCount, 0);
}

}  // namespace
}  // namespace lf::physics::testing

namespace lf::physics::testing {
namespace {

TEST_F(ContactTest, SleepingBodiesFallWhenTheShapeUnderThemGoes) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*Remove)(SceneObject* ground);
    };
    for (const Case& c :
         {Case{"disabled", [](SceneObject* g) { g->GetComponent<BoxCollider2D>()->SetEnabled(false); }},
          Case{"inactive", [](SceneObject* g) { g->SetActive(false); }},
          Case{"destroyed", [](SceneObject* g) { SceneObject::Destroy(g); }}}) {
        SCOPED_TRACE(c.Name);
        SceneObject* ground = Ground({0.0f, -1.0f}, {4.0f, 0.2f});
        // In the "destroyed" row the raw pointer dangles once Remove has run, so the clean-up at
        // the end goes through this handle.
        Handle<SceneObject> groundHandle(ground);
        Rigidbody2D* crate = Crate({0.0f, -0.65f});
        Step(120);
        // The crate has to be asleep for the case to mean anything: an awake one would fall in any
        // event, while a sleeping one falls only if losing its support wakes it.
        ASSERT_FALSE(crate->IsAwake());
        c.Remove(ground);
        Step(20);
        // It rested at -0.65, so it has to drop by more than 0.15 to show that it was woken.
        EXPECT_LT(crate->Position().y, -0.8f);
        SceneObject::Destroy(groundHandle.Get());
        SceneObject::Destroy(&crate->Object());
        Step(1);
    }
}

}  // namespace
}  // namespace lf::physics::testing
