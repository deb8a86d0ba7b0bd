// Piece fusion in the real Box2D world: pieces meet by falling and rolling, not by calling the hooks.
#include <gtest/gtest.h>

#include <functional>

#include "game/SplashObject.h"
#include "game/lines/LinesTestSupport.h"
#include "platform/rig/SkeletonAnimation.h"
#include "util/TQResourceCommon.h"

namespace lf::testing::lines {
namespace {

using physics::Rigidbody2D;

class PlayerObjectTest : public LinesTest {
  protected:
    // Splash objects in the scene (they have no parent and stay after the pieces are gone).
    static std::vector<SkeletonAnimation*> Splashes() {
        std::vector<SkeletonAnimation*> out;
        for (SceneObject* o : SceneObject::All())
            if (auto* s = o->GetComponent<SkeletonAnimation>(); s && !o->IsDestroying()) out.push_back(s);
        return out;
    }
    // Steps until `pred` holds; returns the scene time then (or -1 when it never did).
    double StepUntilTime(const std::function<bool()>& pred, int maxFrames = 300) {
        return Driver().StepUntil(pred, maxFrames) ? Time::SceneTime() : -1.0;
    }
};

// Two balls side by side on a floor, the right one rolling into the left one.
struct Pair {
    SceneObject* Left;
    SceneObject* Right;
};

TEST_F(PlayerObjectTest, SameGroupPiecesSlideShrinkSplashAndAreDestroyedAfterTheSplash) {
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});
    const Color red(0.9f, 0.2f, 0.3f, 1.0f);
    SceneObject* left = AddBall(GlobalTag::Ball1, {-0.6f, -3.6f}, 0.4f, red);
    SceneObject* right = AddBall(GlobalTag::Ball1, {0.6f, -3.6f}, 0.4f, red);
    right->GetComponent<Rigidbody2D>()->SetVelocity({-2.0f, 0.0f});
    auto* a = left->GetComponent<PlayerObject>();
    auto* b = right->GetComponent<PlayerObject>();
    Handle<SceneObject> leftHandle(left), rightHandle(right);

