// The animated object in a headless app (frame timing, time scale, inactive objects, drawing), and the
// game's animation data (every name the game plays, well-formed timelines, seamless loops).

#include "platform/rig/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include "platform/app/HeadlessDriver.h"
#include "platform/app/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextRenderer.h"
#include "platform/resources/ResourceRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/rig/RigLibrary.h"

namespace lf {
namespace {

// Runs a headless app at 60 frames per second on an empty scene, so the tests decide how many
// frames pass and create the objects they need.
class SkeletonAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loading by path depends on this registration. It runs again for each test, so it has to
        // bear repeated calls.
        RigLibrary::RegisterAll();
        SceneManager::RegisterScene("RigTestEmpty", [](Scene&) {});
        driver_ = std::make_unique<app::HeadlessDriver>(app::HeadlessConfig{.Dt = 1.0f / 60.0f});
        ASSERT_TRUE(driver_->Start("RigTestEmpty"));
        // One frame has already run when a test body begins, so frame counts must be measured from
        // Frame() and not from zero.
        driver_->Step(1);
    }
    void TearDown() override {
        // The time scale is static state that would outlast the test, and one test here sets it to
        // 0, which would freeze the animations of the tests after it.
        Time::SetTimeScale(1.0f);
        driver_.reset();
    }
    std::unique_ptr<app::HeadlessDriver> driver_;
};

TEST_F(SkeletonAnimationTest, SplashCompletesOnceAfterItsLengthOfFrames) {
    auto* splash = SkeletonAnimation::Create(SkeletonData::Load(RigLibrary::BallActionPath));
    ASSERT_NE(splash->Data(), nullptr);
    int events = 0;
    std::uint64_t completedAt = 0;
    const std::uint64_t start = driver_->Frame();
    auto entry = splash->AnimationState().SetAnimation(0, "animation", false);
    ASSERT_NE(entry, nullptr);
    // The callback writes to locals of this test, so it has to fire within the steps below, while
    // they still exist.
    entry->Complete = [&](RigTrackEntry&) {
        ++events;
        completedAt = driver_->Frame() + 1;  // raised inside the frame being stepped
    };
    driver_->Step(60);
    EXPECT_EQ(events, 1);
    // 0.45 s at 60 frames per second: the 27th frame after it was set (one frame of float rounding allowed).
    const double frames = static_cast<double>(completedAt - start);
    EXPECT_NEAR(frames, 27.0, 1.0);
}

TEST_F(SkeletonAnimationTest, FollowsTheTimeScaleAndStopsWhileInactive) {
    auto* splash = SkeletonAnimation::Create(SkeletonData::Load(RigLibrary::BallActionPath));
    auto entry = splash->SetAnimation(0, "animation", false);
    Time::SetTimeScale(0.0f);
    // Sixty frames go by, but scaled time stands still, so the track does not move.
    driver_->Step(60);
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    // An inactive object gets no update even though the scale is back to 1.
    splash->Object().SetActive(false);
    driver_->Step(60);
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0.0f);
    splash->Object().SetActive(true);
    // Six frames at 1/60 s give 0.1 s. The track resumes from 0 and does not catch up on the
    // frames it missed while frozen or inactive.
    driver_->Step(6);
    EXPECT_NEAR(entry->TrackTime(), 0.1f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationNameIsRefusedAndTheTrackKept) {
    auto* effect = SkeletonAnimation::Create(SkeletonData::Load(RigLibrary::ClearEffectPath));
    auto entry = effect->SetAnimation(0, "Level3", false);
    ASSERT_NE(entry, nullptr);
    // A refused name returns null and leaves the current entry playing, so a caller that ignores
    // the result keeps the old animation.
    EXPECT_EQ(effect->SetAnimation(0, "Level7", false), nullptr);
    EXPECT_EQ(effect->AnimationState().GetCurrent(0), entry);
    // A path with nothing registered still yields a component, but one with no data. Callers must
    // check Data() or the entry returned by SetAnimation before using them.
    auto* none = SkeletonAnimation::Create(SkeletonData::Load("Spine/Ingame/Missing_SkeletonData"));
    EXPECT_EQ(none->Data(), nullptr);
    EXPECT_EQ(none->SetAnimation(0, "animation", false), nullptr);
    driver_->Step(2);  // draws nothing, raises nothing
}

