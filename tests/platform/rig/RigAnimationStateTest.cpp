/*
 * Builds a small skeleton in code and steps RigAnimationState by hand, with no app or scene, to
 * pin down when tracks complete and what pose they leave. A typical test puts an animation on a
 * numbered track, attaches a callback to the returned entry or to the whole state, calls Update
 * with chosen seconds, and then reads the event count or Pose(). Time moves only through those
 * Update calls, so expected values follow from adding up the steps. The parameterised tests at the
 * end bypass the state and evaluate a single timeline with various easings.
 */
#include "platform/rig/RigAnimationState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lf {
namespace {

// One part, a 1 s "move" (x from 0 to 10, linear), a 0.5 s "blink" (alpha) and an empty "still".
std::shared_ptr<SkeletonData> TestData() {
    auto data = std::make_shared<SkeletonData>();
    data->Name = "Test";
    RigPart part;
    part.Name = "dot";
    part.Sprite = "circle";
    part.Alpha = 0.5f;
    data->Parts.push_back(part);
    // The nested braces read as name, duration and timelines; a timeline is a part index, a
    // channel and its keys, and a key is a time and a value.
    data->Animations.push_back({"move", 1.0f, {{0, RigChannel::X, {{0.0f, 0.0f}, {1.0f, 10.0f}}}}});
    data->Animations.push_back({"blink", 0.5f, {{0, RigChannel::Alpha, {{0.0f, 1.0f}, {0.5f, 0.0f}}}}});
    data->Animations.push_back({"still", 0.0f, {}});
    return data;
}

struct Counter {
    int count = 0;
    // The function captures this, so the counter must stay where it is and exist for as long as an
    // Update may raise the event.
    std::function<void(RigTrackEntry&)> Fn() {
        return [this](RigTrackEntry&) { ++count; };
    }
};

TEST(RigAnimationState, NonLoopingTrackCompletesOnceAtItsEndAndHoldsTheFinalPose) {
    RigAnimationState state(TestData());
    Counter entryEvents, stateEvents;
    auto entry = state.SetAnimation(0, "move", false);
    ASSERT_NE(entry, nullptr);
    entry->Complete = entryEvents.Fn();
    state.AddCompleteListener(stateEvents.Fn());
    for (int frame = 0; frame < 59; ++frame) state.Update(1.0f / 60.0f);
    EXPECT_EQ(entryEvents.count, 0) << "at 59/60 s";
    EXPECT_NEAR(state.Pose()[0].Position.x, 10.0f * 59.0f / 60.0f, 1e-3f);
    // The extra 1e-4 s covers rounding from sixty float additions, so the track surely reaches 1
    // s.
    state.Update(1.0f / 60.0f + 1e-4f);
    EXPECT_EQ(entryEvents.count, 1);
    EXPECT_EQ(stateEvents.count, 1);
    EXPECT_TRUE(entry->IsComplete());
    for (int frame = 0; frame < 120; ++frame) state.Update(1.0f / 60.0f);
    EXPECT_EQ(entryEvents.count, 1) << "a finished track does not complete again";
    EXPECT_FLOAT_EQ(state.Pose()[0].Position.x, 10.0f);
    EXPECT_EQ(state.GetCurrent(0), entry) << "the finished entry stays on its track";
}

TEST(RigAnimationState, LoopingTrackCompletesAtEachLoopsEnd) {
    RigAnimationState state(TestData());
    Counter events;
    auto entry = state.SetAnimation(0, "blink", true);
    entry->Complete = events.Fn();
    // Track time after the steps is 0.4, 0.6, 0.9, 1.1 and 3.1 s. The loop ends at 0.5 and 1.0
    // raise one event apiece, and the last step crosses 1.5, 2.0, 2.5 and 3.0 but adds just one.
    const struct {
        float dt;
        int expected;
    } steps[] = {{0.4f, 0}, {0.2f, 1}, {0.3f, 1}, {0.2f, 2}, {2.0f, 3} /* several loops in one step: once */};
    for (const auto& s : steps) {
        state.Update(s.dt);
        EXPECT_EQ(events.count, s.expected) << "track time " << entry->TrackTime();
    }
    EXPECT_NEAR(entry->AnimationTime(), std::fmod(3.1f, 0.5f), 1e-4f);
}

TEST(RigAnimationState, ScaledAndBadTimeSteps) {
    RigAnimationState state(TestData());
    Counter events;
    state.SetAnimation(0, "move", false)->Complete = events.Fn();
    // These steps must leave the track time alone. Infinity would complete the track at once,
    // while -5 or NaN would keep the last step below from reaching the end.
    state.Update(-5.0f);
    state.Update(std::nanf(""));
    state.Update(INFINITY);
    EXPECT_EQ(events.count, 0);
    state.TimeScale = 0.0f;
    state.Update(10.0f);
    EXPECT_EQ(events.count, 0) << "time scale 0 freezes the track";
    state.TimeScale = 2.0f;
    // Half a second at scale 2 moves the track 1.0 s, exactly the length of "move", so landing on
    // the end already counts as completion.
    state.Update(0.5f);
    EXPECT_EQ(events.count, 1);
}

TEST(RigAnimationState, UnknownAnimationLeavesTheTrackAsItWas) {
    RigAnimationState state(TestData());
    auto entry = state.SetAnimation(0, "move", false);
    EXPECT_EQ(state.SetAnimation(0, "Level7", false), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "move", false), nullptr);
    EXPECT_EQ(state.GetCurrent(0), entry);
    // A state without skeleton data refuses animations and still accepts Update, with an empty
    // pose.
    RigAnimationState empty(nullptr);
    EXPECT_EQ(empty.SetAnimation(0, "move", false), nullptr);
    empty.Update(1.0f);
    EXPECT_TRUE(empty.Pose().empty());
}