    const double contact = StepUntilTime([&] { return a->IsDestroy; });
    ASSERT_GT(contact, 0.0);
    EXPECT_TRUE(b->IsDestroy);  // both pieces of the pair receive the contact
    EXPECT_EQ(vibrations_->size(), 2u);
    EXPECT_EQ((*vibrations_)[0], VibrateType::Heavy);
    // The contact point lies between the two balls, on their centre line.
    EXPECT_NEAR(a->EndPosition.y, -3.6f, 0.02f);
    EXPECT_EQ(a->EndPosition, b->EndPosition);
    EXPECT_GT(a->EndPosition.x, a->StartPosition.x);
    EXPECT_LT(b->EndPosition.x, b->StartPosition.x);
    EXPECT_EQ(a->Scale, glm::vec3(0.4f, 0.4f, 1.0f));
    Step(1);  // the body goes at the end of the frame of the contact
    EXPECT_EQ(left->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(right->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(audio_->PlaysOf("se_fusion"), 1);  // the second start falls in the audio manager's guard

    // Sliding: halfway through 0.15 s the piece is halfway to the contact point, at 1 − 0.075 / 0.2.
    StepUntilTime([&] { return Time::SceneTime() - a->StartTime >= 0.07; });
    const float t = static_cast<float>(Time::SceneTime()) - a->StartTime;
    EXPECT_NEAR(left->GetTransform().Position().x, glm::mix(a->StartPosition.x, a->EndPosition.x, t / 0.15f),
                1e-3f);
    EXPECT_NEAR(left->GetTransform().LocalScale().x, 0.4f * (1.0f - t / 0.2f), 1e-3f);
    EXPECT_TRUE(Splashes().empty());

    // The first frame after 0.15 s: splash at the contact point in the piece's colour, the piece hidden.
    const double splashAt = StepUntilTime([&] { return a->IsSplash; });
    EXPECT_GT(splashAt - a->StartTime, 0.15 - 1e-4);
    EXPECT_LT(splashAt - a->StartTime, 0.15 + 0.02 + 1e-4);
    EXPECT_FALSE(left->ActiveSelf());
    EXPECT_EQ(left->Parent(), Colors());
    EXPECT_EQ(glm::vec2(left->GetTransform().Position()), a->EndPosition);
    const std::vector<SkeletonAnimation*> splashes = Splashes();
    ASSERT_EQ(splashes.size(), 2u);
    for (SkeletonAnimation* s : splashes) {
        EXPECT_EQ(s->Object().Parent(), nullptr);
        EXPECT_EQ(s->SortingOrder, 20);
        EXPECT_EQ(s->GetColor(), red);
        EXPECT_EQ(glm::vec2(s->GetTransform().Position()), a->EndPosition);
        auto entry = s->AnimationState().GetCurrent(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Animation().Name, "animation");
        EXPECT_FALSE(entry->Loop());
    }

    // Destroyed 0.1 s after the splash completed; the splash objects stay on their final pose.
    const float splashLength = splashes.front()->AnimationState().GetCurrent(0)->Animation().Duration;
    const double gone = StepUntilTime([&] { return !leftHandle && !rightHandle; });
    ASSERT_GT(gone, 0.0);
    EXPECT_GE(gone - splashAt, splashLength + 0.1 - 1e-3);
    EXPECT_LE(gone - splashAt, splashLength + 0.1 + 0.05);
    EXPECT_EQ(Colors()->ChildCount(), 0);
    EXPECT_EQ(Splashes().size(), 2u);
}

TEST_F(PlayerObjectTest, PiecesOfDifferentGroupsAndOtherBodiesDoNotFuse) {
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});
    SceneObject* b1 = AddBall(GlobalTag::Ball1, {-0.6f, -3.6f});
    SceneObject* b2 = AddBall(GlobalTag::Ball2, {0.6f, -3.6f});
    SceneObject* b3 = AddBall(GlobalTag::Ball3, {0.0f, -2.0f});  // falls onto a line
    SceneObject* b4 = AddBall(GlobalTag::Ball4, {2.0f, -3.6f});  // rolls into a tagged wall
    SceneObject* wall = AddBlock({2.8f, -3.0f}, {0.2f, 2.0f});
    wall->SetTag(GlobalTag::Wall);
    b2->GetComponent<Rigidbody2D>()->SetVelocity({-2.0f, 0.0f});
    b4->GetComponent<Rigidbody2D>()->SetVelocity({3.0f, 0.0f});
    Stroke(Points({-0.5f, -2.8f}, {0.5f, -2.8f}, 6));
    Step(100);
    for (SceneObject* piece : {b1, b2, b3, b4}) {
        SCOPED_TRACE(piece->Tag());
        EXPECT_FALSE(piece->GetComponent<PlayerObject>()->IsDestroy);
        EXPECT_NE(piece->GetComponent<Rigidbody2D>(), nullptr);
        EXPECT_TRUE(piece->ActiveSelf());
    }
    EXPECT_TRUE(vibrations_->empty());
    EXPECT_EQ(audio_->PlaysOf("se_fusion"), 0);
    EXPECT_TRUE(Splashes().empty());
}

// A third piece of the group that touches a sliding piece starts that piece's fusion again from its
// current position and reduced scale; all three go.
TEST_F(PlayerObjectTest, AFurtherContactDuringTheSlideRestartsTheTiming) {
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});
    SceneObject* left = AddBall(GlobalTag::Ball1, {-0.21f, -3.6f});
    SceneObject* right = AddBall(GlobalTag::Ball1, {0.21f, -3.6f});
    right->GetComponent<Rigidbody2D>()->SetVelocity({-1.0f, 0.0f});
    // The third falls onto the left one and arrives while it slides.
    SceneObject* third = AddBall(GlobalTag::Ball1, {-0.3f, -2.75f});
    third->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, -4.0f});
    auto* a = left->GetComponent<PlayerObject>();
    auto* c = third->GetComponent<PlayerObject>();
    Handle<SceneObject> h1(left), h2(right), h3(third);

    ASSERT_GT(StepUntilTime([&] { return a->IsDestroy; }, 20), 0.0);
    const float firstStart = a->StartTime;
    EXPECT_FALSE(c->IsDestroy);
    ASSERT_GT(StepUntilTime([&] { return c->IsDestroy; }, 8), 0.0);
    EXPECT_FALSE(a->IsSplash);
    EXPECT_GT(a->StartTime, firstStart);
    EXPECT_LT(a->Scale.x, 0.4f);  // restarted from the already reduced scale
    EXPECT_EQ(a->StartPosition, glm::vec2(left->GetTransform().Position()));
    EXPECT_EQ(c->EndPosition, a->EndPosition);
    EXPECT_EQ(vibrations_->size(), 4u);

    ASSERT_GT(StepUntilTime([&] { return a->IsSplash; }), 0.0);
    EXPECT_GT(Time::SceneTime() - a->StartTime, 0.15 - 1e-4);
    EXPECT_GT(StepUntilTime([&] { return !h1 && !h2 && !h3; }), 0.0);
    EXPECT_EQ(Colors()->ChildCount(), 0);
}

