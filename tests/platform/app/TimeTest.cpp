// Time: scaled and real clocks, scene time, fixed steps per frame, all kept as exact tick counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rx/Timers.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Runtime.h"
#include "support/EngineTest.h"

namespace {

using Ticks = lf::Time::Ticks;
constexpr Ticks kTicksPerSecond = lf::Time::TicksPerSecond;
constexpr Ticks kStep = lf::Time::FixedStepTicks;

class Stepper : public lf::Component {
  public:
    // Counts the fixed steps since the test last set it to zero.
    int Steps = 0;
    void OnFixedStep() override { ++Steps; }
};

class Host : public lf::Component {};

class TimeTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!lf::SceneManager::HasScene("TimeTestScene"))
            lf::SceneManager::RegisterScene("TimeTestScene", [](lf::Scene&) {});
    }
    // Loads the empty test scene now, between frames (as a frame's end does).
    void LoadScene() {
        ASSERT_TRUE(lf::SceneManager::LoadScene("TimeTestScene"));
        lf::Runtime::Get().ApplyPendingSceneLoad();
    }
};

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
    struct Case {
        float Scale;
        int Frames;
        int ExpectedSteps;
    };
    // 1/60 s frames: 60 frames = 1 s = 50 steps of 0.02 s; half speed gives half the steps. Each case adds
    // a whole number of steps of scaled time, so the count is exact whatever phase the accumulator was in.
    for (const Case c : {Case{1.0f, 60, 50}, Case{0.5f, 60, 25}, Case{2.0f, 30, 50}, Case{0.0f, 60, 0}}) {
        SCOPED_TRACE(c.Scale);
        auto* s = lf::SceneObject::Create("S")->AddComponent<Stepper>();
        Step(1);  // first activation
        s->Steps = 0;
        lf::Time::SetTimeScale(c.Scale);
        const double before = lf::Time::ScaledTime();
        const double realBefore = lf::Time::RealTime();
        Step(c.Frames);
        EXPECT_EQ(s->Steps, c.ExpectedSteps);
        EXPECT_NEAR(lf::Time::ScaledTime() - before, c.Scale * c.Frames / 60.0, 1e-9);
        EXPECT_NEAR(lf::Time::RealTime() - realBefore, c.Frames / 60.0, 1e-9);
        EXPECT_FLOAT_EQ(lf::Time::DeltaTime(), c.Scale / 60.0f);
        lf::Time::SetTimeScale(1.0f);
        lf::SceneObject::Destroy(&s->Object());
        Step(1);
    }
}

TEST_F(TimeTest, SecondsBecomeWholeTicksAsWritten) {
    struct Case {
        double Seconds;
        Ticks Expected;
    };
    const Case cases[] = {
        {1.0f / 60.0f, kTicksPerSecond / 60},  // the float nearest 1/60 is 1/60
        {1.0 / 60.0, kTicksPerSecond / 60},
        {0.02f, kStep},
        {0.1f, kTicksPerSecond / 10},  // 0.1f is 0.100000001490116...: still a tenth of a second
        {1.0 / 144.0, kTicksPerSecond / 144},
        {1.0f / 3.0f, kTicksPerSecond / 3},
        {0.5, kTicksPerSecond / 2},
        {-0.25f, -kTicksPerSecond / 4},
        {0.0, 0},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1e30, 1'000'000'000 * kTicksPerSecond},  // clamped
        {1e-12, 0},                               // less than half a tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Seconds);
        EXPECT_EQ(lf::Time::SecondsToTicks(c.Seconds), c.Expected);
    }
    // The unit divides the frame times of the common rates and the physics step.
    for (int hz : {24, 25, 30, 48, 50, 60, 90, 100, 120, 144, 240}) EXPECT_EQ(kTicksPerSecond % hz, 0) << hz;
}

