// Observable values, subjects, operators and subscriptions bound to lifetimes.
#include <gtest/gtest.h>

#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "support/EngineTest.h"

namespace {

enum class State { Stop, Play, Clear };

TEST(ReactiveProperty, SkipOneAndDistinctDeliverOnlyRealChanges) {
    lf::rx::ReactiveProperty<State> state{State::Stop};
    std::vector<State> all, changes, distinctChanges;
    // Subscribing to a property delivers the current value at once, which is why "all" begins with
    // Stop and why Skip(1) below leaves just the later changes.
    state.Subscribe([&](State s) { all.push_back(s); });
    state.Skip(1).Subscribe([&](State s) { changes.push_back(s); });
    // Skip comes first, so the distinct stage never sees Stop. It passes the first Play, drops the
    // forced repeat and passes Clear.
    state.Skip(1).DistinctUntilChanged().Subscribe([&](State s) { distinctChanges.push_back(s); });
    state.SetValue(State::Play);
    state.SetValue(State::Play);                // equal: nobody hears it
    state.SetValueAndForceNotify(State::Play);  // forced: heard, but not by the distinct one
    // Plain assignment notifies the subscribers just as SetValue does.
    state = State::Clear;
    EXPECT_EQ(all, (std::vector<State>{State::Stop, State::Play, State::Play, State::Clear}));
    EXPECT_EQ(changes, (std::vector<State>{State::Play, State::Play, State::Clear}));
    EXPECT_EQ(distinctChanges, (std::vector<State>{State::Play, State::Clear}));
    EXPECT_EQ(state.Value(), State::Clear);
}

TEST(ReactiveProperty, OperatorStateIsPerSubscription) {
    lf::rx::ReactiveProperty<int> v{0};
    // This holds only the recipe; the skip counter starts anew with each Subscribe. With a shared
    // counter the second subscriber would hear 1 at once, since the first had already used up both
    // skips.
    auto skipped = v.Skip(2);
    std::vector<int> a, b;
    skipped.Subscribe([&](int x) { a.push_back(x); });  // skips 0 and 1
    v.SetValue(1);
    skipped.Subscribe([&](int x) { b.push_back(x); });  // skips 1 (current) and 2
    v.SetValue(2);
    v.SetValue(3);
    EXPECT_EQ(a, (std::vector<int>{2, 3}));
    EXPECT_EQ(b, (std::vector<int>{3}));
}

TEST(Subject, OperatorsChainAndTakeCompletes) {
    lf::rx::Subject<int> s;
    std::vector<std::string> out;
    bool completed = false;
    // Odd numbers stop at Where; 2 and 4 become "n2" and "n4". The second one uses up Take, which
    // completes the chain, so 6 and 8 arrive nowhere.
    s.Where([](int x) { return x % 2 == 0; })
        .Select([](int x) { return "n" + std::to_string(x); })
        .Take(2)
        .Subscribe([&](const std::string& v) { out.push_back(v); }, [&] { completed = true; });
    for (int i = 1; i <= 8; ++i) s.OnNext(i);
    EXPECT_EQ(out, (std::vector<std::string>{"n2", "n4"}));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(s.HasObservers());  // Take disposed its source subscription
}

TEST(Subject, DisposeDuringDeliveryAndLateSubscribers) {
    lf::rx::Subject<int> s;
    std::vector<int> a, b, late;
    // Declared ahead of the subscription so that the callback can name it. This works because a
    // Subject delivers nothing during Subscribe; a source that did would find subA still empty.
    lf::rx::Subscription subA;
    subA = s.Subscribe([&](int x) {
        a.push_back(x);
        // The callback goes on using its captures after disposing itself, so the subject has to
        // keep it alive until it returns.
        subA.Dispose();  // stops after the first value
        // The returned subscription is dropped, yet the observer keeps receiving: letting go of a
        // handle does not unsubscribe.
        s.Subscribe([&](int y) { late.push_back(y); });
    });
    auto subB = s.Subscribe([&](int x) { b.push_back(x); });
    s.OnNext(1);
    s.OnNext(2);
    subB.Dispose();
    subB.Dispose();  // twice is harmless
    s.OnNext(3);
    EXPECT_EQ(a, (std::vector<int>{1}));
    EXPECT_EQ(b, (std::vector<int>{1, 2}));
    EXPECT_EQ(late, (std::vector<int>{2, 3}));  // added during delivery of 1: gets 2 onwards
    s.OnCompleted();
    bool completedAtOnce = false;
    // Subscribing after completion delivers no values but reports the completion immediately.
    s.Subscribe([](int) {}, [&] { completedAtOnce = true; });
    EXPECT_TRUE(completedAtOnce);
}

TEST(Subject, ObservableOutlivingItsSubjectIsHarmless) {
    lf::rx::Observable<int> obs;
    lf::rx::Subscription sub;
    {
        lf::rx::Subject<int> s;
        obs = s.AsObservable();
        sub = obs.Subscribe([](int) {});
    }
    sub.Dispose();  // the subject is gone: nothing to touch
    bool completed = false;
    // An observable whose subject is gone behaves like a completed one, so late subscribers are
    // told at once and do not wait forever.
    obs.Subscribe([](int) {}, [&] { completed = true; });
    EXPECT_TRUE(completed);
}

class RxLifetimeTest : public lf::testing::EngineTest {};

TEST_F(RxLifetimeTest, AddToDisposesWhenTheObjectOrComponentIsDestroyed) {
    struct Listener : lf::Component {};
    lf::rx::Subject<int> s;
    auto* o = lf::SceneObject::Create("O");
    auto* c = lf::SceneObject::Create("C")->AddComponent<Listener>();
    int toObject = 0, toComponent = 0;
    s.Subscribe([&](int) { ++toObject; }).AddTo(o);
    // This one is bound to the component alone. Its object "C" is not destroyed, so the
    // component's own destruction must end the subscription.
    s.Subscribe([&](int) { ++toComponent; }).AddTo(c);
    s.OnNext(1);
    lf::SceneObject::Destroy(o);
    lf::Component::Destroy(c);
    s.OnNext(2);  // still alive until the end of the frame
    Step(1);
    s.OnNext(3);
    EXPECT_EQ(toObject, 2);
    EXPECT_EQ(toComponent, 2);
    EXPECT_FALSE(s.HasObservers());
    int toNull = 0;
    // The cast picks the overload for objects, as a bare nullptr would not say which is meant.
    s.Subscribe([&](int) { ++toNull; }).AddTo(static_cast<lf::SceneObject*>(nullptr));
    s.OnNext(4);
    EXPECT_EQ(toNull, 0);  // bound to nothing: disposed at once
}

TEST(CompositeSubscription, DisposesEverythingItHoldsWhenDestroyed) {
    lf::rx::Subject<int> s;
    int n = 0;
    {
        lf::rx::CompositeSubscription bag;
        // The bag takes over the subscription and disposes it when the scope ends. One value to
        // two observers makes n equal 2, and the value sent afterwards adds nothing.
        s.Subscribe([&](int) { ++n; }).AddTo(bag);
        s.Subscribe([&](int) { ++n; }).AddTo(bag);
        s.OnNext(1);
        EXPECT_EQ(bag.Count(), 2u);
    }
    s.OnNext(2);
    EXPECT_EQ(n, 2);
}

}  // namespace
