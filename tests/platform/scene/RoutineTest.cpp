// Routines: where each awaitable resumes, time scale 0, stopping, nesting, worker results.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/scene/MainThread.h"
#include "platform/scene/Runtime.h"
#include "support/EngineTest.h"

namespace {

// A host whose routine is supplied by the test.
class Host : public lf::Component {};

// 0.25 s frames: binary-exact times, so "after s seconds" lands on a known frame.
class RoutineTest : public lf::testing::EngineTest {
  protected:
    // With 0.25 s per frame, frame n begins at n times 0.25 s of unscaled time, with no rounding
    // error.
    float FrameSeconds() const override { return 0.25f; }
    Host* NewHost(const char* name = "Host") { return lf::SceneObject::Create(name)->AddComponent<Host>(); }
    // Ends every routine now, while the test's locals they refer to still exist.
    static void EndRoutines() { lf::Runtime::Get().Reset(); }
    // Headless frames take no real time; give a worker up to two seconds of wall clock.
    bool StepUntilReal(const std::function<bool()>& pred) {
        // 2000 rounds with a 1 ms sleep give the two seconds. Each round also advances engine time
        // by a frame, so frame counts after this call depend on the speed of the worker.
        for (int i = 0; i < 2000; ++i) {
            Step(1);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// The reference parameter stays a reference inside the coroutine frame, so the caller's variable
// must live until the routine has ended or been stopped.
lf::Routine WaitSeconds(float s, std::uint64_t& resumedAt) {
    co_await lf::Seconds{s};
    resumedAt = lf::Time::FrameCount();
}

TEST_F(RoutineTest, SecondsResumeAtTheFirstFrameAfterTheScaledDelay) {
    Step(1);  // frame 1, scaled time 0.25
    std::uint64_t at = 0;
    // The delay counts from the scaled time at the start: 0.25 + 0.5 = 0.75. Frame 2 is at 0.5,
    // too early, and frame 3 reaches 0.75 exactly.
    NewHost()->StartRoutine(WaitSeconds(0.5f, at));  // due at time 0.75 = frame 3
    Step(1);
    EXPECT_EQ(at, 0u);
    Step(1);
    EXPECT_EQ(at, 3u);
}

TEST_F(RoutineTest, UnderTimeScaleZeroSecondsNeverElapseButFramesAndRealTimeDo) {
    auto* h = NewHost();
    std::uint64_t scaledAt = 0;
    int frames = 0;
    std::uint64_t realAt = 0;
    h->StartRoutine(WaitSeconds(0.5f, scaledAt));
    // The lambda captures nothing and takes its state as a parameter. Captures would live in the
    // temporary lambda object, which is gone after this statement, while parameters are kept in
    // the coroutine frame.
    h->StartRoutine([](int& n) -> lf::Routine {
        for (;;) {
            co_await lf::NextFrame{};
            ++n;
        }
    }(frames));
    h->StartRoutine([](std::uint64_t& at) -> lf::Routine {
        co_await lf::RealSeconds{0.5f};
        at = lf::Time::FrameCount();
    }(realAt));
    lf::Time::SetTimeScale(0.0f);
    Step(20);
    EXPECT_EQ(scaledAt, 0u);
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(realAt, 2u);  // real time 0.5 at frame 2
    EXPECT_EQ(lf::Time::DeltaTime(), 0.0f);
    EXPECT_EQ(lf::Time::UnscaledDeltaTime(), 0.25f);
    lf::Time::SetTimeScale(1.0f);
    Step(2);
    // Scaled time stood at 0 for 20 frames; frame 21 brings it to 0.25 and frame 22 to the due
    // time of 0.5.
    EXPECT_EQ(scaledAt, 22u);  // the half second passes once time runs again
    EndRoutines();
}

TEST_F(RoutineTest, UntilContinuesAtOnceWhenTrueAndOtherwiseWhenItBecomesTrue) {
    bool flag = false;
    int stage = 0;
    NewHost()->StartRoutine([](bool& f, int& s) -> lf::Routine {
        // A predicate that is already true does not suspend, so the routine gets to stage 1 before
        // StartRoutine returns.
        co_await lf::Until{[] { return true; }};
        s = 1;  // no suspension
        co_await lf::Until{[&f] { return f; }};
        s = 2;
        // The flag is still true when this is reached, so the routine suspends here and needs a
        // later frame with a false flag.
        co_await lf::While{[&f] { return f; }};
        s = 3;
    }(flag, stage));
    EXPECT_EQ(stage, 1);
    Step(3);
    EXPECT_EQ(stage, 1);
    flag = true;
    Step(1);
    EXPECT_EQ(stage, 2);
    flag = false;
    Step(1);
    EXPECT_EQ(stage, 3);
    EndRoutines();
}

TEST_F(RoutineTest, FixedStepResumesAfterEachPhysicsStepAndNeverUnderTimeScaleZero) {
    int steps = 0;
    NewHost()->StartRoutine([](int& n) -> lf::Routine {
        for (;;) {
            co_await lf::FixedStep{};
            ++n;
        }
    }(steps));
    Step(2);  // 0.5 s = 25 fixed steps (at most 8 per frame: 8 + 8)
    // A 0.25 s frame is worth 12.5 steps of 0.02 s, so the cap of 8 applies in both frames.
    EXPECT_EQ(steps, 16);
    lf::Time::SetTimeScale(0.0f);
    Step(3);
    EXPECT_EQ(steps, 16);
    EndRoutines();
}

// Shows from outside when a coroutine frame is destroyed, because its locals are destroyed with
// it. The flag is held by pointer and must outlive the routine.
struct Guard {
    bool* Destroyed;
    ~Guard() { *Destroyed = true; }
};

// Has no end of its own, so the guard's flag can be set only by stopping the routine from outside.
// The guard is built when the body first runs; a routine dropped before that leaves the flag
// untouched.
lf::Routine Forever(bool& destroyed, int& ticks) {
    Guard g{&destroyed};
    for (;;) {
        co_await lf::NextFrame{};
        ++ticks;
    }
}

// Runs the same routine against four ways of stopping it. Each case builds its own parent, object
// and host and removes the parent at the end, so no objects carry over to the next case.
TEST_F(RoutineTest, StopsWithItsComponentAndWithItsObjectsDeactivation) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*Stop)(lf::SceneObject*, Host*);
    };
    const Case cases[] = {
        {"destroy component", [](lf::SceneObject*, Host* h) { lf::Component::Destroy(h); }},
        {"destroy object", [](lf::SceneObject* o, Host*) { lf::SceneObject::Destroy(o); }},
        {"deactivate object", [](lf::SceneObject* o, Host*) { o->SetActive(false); }},
        {"deactivate parent", [](lf::SceneObject* o, Host*) { o->Parent()->SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* parent = lf::SceneObject::Create("Parent");
        auto* o = lf::SceneObject::Create("O", parent);
        auto* h = o->AddComponent<Host>();
        bool destroyed = false;
        int ticks = 0;
        auto handle = h->StartRoutine(Forever(destroyed, ticks));
        Step(2);
        EXPECT_EQ(ticks, 2);
        c.Stop(o, h);
        Step(3);
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(handle.IsRunning());
        // Destroy works at the end of a frame, so one more tick after the first two is tolerated;
        // deactivation may end the routine at once.
        EXPECT_LE(ticks, 3);
        lf::SceneObject::Destroy(parent);
        Step(1);
    }
}

// Disabling stops a component's frame steps, but its routines belong to the active state of the
// object and keep ticking.
TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
    auto* h = NewHost();
    bool destroyed = false;
    int ticks = 0;
    h->StartRoutine(Forever(destroyed, ticks));
    h->SetEnabled(false);
    Step(3);
    EXPECT_EQ(ticks, 3);
    // The routine is still running and its guard writes to a local of this test, so it has to end
    // before that local goes out of scope.
    EndRoutines();
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextAwait) {
    auto* h = NewHost();
    int after = 0;
    auto handle = h->StartRoutine([](Host* self, int& a) -> lf::Routine {
        co_await lf::NextFrame{};
        // The routine is executing while it deactivates its own object, so its frame cannot be
        // freed here. It is ended once it suspends again, and the line that sets 2 is never
        // reached.
        self->Object().SetActive(false);
        a = 1;  // the current step still finishes
        co_await lf::NextFrame{};
        a = 2;
    }(h, after));
    Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(handle.IsRunning());
    EndRoutines();
}

TEST_F(RoutineTest, HandleStopEndsTheRoutine) {
    auto* h = NewHost();
    bool destroyed = false;
    int ticks = 0;
    auto handle = h->StartRoutine(Forever(destroyed, ticks));
    Step(1);
    handle.Stop();
    // Checked with no Step in between: Stop destroys the coroutine frame before it returns.
    EXPECT_TRUE(destroyed);
    Step(2);
    EXPECT_EQ(ticks, 1);
    EndRoutines();
}

lf::Routine Child(std::vector<std::string>& log) {
    log.push_back("child:start");
    co_await lf::NextFrame{};
    log.push_back("child:1");
    co_await lf::NextFrame{};
    log.push_back("child:end");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentContinues) {
    std::vector<std::string> log;
    NewHost()->StartRoutine([](std::vector<std::string>& l) -> lf::Routine {
        l.push_back("parent:start");
        // Awaiting a routine starts it at once, so child:start is logged during StartRoutine. The
        // child's two awaits end in frames 1 and 2, and the parent goes on in frame 2 without
        // waiting for another frame.
        co_await Child(l);
        l.push_back("parent:after@" + std::to_string(lf::Time::FrameCount()));
    }(log));
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"parent:start", "child:start", "child:1", "child:end",
                                             "parent:after@2"}));
    EndRoutines();
}

