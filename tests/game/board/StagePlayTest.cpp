// The in-game scene played through the headless driver with touches: fusion and the clear after the
// splash, taps, pieces held until the first line, the moving gimmicks, determinism, and a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/stage/JsonToObjectUtil.h"
#include "game/DrawLine.h"
#include "game/PlayerObject.h"
#include "game/board/BoardTestSupport.h"
#include "game/gimmicks/HookObject.h"
#include "platform/app/FrameSystem.h"
#include "platform/app/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "scenes/InGameScene.h"

namespace lf::testing::board {
namespace {

using Json = lf::Json;

Json Entry(int id, glm::vec2 pos, glm::vec2 scale, const std::string& tag, std::vector<float> params = {},
           float rz = 0.0f, const char* color = "5B6B7A") {
    ObjectVO r(id, pos.x, pos.y, 0, 0, 0, rz, scale.x, scale.y, 1, 1, 1, 1, 1, std::move(params), tag);
    Json e = JsonToObjectUtil::ObjectVOToJson(r);
    e["inspector"]["color"] = color;
    return e;
}

struct Doc {
    Json J = Json::object();
    Doc& Color(int id, glm::vec2 pos, float size, const std::string& tag) {
        J["colors"].push_back(Entry(id, pos, {size, size}, tag, {}, 0.0f, "FFFFFF"));
        return *this;
    }
    Doc& Gimmick(int id, glm::vec2 pos, glm::vec2 scale, std::vector<float> params = {}, float rz = 0.0f) {
        J["gimmicks"].push_back(Entry(id, pos, scale, "Wall", std::move(params), rz));
        return *this;
    }
    Doc& Floor() { return Gimmick(1, {0, -4.6f}, {6.2f, 0.4f}); }
    std::string Text() const { return J.dump(); }
};

class StagePlayTest : public BoardTest {
  protected:
    void TouchAt(TouchPhase phase, glm::vec2 world) {
        Driver().Touch(phase, ToScreen(world));
        Step(1);
    }
    void Stroke(glm::vec2 a, glm::vec2 b, float step = 0.08f) {
        TouchAt(TouchPhase::Began, a);
        const int n = std::max(1, static_cast<int>(glm::distance(a, b) / step));
        for (int i = 0; i <= n; ++i) TouchAt(TouchPhase::Moved, glm::mix(a, b, float(i) / n));
        TouchAt(TouchPhase::Ended, b);
    }
    static std::vector<SceneObject*> Lines() {
        std::vector<SceneObject*> out;
        for (SceneObject* o : SceneObject::All())
            if (o->Name() == DrawLine::LineGroupName && !o->IsDestroying()) out.push_back(o);
        return out;
    }
    static SceneObject* Piece(int i) { return ContainerAny("Colors")->GetChild(i); }
    static glm::vec2 Pos(SceneObject* o) { return glm::vec2(o->GetTransform().Position()); }
    // Screen pixels of a world point on the 640 x 1136 design screen (100 pixels per unit).
    static glm::vec2 ToScreenAt(glm::vec2 world) { return glm::vec2(320.0f, 568.0f) + world * 100.0f; }
};

TEST_F(StagePlayTest, ALineUnderTwoPiecesRollsThemTogetherAndTheStageClearsAfterTheSplash) {
    Doc doc;
    doc.Floor()
        .Gimmick(1, {-2.6f, -3.9f}, {0.4f, 1.0f})  // holds the left end of the line up
        .Gimmick(1, {2.6f, -3.4f}, {0.3f, 2.0f})   // stops the pieces on the right
        .Color(1, {-1.6f, -2.4f}, 0.45f, "Ball1")
        .Color(1, {0.4f, -2.4f}, 0.45f, "Ball1");
    PlayDocument(doc.Text());
    ASSERT_EQ(ContainerAny("Colors")->ChildCount(), 2);
    Stroke({-2.75f, -3.25f}, {2.3f, -4.25f});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(SVC::Stage().IsDrawn);
    // Run until the fusion starts.
    float fusedAt = -1.0f;
    for (int f = 0; f < 60 * 8 && fusedAt < 0.0f; ++f) {
        Step(1);
        for (SceneObject* p : ContainerAny("Colors")->Children())
            if (p->GetComponent<PlayerObject>()->IsDestroy) fusedAt = Time::SceneTime();
    }
    ASSERT_GT(fusedAt, 0.0f) << "the pieces never met";
    // Not cleared during the slide, the splash (0.45 s) and the 0.1 s wait; cleared soon after.
    while (Time::SceneTime() < fusedAt + 0.15f + 0.45f + 0.05f) {
        Step(1);
        ASSERT_FALSE(Observer()->IsCleared())
            << "cleared " << Time::SceneTime() - fusedAt << " s after the fusion";
    }
    ASSERT_TRUE(StepUntilCleared(60));
    EXPECT_LE(Time::SceneTime() - fusedAt, 0.15f + 0.45f + 0.1f + 0.1f);
    EXPECT_TRUE(GIMMICK::I().IsState(GimmickManager::State::Clear));
}

TEST_F(StagePlayTest, ATapLeavesNothingAndPiecesWaitForTheFirstFinishedLine) {
    Doc doc;
    doc.Floor().Color(1, {0.0f, 2.0f}, 0.45f, "Ball1").Color(1, {2.0f, -4.17f}, 0.45f, "Ball1");
    PlayDocument(doc.Text());
    TouchAt(TouchPhase::Began, {-2.0f, 0.0f});
    TouchAt(TouchPhase::Ended, {-2.0f, 0.0f});
    Step(60);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(SVC::Stage().IsDrawn);
    EXPECT_NEAR(Pos(Piece(0)).y, 2.0f, 1e-4f);  // held in the air
    Stroke({-2.5f, -1.0f}, {-1.5f, -1.0f});
    Step(40);
    EXPECT_LT(Pos(Piece(0)).y, 1.0f);  // released by the finished line
}

TEST_F(StagePlayTest, AMovingBlockSwingsWithThePeriodFourOverSpeed) {
    Doc doc;
    doc.Floor().Color(1, {2.5f, -4.17f}, 0.45f, "Ball1").Color(1, {-2.5f, -4.17f}, 0.45f, "Ball1");
    doc.Gimmick(2, {0.0f, 1.0f}, {1.0f, 0.3f}, {2.0f, 1.0f, 0.0f, 0.0f});  // speed 2: a 2 s cycle
    PlayDocument(doc.Text());
    SceneObject* block = ContainerAny("Gimmicks")->GetChild(1);
    std::vector<float> xs, ts;
    for (int f = 0; f < 60 * 5; ++f) {
        Step(1);
        xs.push_back(block->GetTransform().Position().x);
        ts.push_back(Time::SceneTime());
    }
    // Times at which x passes through its maximum.
    std::vector<float> peaks;
    const std::size_t w = 20;  // the body moves at fixed steps, so neighbouring frames may repeat a value
    for (std::size_t i = w; i + w < xs.size(); ++i) {
        const float top = *std::max_element(xs.begin() + (i - w), xs.begin() + (i + w + 1));
        if (xs[i] == top && xs[i] > xs[i - w] && (peaks.empty() || ts[i] - peaks.back() > 0.5f))
            peaks.push_back(ts[i]);
    }
    ASSERT_GE(peaks.size(), 2u);
    EXPECT_NEAR(peaks[1] - peaks[0], 2.0f, 0.05f);
    const float swing = *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
    EXPECT_NEAR(swing, 2.0f * 2.0f * 1.0f / (3.14159265f * 2.0f), 0.05f);  // 2 x (2 X / (pi Speed))
    for (float x : xs) ASSERT_NEAR(block->GetTransform().Position().y, 1.0f, 1e-3f) << x;
}

TEST_F(StagePlayTest, AHookConveyorCarriesItsHooksAroundAndABeltCarriesAPieceAlongItsArrow) {
    for (float speed : {1.5f, -1.5f}) {
        Doc doc;
        doc.Floor().Color(3, {0.0f, -0.6f}, 0.4f, "Ball1").Color(3, {0.0f, -4.2f}, 0.4f, "Ball1");
        doc.Gimmick(4, {0.0f, -1.0f}, {1, 1}, {4.0f, 0.36f, speed, 0.0f, 1.0f});
        doc.Gimmick(6, {0.0f, 3.0f}, {1, 1}, {4.0f, 0.36f, 1.0f});
        PlayDocument(doc.Text());
        SceneObject* hook = ContainerAny("Gimmicks")->GetChild(2)->FindChild("Hook1");
        ASSERT_NE(hook, nullptr);
        Stroke({-3.0f, 4.5f}, {-2.4f, 4.5f});  // releases the pieces
        const float x0 = Pos(Piece(0)).x;
        float hookMin = 1e9f, hookMax = -1e9f;
        for (int f = 0; f < 60 * 2; ++f) {
            Step(1);
            hookMin = std::min(hookMin, hook->GetTransform().Position().x);
            hookMax = std::max(hookMax, hook->GetTransform().Position().x);
            if (f == 50) {  // still on the belt, carried the way the belt runs
                const float moved = Pos(Piece(0)).x - x0;
                EXPECT_GT(moved * speed, 0.6f) << "speed " << speed << " moved " << moved;
                EXPECT_NEAR(Pos(Piece(0)).y, -0.62f, 0.1f) << "the piece stays on the belt";
            }
        }
        // |A - B| = 3.6: one run lasts 3.6^2 / 4 = 3.24 s; in 2 s the hook covers 2 / 3.24 of it.
        EXPECT_NEAR(hookMax - hookMin, 3.6f * 2.0f / 3.24f, 0.15f);
        for (int f = 0; f < 60 * 4; ++f) Step(1);  // past the end: the hook turns over
        auto* h = hook->GetComponent<HookObject>();
        EXPECT_NE(h->CurrentPhase, HookObject::Phase::Lerp1);
    }
}

// The hash of every body's pose, one per frame.
std::vector<std::uint64_t> PlayAndHash(int frames, const std::function<void(int)>& step) {
    std::vector<std::uint64_t> hashes;
    for (int f = 1; f <= frames; ++f) {
        step(f);
        std::uint64_t h = 1469598103934665603ull;
        for (SceneObject* o : SceneObject::All()) {
            auto* body = o->GetComponent<physics::Rigidbody2D>();
            if (!body || o->IsDestroying()) continue;
            const glm::vec3 p = o->GetTransform().Position();
            const float r = o->GetTransform().EulerAngles().z;
            for (float v : {p.x, p.y, r}) {
                std::uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                h = (h ^ bits) * 1099511628211ull;
            }
        }
        hashes.push_back(h);
    }
    return hashes;
}

TEST_F(StagePlayTest, TheSameTouchesGiveTheSameBodiesAtEveryFrame) {
    const StarterStage& stage = StarterStages()[19];  // seesaw, moving block, hooks, cups, blocks
    // Two strokes: one falls across the board's middle, one onto the lower pieces.
    ScriptedInput script;
    std::uint64_t frame = 10;
    for (auto [a, b] : {std::pair{glm::vec2(-2.5f, 1.0f), glm::vec2(2.0f, 0.2f)},
                        std::pair{glm::vec2(-2.8f, -2.5f), glm::vec2(0.5f, -3.2f)}}) {
        script.Add({frame++, TouchPhase::Began, ToScreenAt(a), 0});
        for (int i = 0; i <= 40; ++i)
            script.Add({frame++, TouchPhase::Moved, ToScreenAt(glm::mix(a, b, i / 40.0f)), 0});
        script.Add({frame++, TouchPhase::Ended, ToScreenAt(b), 0});
        frame += 60;
    }
    std::vector<std::vector<std::uint64_t>> runs;
    for (int run = 0; run < 2; ++run) {
        SVC::Stage().CurrentLevel = stage.Level;
        SVC::Stage().CurrentStageId = stage.StageId;
        GIMMICK::I().LoadStageText(stage.Document);
        ASSERT_TRUE(SceneManager::LoadScene(InGameScene::Name));
        runs.push_back(PlayAndHash(600, [&](int f) {
            for (const auto& t : script.Touches())
                if (t.Frame == static_cast<std::uint64_t>(f)) Driver().Touch(t.Phase, t.Position, t.Finger);
            Step(1);
        }));
        EXPECT_GE(Lines().size(), 1u);
    }
    ASSERT_EQ(runs[0].size(), 600u);
    for (std::size_t f = 0; f < runs[0].size(); ++f) ASSERT_EQ(runs[0][f], runs[1][f]) << "frame " << f + 1;
    // The bodies did move (the hash is not constant).
    EXPECT_NE(runs[0][10], runs[0][500]);
}

// A picture mid-play of a board with every gimmick kind, a drawn line and a splash (left in the build
// folder as stage-midplay.png to look at).
TEST_F(StagePlayTest, APictureMidPlayShowsTheBoard) {
    Doc doc;
    doc.Floor()
        .Gimmick(1, {-2.6f, -3.9f}, {0.4f, 1.0f})
        .Gimmick(1, {2.6f, -3.4f}, {0.3f, 2.0f})
        .Gimmick(2, {1.6f, 4.2f}, {1.2f, 0.3f}, {0.5f, 0.6f, 0.0f, 0.0f})
        .Gimmick(3, {-1.6f, 3.0f}, {2.4f, 0.2f}, {}, 8.0f)
        .Gimmick(4, {1.0f, 1.8f}, {1, 1}, {2.8f, 0.36f, 1.0f, 0.0f, 1.0f}, -6.0f)
        .Gimmick(6, {-1.0f, 0.4f}, {1, 1}, {3.2f, 0.36f, 0.8f})
        .Gimmick(5, {1.6f, -1.6f}, {1, 1},
                 {1.6f, -2.12f, 0, 1.4f, 0.16f, 1, 0.98f, -1.6f, 0, 0.16f, 1.1f, 1, 2.22f, -1.6f, 0, 0.16f,
                  1.1f, 1})
        .Color(1, {-1.6f, -2.4f}, 0.45f, "Ball1")
        .Color(1, {0.4f, -2.4f}, 0.45f, "Ball1")
        .Color(2, {-1.6f, 3.5f}, 0.5f, "Ball2")
        .Color(3, {1.6f, -1.75f}, 0.4f, "Ball2")
        .Color(1, {1.0f, 2.3f}, 0.45f, "Ball3")
        .Color(1, {-2.6f, 4.8f}, 0.4f, "Ball3");
    PlayDocument(doc.Text());
    Stroke({-2.75f, -3.25f}, {2.3f, -4.25f});
    float fusedAt = -1.0f;
    for (int f = 0; f < 60 * 8 && fusedAt < 0.0f; ++f) {
        Step(1);
        for (SceneObject* p : ContainerAny("Colors")->Children())
            if (p->Tag() == "Ball1" && p->GetComponent<PlayerObject>()->IsDestroy)
                fusedAt = Time::SceneTime();
    }
    ASSERT_GT(fusedAt, 0.0f);
    while (Time::SceneTime() < fusedAt + 0.3f) Step(1);  // the splash is under way
    const std::string file = std::string(LINEFUSE_BINARY_DIR) + "/stage-midplay.png";
    render::RenderSystem::RequestScreenshot(file, static_cast<int>(Time::FrameCount()) + 1);
    Step(2);
    const bool written = render::RenderSystem::ScreenshotWritten();
    render::RenderSystem::RequestScreenshot("", 0);
    ASSERT_TRUE(written);
    auto shot = Texture::LoadFile(file);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->Width(), 640);
    // The square of group 2 sits in the cup in its palette colour (level 1, stage 1: "#4ECDC4").
    const glm::vec2 square = glm::vec2(Camera::Main()->WorldToOutput(Pos(Piece(3))));
    const Color c = shot->GetPixel(static_cast<int>(square.x), static_cast<int>(square.y));
    EXPECT_NEAR(c.r, 0x4E / 255.0f, 0.12f);
    EXPECT_NEAR(c.g, 0xCD / 255.0f, 0.12f);
    EXPECT_NEAR(c.b, 0xC4 / 255.0f, 0.12f);
    // The background is dark blue, not black and not the piece colours.
    const Color corner = shot->GetPixel(5, 5);
    EXPECT_LT(corner.r, 0.2f);
    EXPECT_GT(corner.b, corner.r);
}

}  // namespace
}  // namespace lf::testing::board
