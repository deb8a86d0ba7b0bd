// Line drawing through scripted touches in the headless driver and the real Box2D world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/TQGameManager.h"
#include "game/lines/LinesTestSupport.h"

namespace lf::testing::lines {
namespace {

using physics::BoxCollider2D;
using physics::Physics2D;
using physics::Rigidbody2D;

class DrawLineTest : public LinesTest {};

TEST_F(DrawLineTest, FinishedLineIsOneBodyOfSegmentBoxesThatFallsAndLands) {
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});  // floor, top at y = -3.8
    const std::vector<glm::vec2> points = Points({-1.5f, 1.0f}, {1.5f, 1.0f}, 16);
    Stroke(points);

    const std::vector<SceneObject*> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    SceneObject* line = lines.front();
    EXPECT_EQ(line->Tag(), GlobalTag::LineGroup);
    EXPECT_EQ(line->Parent(), Board());
    auto* renderer = line->GetComponent<LineRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->PositionCount(), 16);
    EXPECT_FALSE(renderer->UseWorldSpace);
    EXPECT_EQ(renderer->SortingOrder, draw_->LineOrder);
    EXPECT_TRUE(renderer->GetMaterial().IsKeywordEnabled("_EMISSION"));
    EXPECT_FLOAT_EQ(renderer->StartWidth, 0.1f);

    const std::vector<SceneObject*> segments = Segments(line);
    ASSERT_EQ(segments.size(), 15u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec2 a = points[i], b = points[i + 1];
        EXPECT_EQ(segments[i]->Layer(), Layers::NameToLayer(DrawLine::GameLayerName));
        const glm::vec3 at = segments[i]->GetTransform().Position();
        EXPECT_NEAR(at.x, (a.x + b.x) * 0.5f, 1e-4f);
        EXPECT_NEAR(at.y, (a.y + b.y) * 0.5f, 1e-4f);
        auto* box = segments[i]->GetComponent<BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsEnabled());
        EXPECT_NEAR(box->Size().x, glm::distance(a, b), 1e-4f);
        EXPECT_FLOAT_EQ(box->Size().y, 0.1f);
    }
    auto* body = line->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetBodyType(), physics::BodyType::Dynamic);
    EXPECT_TRUE(body->UseAutoMass());

    Step(1);
    EXPECT_TRUE(body->IsSimulated());
    EXPECT_EQ(body->ShapeCount(), 15);
    EXPECT_NEAR(body->Mass(), 3.0f * 0.1f, 0.01f);  // density 1 × length 3 × width 0.1

    // It falls 4.75 units onto the floor and comes to rest there, level.
    Step(150);
    const glm::vec3 rest = segments[7]->GetTransform().Position();
    EXPECT_NEAR(rest.y, -3.8f + 0.05f, 0.02f);
    EXPECT_NEAR(rest.x, 0.0f, 0.05f);
    EXPECT_LT(glm::length(body->Velocity()), 0.01f);
}

TEST_F(DrawLineTest, TouchesWithFewerThanTwoPointsLeaveNothing) {
    struct Case {
        const char* Name;
        int Moves;
    };
    for (const Case& c : {Case{"tap", 0}, Case{"one moving frame", 1}}) {
        SCOPED_TRACE(c.Name);
        TouchAt(TouchPhase::Began, {0.0f, 0.0f});
        ASSERT_EQ(Lines().size(), 1u);  // the line object exists while the touch lasts
        for (int i = 0; i < c.Moves; ++i) TouchAt(TouchPhase::Moved, {0.5f, 0.0f});
        TouchAt(TouchPhase::Ended, {0.5f, 0.0f});
        Step(1);
        EXPECT_TRUE(Lines().empty());
        EXPECT_FALSE(SVC::Stage().IsDrawn);
    }
}

