// Time: scaled and real clocks, scene time, fixed steps per frame.
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineTest.h"

namespace {

class Stepper : public lf::Component {
  public:
    // Counts the fixed steps since the test last set it to zero.
    int Steps = 0;
    void OnFixedStep() override { ++Steps; }
};

class TimeTest : public lf::testing::EngineTest {};

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
    struct Case {
        float Scale;
        int Frames;
        int ExpectedSteps;
    };
    // 1/60 s frames: 60 frames = 1 s = 50 steps of 0.02 s; half speed gives half the steps.
    for (const Case c : {Case{1.0f, 60, 50}, Case{0.5f, 60, 25}, Case{2.0f, 30, 50}, Case{0.0f, 60, 0}}) {
        SCOPED_TRACE(c.Scale);
        auto* s = lf::SceneObject::Create("S")->AddComponent<Stepper>();
        // Any fixed steps run during this activation frame are dropped by the reset below, so only
        // the measured frames count.
        Step(1);  // first activation
        s->Steps = 0;
        lf::Time::SetTimeScale(c.Scale);
        const double before = lf::Time::ScaledTime();
        const double realBefore = lf::Time::RealTime();
        Step(c.Frames);
        // A fraction of a step left over from earlier frames, or rounding, may shift the count by
        // one.
        EXPECT_NEAR(s->Steps, c.ExpectedSteps, 1);
        // At scale 0.5, 60 frames add 0.5 s of scaled time but a full 1 s of real time.
        EXPECT_NEAR(lf::Time::ScaledTime() - before, c.Scale * c.Frames / 60.0, 1e-4);
        EXPECT_NEAR(lf::Time::RealTime() - realBefore, c.Frames / 60.0, 1e-4);
        EXPECT_FLOAT_EQ(lf::Time::DeltaTime(), c.Scale / 60.0f);
        // The scale is shared static state; left as it is, the next case would run its activation
        // frame at this case's scale.
        lf::Time::SetTimeScale(1.0f);
        lf::SceneObject::Destroy(&s->Object());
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
    lf::Time::BeginFrame(-1.0f);
    EXPECT_EQ(lf::Time::UnscaledDeltaTime(), 0.0f);
    // Read after the two direct BeginFrame calls, so only the three stepped frames are counted.
    const auto before = lf::Time::FrameCount();
    Step(3);
    EXPECT_EQ(lf::Time::FrameCount(), before + 3);
}

}  // namespace