TEST_F(PlayerObjectTest, SlideAndSplashWaitWhileTheTimeScaleIsZero) {
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});
    SceneObject* left = AddBall(GlobalTag::Ball2, {-0.6f, -3.6f});
    SceneObject* right = AddBall(GlobalTag::Ball2, {0.6f, -3.6f});
    right->GetComponent<Rigidbody2D>()->SetVelocity({-2.0f, 0.0f});
    auto* a = left->GetComponent<PlayerObject>();
    ASSERT_GT(StepUntilTime([&] { return a->IsDestroy; }), 0.0);
    Step(2);
    const glm::vec3 position = left->GetTransform().Position();
    Time::SetTimeScale(0.0f);
    Step(60);
    EXPECT_FALSE(a->IsSplash);
    EXPECT_EQ(left->GetTransform().Position(), position);
    Time::SetTimeScale(1.0f);
    EXPECT_GT(StepUntilTime([&] { return a->IsSplash; }, 20), 0.0);
    Handle<SceneObject> h(left);
    EXPECT_TRUE(h);
    Time::SetTimeScale(0.0f);
    Step(60);  // the splash does not advance: the piece stays
    EXPECT_TRUE(h);
    Time::SetTimeScale(1.0f);
    EXPECT_TRUE(Driver().StepUntil([&] { return !h; }, 60));
    (void)right;
}

TEST_F(PlayerObjectTest, SplashObjectShowStartsTheLoopingAnimation) {
    auto data = TQResourceCommon::LoadSkeletonData(PlayerObject::SplashDataPath());
    ASSERT_NE(data, nullptr);
    SkeletonAnimation* rig = SkeletonAnimation::Create(data);
    auto* splash = rig->Object().AddComponent<SplashObject>();
    bool called = false;
    splash->Init([&] { called = true; });
    ASSERT_TRUE(splash->AfterCB);
    splash->AfterCB();
    EXPECT_TRUE(called);
    splash->Show();
    auto entry = rig->AnimationState().GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Animation().Name, "animation");
    EXPECT_TRUE(entry->Loop());
}

// Without the splash animation data no "complete" would ever come: the piece still goes 0.1 s after it
// is hidden, so the stage can be cleared.
TEST_F(PlayerObjectTest, PiecesGoEvenWithoutTheSplashAnimation) {
    ASSERT_TRUE(ResourceRegistry::Unregister<SkeletonData>(PlayerObject::SplashDataPath()));
    AddBlock({0.0f, -4.0f}, {6.0f, 0.4f});
    SceneObject* left = AddBall(GlobalTag::Ball3, {-0.6f, -3.6f});
    SceneObject* right = AddBall(GlobalTag::Ball3, {0.6f, -3.6f});
    right->GetComponent<Rigidbody2D>()->SetVelocity({-2.0f, 0.0f});
    auto* a = left->GetComponent<PlayerObject>();
    Handle<SceneObject> h1(left), h2(right);
    ASSERT_GT(StepUntilTime([&] { return a->IsSplash; }), 0.0);
    const double hidden = Time::SceneTime();
    EXPECT_GT(StepUntilTime([&] { return !h1 && !h2; }, 20), hidden + 0.1 - 1e-3);
    RigLibrary::RegisterAll();
}

}  // namespace
}  // namespace lf::testing::lines
