// Belt conveyors: a piece resting on a belt travels the way its arrow points; the gears turn against the
// belt's speed sign; built through the stage builder from "BeltConveyor" records.
#include "game/gimmicks/BeltConveyorObject.h"

#include "GimmickTestSupport.h"
#include "game/gimmicks/GearObject.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/ConveyorSurface2D.h"

namespace gimmicktest {
namespace {

// One run of the parameterised test. The sign of Speed picks the belt's direction, and Square
// picks how much travel is demanded, because a rolling ball gains less from the belt than a
// sliding box.
struct BeltCase {
    float Speed;
    bool Square;  // a square piece (slides with the belt) or a ball (rolls, slower)
};

class BeltConveyorObjectTest : public GimmickTest, public ::testing::WithParamInterface<BeltCase> {};

// The piece starts at x = 0 and has one second on a belt reaching 1.8 to each side. Even at the
// full 1.2 units per second it could not run off the end.
TEST_P(BeltConveyorObjectTest, MovesARestingPieceInTheDirectionOfItsArrow) {
    const BeltCase c = GetParam();
    lf::SceneObject* belt =
        Build(Record(GimmickType::BeltConveyor, {0.0f, -1.0f}, {3.6f, 0.36f, c.Speed, 0.0f, 1.0f}));
    ASSERT_NE(belt, nullptr);
    ASSERT_NE(belt->GetComponent<BeltConveyorObject>(), nullptr);
    auto* surface = belt->GetComponent<lf::physics::ConveyorSurface2D>();
    ASSERT_NE(surface, nullptr);
    EXPECT_FLOAT_EQ(surface->Speed(), c.Speed);
    lf::SceneObject* arrow = belt->FindChild("Arrow");
    ASSERT_NE(arrow, nullptr);

    lf::SceneObject* piece = nullptr;
    // Belt centre, half the belt's thickness, half the piece's height and a 0.005 gap, so y =
    // -0.615. The piece starts just clear of the belt instead of overlapping it.
    const glm::vec2 start{0.0f, -1.0f + 0.18f + 0.2f + 0.005f};
    if (c.Square) {
        piece = lf::SceneObject::Create("Square");
        piece->GetTransform().SetPosition(glm::vec3(start, 0.0f));
        piece->AddComponent<lf::physics::Rigidbody2D>();
        piece->AddComponent<lf::physics::BoxCollider2D>()->SetSize({0.4f, 0.4f});
    } else {
        piece = Ball(start);
    }
    Run(1.0);
    const float moved = Pos(piece).x - start.x;
    const float arrowX = arrow->GetTransform().Right().x;
    EXPECT_NEAR(std::fabs(arrowX), 1.0f, 1e-4f);
    // The product is positive only when travel and arrow agree in sign, so one check serves both
    // directions: moved -0.9 with the arrow at -1 gives 0.9.
    EXPECT_GT(moved * arrowX, c.Square ? 0.6f : 0.2f) << "moved " << moved << " with the arrow at " << arrowX;
    EXPECT_GT(Pos(piece).y, -0.7f) << "still on the belt";
}

INSTANTIATE_TEST_SUITE_P(Directions, BeltConveyorObjectTest,
                         ::testing::Values(BeltCase{1.2f, true}, BeltCase{-1.2f, true}, BeltCase{1.2f, false},
                                           BeltCase{-1.2f, false}));

class BeltConveyorBuildTest : public GimmickTest {};

TEST_F(BeltConveyorBuildTest, GearsTurnAgainstTheSpeedSignAndTheArrowFlipsAtZeroOrBelow) {
    struct Case {
        float Speed;
        float GearSpeed;
        float ArrowHeading;
    };
    // Speed 0 is the boundary case: the gears stand still, yet the arrow already points the way it
    // does for negative speeds.
    for (const Case c : {Case{1.0f, -1.0f, 0.0f}, Case{0.0f, 0.0f, 180.0f}, Case{-1.0f, 1.0f, 180.0f}}) {
        lf::SceneObject* belt =
            Build(Record(GimmickType::BeltConveyor, {0.0f, 2.0f}, {3.0f, 0.4f, c.Speed, 0.0f, 1.0f}));
        ASSERT_NE(belt, nullptr);
        lf::SceneObject* left = belt->FindChild("GearLeft");
        lf::SceneObject* right = belt->FindChild("GearRight");
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // Gears sit 0.24 in from the belt's ends.
        EXPECT_NEAR(Pos(left).x, -1.26f, 1e-4f);
        EXPECT_NEAR(Pos(right).x, 1.26f, 1e-4f);
        EXPECT_FLOAT_EQ(left->GetComponent<GearObject>()->Speed, c.GearSpeed);
        const float before = Heading(right);
        Run(0.1);  // 0.1 turn per unit of speed: 36 degrees
        // The remainder folds the difference into -180 to 180, so a heading that wraps during the
        // turn still compares correctly. Five frames of 7.2 degrees make the 36.
        EXPECT_NEAR(std::remainder(Heading(right) - before, 360.0f), 36.0f * c.GearSpeed, 0.01f)
            << "speed " << c.Speed;
        // Folding matters here too: a flipped arrow may read as 180 or -180, and both give 0.
        EXPECT_NEAR(std::remainder(Heading(belt->FindChild("Arrow")) - c.ArrowHeading, 360.0f), 0.0f, 1e-3f);
        // The shape and the drawing take the record's size.
        EXPECT_EQ(belt->GetComponent<lf::physics::CapsuleCollider2D>()->Size(), glm::vec2(3.0f, 0.4f));
        EXPECT_TRUE(belt->GetComponent<lf::physics::CapsuleCollider2D>()->HasShape());
        lf::SceneObject::Destroy(belt);
        // Lets the frame after Destroy finish before the next belt is built in the same place.
        Step();
    }
}

}  // namespace
}  // namespace gimmicktest
