/*
 * Feeds made-up pointer events through the global input state and checks the single-touch view
 * that TQUtil gives of it. Events are queued, a frame is begun, and then phase and position are
 * read. The mouse counts as a touch only from press to release, while a finger also leaves its
 * position in the static TouchPosition. Setup clears both the input state and that static, so no
 * test starts with the pointer of an earlier one.
 */
#include <gtest/gtest.h>

#include "platform/app/Screen.h"
#include "platform/input/Input.h"
#include "util/TQUtil.h"

namespace {

class TQUtilInput : public testing::Test {
  protected:
    void SetUp() override {
        lf::Input::Reset();
        TQUtil::TouchPosition = glm::vec3(0.0f);
    }
    void TearDown() override { lf::Input::Reset(); }
    // Events are queued before BeginFrame so that they belong to the frame it starts. An empty
    // list still advances one frame, which is how a held pointer and the frame after a release are
    // tested.
    static void Frame(std::initializer_list<lf::PointerEvent> events) {
        for (const auto& e : events) lf::Input::Enqueue(e);
        lf::Input::BeginFrame();
    }
    // The mouse is sent with pointer id -1, which keeps it apart from the finger ids.
    static lf::PointerEvent Mouse(lf::PointerEvent::Kind kind, float x, float y) {
        return {kind, -1, {x, y}};
    }
    static lf::PointerEvent Finger(lf::PointerEvent::Kind kind, int id, float x, float y) {
        return {kind, id, {x, y}};
    }
};

TEST_F(TQUtilInput, TouchInfoNumbersMatchThePlatformPhases) {
    // The numbers are compared because the two enums are separate types; reordering either one
    // breaks this test. NONE has its own number, 99, for the case without a touch.
    EXPECT_EQ(static_cast<int>(TouchInfo::BEGAN), static_cast<int>(lf::TouchPhase::Began));
    EXPECT_EQ(static_cast<int>(TouchInfo::MOVED), static_cast<int>(lf::TouchPhase::Moved));
    EXPECT_EQ(static_cast<int>(TouchInfo::STATIONARY), static_cast<int>(lf::TouchPhase::Stationary));
    EXPECT_EQ(static_cast<int>(TouchInfo::ENDED), static_cast<int>(lf::TouchPhase::Ended));
    EXPECT_EQ(static_cast<int>(TouchInfo::CANCELED), static_cast<int>(lf::TouchPhase::Canceled));
    EXPECT_EQ(static_cast<int>(TouchInfo::NONE), 99);
}

TEST_F(TQUtilInput, MouseStandsInForTheFinger) {
    using K = lf::PointerEvent::Kind;
    Frame({});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::NONE);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(0.0f));

    Frame({Mouse(K::Move, 10, 20)});  // hovering is not a touch
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::NONE);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(0.0f));

    Frame({Mouse(K::Down, 100, 200)});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::BEGAN);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(100, 200, 0));

    Frame({Mouse(K::Move, 110, 190)});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::MOVED);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(110, 190, 0));

    Frame({});  // held without moving still reads MOVED
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::MOVED);

    // The release frame still carries a position; only the frame after it falls back to NONE and
    // zero.
    Frame({Mouse(K::Up, 120, 180)});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::ENDED);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(120, 180, 0));

    Frame({});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::NONE);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(0.0f));
    EXPECT_EQ(TQUtil::TouchPosition, glm::vec3(0.0f));  // only fingers are remembered
}

TEST_F(TQUtilInput, FirstFingerGivesPhaseAndRememberedPosition) {
    using K = lf::PointerEvent::Kind;
    // Id 3 shows that the first finger down is used whatever its id, not just a finger numbered 0.
    Frame({Finger(K::Down, 3, 50, 60)});
    ASSERT_GT(lf::Input::TouchCount(), 0);
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::BEGAN);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(50, 60, 0));
    // Reading the position of a finger also stores it in the static, unlike with the mouse.
    EXPECT_EQ(TQUtil::TouchPosition, glm::vec3(50, 60, 0));

    // A finger held still reads STATIONARY, where a held mouse button keeps reading MOVED.
    Frame({});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::STATIONARY);

    Frame({Finger(K::Move, 3, 55, 65)});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::MOVED);
    EXPECT_EQ(TQUtil::GetTouchPosition(), glm::vec3(55, 65, 0));

    Frame({Finger(K::Cancel, 3, 55, 65)});
    EXPECT_EQ(TQUtil::GetTouch(), TouchInfo::CANCELED);
}

TEST_F(TQUtilInput, AspectScaleOfTheCurrentScreen) {
    lf::Screen::SetSize(1080, 2160);
    EXPECT_FLOAT_EQ(TQUtil::GetAspectScale(), 0.8875f);
    lf::Screen::SetSize(1536, 2048);
    EXPECT_FLOAT_EQ(TQUtil::GetAspectScale(), 1.0f);
    // The fixture's teardown resets only the input, so this size stays in force for later tests
    // until one sets its own.
    lf::Screen::SetSize(640, 1136);
}

}  // namespace
