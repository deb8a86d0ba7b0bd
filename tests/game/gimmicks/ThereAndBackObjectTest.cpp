// The moving block swings along (DegreeOfVibrationX, DegreeOfVibrationY) with the period 4 / Speed, in the
// real physics world, built through the stage builder from a "MoveBlock" record.
#include "game/gimmicks/ThereAndBackObject.h"

#include <numbers>

#include "GimmickTestSupport.h"

namespace gimmicktest {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct SwingCase {
    float Speed, X, Y;
};

class ThereAndBackObjectTest : public GimmickTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(ThereAndBackObjectTest, SwingsWithThePeriodFourOverSpeed) {
    const SwingCase c = GetParam();
    const glm::vec2 start{0.4f, -1.0f};
    lf::SceneObject* block =
        Build(Record(GimmickType::MoveBlock, start, {c.Speed, c.X, c.Y, 0.0f}, 0.0f, {1.6f, 0.3f}));
    ASSERT_NE(block, nullptr);
    auto* move = block->GetComponent<ThereAndBackObject>();
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->Speed, c.Speed);
    EXPECT_FLOAT_EQ(move->DegreeOfVibrationX, c.X);
    EXPECT_FLOAT_EQ(move->DegreeOfVibrationY, c.Y);

    const float period = 4.0f / c.Speed;
    const glm::vec2 amplitude = glm::vec2(c.X, c.Y) * 2.0f / (Pi * c.Speed);
    // The body is driven from the frame after it appears, so it trails the ideal path by up to one frame
    // of motion (0.02 s at full speed).
    const float tolerance = 0.01f + 0.025f * std::max(std::fabs(c.X), std::fabs(c.Y));
    // Quarter by quarter: the far end, back through the centre, the other end, home.
    const glm::vec2 expected[] = {start + amplitude, start, start - amplitude, start};
    for (int quarter = 0; quarter < 4; ++quarter) {
        Run(period / 4.0f);
        const glm::vec2 p = Pos(block);
        EXPECT_NEAR(p.x, expected[quarter].x, tolerance) << "quarter " << quarter + 1;
        EXPECT_NEAR(p.y, expected[quarter].y, tolerance) << "quarter " << quarter + 1;
    }
    // The block never turns, whatever it meets.
    EXPECT_NEAR(block->GetComponent<lf::physics::Rigidbody2D>()->Rotation(), 0.0f, 1e-3f);
    EXPECT_TRUE(block->GetComponent<lf::physics::Rigidbody2D>()->FreezeRotation());
}

INSTANTIATE_TEST_SUITE_P(Speeds, ThereAndBackObjectTest,
                         ::testing::Values(SwingCase{1.0f, 1.2f, 0.0f}, SwingCase{0.8f, 1.2f, 0.6f},
                                           SwingCase{2.0f, 0.0f, 1.5f}, SwingCase{0.5f, 0.4f, -0.4f}));

class ThereAndBackObjectEdgeTest : public GimmickTest {};

TEST_F(ThereAndBackObjectEdgeTest, WithoutVerticalDegreeItMovesOnlyAlongX) {
    lf::SceneObject* block = Build(Record(GimmickType::MoveBlock, {0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}));
    ASSERT_NE(block, nullptr);
    float minX = 0.0f, maxX = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Step();
        const glm::vec2 p = Pos(block);
        EXPECT_NEAR(p.y, 2.0f, 1e-4f);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_GT(maxX, 0.5f);
    EXPECT_LT(minX, -0.5f);
}

TEST_F(ThereAndBackObjectEdgeTest, SpeedZeroKeepsTheVelocityOfTheInitialPhase) {
    const float phase = Pi / 3.0f;  // cos = 0.5
    lf::SceneObject* block = Build(Record(GimmickType::MoveBlock, {0.0f, 0.0f}, {0.0f, 1.0f, -2.0f, phase}));
    ASSERT_NE(block, nullptr);
    Run(1.0);
    const glm::vec2 p = Pos(block);
    EXPECT_NEAR(p.x, 0.5f, 0.02f);
    EXPECT_NEAR(p.y, -1.0f, 0.04f);
    const glm::vec2 v = block->GetComponent<lf::physics::Rigidbody2D>()->Velocity();
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(v.y, -1.0f, 1e-4f);
}

TEST_F(ThereAndBackObjectEdgeTest, CarriesAPieceRestingOnIt) {
    lf::SceneObject* block =
        Build(Record(GimmickType::MoveBlock, {0.0f, 0.0f}, {1.0f, 1.5f, 0.0f, 0.0f}, 0.0f, {2.0f, 0.3f}));
    ASSERT_NE(block, nullptr);
    lf::SceneObject* box = lf::SceneObject::Create("Box");
    box->GetTransform().SetPosition(glm::vec3(0.0f, 0.36f, 0.0f));
    box->AddComponent<lf::physics::Rigidbody2D>();
    box->AddComponent<lf::physics::BoxCollider2D>()->SetSize({0.4f, 0.4f});
    Run(1.0);  // a quarter period: the block is at its far end
    EXPECT_GT(Pos(block).x, 0.8f);
    EXPECT_GT(Pos(box).x, 0.5f) << "the piece rides along";
    EXPECT_GT(Pos(box).y, 0.2f) << "and stays on top";
}

}  // namespace
}  // namespace gimmicktest
