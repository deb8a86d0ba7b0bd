// The empty places of the dot check on a real board: grid points clear of every shape and of the
// interface, spread over the board when only some are taken; the dot drawn at one.
#include "app/verify/DotPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "game/GimmickManager.h"
#include "app/verify/StageSandbox.h"
#include "app/verify/VerifyFixture.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "scenes/InGameScene.h"
#include "support/EngineTest.h"
#include "support/RunProgram.h"

namespace {

// Looks at each pair once, since j starts behind i. With fewer than two points there is no pair
// and the result stays infinity.
float MinPairDistance(const std::vector<glm::vec2>& points) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) best = std::min(best, glm::distance(points[i], points[j]));
    return best;
}

TEST(DotPlacesSpreadTest, TheHighestPlaceComesFirstThenTheFarthestEachTime) {
    std::vector<glm::vec2> grid;  // rows from the top, left to right, as EmptyPlaces lists them
    for (int y = 4; y >= 0; --y)
        for (int x = -2; x <= 2; ++x) grid.emplace_back(static_cast<float>(x), static_cast<float>(y));

    const auto spread = dots::Spread(grid, 5);
    ASSERT_EQ(spread.size(), 5u);
    EXPECT_EQ(spread[0], glm::vec2(0, 4)) << "the top row's middle";
    // From (0, 4) both bottom corners are equally far, about 4.47, and the left one is listed
    // first. The right one follows: its nearest chosen place is 4 away, farther than for any other
    // grid point.
    EXPECT_EQ(spread[1], glm::vec2(-2, 0)) << "a bottom corner (the first on a tie)";
    EXPECT_EQ(spread[2], glm::vec2(2, 0));
    std::set<std::pair<float, float>> distinct;
    for (const glm::vec2& p : spread) {
        distinct.insert({p.x, p.y});
        EXPECT_NE(std::find(grid.begin(), grid.end(), p), grid.end());
    }
    EXPECT_EQ(distinct.size(), spread.size());
    // Spread out: farther apart than the first places in grid order.
    EXPECT_GT(MinPairDistance(spread), MinPairDistance({grid.begin(), grid.begin() + 5}));

    EXPECT_EQ(dots::Spread(grid, 0), grid) << "0 takes every place, in grid order";
    // Asking for more places than there are gives them all, without repeats to fill up the number.
    EXPECT_EQ(dots::Spread(grid, 100).size(), grid.size());
    EXPECT_TRUE(dots::Spread({}, 12).empty());
}

class DotPlacesBoardTest : public lf::testing::EngineTest {
  protected:
    // Builds a playable board from a stage document and returns its camera. The sandbox is opened
    // first, then the stage text is handed over, then the scene is loaded and stepped. It returns
    // a value, so it can use only EXPECT, which does not stop on failure; callers check the
    // pointer themselves.
    const lf::Camera* Board(const verify_test::Json& document) {
        verify_test::WriteFixture(content_.Path());
        std::string error;
        EXPECT_TRUE(ContentFolder::Load(content_.Path(), folder_, error)) << error;
        lf::io::Paths::SetDataDir(data_.Path());
        EXPECT_TRUE(StageSandbox::Open(Driver(), folder_, error)) << error;
        GIMMICK::I().LoadStageText(document.dump());
        EXPECT_TRUE(lf::SceneManager::LoadScene(InGameScene::Name));
        Step(2);
        return lf::Camera::Main();
    }
    lf::testing::ScratchDir content_, data_;
    ContentFolder folder_;
};

// Distance from p to an axis-aligned box (centre, full size).
float BoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 size) {
    // Taking the absolute offset folds all four sides into one case. Negative parts become 0, so a
    // point inside the box has distance 0. For p (3, 0) and a box of size (2, 2) at the origin,
    // (3, 0) - (1, 1) = (2, -1) becomes (2, 0), a distance of 2.
    const glm::vec2 d = glm::max(glm::abs(p - centre) - size * 0.5f, glm::vec2(0.0f));
    return glm::length(d);
}

