// Pieces rolling over the seams between a drawn line's segment boxes. Each new point of a drag adds one
// box, so a line is a row of boxes whose length is the finger's travel per frame: about 0.02 for a slow
// drag, 0.1 for a brisk one, 0.25 for a flick. The line is pinned (made static) after drawing so that only
// the seams act on the ball.
//
// Measured with these boards (ball of 0.3 or 0.6, segment friction 0.2 to 1.0): from 8° on, a ball rolls
// the whole 5-unit line at every segment length; at 3°, boxes of 0.02 (shorter than the line is thick)
// hold the ball at their seams and it falls asleep, while 0.05 and longer roll; one pixel of finger jitter
// (±0.01 across the line) makes V-shaped notches that hold a 0.3 ball up to about 8° — that is the drawn
// shape itself, not a seam effect. Friction changes none of this; with friction 0 the balls slide instead
// of rolling.
#include <gtest/gtest.h>

#include <cmath>

#include "game/lines/LinesTestSupport.h"

namespace lf::testing::lines {
namespace {

class DrawLineSeamTest : public LinesTest {
  protected:
    // Draws a straight line of 3 units falling at `degrees` with segments of `step`, pins it, sets a ball of
    // `diameter` on its upper end and returns the frames the ball takes to roll 2.5 units (-1 if it does
    // not within 5 s).
    int RollFrames(float degrees, float step, float diameter) {
        for (SceneObject* o : SceneObject::All())
            if (o->Name() == DrawLine::LineGroupName || o->Name() == "Ball") SceneObject::Destroy(o);
        Step(1);
        const float rad = glm::radians(degrees);
        const glm::vec2 dir(std::cos(rad), -std::sin(rad));
        const glm::vec2 normal(-dir.y, dir.x);
        const glm::vec2 start = -dir * 1.5f;
        std::vector<glm::vec2> points;
        for (int i = 0; i <= static_cast<int>(std::lround(3.0f / step)); ++i)
            points.push_back(start + dir * (step * i));
        Stroke(points);
        SceneObject* line = Lines().back();
        line->GetComponent<physics::Rigidbody2D>()->SetBodyType(physics::BodyType::Static);
        SceneObject* ball =
            AddBall(GlobalTag::Ball1, start + dir * 0.3f + normal * (diameter * 0.5f + 0.06f), diameter);
        for (int frame = 1; frame <= 250; ++frame) {
            Step(1);
            if (glm::dot(glm::vec2(ball->GetTransform().Position()) - start, dir) > 2.8f) return frame;
        }
        return -1;
    }
};

TEST_F(DrawLineSeamTest, BallsRollOverTheSeamsOfLinesDrawnAtAnySpeed) {
    for (float degrees : {8.0f, 20.0f})
        for (float step : {0.02f, 0.05f, 0.1f, 0.25f})
            for (float diameter : {0.3f, 0.6f}) {
                SCOPED_TRACE(::testing::Message()
                             << degrees << "° segments " << step << " ball " << diameter);
                const int frames = RollFrames(degrees, step, diameter);
                EXPECT_GT(frames, 0);
                // Rolling without slipping takes sqrt(3 × 4.3 / (g sin θ)) s: 2.35 s at 8°, 1.53 s at 20°;
                // the seams may slow it by a third at most.
                const float ideal =
                    std::sqrt(3.0f * 4.3f / (9.81f * std::sin(glm::radians(degrees)))) / 0.02f;
                EXPECT_LT(static_cast<float>(frames), ideal * 1.34f);
            }
}

}  // namespace
}  // namespace lf::testing::lines
