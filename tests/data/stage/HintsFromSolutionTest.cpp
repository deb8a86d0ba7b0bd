// Hint drawings from a recorded solution: strokes of the primary pointer in world units, simplification
// that keeps corners, one Line hint per straight piece (centre, angle, length, thickness), a document
// that the game's reader takes back, and hint objects that take no part in the physics.
#include "data/stage/HintsFromSolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/stage/GimmickType.h"
#include "data/stage/JsonToObjectUtil.h"
#include "game/ObjectGenerator.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/game/PieceTemplates.h"
#include "support/EngineTest.h"

namespace {

using Json = lf::Json;

// A touch entry of a solution.
Json TouchAt(int Frame, const char* Phase, float X, float Y, int Finger = 0) {
    Json T = {{"frame", Frame}, {"phase", Phase}, {"x", X}, {"y", Y}};
    if (Finger != 0) T["finger"] = Finger;
    return T;
}

// Two strokes: an L (right along y = 300 px from x = 100 to 300, then up to y = 500, points every 10 px
// with a wobble well inside the tolerance) and a straight diagonal drawn from (420, 820) to (500, 900).
// Each begins as recordings do, with a "move" to the touch-down point, which is a still frame: the line
// starts at the first point the finger moved to, so the diagonal's touch-down at (400, 800) is no part of
// it. While the diagonal is drawn a second finger goes down and moves: it draws nothing.
std::string TwoStrokeSolution() {
    Json Touches = Json::array();
    int F = 10;
    Touches.push_back(TouchAt(F++, "began", 90, 300));
    Touches.push_back(TouchAt(F++, "moved", 90, 300));
    for (int X = 100; X <= 300; X += 10)
        Touches.push_back(TouchAt(F++, "moved", X, 300 + (X % 20 ? 1.5f : 0)));
    for (int Y = 310; Y <= 500; Y += 10)
        Touches.push_back(TouchAt(F++, "moved", 300 + (Y % 20 ? 1.5f : 0), Y));
    Touches.push_back(TouchAt(F++, "ended", 300, 500));
    F += 20;
    Touches.push_back(TouchAt(F++, "began", 400, 800));
    Touches.push_back(TouchAt(F, "began", 100, 100, 1));
    Touches.push_back(TouchAt(F++, "moved", 400, 800));
    Touches.push_back(TouchAt(F, "moved", 150, 150, 1));
    Touches.push_back(TouchAt(F++, "moved", 420, 820));
    Touches.push_back(TouchAt(F, "ended", 150, 150, 1));
    Touches.push_back(TouchAt(F++, "moved", 460, 860));
    Touches.push_back(TouchAt(F++, "moved", 460, 860));
    Touches.push_back(TouchAt(F++, "moved", 500, 900));
    Touches.push_back(TouchAt(F++, "ended", 500, 900));
    return Json{{"touches", Touches}}.dump();
}

TEST(HintsFromSolutionTest, ScreenPixelsMapThroughTheInGameCamera) {
    const struct {
        glm::vec2 Pixels, World;
    } Cases[] = {
        {{0, 0}, {-3.2f, -5.68f}}, {{320, 568}, {0, 0}}, {{640, 1136}, {3.2f, 5.68f}}, {{420, 668}, {1, 1}}};
    for (const auto& C : Cases) {
        const glm::vec2 W = HintsFromSolution::ScreenToWorld(C.Pixels);
        EXPECT_NEAR(W.x, C.World.x, 1e-5f);
        EXPECT_NEAR(W.y, C.World.y, 1e-5f);
    }
}

TEST(HintsFromSolutionTest, TwoStrokesGiveOneLineHintPerStraightPiece) {
    std::vector<HintsFromSolution::Stroke> Strokes;
    std::string Error;
    ASSERT_TRUE(HintsFromSolution::Strokes(TwoStrokeSolution(), Strokes, Error)) << Error;
    ASSERT_EQ(Strokes.size(), 2u);     // the second finger drew nothing
    ASSERT_EQ(Strokes[1].size(), 3u);  // 420, 460 and 500: neither the touch-down nor a still frame
    EXPECT_NEAR(Strokes[1][0].x, HintsFromSolution::ScreenToWorld({420, 820}).x, 1e-5f);

    std::vector<ObjectVO> Hints;
    ASSERT_TRUE(HintsFromSolution::FromSolutionText(TwoStrokeSolution(), Hints, Error)) << Error;
    ASSERT_EQ(Hints.size(), 3u);
    const struct {
        glm::vec2 Centre;
        float Degrees, Length;
    } Expect[] = {
        {{-1.2f, -2.68f}, 0.0f, 2.0f}, {{-0.2f, -1.68f}, 90.0f, 2.0f}, {{1.4f, 2.92f}, 45.0f, 1.1314f}};
    for (std::size_t I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        const ObjectVO& H = Hints[I];
        EXPECT_EQ(H.Id, 1);
        EXPECT_NEAR(H.Position.x, Expect[I].Centre.x, 1e-3f);
        EXPECT_NEAR(H.Position.y, Expect[I].Centre.y, 1e-3f);
        EXPECT_EQ(H.Position.z, 0.0f);
        EXPECT_NEAR(H.Rotation.z, Expect[I].Degrees, 0.01f);
        ASSERT_EQ(H.Parameter.size(), 2u);
        EXPECT_NEAR(H.Parameter[0], Expect[I].Length, 1e-3f);
        EXPECT_FLOAT_EQ(H.Parameter[1], HintsFromSolution::DefaultThickness);
        EXPECT_EQ(H.Scale, glm::vec3(1.0f));
        EXPECT_EQ(H.Tag, "");
    }
}

TEST(HintsFromSolutionTest, SimplificationKeepsCornersAndDropsNearlyStraightPoints) {
    using S = HintsFromSolution::Stroke;
    const struct {
        S In;
        float Tolerance;
        S Out;
    } Cases[] = {
        // A corner well beyond the tolerance stays.
        {{{0, 0}, {0.5f, 0.01f}, {1, 0}, {1, 0.5f}, {1.02f, 1}}, 0.05f, {{0, 0}, {1, 0}, {1.02f, 1}}},
        // A bump inside the tolerance goes; repeated points merge.
        {{{0, 0}, {0, 0}, {0.5f, 0.04f}, {1, 0}, {1, 0}}, 0.05f, {{0, 0}, {1, 0}}},
        // The same bump with a tighter tolerance stays.
        {{{0, 0}, {0.5f, 0.04f}, {1, 0}}, 0.01f, {{0, 0}, {0.5f, 0.04f}, {1, 0}}},
        // A stroke that doubles back keeps its turning point (distance to the piece, not to the line).
        {{{0, 0}, {2, 0}, {1, 0}}, 0.05f, {{0, 0}, {2, 0}, {1, 0}}},
        {{{0.3f, 0.3f}}, 0.05f, {{0.3f, 0.3f}}},
    };
    for (std::size_t I = 0; I < std::size(Cases); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(HintsFromSolution::Simplify(Cases[I].In, Cases[I].Tolerance), Cases[I].Out);
    }
}

TEST(HintsFromSolutionTest, UnreadableOrLinelessSolutionsAreRefusedWithTheReason) {
    std::vector<ObjectVO> Hints;
    std::string Error;
    EXPECT_FALSE(HintsFromSolution::FromSolutionText("{\"touches\": 3}", Hints, Error));
    EXPECT_NE(Error.find("touches"), std::string::npos) << Error;
    EXPECT_FALSE(HintsFromSolution::FromSolutionText("not json", Hints, Error));
    EXPECT_FALSE(Error.empty());
    // A tap draws no line.
    const std::string Tap =
        Json{{"touches", {TouchAt(5, "began", 100, 100), TouchAt(6, "ended", 100, 100)}}}.dump();
    EXPECT_FALSE(HintsFromSolution::FromSolutionText(Tap, Hints, Error));
    EXPECT_NE(Error.find("no line"), std::string::npos) << Error;
}

TEST(HintsFromSolutionTest, TheDocumentRoundTripsThroughTheGamesReader) {
    std::vector<ObjectVO> Hints;
    std::string Error;
    ASSERT_TRUE(HintsFromSolution::FromSolutionText(TwoStrokeSolution(), Hints, Error)) << Error;
    Json Doc = JsonToObjectUtil::ParseDocument(
        R"({"colors": [], "gimmicks": [], "hints": [{"id": "1", "inspector": {"position": {}, "rotation": {},
            "scale": {}}, "parameter": {"0": "9", "1": "0.1"}}]})");
    HintsFromSolution::ReplaceHints(Doc, Hints);
    const Json Read = JsonToObjectUtil::ParseDocument(Doc.dump());
    const std::vector<Json> Entries = JsonToObjectUtil::GetJsonObjects(Read, "hints");
    ASSERT_EQ(Entries.size(), Hints.size());  // the old hint is gone
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        const auto R = JsonToObjectUtil::JsonToObjectVO(Entries[I]);
        ASSERT_TRUE(R.has_value());
        EXPECT_EQ(R->Position, Hints[I].Position);
        EXPECT_EQ(R->Rotation, Hints[I].Rotation);
        EXPECT_EQ(R->Parameter, Hints[I].Parameter);
        EXPECT_EQ(Entries[I]["inspector"]["color"], "FFFFFF");
    }
}

