// Continuous collision where the board needs it: a fast piece (a bullet body, as pieces are) meets a drawn
// line (boxes 0.1 thick on one dynamic body, or left as static scenery) and stops on it instead of passing
// through, at the speeds a board produces (a fall over the whole board is about 15 units/s) and well above.
#include "platform/physics/PhysicsTestSupport.h"

namespace lf::physics::testing {
namespace {

enum class LineKind { Dynamic, Static };

struct BulletCase {
    const char* Name;
    float PieceSize;  // diameter of a circle / side of a box
    bool Circle;
    float Speed;  // units per second, straight down at the line
    LineKind Line;
    float HitX;  // where along the line the piece arrives (a seam between two segments at 0.0)
};

class BulletTest : public PhysicsTest, public ::testing::WithParamInterface<BulletCase> {};

// A horizontal drawn line from x = -2 to 2 at y = 0: 40 segment boxes of 0.1 × 0.1 on one body.
Rigidbody2D* DrawnLine(LineKind kind) {
    SceneObject* line = SceneObject::Create("LineGroup");
    for (int i = 0; i < 40; ++i) {
        SceneObject* seg = SceneObject::Create("Collider", line);
        seg->GetTransform().SetPosition(glm::vec3(-1.95f + 0.1f * i, 0.0f, 0.0f));
        seg->AddComponent<BoxCollider2D>()->SetSize({0.1f, 0.1f});
    }
    if (kind == LineKind::Static) return nullptr;
    return line->AddComponent<Rigidbody2D>();
}

Rigidbody2D* FastPiece(const BulletCase& c, bool bullet) {
    SceneObject* o = SceneObject::Create("Piece");
    o->GetTransform().SetPosition(glm::vec3(c.HitX, 1.2f, 0.0f));
    o->GetTransform().SetLocalScale(glm::vec3(c.PieceSize, c.PieceSize, 1.0f));
    if (c.Circle)
        o->AddComponent<CircleCollider2D>();
    else
        o->AddComponent<BoxCollider2D>();
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetBullet(bullet);
    body->SetVelocity({0.0f, -c.Speed});
    return body;
}

TEST_P(BulletTest, FastPieceStopsOnAThinLine) {
    const BulletCase& c = GetParam();
    Physics2D::SetGravity({0.0f, 0.0f});
    Rigidbody2D* line = DrawnLine(c.Line);
    Rigidbody2D* piece = FastPiece(c, true);
    // Three steps reach the line even at the lowest speed; the rest lets it settle.
    for (int i = 0; i < 20; ++i) {
        Step(1);
        // The piece's height over the line, in the line's own frame (a free line moves and turns when hit).
        glm::vec2 d = piece->Position();
        if (line) {
            const float a = -glm::radians(line->Rotation());
            const glm::vec2 r = d - line->Position();
            d = {std::cos(a) * r.x - std::sin(a) * r.y, std::sin(a) * r.x + std::cos(a) * r.y};
        }
        ASSERT_GT(d.y, 0.05f) << "step " << i << ": the piece passed through the line";
    }
    // It really hit: it no longer flies down at its starting speed.
    EXPECT_GT(piece->Velocity().y, -0.5f * c.Speed);
    if (line) {
        EXPECT_LT(line->Velocity().y, 0.0f);  // and pushed a free line down
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BulletTest,
    ::testing::Values(BulletCase{"SmallBallFall", 0.3f, true, 15.0f, LineKind::Dynamic, 0.02f},
                      BulletCase{"SmallBallFast", 0.3f, true, 40.0f, LineKind::Dynamic, 0.02f},
                      BulletCase{"SmallBallVeryFast", 0.3f, true, 80.0f, LineKind::Dynamic, 0.37f},
                      BulletCase{"SmallBallOnSeam", 0.3f, true, 40.0f, LineKind::Dynamic, 0.0f},
                      BulletCase{"LargeBallFast", 0.6f, true, 40.0f, LineKind::Dynamic, 0.5f},
                      BulletCase{"SmallBoxFast", 0.3f, false, 40.0f, LineKind::Dynamic, 0.02f},
                      BulletCase{"SmallBoxOnSeam", 0.3f, false, 60.0f, LineKind::Dynamic, 0.0f},
                      BulletCase{"SmallBallStaticLine", 0.3f, true, 80.0f, LineKind::Static, 0.02f},
                      BulletCase{"SmallBoxStaticLine", 0.3f, false, 80.0f, LineKind::Static, 0.0f}),
    [](const ::testing::TestParamInfo<BulletCase>& i) { return std::string(i.param.Name); });

using BulletControlTest = PhysicsTest;

TEST_F(BulletControlTest, WithoutContinuousCollisionAFastPieceGoesThroughAFreeLine) {
    // Shows that the cases above test something: the same small ball, not a bullet, at 40 units/s moves
    // 0.8 units a step, more than the line and itself together, and a free line does not stop it.
    Physics2D::SetGravity({0.0f, 0.0f});
    DrawnLine(LineKind::Dynamic);
    Rigidbody2D* piece = FastPiece(BulletCase{"", 0.3f, true, 40.0f, LineKind::Dynamic, 0.02f}, false);
    Step(10);
    EXPECT_LT(piece->Position().y, -1.0f);
}

}  // namespace
}  // namespace lf::physics::testing