TEST_F(DrawLineTest, DraggingIntoAPieceStopsAtTheLastFreePointShowsTheGuideAndContinuesWhenMovedBack) {
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});
    SceneObject* ball = AddBall(GlobalTag::Ball1, {0.0f, -3.6f});
    Step(30);  // the ball settles on the floor: its left side is at x = -0.2, its top at y = -3.4
    ASSERT_NEAR(ball->GetTransform().Position().y, -3.6f, 0.02f);

    // Steps of 0.1 probe 0.21 ahead: drawing holds once the probe from the last point reaches the ball,
    // whose edge at y = -3.5 is at x = -0.173.
    TouchAt(TouchPhase::Began, {-1.6f, -3.5f});
    for (float x = -1.5f; !draw_->stopHolding && x < 0.5f; x += 0.1f) TouchAt(TouchPhase::Moved, {x, -3.5f});
    ASSERT_TRUE(draw_->stopHolding);
    const std::size_t drawn = draw_->listPoint.size();
    ASSERT_GE(drawn, 2u);
    const glm::vec2 lastFree = draw_->listPoint.back();
    EXPECT_LT(lastFree.x, -0.173f - 0.2f + 0.11f);
    EXPECT_GT(lastFree.x, -0.173f - 0.21f - 0.11f);
    EXPECT_FALSE(DrawSoundPlaying());
    EXPECT_EQ(GuideLine(), nullptr);  // shown from the next blocked frame on

    TouchAt(TouchPhase::Moved, {0.0f, -3.5f});  // the finger inside the ball
    SceneObject* guide = GuideLine();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->Tag(), GlobalTag::LineGroup);
    EXPECT_EQ(guide->GetComponent<BoxCollider2D>(), nullptr);
    auto* guideRenderer = guide->GetComponent<LineRenderer>();
    ASSERT_EQ(guideRenderer->PositionCount(), 2);
    EXPECT_EQ(glm::vec2(guideRenderer->GetPosition(0)), lastFree);
    EXPECT_NEAR(guideRenderer->GetPosition(1).x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(guideRenderer->StartColor.a, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(guideRenderer->StartColor.r, 0.4f);
    EXPECT_EQ(guideRenderer->SortingOrder, draw_->LineOrder + 1);
    EXPECT_EQ(draw_->listPoint.size(), drawn);

    // Back to a free place above the ball: the first moving frame only frees the way, the guide stays.
    TouchAt(TouchPhase::Moved, {-0.45f, -3.0f});
    EXPECT_FALSE(draw_->stopHolding);
    EXPECT_NE(GuideLine(), nullptr);
    EXPECT_EQ(draw_->listPoint.size(), drawn);
    // The next one removes the guide and continues from the last free point.
    TouchAt(TouchPhase::Moved, {-0.4f, -2.9f});
    Step(1);
    EXPECT_EQ(GuideLine(), nullptr);
    ASSERT_EQ(draw_->listPoint.size(), drawn + 1);
    SceneObject* line = draw_->currentLine.Get();
    ASSERT_NE(line, nullptr);
    const std::vector<SceneObject*> segments = Segments(line);
    const glm::vec3 joint = segments.back()->GetTransform().Position();
    EXPECT_NEAR(joint.x, (lastFree.x - 0.4f) * 0.5f, 1e-4f);
    EXPECT_NEAR(joint.y, (lastFree.y - 2.9f) * 0.5f, 1e-4f);

    TouchAt(TouchPhase::Ended, {-0.4f, -2.9f});
    EXPECT_EQ(GuideLine(), nullptr);
    EXPECT_TRUE(SVC::Stage().IsDrawn);
}

TEST_F(DrawLineTest, NoGuideLineWithFewerThanTwoPoints) {
    AddBlock({0.0f, 0.0f}, {0.8f, 0.8f});
    TouchAt(TouchPhase::Began, {-0.6f, 0.0f});
    TouchAt(TouchPhase::Moved, {-0.5f, 0.0f});  // the first point: nothing to probe from
    ASSERT_EQ(draw_->listPoint.size(), 1u);
    TouchAt(TouchPhase::Moved, {-0.4f, 0.0f});  // probe of 0.21 reaches the block at -0.4
    EXPECT_TRUE(draw_->stopHolding);
    TouchAt(TouchPhase::Moved, {0.0f, 0.0f});
    EXPECT_EQ(GuideLine(), nullptr);
    TouchAt(TouchPhase::Ended, {0.0f, 0.0f});
    Step(1);
    EXPECT_TRUE(Lines().empty());
}

// The probe reaches |p − l|² + 0.2 from the last point l, whatever the distance to p.
TEST_F(DrawLineTest, ProbeLengthIsTheSquaredMovePlusTwoTenths) {
    struct Case {
        float Move;      // |p − l|
        float Obstacle;  // distance from l to the obstacle's near face
        bool Hit;
    };
    const Case cases[] = {
        {0.5f, 0.44f, true}, {0.5f, 0.47f, false},  // 0.45 ahead: short of p itself
        {2.0f, 4.1f, true},  {2.0f, 4.3f, false},   // 4.2 ahead: well beyond p
        {0.1f, 0.2f, true},  {0.1f, 0.22f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "move " << c.Move << " obstacle " << c.Obstacle);
        SceneObject* block = AddBlock({c.Obstacle + 0.05f, 1.0f}, {0.1f, 1.0f});
        draw_->listPoint = {{-1.0f, 1.0f}, {0.0f, 1.0f}};
        const auto hit = draw_->GetRaycastHit2D({c.Move, 1.0f});
        EXPECT_EQ(hit.has_value(), c.Hit);
        if (hit) {
            EXPECT_NEAR(hit->Point.x, c.Obstacle, 1e-3f);
        }
        SceneObject::Destroy(block);
        Step(1);
    }
    draw_->listPoint.clear();
    EXPECT_FALSE(draw_->GetRaycastHit2D({1.0f, 1.0f}).has_value());
}

// Finished lines block drawing; the segments of the line being drawn do not (a line may cross itself).
TEST_F(DrawLineTest, FinishedLinesBlockTheProbeTheLineBeingDrawnDoesNot) {
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});
    Stroke(Points({-1.0f, -3.7f}, {1.0f, -3.7f}, 11));  // resting on the floor
    Step(20);
    // A loop over itself, away from the first line.
    Stroke({{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.3f}});
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Segments(Lines()[1]).size(), 4u);
    // Drawing down into the first line stops short of it.
    TouchAt(TouchPhase::Began, {0.0f, -2.8f});
    for (float y = -2.9f; y > -3.8f; y -= 0.1f) TouchAt(TouchPhase::Moved, {0.0f, y});
    EXPECT_TRUE(draw_->stopHolding);
    EXPECT_GT(draw_->listPoint.back().y, -3.65f + 0.2f - 0.11f);
}