lf::Routine Throws() {
    // Suspends first so that the exception is thrown while a frame resumes the routine, not inside
    // StartRoutine.
    co_await lf::NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    auto* h = NewHost();
    int other = 0;
    bool destroyed = false;
    auto bad = h->StartRoutine(Throws());
    h->StartRoutine(Forever(destroyed, other));
    Step(3);
    EXPECT_FALSE(bad.IsRunning());
    // Three ticks in three frames show that the exception neither left Step nor cost the other
    // routine a frame.
    EXPECT_EQ(other, 3);
    EndRoutines();
}

TEST_F(RoutineTest, StartOnInactiveObjectDoesNothing) {
    auto* h = NewHost();
    h->Object().SetActive(false);
    bool destroyed = false;
    int ticks = 0;
    auto handle = h->StartRoutine(Forever(destroyed, ticks));
    EXPECT_FALSE(handle.IsRunning());
    // Activating the object later does not revive the refused routine; it would have to be started
    // again.
    h->Object().SetActive(true);
    Step(2);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(destroyed);  // its body never ran: the frame was dropped unstarted
    EndRoutines();
}

TEST_F(RoutineTest, WorkerResultIsDeliveredOnTheMainThread) {
    // Atomic because the worker thread writes it while the test reads it on the main thread. The
    // other results are written by the routine after it has resumed, so plain variables are
    // enough.
    std::atomic<bool> ranOnWorker{false};
    int result = 0;
    bool onMain = false;
    const auto mainId = std::this_thread::get_id();
    NewHost()->StartRoutine([](std::atomic<bool>& w, int& r, bool& m, std::thread::id id) -> lf::Routine {
        r = co_await lf::RunOnWorker([&w, id] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            w = std::this_thread::get_id() != id;
            return 42;
        });
        m = std::this_thread::get_id() == id && lf::MainThread::IsMainThread();
    }(ranOnWorker, result, onMain, mainId));
    EXPECT_EQ(result, 0);  // not yet: the worker sleeps
    // Zero means "not delivered yet", which works because the worker returns a nonzero value.
    ASSERT_TRUE(StepUntilReal([&] { return result != 0; }));
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(ranOnWorker);
    EXPECT_TRUE(onMain);
}

TEST_F(RoutineTest, WorkerExceptionArrivesInTheRoutine) {
    std::string caught;
    NewHost()->StartRoutine([](std::string& c) -> lf::Routine {
        try {
            // The return type is written out because a lambda that only throws would be deduced as
            // void. The exception is carried over from the worker and rethrown at the await, where
            // an ordinary catch in the routine handles it.
            co_await lf::RunOnWorker([]() -> int { throw std::runtime_error("parse failed"); });
        } catch (const std::exception& e) {
            c = e.what();
        }
    }(caught));
    ASSERT_TRUE(StepUntilReal([&] { return !caught.empty(); }));
    EXPECT_EQ(caught, "parse failed");
}

TEST_F(RoutineTest, PostedWorkRunsOnTheMainThreadAtTheRoutinePass) {
    std::atomic<int> posted{0};
    int ran = 0;
    std::thread t([&] {
        lf::MainThread::Post([&ran] { ran = lf::MainThread::IsMainThread() ? 1 : -1; });
        posted = 1;
    });
    // After the join the post has certainly been made, so a value still at 0 shows that Post only
    // queues the work.
    t.join();
    EXPECT_EQ(ran, 0);
    Step(1);
    EXPECT_EQ(ran, 1);
}

}  // namespace
