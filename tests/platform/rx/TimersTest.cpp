// Timers, intervals, per-frame streams and time-stamps.
#include <gtest/gtest.h>

#include "platform/rx/Subject.h"
#include "platform/rx/Timers.h"
#include "platform/scene/Runtime.h"
#include "support/EngineTest.h"

namespace {

class TimersTest : public lf::testing::EngineTest {
  protected:
    // A quarter second is exact in binary, so sums of frames carry no rounding and due frames can
    // be compared exactly: frame n ends at n * 0.25 s.
    float FrameSeconds() const override { return 0.25f; }
};

TEST_F(TimersTest, TimerFiresOnceAtTheDueFrameThenCompletes) {
    std::vector<std::uint64_t> at;
    bool completed = false;
    lf::rx::Timer(0.5).Subscribe([&](std::int64_t) { at.push_back(lf::Time::FrameCount()); },
                                 [&] { completed = true; });
    // The timer is due at 0.5 s, which is frame 2. The four further frames show that it does not
    // fire again.
    Step(6);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(completed);
}

TEST_F(TimersTest, ScaledTimersWaitUnderTimeScaleZeroRealOnesDoNot) {
    int scaled = 0, real = 0;
    lf::rx::Timer(0.25).Subscribe([&](std::int64_t) { ++scaled; });
    lf::rx::Timer(0.25, lf::rx::TimeKind::Real).Subscribe([&](std::int64_t) { ++real; });
    lf::Time::SetTimeScale(0.0f);
    // Four frames are 1 s of real time, enough for the real timer, while scaled time stays at 0.
    Step(4);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
}

TEST_F(TimersTest, IntervalCountsAndStopsWhenDisposed) {
    std::vector<std::int64_t> values;
    // The first value comes after one full period, not on subscribing, and the count starts at 0.
    auto sub = lf::rx::Interval(0.5).Subscribe([&](std::int64_t n) { values.push_back(n); });
    Step(6);  // time 1.5: values at 0.5, 1.0, 1.5
    EXPECT_EQ(values, (std::vector<std::int64_t>{0, 1, 2}));
    sub.Dispose();
    Step(4);
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(TimersTest, EveryFrameAndTimestamp) {
    std::vector<std::uint64_t> frames;
    // Subscribing delivers nothing by itself; the first value comes with the next frame.
    auto sub = lf::rx::EveryFrame().Subscribe([&](std::uint64_t f) { frames.push_back(f); });
    Step(3);
    sub.Dispose();
    Step(1);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3}));

    lf::rx::Subject<int> s;
    std::vector<double> stamps;
    s.Timestamp().Subscribe([&](const lf::rx::Timestamped<int>& t) { stamps.push_back(t.RealTime); });
    s.OnNext(1);
    Step(2);
    s.OnNext(2);
    ASSERT_EQ(stamps.size(), 2u);
    // Each stamp is taken when its value is sent, so two frames of 0.25 s lie between them.
    EXPECT_DOUBLE_EQ(stamps[1] - stamps[0], 0.5);
}

TEST_F(TimersTest, TimersStopWithTheEngine) {
    int fired = 0;
    lf::rx::Interval(0.25).Subscribe([&](std::int64_t) { ++fired; });
    Step(2);
    EXPECT_EQ(fired, 2);
    // Reset drops the running interval although its subscription was never disposed. Two more
    // steps would otherwise have raised the count to 4.
    lf::Runtime::Get().Reset();
    Step(2);
    EXPECT_EQ(fired, 2);
}

}  // namespace
