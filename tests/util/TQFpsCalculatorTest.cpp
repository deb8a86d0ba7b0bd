/*
 * Checks the frame rate text of a counter, first with a hand-moved clock and then inside a running
 * engine. OnFrame counts frames until half a second has passed since PrevTime, then shows frames
 * divided by elapsed time and starts a new interval. Clock and text output are replaceable
 * functions on the object, while FindLabel is static and looks up the output for an object, so a
 * lookup set by one test must not reach the next.
 */
#include "util/TQFpsCalculator.h"

#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "support/EngineTest.h"

#include <string>
#include <vector>

namespace {

TEST(TQFpsCalculator, FormatsTwoIntegerDigitsAndOneDecimal) {
    // The value is rounded before padding matters: 9.96 becomes 10.0, while 7.5 gets a leading
    // zero. Values of 100 and more keep all their digits.
    const std::pair<float, const char*> cases[] = {
        {59.94f, "59.9 FPS"}, {60.0f, "60.0 FPS"},    {7.5f, "07.5 FPS"},
        {0.0f, "00.0 FPS"},   {120.26f, "120.3 FPS"}, {9.96f, "10.0 FPS"},
    };
    for (auto [fps, text] : cases) EXPECT_EQ(TQFpsCalculator::FormatFps(fps), text) << fps;
}

TEST(TQFpsCalculator, ShowsFramesPerRealSecondEveryHalfSecond) {
    double now = 0.0;
    std::vector<std::string> shown;
    TQFpsCalculator fps;
    fps.RealTime = [&] { return now; };
    fps.FpsText = [&](const std::string& text) { shown.push_back(text); };
    // Leftover values, so that the zeros checked after activation prove a reset.
    fps.FrameCount = 42;
    fps.PrevTime = 3.0f;

    fps.OnFirstActivate();
    ASSERT_EQ(shown, std::vector<std::string>{""});  // emptied
    EXPECT_EQ(fps.FrameCount, 0);
    EXPECT_EQ(fps.PrevTime, 0.0f);

    // 29 frames of 1/60 s: 0.483 s, no update yet.
    for (int i = 1; i <= 29; ++i) {
        now = i / 60.0;
        fps.OnFrame();
    }
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(fps.FrameCount, 29);
    now = 30 / 60.0;  // the 30th frame reaches 0.5 s
    fps.OnFrame();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "60.0 FPS");
    EXPECT_EQ(fps.FrameCount, 0);
    EXPECT_FLOAT_EQ(fps.PrevTime, 0.5f);

    // A slow stretch: 3 frames over 0.6 s -> 5 FPS.
    for (double t : {0.7, 0.9, 1.1}) {
        now = t;
        fps.OnFrame();
    }
    // PrevTime was 0.5, so 0.7 and 0.9 are still inside the interval and only 1.1 ends it, giving
    // 3 / 0.6 = 5.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), "05.0 FPS");
    EXPECT_FLOAT_EQ(fps.PrevTime, 1.1f);
}

TEST(TQFpsCalculator, WithoutALabelItStillCounts) {
    TQFpsCalculator::FindLabel = nullptr;  // no interface layer: nothing to look the label up with
    double now = 0.0;
    TQFpsCalculator fps;
    fps.RealTime = [&] { return now; };
    fps.OnFirstActivate();
    // At 0.2 s the interval is still open. At 0.6 s it ends, and the count and PrevTime must move
    // on even with nowhere to show the text.
    now = 0.2;
    fps.OnFrame();
    now = 0.6;
    fps.OnFrame();
    EXPECT_EQ(fps.FrameCount, 0);
    EXPECT_FLOAT_EQ(fps.PrevTime, 0.6f);
}

class TQFpsCalculatorEngine : public lf::testing::EngineTest {
  protected:
    float FrameSeconds() const override { return 0.025f; }  // 40 FPS of real time in the headless driver
    void TearDown() override {
        // The lookup captures locals of the test by reference, so it is dropped before the engine
        // is taken down.
        TQFpsCalculator::FindLabel = nullptr;
        EngineTest::TearDown();
    }
};

TEST_F(TQFpsCalculatorEngine, TakesTheLabelOfItsObjectAndShowsTheRealFrameRate) {
    std::vector<std::string> shown;
    lf::SceneObject* withLabel = lf::SceneObject::Create("FpsLabel");
    lf::SceneObject* without = lf::SceneObject::Create("Plain");
    // Set before the components are added, so it is in place when they look for their label. An
    // empty setter means the object has none.
    TQFpsCalculator::FindLabel = [&](lf::SceneObject& object) -> TQFpsCalculator::TextSetter {
        if (&object != withLabel) return {};
        return [&](const std::string& text) { shown.push_back(text); };
    };
    auto* fps = withLabel->AddComponent<TQFpsCalculator>();
    auto* silent = without->AddComponent<TQFpsCalculator>();
    Step(1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "");  // emptied when first activated
    EXPECT_FALSE(silent->FpsText);
    Step(60);  // 1.5 s of real time
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.back(), "40.0 FPS");
    // Half a second holds 20 frames of 0.025 s, so a count of 20 or more would mean an interval
    // was not closed.
    EXPECT_LT(fps->FrameCount, 20);
    EXPECT_LT(silent->FrameCount, 20);  // counts without a label too
}

}  // namespace