TEST_F(SkeletonAnimationTest, TintColoursTheDropletsAndTheSplashIsDrawnInIt) {
    SceneObject* camObject = SceneObject::Create("Main Camera");
    camObject->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* cam = camObject->AddComponent<Camera>();
    cam->OrthographicSize = 1.0f;
    cam->IsMainCamera = true;
    // With black behind the splash, the reddish pixels counted below can come only from the splash
    // itself.
    cam->BackgroundColor = Color::Black();

    auto* splash = SkeletonAnimation::Create(SkeletonData::Load(RigLibrary::BallActionPath));
    const Color tint(0.9f, 0.2f, 0.3f, 1.0f);
    splash->SetColor(tint);
    splash->SortingOrder = 20;
    splash->SetAnimation(0, "animation", false);
    // Advance moves the animation directly, without stepping the app. At 0.1 s of 0.45 s the
    // droplets are still visible, as the alpha check below confirms.
    splash->Advance(0.1f);  // mid-play

    const int drop = splash->Data()->FindPart("drop1");
    ASSERT_GE(drop, 0);
    const Color c = splash->PartColor(drop);
    EXPECT_FLOAT_EQ(c.r, tint.r);
    EXPECT_FLOAT_EQ(c.g, tint.g);
    EXPECT_FLOAT_EQ(c.a, 1.0f);

    // The frame is rendered to a 200 by 200 picture in memory and read back, so no window is
    // needed.
    auto device = render::RenderDevice::CreateOffscreen(200, 200);
    render::RenderSystem::RenderFrame(*device);
    auto picture = device->ReadPixels();
    ASSERT_NE(picture, nullptr);
    // Count reddish pixels: the droplets and the ring are drawn in the tint, nothing else is red.
    int tinted = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            const Color p = picture->GetPixel(x, y);
            // The pure tint passes easily, with red 4.5 times green and 3 times blue. White or
            // grey has equal channels and fails, and the 0.35 floor drops pixels too dark to
            // judge.
            if (p.r > 0.35f && p.r > 2.0f * p.g && p.r > 1.5f * p.b) ++tinted;
        }
    // The picture has 40,000 pixels, so this asks for more than 0.5% of them to be tinted, which
    // tolerates small changes in the shapes.
    EXPECT_GT(tinted, 200);

    // At the end every part is invisible, so the splash may stay on its final pose.
    splash->Advance(1.0f);
    for (std::size_t i = 0; i < splash->Data()->Parts.size(); ++i)
        EXPECT_EQ(splash->PartColor(static_cast<int>(i)).a, 0.0f) << splash->Data()->Parts[i].Name;
}

TEST_F(SkeletonAnimationTest, AdGiftShowsTheLabelOfItsLanguageOnly) {
    auto* button = SkeletonAnimation::Create(SkeletonData::Load(RigLibrary::AdGiftPath));
    button->SetAnimation(0, "lang1", true);
    // The labels are child objects that take their state from the pose, so the animation is
    // advanced once before they are inspected.
    button->Advance(0.05f);
    // Gives null both for a missing child and for a child without a text renderer, so each use is
    // guarded by an assertion first.
    auto label = [&](const char* name) {
        SceneObject* child = button->Object().FindChild(name);
        return child ? child->GetComponent<TextRenderer>() : nullptr;
    };
    ASSERT_NE(label("label_ja"), nullptr);
    EXPECT_TRUE(label("label_ja")->IsEnabled());
    EXPECT_EQ(label("label_ja")->Text, "無料");
    // The labels of the other languages exist too and are merely disabled, which is why presence
    // and enabled state are checked separately.
    for (const char* other : {"label", "label_en", "label_ko", "label_zh_hant", "label_zh_hans"}) {
        ASSERT_NE(label(other), nullptr) << other;
        EXPECT_FALSE(label(other)->IsEnabled()) << other;
    }
    int loops = 0;
    button->AnimationState().AddCompleteListener([&](RigTrackEntry&) { ++loops; });
    // Track time goes from 0.05 to 2.55 s. That crosses the loop ends at 1.2 and 2.4 s but not 3.6
    // s, hence two events.
    driver_->Step(150);  // 2.5 s of 1.2 s loops
    EXPECT_EQ(loops, 2);
}

