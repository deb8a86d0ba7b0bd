// A solution drawn at a person's pace: strokes found in a script, moved later or earlier, drawn slower,
// kept apart and never before frame 1; the start jitter of the moved trials.
#include "app/verify/TouchTiming.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/verify/Perturbation.h"

namespace {

using lf::ScriptedInput;
using lf::TouchPhase;

// A compact script: "b5 m6 m7 e8" is a stroke of finger 0 down on frame 5, moving on 6 and 7, up on 8;
// "s9" a stationary entry; "2:b5" finger 2.
ScriptedInput Script(const std::string& text) {
    // Reads one entry per turn: skip spaces, take an optional finger prefix, one phase letter,
    // then the frame number. Nothing is validated; std::stoull throws if no number follows the
    // letter.
    ScriptedInput out;
    std::size_t at = 0;
    float x = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        int finger = 0;
        // The colon belongs to this entry only if it comes before the next space: at the start of
        // "b20 1:b21" the colon is at 5 but the space at 3, so the finger stays 0. In the last
        // entry the space is npos, which is larger than any colon's place. The prefix is one
        // digit, hence the step of 2.
        if (text.find(':', at) != std::string::npos && text.find(':', at) < text.find(' ', at)) {
            finger = text[at] - '0';
            at += 2;
        }
        const char phase = text[at++];
        std::size_t used = 0;
        const auto frame = std::stoull(text.substr(at), &used);
        at += used;
        // Any letter other than b, m, s and c reads as a lift, so a typing slip in a script does
        // not fail here.
        const TouchPhase p = phase == 'b'   ? TouchPhase::Began
                             : phase == 'm' ? TouchPhase::Moved
                             : phase == 's' ? TouchPhase::Stationary
                             : phase == 'c' ? TouchPhase::Canceled
                                            : TouchPhase::Ended;
        // x grows with each entry and y depends on the finger, so no two entries share a position
        // and a swapped or lost one shows up in a comparison.
        out.Add({frame, p, glm::vec2(x, 10.0f * finger), finger});
        x += 1;
    }
    return out;
}

// The same notation back: frames and phases (and fingers other than 0), in script order.
std::string Text(const ScriptedInput& script) {
    // Positions are left out, so a test that compares these texts checks frames, phases, fingers
    // and order, but not where the touches are.
    std::string out;
    for (const lf::ScriptedTouch& t : script.Touches()) {
        if (!out.empty()) out += ' ';
        if (t.Finger != 0) out += std::to_string(t.Finger) + ":";
        out += t.Phase == TouchPhase::Began        ? 'b'
               : t.Phase == TouchPhase::Moved      ? 'm'
               : t.Phase == TouchPhase::Stationary ? 's'
               : t.Phase == TouchPhase::Canceled   ? 'c'
                                                   : 'e';
        out += std::to_string(t.Frame);
    }
    return out;
}

TEST(TouchTimingTest, StrokesRunFromTouchDownToLiftAndSkipWhatAnUpFingerDoes) {
    // s3 comes before any touch-down and s12 after a lift, so neither belongs to a stroke, while
    // s7 counts among the five touches of the first. Finger 1 goes down while finger 0 still
    // draws, and gets a stroke of its own.
    const auto strokes = timing::Strokes(Script("s3 b5 m6 s7 m8 e9 s12 b20 m21 c22 1:b21 1:m23"));
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].Begin, 5u);
    EXPECT_EQ(strokes[0].End, 9u);
    EXPECT_EQ(strokes[0].Touches.size(), 5u);
    EXPECT_EQ(strokes[1].Begin, 20u);
    EXPECT_EQ(strokes[1].End, 22u);  // a cancel ends it too
    EXPECT_EQ(strokes[2].Finger, 1);
    EXPECT_EQ(strokes[2].Begin, 21u);
    EXPECT_EQ(strokes[2].End, 23u);  // left down: its last entry
    EXPECT_TRUE(timing::Strokes(ScriptedInput{}).empty());
}

