// Delayed calls: run on inactive objects and disabled components, never after destruction, scaled time.
#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

// An empty component whose only job is to own delayed calls.
class Host : public lf::Component {};

class DelayedCallTest : public lf::testing::EngineTest {
  protected:
    // Quarter-second frames add up without rounding, so a delay of 0.5 s falls due exactly at
    // frame 2.
    float FrameSeconds() const override { return 0.25f; }
};

TEST_F(DelayedCallTest, RunsOnAnInactiveObjectAtTheDueFrame) {
    auto* o = lf::SceneObject::Create("O");
    o->SetActive(false);
    // Zero stands for "not run yet", which is unambiguous because the call cannot come before
    // frame 2.
    std::uint64_t ranAt = 0;
    o->Invoke(0.5f, [&] { ranAt = lf::Time::FrameCount(); });
    Step(1);
    EXPECT_EQ(ranAt, 0u);
    Step(1);
    EXPECT_EQ(ranAt, 2u);  // scaled time 0.5
    Step(4);
    EXPECT_EQ(ranAt, 2u);  // once
}

TEST_F(DelayedCallTest, RunsOnADisabledComponentOfAnInactiveObject) {
    auto* o = lf::SceneObject::Create("O");
    auto* h = o->AddComponent<Host>();
    h->SetEnabled(false);
    o->SetActive(false);
    int runs = 0;
    h->Invoke(0.25f, [&] { ++runs; });
    Step(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedCallTest, NeverRunsOnceTheOwnerIsDestroyed) {
    struct Case {
        const char* Name;
        bool DestroyComponent;
    };
    // In both cases the owner is destroyed while its call is still pending, and six frames run
    // well past the due time of 0.5 s.
    for (const Case c : {Case{"object", false}, Case{"component", true}}) {
        SCOPED_TRACE(c.Name);
        auto* o = lf::SceneObject::Create("O");
        auto* h = o->AddComponent<Host>();
        o->SetActive(false);
        int runs = 0;
        if (c.DestroyComponent) {
            h->Invoke(0.5f, [&] { ++runs; });
            lf::Component::Destroy(h);
        } else {
            o->Invoke(0.5f, [&] { ++runs; });
            lf::SceneObject::Destroy(o);
        }
        Step(6);
        EXPECT_EQ(runs, 0);
        // Destroying the component leaves its object alive, so the object is removed here and the
        // extra step completes that before the next case.
        if (c.DestroyComponent) lf::SceneObject::Destroy(o);
        Step(1);
    }
}

TEST_F(DelayedCallTest, WaitsWhileTimeScaleIsZero) {
    auto* o = lf::SceneObject::Create("O");
    int runs = 0;
    o->Invoke(0.25f, [&] { ++runs; });
    lf::Time::SetTimeScale(0.0f);
    // Eight frames would be 2 s, but the delay counts scaled time and does not shrink. Once the
    // scale is 1 again, a single frame makes the call due.
    Step(8);
    EXPECT_EQ(runs, 0);
    lf::Time::SetTimeScale(1.0f);
    Step(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedCallTest, CancelAndRepeat) {
    auto* h = lf::SceneObject::Create("O")->AddComponent<Host>();
    int once = 0, repeats = 0;
    auto id = h->Invoke(0.25f, [&] { ++once; });
    // Cancelling by id removes this one call; CancelAllInvokes below clears whatever the component
    // still has pending.
    lf::Component::CancelInvoke(id);
    h->InvokeRepeating(0.25f, 0.5f, [&] { ++repeats; });  // at 0.25, 0.75, 1.25, ...
    Step(5);                                              // time 1.25
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeats, 3);
    h->CancelAllInvokes();
    // Without the cancel, these four frames would reach 2.25 s and add the repeats due at 1.75 and
    // 2.25 s.
    Step(4);
    EXPECT_EQ(repeats, 3);
}

TEST_F(DelayedCallTest, DueCallsRunInDueOrder) {
    auto* o = lf::SceneObject::Create("O");
    std::vector<int> order;
    o->Invoke(0.2f, [&] { order.push_back(2); });
    o->Invoke(0.1f, [&] { order.push_back(1); });
    o->Invoke(0.2f, [&] { order.push_back(3); });
    // One frame of 0.25 s makes all three due together. They run by due time, not by order of
    // request, and the two calls due at 0.2 s keep the order in which they were made.
    Step(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