// After every frame the steps taken are exactly floor(scaled ticks since the scene load / step ticks), over
// long runs (a float sum of 1/60 s frames drifts from the 0.02 s grid after some 800 frames).
TEST_F(TimeTest, EachFrameTakesExactlyTheStepsItsTimeGives) {
    struct Case {
        float Dt;
        float Scale;
        Ticks ScaledPerFrame;  // worked out by hand from the rational frame time
        int Frames;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, kTicksPerSecond / 60, 12000},
        {1.0f / 144.0f, 1.0f, kTicksPerSecond / 144, 3000},
        {1.0f / 30.0f, 0.5f, kTicksPerSecond / 60, 3000},
        {1.0f / 60.0f, 0.3f, kTicksPerSecond / 60 * 3 / 10, 3000},
        {0.02f, 1.0f, kStep, 500},
        {0.1f, 1.0f, kTicksPerSecond / 10, 500},  // 5 steps a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.Dt << " scale " << c.Scale);
        lf::Time::SetTimeScale(c.Scale);
        LoadScene();
        auto* s = lf::SceneObject::Create("S")->AddComponent<Stepper>();
        const std::uint64_t before = lf::Time::FixedStepCount();
        for (int n = 1; n <= c.Frames; ++n) {
            Driver().GetApp().Step(c.Dt);
            const Ticks scaled = c.ScaledPerFrame * n;
            ASSERT_EQ(lf::Time::DeltaTicks(), c.ScaledPerFrame) << "frame " << n;
            ASSERT_EQ(lf::Time::SceneTicks(), scaled) << "frame " << n;
            ASSERT_EQ(lf::Time::FixedStepCount() - before, static_cast<std::uint64_t>(scaled / kStep))
                << "frame " << n;
            ASSERT_EQ(lf::Time::FixedStepLeftover(), scaled % kStep) << "frame " << n;
        }
        EXPECT_EQ(s->Steps, static_cast<int>(c.ScaledPerFrame * c.Frames / kStep));
        lf::SceneObject::Destroy(&s->Object());
        lf::Time::SetTimeScale(1.0f);
    }
}

// A scene starts on a whole step: whatever ran before it, its frames take the same steps, and its scene
// time is exactly its frames times the frame time.
TEST_F(TimeTest, ASceneStartsOnAWholeStepWhateverRanBeforeIt) {
    const std::vector<int> pattern = {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1};  // 1/60 s frames, 0.02 s steps
    for (int before = 0; before < 12; ++before) {
        SCOPED_TRACE(before);
        Step(before);  // frames of whatever ran before: any phase of the accumulator
        LoadScene();
        EXPECT_EQ(lf::Time::FixedStepLeftover(), 0);
        EXPECT_EQ(lf::Time::SceneTicks(), 0);
        std::vector<int> steps;
        for (int m = 1; m <= static_cast<int>(pattern.size()); ++m) {
            const std::uint64_t count = lf::Time::FixedStepCount();
            Step(1);
            steps.push_back(static_cast<int>(lf::Time::FixedStepCount() - count));
            EXPECT_EQ(lf::Time::SceneTime(), m / 60.0);
        }
        EXPECT_EQ(steps, pattern);
    }
}

TEST_F(TimeTest, ATimeScaleScalesEveryFrameAndZeroFreezesScaledTimeAndSteps) {
    Step(7);
    lf::Time::SetTimeScale(0.3f);
    Step(1);
    EXPECT_EQ(lf::Time::DeltaTicks(), kTicksPerSecond / 200);  // 0.3 / 60 s
    EXPECT_EQ(lf::Time::UnscaledDeltaTicks(), kTicksPerSecond / 60);
    const Ticks scaled = lf::Time::ScaledTicks();
    const Ticks real = lf::Time::RealTicks();
    const std::uint64_t steps = lf::Time::FixedStepCount();
    lf::Time::SetTimeScale(0.0f);
    Step(90);
    EXPECT_EQ(lf::Time::ScaledTicks(), scaled);
    EXPECT_EQ(lf::Time::FixedStepCount(), steps);
    EXPECT_EQ(lf::Time::DeltaTime(), 0.0f);
    EXPECT_EQ(lf::Time::RealTicks(), real + 90 * (kTicksPerSecond / 60));
    EXPECT_FLOAT_EQ(lf::Time::UnscaledDeltaTime(), 1.0f / 60.0f);
}