// ---- the data itself ----

TEST(RigLibraryData, EveryAnimationTheGamePlaysExists) {
    struct Case {
        std::shared_ptr<SkeletonData> data;
        std::vector<std::string> names;
    };
    // These strings must match the data exactly, because SetAnimation answers an unknown name with
    // null and plays nothing. Add a name here when the game starts to play another one.
    const Case cases[] = {
        {RigLibrary::MakeBallAction(), {"animation"}},
        {RigLibrary::MakeClearEffect(), {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6"}},
        {RigLibrary::MakeAdGift(), {"lang", "lang1", "lang2", "lang3", "lang4", "lang5"}},
    };
    for (const Case& c : cases)
        for (const std::string& name : c.names) EXPECT_NE(c.data->FindAnimation(name), nullptr) << name;
}

TEST(RigLibraryData, TimelinesAreWellFormedAndLoopsSeamless) {
    for (const auto& data :
         {RigLibrary::MakeBallAction(), RigLibrary::MakeClearEffect(), RigLibrary::MakeAdGift()}) {
        for (const RigAnimation& a : data->Animations) {
            EXPECT_GT(a.Duration, 0.0f) << data->Name << "/" << a.Name;
            for (const RigTimeline& t : a.Timelines) {
                // Part indexes into Parts, and Keys.back() below needs at least one key, so these
                // checks stop the test instead of merely recording a failure.
                ASSERT_GE(t.Part, 0);
                ASSERT_LT(static_cast<std::size_t>(t.Part), data->Parts.size());
                ASSERT_FALSE(t.Keys.empty());
                // Keys must be in time order. Equal times are allowed, which permits a jump in
                // value at one moment.
                for (std::size_t k = 1; k < t.Keys.size(); ++k)
                    EXPECT_LE(t.Keys[k - 1].Time, t.Keys[k].Time) << data->Name << "/" << a.Name;
                EXPECT_LE(t.Keys.back().Time, a.Duration + 1e-6f) << data->Name << "/" << a.Name;
            }
        }
    }
    // The ad-gift loops: the pose at the end equals the pose at the start.
    auto gift = RigLibrary::MakeAdGift();
    for (const RigAnimation& a : gift->Animations) {
        // Both poses start from a fresh set-up pose, so channels the animation leaves alone
        // compare equal, and nothing from the evaluation at 0 leaks into the one at the end.
        auto start = gift->SetupPose(), end = gift->SetupPose();
        gift->Apply(a, 0.0f, start);
        gift->Apply(a, a.Duration, end);
        for (std::size_t i = 0; i < start.size(); ++i) {
            EXPECT_NEAR(start[i].Scale.x, end[i].Scale.x, 1e-4f) << a.Name << " " << gift->Parts[i].Name;
            EXPECT_NEAR(start[i].Position.y, end[i].Position.y, 1e-4f)
                << a.Name << " " << gift->Parts[i].Name;
            EXPECT_NEAR(start[i].Alpha, end[i].Alpha, 1e-4f) << a.Name << " " << gift->Parts[i].Name;
            // Whole turns count as no difference: a part that spins from 0 to 360 degrees has a
            // remainder of 0 and loops without a visible jump.
            EXPECT_NEAR(std::fmod(end[i].Rotation - start[i].Rotation, 360.0f), 0.0f, 1e-3f) << a.Name;
        }
    }
}

TEST(RigLibraryData, RegisteredUnderTheSkeletalFolder) {
    RigLibrary::RegisterAll();
    for (const std::string& path :
         {RigLibrary::BallActionPath, RigLibrary::ClearEffectPath, RigLibrary::AdGiftPath}) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(path.rfind(ResourcesData::SpinePath, 0), 0u) << path;
        EXPECT_NE(ResourceRegistry::Find<SkeletonData>(path), nullptr) << path;
    }
    EXPECT_EQ(RigLibrary::BallActionPath, ResourcesData::SpinePath + "Ingame/BallAction_SkeletonData");
}

}  // namespace
}  // namespace lf
