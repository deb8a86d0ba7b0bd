// GravityObject holds a piece still until the first line is finished, then lets it fall for good.
#include "game/gimmicks/GravityObject.h"

#include "GimmickTestSupport.h"

namespace gimmicktest {
namespace {

// Replaces the source of the drawn state with a plain flag, so a test decides when the first line
// counts as finished. The base TearDown clears the source again, so the lambda does not outlive
// the fixture it captures.
class GravityObjectTest : public GimmickTest {
  protected:
    void SetUp() override {
        GimmickTest::SetUp();
        // Must follow the base SetUp, which resets the source to null.
        GravityObject::SetDrawnSource([this] { return drawn; });
    }
    lf::SceneObject* Piece() {
        lf::SceneObject* piece = Ball({0.5f, 2.0f});
        piece->AddComponent<GravityObject>();
        return piece;
    }
    bool drawn = false;
};

TEST_F(GravityObjectTest, HoldsThePieceUntilTheFirstFinishedLine) {
    lf::SceneObject* piece = Piece();
    auto* body = piece->GetComponent<lf::physics::Rigidbody2D>();
    Run(1.0);
    EXPECT_EQ(body->GetBodyType(), lf::physics::BodyType::Static);
    // Exact equality works because a static body is not moved by the simulation at all.
    EXPECT_EQ(Pos(piece), glm::vec2(0.5f, 2.0f));

    drawn = true;
    Step();
    EXPECT_EQ(body->GetBodyType(), lf::physics::BodyType::Dynamic);
    Run(0.5);
    EXPECT_LT(Pos(piece).y, 1.0f) << "falls once released";

    // It never goes back to static, whatever the flag does afterwards.
    drawn = false;
    Run(0.2);
    EXPECT_EQ(body->GetBodyType(), lf::physics::BodyType::Dynamic);
}

// Piece() adds the body before GravityObject; here the body comes last, so it cannot be found at
// the moment GravityObject is added.
TEST_F(GravityObjectTest, ComponentOrderDoesNotMatter) {
    lf::SceneObject* piece = lf::SceneObject::Create("Piece");
    piece->GetTransform().SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    piece->AddComponent<GravityObject>();
    piece->AddComponent<lf::physics::CircleCollider2D>()->SetRadius(0.2f);
    auto* body = piece->AddComponent<lf::physics::Rigidbody2D>();
    Run(0.5);
    EXPECT_EQ(body->GetBodyType(), lf::physics::BodyType::Static);
    EXPECT_EQ(Pos(piece), glm::vec2(0.0f, 1.0f));
}

TEST_F(GravityObjectTest, ARemovedBodyLeavesItDoingNothing) {
    lf::SceneObject* piece = Piece();
    Step();
    lf::Component::Destroy(piece->GetComponent<lf::physics::Rigidbody2D>());
    // The body has to be gone before the flag is raised, so that the release finds nothing to act
    // on.
    Step();
    drawn = true;
    Run(0.5);
    EXPECT_EQ(piece->GetComponent<lf::physics::Rigidbody2D>(), nullptr);
    EXPECT_EQ(piece->GetComponent<GravityObject>()->Body.Get(), nullptr);
    EXPECT_EQ(Pos(piece), glm::vec2(0.5f, 2.0f));
}

TEST_F(GravityObjectTest, WithoutTheApplicationManagerNothingCountsAsDrawn) {
    // Takes away the source that the fixture's SetUp installed, so the drawn flag plays no part in
    // this test.
    GravityObject::SetDrawnSource(nullptr);
    EXPECT_FALSE(GravityObject::IsDrawn());
    lf::SceneObject* piece = Piece();
    Run(0.3);
    EXPECT_EQ(piece->GetComponent<lf::physics::Rigidbody2D>()->GetBodyType(), lf::physics::BodyType::Static);
}

}  // namespace
}  // namespace gimmicktest