// The drawing sound: from the third moving frame on while points are added, on through stationary frames,
// off after a moving frame that added nothing, when drawing holds, and when the touch ends.
TEST_F(DrawLineTest, DrawingSoundFollowsTheGrowthOfTheLine) {
    TouchAt(TouchPhase::Began, {-2.0f, 0.0f});
    TouchAt(TouchPhase::Moved, {-1.9f, 0.0f});
    TouchAt(TouchPhase::Moved, {-1.8f, 0.0f});
    EXPECT_EQ(DrawPlays(), 0);
    TouchAt(TouchPhase::Moved, {-1.7f, 0.0f});
    EXPECT_TRUE(DrawSoundPlaying());
    ASSERT_EQ(DrawPlays(), 1);
    EXPECT_TRUE(audio_->Plays.back().Loop);
    Step(10);  // a finger held still: stationary frames change nothing
    EXPECT_TRUE(DrawSoundPlaying());
    TouchAt(TouchPhase::Moved, {-1.6f, 0.0f});
    TouchAt(TouchPhase::Moved, {-1.8f, 0.0f});  // an earlier point: nothing added
    EXPECT_EQ(draw_->listPoint.size(), 4u);
    EXPECT_TRUE(DrawSoundPlaying());
    TouchAt(TouchPhase::Moved, {-1.5f, 0.0f});  // the frame after: the sound stops
    EXPECT_FALSE(DrawSoundPlaying());
    EXPECT_EQ(draw_->DrawLineSe.Get(), nullptr);
    Step(10);  // past the audio manager's 100 ms guard
    TouchAt(TouchPhase::Moved, {-1.4f, 0.0f});
    EXPECT_TRUE(DrawSoundPlaying());
    EXPECT_EQ(DrawPlays(), 2);
    AudioSource* source = draw_->DrawLineSe.Get();
    ASSERT_NE(source, nullptr);
    TouchAt(TouchPhase::Ended, {-1.4f, 0.0f});
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(draw_->IsPlaySe);
    EXPECT_EQ(draw_->PastLinePointCount, 0);
    EXPECT_EQ(DrawPlays(), 2);
}

TEST_F(DrawLineTest, DrawingSoundStopsWhenTheWayIsBlocked) {
    AddBlock({0.0f, 0.0f}, {0.8f, 0.8f});  // left face at x = -0.4
    TouchAt(TouchPhase::Began, {-1.3f, 0.0f});
    for (float x = -1.2f; !draw_->stopHolding && x < 0.0f; x += 0.1f) {
        TouchAt(TouchPhase::Moved, {x, 0.0f});
        if (draw_->listPoint.size() == 4u) {
            EXPECT_TRUE(DrawSoundPlaying());
        }
    }
    ASSERT_TRUE(draw_->stopHolding);
    EXPECT_FALSE(DrawSoundPlaying());
    EXPECT_EQ(DrawPlays(), 1);
}