TEST(TouchTimingTest, RetimingMovesStretchesAndKeepsStrokesApart) {
    // Shifts holds one value per stroke, in the order the strokes begin; a stroke without a value
    // is not shifted.
    struct Case {
        const char* Name;
        const char* Script;
        std::vector<int> Shifts;
        int Slowdown;
        const char* Expected;
    } cases[] = {
        {"unchanged", "b5 m6 m7 e8", {}, 1, "b5 m6 m7 e8"},
        {"later", "b5 m6 m7 e8 b20 m21 e22", {30, 30}, 1, "b35 m36 m37 e38 b50 m51 e52"},
        {"slower keeps the start", "b5 m6 m7 e8", {}, 3, "b5 m8 m11 e14"},
        {"slower pushes the next stroke", "b5 m6 m7 e8 b10 m11 e12", {}, 3, "b5 m8 m11 e14 b15 m18 e21"},
        {"slower leaves a late stroke", "b5 m6 e7 b40 m41 e42", {}, 3, "b5 m8 e11 b40 m43 e46"},
        {"each its own shift", "b20 m21 e22 b40 m41 e42", {-15, 5}, 1, "b5 m6 e7 b45 m46 e47"},
        {"never before frame 1", "b10 m11 e12", {-15}, 1, "b1 m2 e3"},
        {"an early stroke waits for the lift", "b20 m21 m22 e23 b30 m31 e32", {5, -10}, 1,
         "b25 m26 m27 e28 b29 m30 e31"},
        {"stationary entries stretch with their stroke", "b5 s6 m7 e8", {2}, 2, "b7 s9 m11 e13"},
        {"entries of an up finger go", "s2 b5 m6 e7 s9", {}, 1, "b5 m6 e7"},
        {"fingers wait only for themselves", "b5 m6 e7 1:b6 1:m7 1:e8", {0, -3}, 2, "1:b3 b5 1:m5 m7 1:e7 e9"},
    };
    // An entry lands at the stroke's new start plus its distance from the old start times the
    // slowdown. That start is the old one plus the shift, but at least 1 and at least one frame
    // after the same finger's previous lift. With slowdown 3, b5 to e8 becomes 5 to 14, so the
    // next stroke moves from 10 to 15. In the last case finger 1 starts at 3 although finger 0
    // lifts only at 9, and the entries come out merged by frame.
    for (const Case& c : cases) {
        EXPECT_EQ(Text(timing::Retime(Script(c.Script), c.Shifts, c.Slowdown)), c.Expected) << c.Name;
    }
}

TEST(TouchTimingTest, LateAndSlowKeepEveryPositionAndFinger) {
    const ScriptedInput script = Script("b20 m21 m22 e23 b30 m31 e32");
    const ScriptedInput late = timing::Delayed(script, timing::LateFrames[2]);
    // Both strokes move by the same 60 frames, so the pause between them is kept.
    EXPECT_EQ(Text(late), "b80 m81 m82 e83 b90 m91 e92");
    const ScriptedInput slow = timing::Slowed(script);
    // The first stroke now lifts on 20 + 3 * 3 = 29, one frame before the second begins, so the
    // second can keep its start at 30.
    EXPECT_EQ(Text(slow), "b20 m23 m26 e29 b30 m33 e36");
    for (const ScriptedInput* s : {&late, &slow}) {
        // The sizes must match before the loop indexes both scripts; entries can be compared by
        // index because neither change reorders them.
        ASSERT_EQ(s->Touches().size(), script.Touches().size());
        for (std::size_t i = 0; i < script.Touches().size(); ++i) {
            EXPECT_EQ(s->Touches()[i].Position, script.Touches()[i].Position) << i;
            EXPECT_EQ(s->Touches()[i].Finger, script.Touches()[i].Finger) << i;
        }
    }
    // What the checks ask: 0.25, 0.5 and 1 s at 60 frames a second; three times slower.
    EXPECT_EQ(std::vector<int>(std::begin(timing::LateFrames), std::end(timing::LateFrames)),
              (std::vector<int>{15, 30, 60}));
    // The expected texts above depend on these constants, so changing one means working those out
    // again.
    EXPECT_EQ(timing::Slowdown, 3);
}

TEST(TouchTimingTest, TheStartJitterStaysWithinAQuarterSecondReachesBothEndsAndRepeatsForItsSeed) {
    const std::uint64_t seed = perturbation::TrialSeed(1, 42, 3);
    const std::vector<int> shifts = timing::StartJitter(5000, seed);
    ASSERT_EQ(shifts.size(), 5000u);
    std::set<int> seen(shifts.begin(), shifts.end());
    // The set is sorted, so its first and last elements are the smallest and largest shift. With
    // both ends reached, a size of 2 * JitterFrames + 1 leaves no room for a gap.
    EXPECT_EQ(*seen.begin(), -timing::JitterFrames);
    EXPECT_EQ(*seen.rbegin(), timing::JitterFrames);
    EXPECT_EQ(seen.size(), 2u * timing::JitterFrames + 1);  // every whole frame in between
    long long sum = 0;
    for (int s : shifts) sum += s;
    // The cast must come before the division: size() is unsigned, and a negative sum would be
    // converted to a huge positive number.
    EXPECT_NEAR(static_cast<double>(sum) / shifts.size(), 0.0, 0.5);

    EXPECT_EQ(timing::StartJitter(8, seed), timing::StartJitter(8, seed));
    EXPECT_NE(timing::StartJitter(8, seed), timing::StartJitter(8, perturbation::TrialSeed(1, 42, 4)));
    // The first strokes draw the same shifts however many strokes there are.
    const auto few = timing::StartJitter(3, seed);
    EXPECT_TRUE(std::equal(few.begin(), few.end(), shifts.begin()));
    // The third argument is the largest shift; at 0 there is still one entry per stroke, each of
    // them 0.
    EXPECT_EQ(timing::StartJitter(4, seed, 0), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
