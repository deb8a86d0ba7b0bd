// The moved touch points of the perturbed trials: within 0.1 world units under the in-game camera (10
// pixels on the default screen), uniform over the disc, different for every trial and stage, the same
// for the same seed.
#include "app/verify/Perturbation.h"

#include <gtest/gtest.h>

#include <set>

#include "app/verify/StageSandbox.h"
#include "app/verify/VerifyFixture.h"
#include "game/GimmickManager.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "scenes/InGameScene.h"
#include "support/EngineTest.h"
#include "support/RunProgram.h"

namespace {

// The three measures have known values for a uniform disc, and the fixed seed gives the same 20000
// draws on each run. The tolerances are several standard deviations wide: a share of one half over
// 20000 draws strays by about 0.0035, against the 0.02 allowed.
TEST(PerturbationTest, OffsetsStayInTheDiscAndCoverItEvenly) {
    const auto offsets = perturbation::Offsets(20000, perturbation::TrialSeed(1, 1, 1));
    ASSERT_EQ(offsets.size(), 20000u);
    double squares = 0;
    int inner = 0, right = 0;
    for (const glm::vec2& o : offsets) {
        const float r = glm::length(o);
        // The factor leaves room for float rounding in the length of a point on the rim.
        EXPECT_LE(r, perturbation::Radius * 1.0001f);
        // The sum of squares tells area from radius: offsets drawn evenly in radius instead would
        // crowd the centre, with a mean r^2 of R^2 / 3 and half of them within R / 2.
        squares += double(r) * r;
        inner += r < perturbation::Radius / 2;
        right += o.x > 0;
    }
    // Uniform over the disc: mean r^2 = R^2 / 2, a quarter within R / 2, half on either side.
    const double R2 = double(perturbation::Radius) * perturbation::Radius;
    EXPECT_NEAR(squares / offsets.size(), R2 / 2, R2 * 0.02);
    EXPECT_NEAR(inner / 20000.0, 0.25, 0.02);
    EXPECT_NEAR(right / 20000.0, 0.5, 0.02);
}

TEST(PerturbationTest, EverySeedStageAndTrialDrawsItsOwnOffsetsAndTheSameSeedTheSame) {
    // A set drops duplicates, so one collision among the 1200 seeds makes its size fall short.
    std::set<std::uint64_t> seeds;
    for (std::uint64_t seed : {1ull, 2ull})
        for (int stage = 1; stage <= 60; ++stage)
            for (int trial = 1; trial <= 10; ++trial)
                seeds.insert(perturbation::TrialSeed(seed, stage, trial));
    EXPECT_EQ(seeds.size(), 2u * 60 * 10);

    const auto a = perturbation::Offsets(50, perturbation::TrialSeed(1, 5, 3));
    EXPECT_EQ(a, perturbation::Offsets(50, perturbation::TrialSeed(1, 5, 3)));
    // Each of these three changes one argument of TrialSeed: the trial, then the stage, then the
    // seed.
    EXPECT_NE(a, perturbation::Offsets(50, perturbation::TrialSeed(1, 5, 4)));
    EXPECT_NE(a, perturbation::Offsets(50, perturbation::TrialSeed(1, 6, 3)));
    EXPECT_NE(a, perturbation::Offsets(50, perturbation::TrialSeed(2, 5, 3)));
    // A longer script starts with the same offsets.
    const auto longer = perturbation::Offsets(80, perturbation::TrialSeed(1, 5, 3));
    // std::equal reads as many elements from the second range as the first one holds, so the
    // longer list has to be the second one.
    EXPECT_TRUE(std::equal(a.begin(), a.end(), longer.begin()));
}

class PerturbationCameraTest : public lf::testing::EngineTest {};

TEST_F(PerturbationCameraTest, TouchPointsMoveByTheirOffsetInWorldUnitsUnderTheInGameCamera) {
    lf::testing::ScratchDir content, data;
    verify_test::WriteFixture(content.Path());
    ContentFolder folder;
    std::string error;
    ASSERT_TRUE(ContentFolder::Load(content.Path(), folder, error)) << error;
    lf::io::Paths::SetDataDir(data.Path());
    ASSERT_TRUE(StageSandbox::Open(Driver(), folder, error)) << error;
    GIMMICK::I().LoadStageText(folder.Stages[0].Document);
    ASSERT_TRUE(lf::SceneManager::LoadScene(InGameScene::Name));
    Step(2);
    const lf::Camera* camera = lf::Camera::Main();
    ASSERT_NE(camera, nullptr);

    lf::ScriptedInput script;
    ASSERT_TRUE(lf::ScriptedInput::Parse(verify_test::RampSolution().dump(), script, error)) << error;
    // One offset for each touch entry, lifts included; the loop below pairs them by index.
    const auto offsets = perturbation::Offsets(script.Touches().size(), perturbation::TrialSeed(1, 1, 1));
    const lf::ScriptedInput moved = perturbation::Apply(script, offsets, *camera);
    ASSERT_EQ(moved.Touches().size(), script.Touches().size());
    float largest = 0;
    for (std::size_t i = 0; i < script.Touches().size(); ++i) {
        const lf::ScriptedTouch& before = script.Touches()[i];
        const lf::ScriptedTouch& after = moved.Touches()[i];
        EXPECT_EQ(after.Frame, before.Frame);
        EXPECT_EQ(after.Phase, before.Phase);
        // Taking the difference of two converted points cancels the camera's own position, which
        // leaves just the offset in world units.
        const glm::vec2 shift =
            camera->ScreenToWorldPoint(after.Position) - camera->ScreenToWorldPoint(before.Position);
        EXPECT_NEAR(shift.x, offsets[i].x, 1e-4f) << i;
        EXPECT_NEAR(shift.y, offsets[i].y, 1e-4f) << i;
        // 0.1 units are 10 pixels on the default 640 x 1136 screen.
        largest = std::max(largest, glm::distance(after.Position, before.Position));
    }
    // The upper bound allows for rounding in the conversion to pixels and back. The lower one
    // needs just one of the eight touches to have moved by more than a pixel.
    EXPECT_LE(largest, 10.001f);
    EXPECT_GT(largest, 1.0f) << "the points did move";
}

}  // namespace