class HintObjectTest : public lf::testing::EngineTest {};

TEST_F(HintObjectTest, AHintIsDrawnAtItsPieceAndHasNoBody) {
    PieceTemplates::Register();
    lf::SceneObject* Hints = lf::SceneObject::Create("Hints");
    auto* Generator = lf::SceneObject::Create("Stage")->AddComponent<ObjectGenerator>();
    Generator->Hints = Hints;
    const ObjectVO Record = HintsFromSolution::LineHint({-1, 0}, {1, 2});
    lf::SceneObject* Made = Generator->CreateHint(Record);
    ASSERT_NE(Made, nullptr);
    Step(2);
    EXPECT_TRUE(Made->GetComponentsInChildren<lf::physics::Collider2D>(true).empty());
    EXPECT_TRUE(Made->GetComponentsInChildren<lf::physics::Rigidbody2D>(true).empty());
    EXPECT_NEAR(Made->GetTransform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(Made->GetTransform().Position().y, 1.0f, 1e-5f);
    auto* Sprite = Made->GetComponentInChildren<lf::SpriteRenderer>(true);
    ASSERT_NE(Sprite, nullptr);
    EXPECT_NEAR(Sprite->Size.x, 2.0f * std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(Sprite->Size.y, 0.1f, 1e-6f);
}

// Hints that say when to draw, on stages about timing.
ObjectVO Gimmick(GimmickType Kind, std::vector<float> Params) {
    return ObjectVO(static_cast<int>(Kind), 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, std::move(Params), "Wall");
}

TEST(HintsFromSolutionTest, AStagesMovingGimmicksGiveItsRhythm) {
    using R = HintsFromSolution::Rhythm;
    const ObjectVO Block = Gimmick(GimmickType::Block, {});
    const ObjectVO Belt = Gimmick(GimmickType::BeltConveyor, {3.6f, 0.36f, 1.2f, 0, 1});
    const ObjectVO Mover = Gimmick(GimmickType::MoveBlock, {0.8f, 1, 0, 0});          // a 5 s cycle
    const ObjectVO Quick = Gimmick(GimmickType::MoveBlock, {2.0f, 1, 0, 0});          // 2 s
    const ObjectVO Still = Gimmick(GimmickType::MoveBlock, {0.0f, 1, 0, 0});          // no cycle
    const ObjectVO Hook = Gimmick(GimmickType::BeltConveyorHook, {4.4f, 0.36f, 1.0f});  // runs of 4 / 4 s, turns of 1 s
    struct Case {
        const char* Name;
        std::vector<ObjectVO> Gimmicks;
        bool Timed, FromStart;
        float Period;
    } Cases[] = {
        {"blocks only", {Block, Block}, false, false, 0},
        {"a belt moves nothing before the first line", {Block, Belt}, true, false, 0},
        {"a moving block", {Block, Mover}, true, true, 5.0f},
        {"two with one cycle", {Mover, Mover, Belt}, true, true, 5.0f},
        {"two cycles", {Mover, Quick}, true, true, 0},
        {"a block at a standstill", {Still}, true, true, 0},
        {"a hook conveyor", {Hook}, true, true, 2.0f * 4.0f * 4.0f / 4.0f + 2.0f},
    };
    for (const Case& C : Cases) {
        const R Got = HintsFromSolution::StageRhythm(C.Gimmicks);
        EXPECT_EQ(Got.Timed, C.Timed) << C.Name;
        EXPECT_EQ(Got.FromStart, C.FromStart) << C.Name;
        EXPECT_NEAR(Got.Period, C.Period, 1e-3f) << C.Name;
    }
}

TEST(HintsFromSolutionTest, EachStrokesMomentCountsFromTheStartOrFromTheLineBefore) {
    std::vector<HintsFromSolution::StrokeFrames> Frames;
    std::string Error;
    ASSERT_TRUE(HintsFromSolution::Frames(TwoStrokeSolution(), Frames, Error)) << Error;
    ASSERT_EQ(Frames.size(), 2u);
    EXPECT_EQ(Frames[0].Begin, 10);
    EXPECT_EQ(Frames[0].End, 53);  // the second finger's touches are not the primary pointer's
    EXPECT_EQ(Frames[1].Begin, 74);
    EXPECT_EQ(Frames[1].End, 80);

    const auto Timed = HintsFromSolution::Moments(Frames, {true, true, 5.0f});
    ASSERT_EQ(Timed.size(), 2u);
    ASSERT_TRUE(Timed[0] && Timed[1]);
    EXPECT_NEAR(Timed[0]->Seconds, 10 / 60.0f, 1e-3f);
    EXPECT_EQ(Timed[0]->AfterLines, 0);
    EXPECT_FLOAT_EQ(Timed[0]->Period, 5.0f);
    EXPECT_NEAR(Timed[1]->Seconds, 21 / 60.0f, 1e-3f) << "from the first line's release";
    EXPECT_EQ(Timed[1]->AfterLines, 1);
    EXPECT_FLOAT_EQ(Timed[1]->Period, 0.0f);

    const auto BeltsOnly = HintsFromSolution::Moments(Frames, {true, false, 0});
    EXPECT_FALSE(BeltsOnly[0]) << "before the first line a belt moves nothing";
    EXPECT_TRUE(BeltsOnly[1]);
    for (const auto& M : HintsFromSolution::Moments(Frames, {})) EXPECT_FALSE(M);
}

TEST(HintsFromSolutionTest, TimedHintsCarryTheirMomentAndReadBackFromTheDocument) {
    Json Document = {{"gimmicks", Json::array({JsonToObjectUtil::ObjectVOToJson(
                                      Gimmick(GimmickType::MoveBlock, {1.0f, 1, 0, 0}))})}};
    std::vector<ObjectVO> Hints;
    std::string Error;
    ASSERT_TRUE(HintsFromSolution::FromSolutionText(TwoStrokeSolution(), Document, Hints, Error)) << Error;
    ASSERT_EQ(Hints.size(), 3u);  // the L's two pieces and the diagonal
    for (std::size_t I = 0; I < Hints.size(); ++I) {
        ASSERT_EQ(Hints[I].Parameter.size(), 5u) << I;
        const auto M = HintsFromSolution::MomentOf(Hints[I]);
        ASSERT_TRUE(M) << I;
        EXPECT_EQ(M->AfterLines, I < 2 ? 0 : 1) << I;
        EXPECT_FLOAT_EQ(M->Period, I < 2 ? 4.0f : 0.0f) << I;
    }
    // The timed document is one the game's reader takes back, moment and all.
    HintsFromSolution::ReplaceHints(Document, Hints);
    const auto Back = JsonToObjectUtil::JsonToObjectVO(Document["hints"][2]);
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Parameter, Hints[2].Parameter);

    // A stage with no moving gimmick keeps plain hints.
    ASSERT_TRUE(HintsFromSolution::FromSolutionText(TwoStrokeSolution(), Json::object(), Hints, Error));
    for (const ObjectVO& H : Hints) {
        EXPECT_EQ(H.Parameter.size(), 2u);
        EXPECT_FALSE(HintsFromSolution::MomentOf(H));
    }
    ObjectVO Odd = HintsFromSolution::LineHint({0, 0}, {1, 0});
    Odd.Parameter = {1, 0.1f, -2, 0, 0};
    EXPECT_FALSE(HintsFromSolution::MomentOf(Odd)) << "no moment before the start";
}

}  // namespace