lf::Routine WaitSeconds(float s, std::uint64_t& resumedAt) {
    co_await lf::Seconds{s};
    resumedAt = lf::Time::FrameCount();
}

// Waits on scaled time wake on the frame their exact time comes round, however long the game has run
// (0.1 s of 1/60 s frames is 6 frames, 0.5 s is 30, 0.25 s is 15).
TEST_F(TimeTest, WaitsWakeOnTheSameFrameHoweverLongTheGameHasRun) {
    for (int ranBefore : {0, 997, 20000}) {
        SCOPED_TRACE(ranBefore);
        Step(ranBefore);
        auto* host = lf::SceneObject::Create("Host")->AddComponent<Host>();
        const std::uint64_t armed = lf::Time::FrameCount();
        std::uint64_t routineAt = 0, invokeAt = 0, timerAt = 0;
        host->StartRoutine(WaitSeconds(0.1f, routineAt));
        host->Invoke(0.5f, [&] { invokeAt = lf::Time::FrameCount(); });
        auto timer = lf::rx::Timer(0.25).Subscribe([&](std::int64_t) { timerAt = lf::Time::FrameCount(); });
        Step(40);
        EXPECT_EQ(routineAt, armed + 6);
        EXPECT_EQ(invokeAt, armed + 30);
        EXPECT_EQ(timerAt, armed + 15);
        timer.Dispose();
        lf::SceneObject::Destroy(&host->Object());
        Step(1);
    }
}

TEST_F(TimeTest, BadTimeScalesAreRefused) {
    // Starting from 0.5 rather than 1 shows that a refused value keeps the current scale instead
    // of resetting it.
    lf::Time::SetTimeScale(0.5f);
    for (float bad : {-1.0f, NAN, INFINITY}) lf::Time::SetTimeScale(bad);
    EXPECT_EQ(lf::Time::TimeScale(), 0.5f);
}

TEST_F(TimeTest, LongFramesAreCappedAndFrameCountAdvances) {
    lf::Time::BeginFrame(5.0f);
    EXPECT_FLOAT_EQ(lf::Time::UnscaledDeltaTime(), lf::Time::MaxDeltaTime);
    EXPECT_EQ(lf::Time::UnscaledDeltaTicks(), lf::Time::MaxDeltaTicks);
    lf::Time::BeginFrame(-1.0f);
    EXPECT_EQ(lf::Time::UnscaledDeltaTime(), 0.0f);
    lf::Time::BeginFrame(NAN);
    EXPECT_EQ(lf::Time::UnscaledDeltaTicks(), 0);
    const auto before = lf::Time::FrameCount();
    Step(3);
    EXPECT_EQ(lf::Time::FrameCount(), before + 3);
}

// A stall of a third of a second takes at most the loop's 8 steps; the backlog is dropped, its phase kept.
TEST_F(TimeTest, AStallTakesAtMostEightStepsAndKeepsThePhase) {
    LoadScene();
    Step(1);  // 1/60 s in the accumulator
    lf::Time::SetTimeScale(3.0f);
    const std::uint64_t before = lf::Time::FixedStepCount();
    Driver().GetApp().Step(1.0f / 3.0f);  // 1 s of scaled time: 50 steps due
    EXPECT_EQ(lf::Time::FixedStepCount() - before, 8u);
    EXPECT_EQ(lf::Time::FixedStepLeftover(), (kTicksPerSecond / 60 + kTicksPerSecond) % kStep);
    lf::Time::SetTimeScale(1.0f);
}

}  // namespace