TEST(RigAnimationState, ReplacingATrackDropsTheOldEntrysEvent) {
    RigAnimationState state(TestData());
    Counter oldEvents, newEvents;
    state.SetAnimation(0, "move", false)->Complete = oldEvents.Fn();
    // The old entry stands at 0.9 s, so the 0.2 s step below would have completed it had it
    // stayed. The new one reaches 0.2 s there, then 0.5 s, its full length.
    state.Update(0.9f);
    state.SetAnimation(0, "blink", false)->Complete = newEvents.Fn();
    state.Update(0.2f);
    EXPECT_EQ(oldEvents.count, 0);
    EXPECT_EQ(newEvents.count, 0) << "the new entry started from 0";
    state.Update(0.3f);
    EXPECT_EQ(newEvents.count, 1);
}

TEST(RigAnimationState, ACallbackMaySetTheNextAnimation) {
    RigAnimationState state(TestData());
    std::vector<std::string> order;
    // Replacing the track inside its own callback must not invalidate the entry being delivered:
    // the state listener runs after this callback and still reads "blink" from it.
    state.SetAnimation(0, "blink", false)->Complete = [&](RigTrackEntry& e) {
        order.push_back(e.Animation().Name);
        state.SetAnimation(0, "move", true);
    };
    state.AddCompleteListener([&](RigTrackEntry& e) { order.push_back("listener:" + e.Animation().Name); });
    state.Update(0.5f);
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->Animation().Name, "move");
    EXPECT_EQ(order, (std::vector<std::string>{"blink", "listener:blink"}));
    state.Update(1.0f);
    EXPECT_EQ(order.back(), "listener:move");
}

TEST(RigAnimationState, ZeroLengthAnimationCompletesOnTheFirstUpdate) {
    RigAnimationState state(TestData());
    Counter events;
    state.SetAnimation(0, "still", false)->Complete = events.Fn();
    // A step of 0 s is enough to reach the end of an empty animation, and the next step must not
    // raise the event again.
    state.Update(0.0f);
    state.Update(0.1f);
    EXPECT_EQ(events.count, 1);
}

TEST(RigAnimationState, TracksLayerInIndexOrderAndKeepTheSetupPoseElsewhere) {
    RigAnimationState state(TestData());
    EXPECT_FLOAT_EQ(state.Pose()[0].Alpha, 0.5f) << "set-up pose";
    state.SetAnimation(1, "blink", false);
    state.SetAnimation(0, "move", false);
    // The tracks drive different channels, so both show in one pose: x is 10 * 0.25 = 2.5, and
    // alpha is 1 - 0.25 / 0.5 = 0.5.
    state.Update(0.25f);
    const RigPartPose pose = state.Pose()[0];
    EXPECT_FLOAT_EQ(pose.Position.x, 2.5f);
    EXPECT_FLOAT_EQ(pose.Alpha, 0.5f);
    state.ClearTrack(1);
    EXPECT_FLOAT_EQ(state.Pose()[0].Alpha, 0.5f);
    EXPECT_EQ(state.GetCurrent(1), nullptr);
}

struct EaseCase {
    RigEase ease;
    float at;
    float expected;
};
class RigTimelineEase : public ::testing::TestWithParam<EaseCase> {};
TEST_P(RigTimelineEase, InterpolatesBetweenKeys) {
    const EaseCase c = GetParam();
    // The ease on a key shapes the stretch from that key to the next. Progress is (at - 1) / 2,
    // and times outside the keys clamp to the first or last value.
    RigTimeline t{0, RigChannel::X, {{1.0f, 0.0f, c.ease}, {3.0f, 10.0f}}};
    EXPECT_NEAR(EvaluateTimeline(t, c.at), c.expected, 1e-4f);
}
// At progress 0.5, ease-in gives 0.5 squared, or 2.5 of 10, and ease-out mirrors it at 7.5.
// Ease-in-out at 0.25 gives 2 * 0.0625 = 0.125, or 1.25. Step holds 0 until the next key is
// reached.
INSTANTIATE_TEST_SUITE_P(
    Rig, RigTimelineEase,
    ::testing::Values(EaseCase{RigEase::Linear, 0.0f, 0.0f}, EaseCase{RigEase::Linear, 2.0f, 5.0f},
                      EaseCase{RigEase::Linear, 9.0f, 10.0f}, EaseCase{RigEase::Step, 2.9f, 0.0f},
                      EaseCase{RigEase::EaseIn, 2.0f, 2.5f}, EaseCase{RigEase::EaseOut, 2.0f, 7.5f},
                      EaseCase{RigEase::EaseInOut, 1.5f, 1.25f},
                      // Back-out overshoots past the target before settling.
                      EaseCase{RigEase::BackOut, 2.6f, 10.4645f}));

}  // namespace
}  // namespace lf