// While drawing is not allowed nothing is drawn; a touch that ends then is never finished.
TEST_F(DrawLineTest, NothingIsDrawnOrFinishedWhileDrawingIsNotAllowed) {
    struct Case {
        const char* Name;
        std::function<void()> Forbid;
    };
    const std::vector<Case> cases = {
        {"time scale 0", [] { Time::SetTimeScale(0.0f); }},
        {"popup open", [] { SVC::Stage().CanDraw = false; }},
        {"state Stop",
         [] {
             GIMMICK::I().GameState =
                 std::make_shared<GimmickManager::StateValue>(GimmickManager::State::Stop);
         }},
        {"state Clear", [] { GIMMICK::I().GameState->SetValue(GimmickManager::State::Clear); }},
        {"no state yet", [] { GIMMICK::I().GameState.reset(); }},
    };
    auto allow = [] {
        Time::SetTimeScale(1.0f);
        SVC::Stage().CanDraw = true;
        GIMMICK::I().GameState = std::make_shared<GimmickManager::StateValue>(GimmickManager::State::Play);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (SceneObject* line : Lines()) SceneObject::Destroy(line);
        Step(1);
        SVC::Stage().IsDrawn = false;

        c.Forbid();
        Stroke(Points({-1.0f, 2.0f}, {1.0f, 2.0f}, 8));
        Step(1);
        EXPECT_TRUE(Lines().empty());

        // Begun while allowed, ended while not: the line stays as drawn, without shapes and body.
        allow();
        TouchAt(TouchPhase::Began, {-1.1f, 1.0f});
        for (glm::vec2 p : Points({-1.0f, 1.0f}, {1.0f, 1.0f}, 8)) TouchAt(TouchPhase::Moved, p);
        c.Forbid();
        TouchAt(TouchPhase::Ended, {1.0f, 1.0f});
        allow();
        Step(20);
        ASSERT_EQ(Lines().size(), 1u);
        SceneObject* unfinished = Lines().front();
        EXPECT_EQ(unfinished->GetComponent<physics::Rigidbody2D>(), nullptr);
        EXPECT_EQ(unfinished->GetComponent<LineRenderer>()->PositionCount(), 8);
        for (SceneObject* segment : Segments(unfinished))
            EXPECT_FALSE(segment->GetComponent<BoxCollider2D>()->IsEnabled());
        EXPECT_FALSE(SVC::Stage().IsDrawn);

        // The next touch starts a new line and leaves the unfinished one alone.
        Stroke(Points({-1.0f, 3.0f}, {1.0f, 3.0f}, 5));
        ASSERT_EQ(Lines().size(), 2u);
        EXPECT_EQ(Segments(unfinished).size(), 7u);
        EXPECT_NE(Lines()[1]->GetComponent<physics::Rigidbody2D>(), nullptr);
        EXPECT_TRUE(SVC::Stage().IsDrawn);
    }
}

TEST_F(DrawLineTest, StartingResetsIsDrawnAndTakesTheLineWidthParameter) {
    SVC::Stage().IsDrawn = true;
    auto* other = SceneObject::Create("Other DrawLine")->AddComponent<DrawLine>();
    Step(1);
    EXPECT_FALSE(SVC::Stage().IsDrawn);
    EXPECT_FLOAT_EQ(other->LineWidth, GM::I()->GetParam(DrawLine::LineWidthParamKey));
}

// A piece dropped from the top of the board onto a drawn line is caught by it (continuous collision).
TEST_F(DrawLineTest, AFastPieceDoesNotPassThroughALine) {
    AddBlock({0.0f, -5.4f}, {6.0f, 0.4f});
    Stroke(Points({-1.5f, -4.8f}, {1.5f, -4.8f}, 30));
    Step(30);
    SceneObject* line = Lines().front();
    const float lineY = Segments(line)[10]->GetTransform().Position().y;
    SceneObject* ball = AddBall(GlobalTag::Ball1, {0.0f, 5.0f}, 0.3f);
    ball->GetComponent<physics::Rigidbody2D>()->SetVelocity({0.0f, -25.0f});
    float lowest = 10.0f;
    for (int i = 0; i < 100; ++i) {
        Step(1);
        lowest = std::min(lowest, ball->GetTransform().Position().y);
    }
    EXPECT_GT(lowest, lineY);
    EXPECT_NEAR(ball->GetTransform().Position().y, lineY + 0.05f + 0.15f, 0.05f);
}

// A touch whose start was not seen (it began while drawing was not allowed) has no line of its own: its
// moving frames do not extend the line finished before it, and its end finishes nothing.
TEST_F(DrawLineTest, ATouchBegunWhileNotAllowedDoesNotExtendTheFinishedLine) {
    Stroke(Points({-1.0f, 2.0f}, {1.0f, 2.0f}, 6));
    ASSERT_EQ(Lines().size(), 1u);
    SceneObject* finished = Lines().front();
    SVC::Stage().CanDraw = false;
    TouchAt(TouchPhase::Began, {-1.0f, 0.0f});
    SVC::Stage().CanDraw = true;
    for (glm::vec2 p : Points({-1.0f, -0.1f}, {1.0f, -0.1f}, 6)) TouchAt(TouchPhase::Moved, p);
    TouchAt(TouchPhase::Ended, {1.0f, -0.1f});
    Step(1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Segments(finished).size(), 5u);
    EXPECT_EQ(finished->GetComponent<LineRenderer>()->PositionCount(), 6);
    EXPECT_EQ(finished->GetComponents<physics::Rigidbody2D>().size(), 1u);
    EXPECT_EQ(GuideLine(), nullptr);
}

}  // namespace
}  // namespace lf::testing::lines