TEST_F(DotPlacesBoardTest, PlacesAreGridPointsClearOfEveryShapeAndOfTheInterface) {
    const lf::Camera* camera = Board(verify_test::RampDocument());
    ASSERT_NE(camera, nullptr);
    const std::vector<glm::vec2> places = dots::EmptyPlaces(*camera);
    ASSERT_GE(places.size(), 40u) << "the ramp board is mostly empty";

    const verify_test::Json doc = verify_test::RampDocument();
    // World positions of the bottom-left and top-right corners of the screen; the margins below
    // are measured inward from them.
    const glm::vec2 lo = camera->ScreenToWorldPoint(glm::vec2(0.0f));
    const glm::vec2 hi = camera->ScreenToWorldPoint(glm::vec2(lf::Camera::OutputSize()));
    int quadrants[4] = {0, 0, 0, 0};
    for (const glm::vec2& p : places) {
        // The grid is anchored at the world origin, not at a screen corner, so dividing by the
        // spacing must give whole numbers up to rounding.
        const glm::vec2 cell = p / dots::DefaultSpacing;
        EXPECT_NEAR(cell.x, std::round(cell.x), 1e-3f) << p.x;
        EXPECT_NEAR(cell.y, std::round(cell.y), 1e-3f) << p.y;
        EXPECT_GE(p.x, lo.x + dots::Margin - 1e-4f);
        EXPECT_LE(p.y, hi.y - dots::Margin + 1e-4f);
        for (const auto& e : doc["gimmicks"]) {
            const auto& in = e["inspector"];
            // Stage documents keep their numbers as strings, hence the conversion.
            const glm::vec2 centre(std::stof(in["position"]["x"].get<std::string>()),
                                   std::stof(in["position"]["y"].get<std::string>()));
            const glm::vec2 size(std::stof(in["scale"]["x"].get<std::string>()),
                                 std::stof(in["scale"]["y"].get<std::string>()));
            // The rays look in 16 directions: a corner between two of them may come a little closer.
            EXPECT_GE(BoxDistance(p, centre, size), dots::Clearance * 0.9f) << p.x << ", " << p.y;
        }
        for (const auto& e : doc["colors"]) {
            const auto& in = e["inspector"];
            const glm::vec2 centre(std::stof(in["position"]["x"].get<std::string>()),
                                   std::stof(in["position"]["y"].get<std::string>()));
            // Here the shape is a circle of radius 0.225, and taking the radius off gives the
            // distance to its edge. It has no corners to slip between two rays, so 1% of slack is
            // enough where the boxes get 10%.
            EXPECT_GE(glm::distance(p, centre) - 0.225f, dots::Clearance * 0.99f) << p.x << ", " << p.y;
        }
        const glm::vec3 screen = camera->WorldToScreenPoint(glm::vec3(p, 0.0f));
        EXPECT_FALSE(lf::ui::EventSystem::IsPointerOverInterface(glm::vec2(screen)));
        // Right adds 1 and upper adds 2, so (1, -1) counts in slot 1, (-1, 2) in slot 2 and (1, 1)
        // in slot 3. A point on an axis counts as left or lower.
        ++quadrants[(p.x > 0 ? 1 : 0) + (p.y > 0 ? 2 : 0)];
    }
    for (int q : quadrants) EXPECT_GT(q, 0) << "places all over the board";
    // Nothing under the footer banner strip (1 unit high on the default screen).
    for (const glm::vec2& p : places) EXPECT_GE(p.y, lo.y + 1.0f + dots::Margin - 1e-4f) << p.y;
    // The buttons at the top take some grid points that are clear of every shape.
    const glm::vec2 retryCorner(lo.x + 0.9f, hi.y - 0.9f);
    bool nearRetry = false;
    for (const glm::vec2& p : places) nearRetry |= glm::distance(p, retryCorner) < 0.35f;
    EXPECT_FALSE(nearRetry) << "no dot under the retry button";

    // A board covered by one block has no empty place.
    verify_test::Json full;
    // One wall, 12 wide and 20 high, centred on the origin, reaches past every edge of the view.
    full["gimmicks"] = verify_test::Json::array({verify_test::Entry(0, 0, 12, 20, "Wall", "5B6B7A")});
    GIMMICK::I().LoadStageText(full.dump());
    ASSERT_TRUE(lf::SceneManager::LoadScene(InGameScene::Name));
    Step(2);
    // The camera is asked for again because the earlier pointer came from the scene that has just
    // been replaced.
    EXPECT_TRUE(dots::EmptyPlaces(*lf::Camera::Main()).empty());
}

TEST_F(DotPlacesBoardTest, TheDotIsAShortStrokeThroughItsPlace) {
    const lf::Camera* camera = Board(verify_test::RampDocument());
    ASSERT_NE(camera, nullptr);
    const glm::vec2 place(0.8f, 3.2f);
    const lf::ScriptedInput dot = dots::DotScript(place, *camera);
    // The dot is five touches on consecutive frames from DotFrame on: one down, three moves and
    // one up.
    ASSERT_EQ(dot.Touches().size(), 5u);
    const lf::TouchPhase phases[] = {lf::TouchPhase::Began, lf::TouchPhase::Moved, lf::TouchPhase::Moved,
                                     lf::TouchPhase::Moved, lf::TouchPhase::Ended};
    float length = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        const lf::ScriptedTouch& t = dot.Touches()[i];
        EXPECT_EQ(t.Frame, static_cast<std::uint64_t>(dots::DotFrame) + i);
        EXPECT_EQ(t.Phase, phases[i]);
        // The script holds screen positions, so each is turned back into world units through the
        // same camera that made it.
        const glm::vec2 world = camera->ScreenToWorldPoint(t.Position);
        EXPECT_NEAR(world.y, place.y, 1e-3f);
        // No touch is farther than half the length from the place, and the steps add up to the
        // full length. Together with the constant height this leaves a level stroke around the
        // place.
        EXPECT_LE(glm::distance(world, place), dots::Length * 0.5f + 1e-3f);
        if (i > 0) length += glm::distance(world, camera->ScreenToWorldPoint(dot.Touches()[i - 1].Position));
    }
    EXPECT_NEAR(length, dots::Length, 1e-3f);
    EXPECT_LE(dots::Length, 0.3f) << "a dot, not a line";
}

}  // namespace
