// Hints that say when to draw: the window round a stroke's moment, counted from the stage's start or from
// the player's line before it, coming round again with its period; a timed hint record gets its timer
// when the stage is built, and the drawing shows the phase.
#include "game/HintTimer.h"

#include <gtest/gtest.h>

#include "data/stage/HintsFromSolution.h"
#include "game/ObjectGenerator.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/game/PieceTemplates.h"
#include "support/EngineTest.h"

namespace {

using Phase = HintTimer::Phase;

TEST(HintTimerTest, TheWindowOpensAQuarterSecondEarlyAndStaysASecond) {
    HintTimer fromStart;
    fromStart.Seconds = 2.0f;
    HintTimer afterFirst;
    afterFirst.Seconds = 0.5f;
    // Time now runs from Anchor, and only once one line is drawn: at 9.0 with no line it still
    // waits. With the anchor at 3.0 the moment is 3.5, so 3.2 is just too early and 4.6 is just
    // past the end at 4.5.
    afterFirst.AfterLines = 1;
    HintTimer repeating;
    repeating.Seconds = 1.0f;
    // The moments are 1, 5, 9 and so on. 4.8 falls in the early part of the round at 5, 41.2 in
    // the round at 1 + 10 * 4 = 41, and 43.0 between rounds. A repeating hint goes back to Waiting
    // after its window, where a single one turns to Shown.
    repeating.Period = 4.0f;
    struct Case {
        const char* Name;
        const HintTimer* Timer;
        double Now;
        int Lines;
        double Anchor;
        Phase Expected;
    } cases[] = {
        {"long before", &fromStart, 0.5, 0, 0, Phase::Waiting},
        {"just before the window", &fromStart, 1.70, 0, 0, Phase::Waiting},
        {"a quarter second early", &fromStart, 1.80, 0, 0, Phase::Now},
        {"at the moment", &fromStart, 2.0, 0, 0, Phase::Now},
        {"a second late", &fromStart, 2.95, 0, 0, Phase::Now},
        {"past it: shown as any hint", &fromStart, 3.1, 0, 0, Phase::Shown},
        {"drawn", &fromStart, 2.0, 1, 0, Phase::Shown},
        {"the line before is not drawn yet", &afterFirst, 9.0, 0, 0, Phase::Waiting},
        {"counted from that line", &afterFirst, 3.2, 1, 3.0, Phase::Waiting},
        {"its window", &afterFirst, 3.5, 1, 3.0, Phase::Now},
        {"past its window", &afterFirst, 4.6, 1, 3.0, Phase::Shown},
        {"the first round", &repeating, 1.5, 0, 0, Phase::Now},
        {"between rounds", &repeating, 3.0, 0, 0, Phase::Waiting},
        {"the next round, early", &repeating, 4.8, 0, 0, Phase::Now},
        {"the next round", &repeating, 5.9, 0, 0, Phase::Now},
        {"ten rounds on", &repeating, 41.2, 0, 0, Phase::Now},
        {"ten rounds on, between", &repeating, 43.0, 0, 0, Phase::Waiting},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Timer->PhaseAt(c.Now, c.Lines, c.Anchor), c.Expected) << c.Name;
}

class HintTimerObjectTest : public lf::testing::EngineTest {};

TEST_F(HintTimerObjectTest, ATimedHintGetsItsTimerAndShowsThePhase) {
    // This fixture is not a board test, so nothing else registers the piece templates that
    // CreateHint builds from.
    PieceTemplates::Register();
    lf::SceneObject* hints = lf::SceneObject::Create("Hints");
    auto* generator = lf::SceneObject::Create("Stage")->AddComponent<ObjectGenerator>();
    generator->Hints = hints;
    ObjectVO plain = HintsFromSolution::LineHint({-1, 0}, {1, 0});
    ObjectVO timed = plain;
    // The first two values are the line's length and thickness, as in any hint; the third is the
    // moment in seconds. The zeros leave it counting from the start without a repeat, which is why
    // it ends in Shown below.
    timed.Parameter = {2.0f, 0.1f, 0.5f, 0.0f, 0.0f};
    lf::SceneObject* plainObject = generator->CreateHint(plain);
    lf::SceneObject* timedObject = generator->CreateHint(timed);
    ASSERT_NE(plainObject, nullptr);
    ASSERT_NE(timedObject, nullptr);
    EXPECT_EQ(plainObject->GetComponent<HintTimer>(), nullptr);
    auto* timer = timedObject->GetComponent<HintTimer>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->Seconds, 0.5f);

    auto* sprite = timedObject->GetComponent<lf::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // Steps add up at 60 frames a second: 6, then 30, then 100 frames in all. The window for 0.5 s
    // is 0.25 to 1.5 s, so the three checks fall before, in and after it.
    Step(6);  // 0.1 s: before the window
    EXPECT_EQ(timer->Current(), Phase::Waiting);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, HintTimer::WaitingAlpha);
    Step(24);  // 0.5 s: the moment
    EXPECT_EQ(timer->Current(), Phase::Now);
    EXPECT_FLOAT_EQ(sprite->GetColor().r, HintTimer::NowColor.r);
    EXPECT_GT(sprite->Size.y, 0.1f * 1.1f) << "thicker while it pulses";
    Step(70);  // 1.67 s: past it
    EXPECT_EQ(timer->Current(), Phase::Shown);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, HintTimer::ShownAlpha);
    EXPECT_FLOAT_EQ(sprite->Size.y, 0.1f);
}

}  // namespace
