// The gimmick templates: the children, shapes and behaviours each one carries, and how they look (a
// headless screenshot of all four at work, left in the build folder as gimmicks-test.png).
#include "scenes/game/GimmickTemplates.h"

#include "GimmickTestSupport.h"
#include "game/gimmicks/BeltConveyorObject.h"
#include "game/gimmicks/GearObject.h"
#include "game/gimmicks/HookObject.h"
#include "game/gimmicks/SeesawObject.h"
#include "game/gimmicks/ThereAndBackObject.h"
#include "game/markers/GimmickPresenter.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/ConveyorSurface2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Templates.h"

namespace gimmicktest {
namespace {

using lf::physics::BodyType;
using lf::physics::Rigidbody2D;

// The tests rely on the base fixture twice: its set-up registers the templates, and its 0.02 s
// frame lets them turn seconds into step counts, such as 250 steps for 5 s.
class GimmickTemplatesTest : public GimmickTest {};

// Instantiates the templates directly, without the stage builder, so what is checked here is what
// a template holds before any record is applied to it.
TEST_F(GimmickTemplatesTest, EachTemplateCarriesWhatTheBuilderSets) {
    for (const char* path : {GimmickTemplates::MoveBlockPath, GimmickTemplates::SeesawPath,
                             GimmickTemplates::BeltConveyorPath, GimmickTemplates::BeltConveyorHookPath})
        EXPECT_TRUE(lf::Templates::Exists(path)) << path;

    lf::SceneObject* move = lf::Templates::Instantiate(GimmickTemplates::MoveBlockPath);
    ASSERT_NE(move, nullptr);
    EXPECT_NE(move->GetComponent<lf::SpriteRenderer>(), nullptr);
    EXPECT_NE(move->GetComponent<ThereAndBackObject>(), nullptr);
    EXPECT_EQ(move->GetComponent<Rigidbody2D>()->GetBodyType(), BodyType::Kinematic);
    EXPECT_EQ(move->GetComponent<GimmickPresenter>()->GimmickType, GimmickType::MoveBlock);

    lf::SceneObject* seesaw = lf::Templates::Instantiate(GimmickTemplates::SeesawPath);
    ASSERT_NE(seesaw, nullptr);
    lf::SceneObject* bar = seesaw->FindChild("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->GetComponent<lf::SpriteRenderer>(), nullptr);
    EXPECT_NE(bar->GetComponent<SeesawObject>(), nullptr);
    EXPECT_NE(bar->GetComponent<lf::physics::HingeJoint2D>(), nullptr);
    EXPECT_EQ(bar->GetComponent<Rigidbody2D>()->GetBodyType(), BodyType::Dynamic);
    EXPECT_TRUE(bar->GetComponent<Rigidbody2D>()->FreezeRotation()) << "frozen until SeesawObject starts";
    // The body belongs to the Bar child alone. The root has none, so only the bar can tip.
    EXPECT_EQ(seesaw->GetComponent<Rigidbody2D>(), nullptr);

    for (const char* path : {GimmickTemplates::BeltConveyorPath, GimmickTemplates::BeltConveyorHookPath}) {
        // Converting to std::string compares the text of the paths, not the addresses of two C
        // strings.
        const bool hooks = std::string(path) == GimmickTemplates::BeltConveyorHookPath;
        lf::SceneObject* belt = lf::Templates::Instantiate(path);
        ASSERT_NE(belt, nullptr);
        EXPECT_NE(belt->GetComponent<lf::SpriteRenderer>(), nullptr) << path;
        auto* capsule = belt->GetComponent<lf::physics::CapsuleCollider2D>();
        ASSERT_NE(capsule, nullptr) << path;
        EXPECT_EQ(capsule->Direction(), lf::physics::CapsuleDirection::Horizontal);
        EXPECT_EQ(belt->GetComponent<Rigidbody2D>(), nullptr) << "belts are static scenery";
        for (const char* gear : {"GearLeft", "GearRight"}) {
            ASSERT_NE(belt->FindChild(gear), nullptr) << path << " " << gear;
            EXPECT_NE(belt->FindChild(gear)->GetComponent<GearObject>(), nullptr);
        }
        // Comparing presence with !hooks checks both directions at once: the plain belt must have
        // the surface, the behaviour and the arrow, and the hook belt must have none of them.
        EXPECT_EQ(belt->GetComponent<lf::physics::ConveyorSurface2D>() != nullptr, !hooks) << path;
        EXPECT_EQ(belt->GetComponent<BeltConveyorObject>() != nullptr, !hooks) << path;
        EXPECT_EQ(belt->FindChild("Arrow") != nullptr, !hooks) << path;
        for (const char* hook : {"Hook1", "Hook2"}) {
            lf::SceneObject* h = belt->FindChild(hook);
            EXPECT_EQ(h != nullptr, hooks) << path << " " << hook;
            // On the plain belt a missing hook is the expected result, already checked above, so
            // only the component checks are skipped.
            if (h == nullptr) continue;
            EXPECT_NE(h->GetComponent<HookObject>(), nullptr);
            EXPECT_EQ(h->GetComponent<Rigidbody2D>()->GetBodyType(), BodyType::Kinematic);
        }
    }
}

// Measures the path instead of computing it: the block's positions over a full period give a
// bounding box, which must match the box around the rail's two end points.
TEST_F(GimmickTemplatesTest, AMovingBlocksRailSpansTheWayItTravels) {
    const float phase = 1.5707964f;  // starts at one end of its path
    lf::SceneObject* block =
        Build(Record(GimmickType::MoveBlock, {0.5f, 1.0f}, {0.8f, 1.2f, -0.6f, phase}, 0.0f, {1.2f, 0.3f}));
    ASSERT_NE(block, nullptr);
    // The rail is looked up only after a frame has run, not straight after the build.
    Step();
    lf::SceneObject* rail = block->FindChild("Rail");
    ASSERT_NE(rail, nullptr);
    const auto ends = rail->GetComponent<lf::LineRenderer>()->Positions();
    ASSERT_EQ(ends.size(), 2u);
    // Inverted limits, so the first sampled position replaces both of them.
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (int i = 0; i < 5 * 50; ++i) {  // one period, 4 / 0.8 s
        lo = glm::min(lo, Pos(block));
        hi = glm::max(hi, Pos(block));
        Step();
    }
    // The rail may list its ends in either order, and this block moves right while it moves down,
    // so the smallest x and the smallest y belong to different ends. Taking them per axis makes
    // the order irrelevant.
    const glm::vec2 railLo = glm::min(glm::vec2(ends[0]), glm::vec2(ends[1]));
    const glm::vec2 railHi = glm::max(glm::vec2(ends[0]), glm::vec2(ends[1]));
    EXPECT_NEAR(lo.x, railLo.x, 0.04f);
    EXPECT_NEAR(hi.x, railHi.x, 0.04f);
    EXPECT_NEAR(lo.y, railLo.y, 0.04f);
    EXPECT_NEAR(hi.y, railHi.y, 0.04f);
    // The rail stays where it was drawn while the block moves.
    EXPECT_EQ(rail->GetComponent<lf::LineRenderer>()->WorldPoints()[0], glm::vec2(ends[0]));

    lf::SceneObject* still = Build(Record(GimmickType::MoveBlock, {0.0f, -2.0f}, {0.0f, 1.0f, 0.0f, 0.0f}));
    ASSERT_NE(still, nullptr);
    // Gives this block the same single frame the moving one had, so a missing rail means that none
    // was made, not that it was looked for too early.
    Step();
    EXPECT_EQ(still->FindChild("Rail"), nullptr) << "speed 0 never turns back: no rail";
}

// World point -> pixel of the 640 x 1136 screenshot (camera size 5.68 at the origin: 100 px per unit).
glm::ivec2 Pixel(glm::vec2 world) {
    // Image rows count downwards while world y points up, hence the minus on y. World (-0.9, -1.2)
    // becomes pixel (230, 688). Rounding to the nearest pixel keeps a small float error from
    // shifting the sample by one.
    return {static_cast<int>(std::lround(320.0f + world.x * 100.0f)),
            static_cast<int>(std::lround(568.0f - world.y * 100.0f))};
}

// Compares red, green and blue separately and ignores alpha. The default tolerance of 0.12 allows
// a difference of about 30 steps out of 255 in each channel.
bool Near(lf::Color a, lf::Color b, float tolerance = 0.12f) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance;
}

TEST_F(GimmickTemplatesTest, AllFourAtWorkInAScreenshot) {
    lf::SceneObject* cameraObject = lf::SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->OrthographicSize = 5.68f;
    camera->IsMainCamera = true;
    camera->BackgroundColor = lf::Color::FromHex(0x1B2335);

    // The layout of a stage with every moving gimmick.
    Build(Record(GimmickType::MoveBlock, {-1.4f, 3.6f}, {0.8f, 1.2f, 0.0f, 0.0f}, 0.0f, {1.6f, 0.3f}));
    lf::SceneObject* seesaw = Build(Record(GimmickType::Seesaw, {0.6f, 1.4f}, {}, 0.0f, {3.0f, 0.2f}));
    lf::SceneObject* stand = lf::SceneObject::Create("Stand");
    stand->GetTransform().SetPosition(glm::vec3(0.6f, 1.05f, 0.0f));
    stand->GetTransform().SetLocalScale(glm::vec3(0.3f, 0.5f, 1.0f));
    stand->AddComponent<lf::physics::BoxCollider2D>();
    auto* standSprite = stand->AddComponent<lf::SpriteRenderer>();
    standSprite->SetSprite(lf::render::SpriteLibrary::Get("square"));
    standSprite->SetColor(lf::Color::FromHex(0x5B6B7A));
    lf::SceneObject* belt =
        Build(Record(GimmickType::BeltConveyor, {-0.9f, -1.2f}, {3.6f, 0.36f, 1.2f, 0.0f, 1.0f}));
    Build(Record(GimmickType::BeltConveyor, {1.4f, -2.4f}, {2.6f, 0.36f, -1.0f, 0.0f, 1.0f}, -8.0f));
    lf::SceneObject* hooks =
        Build(Record(GimmickType::BeltConveyorHook, {0.0f, -3.8f}, {4.4f, 0.36f, 0.8f}, 0.0f));
    // Build only records a failure and still returns null, so the test has to stop here before
    // these pointers are used below.
    ASSERT_TRUE(seesaw && belt && hooks);
    // Pieces on them.
    for (glm::vec2 p : {glm::vec2(1.7f, 2.0f), glm::vec2(-1.6f, -0.7f), glm::vec2(1.2f, -3.3f)}) {
        // Each ball starts above its gimmick. The first is at x = 1.7, which is 1.1 to the right
        // of the seesaw's centre at 0.6, so its weight pushes the right end down.
        lf::SceneObject* ball = Ball(p, 0.24f);
        auto* sprite = ball->AddComponent<lf::SpriteRenderer>();
        sprite->SetSprite(lf::render::SpriteLibrary::Get("circle"));
        sprite->SetColor(lf::Color::FromHex(0xF28C8C));
        sprite->SortingOrder = 5;
        ball->GetTransform().SetLocalScale(glm::vec3(0.48f, 0.48f, 1.0f));
        // The radius is set again because the object is now scaled: 0.5 in local units times 0.48
        // gives the 0.24 asked for above, and the collider matches the scaled sprite.
        ball->GetComponent<lf::physics::CircleCollider2D>()->SetRadius(0.5f);
    }

    const std::string file = std::string(LINEFUSE_BINARY_DIR) + "/gimmicks-test.png";
    // 1.2 s for the balls to land and the seesaw to tip before the picture is taken.
    Step(60);
    // Only the frame asked for is drawn.
    lf::render::RenderSystem::RequestScreenshot(file, static_cast<int>(Driver().Frame()) + 1);
    // Draws the frame named in the request, which is the current frame number plus one. A further
    // step in between would miss it.
    Step();
    EXPECT_TRUE(lf::render::RenderSystem::ScreenshotWritten());
    lf::render::RenderSystem::RequestScreenshot("", 0);
    auto shot = lf::Texture::LoadFile(file);
    ASSERT_NE(shot, nullptr);
    // The fixed offsets in Pixel hold only for an image of this width.
    ASSERT_EQ(shot->Width(), 640);

    // The seesaw has tipped under its ball (right end down).
    EXPECT_LT(seesaw->FindChild("Bar")->GetComponent<Rigidbody2D>()->Rotation(), -3.0f);
    // The belt is drawn at its place, between its gears, with the belt's tread colour in the middle of it.
    const lf::Color beltMiddle = shot->GetPixel(Pixel({-0.9f, -1.2f}).x + 30, Pixel({-0.9f, -1.2f}).y);
    // The sample lies at pixel (260, 688), 30 to the right of the belt's centre.
    EXPECT_FALSE(Near(beltMiddle, camera->BackgroundColor)) << "belt drawn";
    const glm::vec2 gear = Pos(belt->FindChild("GearRight"));
    const lf::Color gearRim = shot->GetPixel(Pixel(gear).x + 11, Pixel(gear).y);
    // The narrower tolerance makes Near stricter, so even a slight difference between gear and
    // belt colour is enough to pass.
    EXPECT_FALSE(Near(gearRim, beltMiddle, 0.05f)) << "gear drawn over the belt";
    // A hook's arm sticks out of the hook belt.
    lf::SceneObject* hook2 = hooks->FindChild("Hook2");
    // Hook2 starts with its arm up and needs 5 s for its first run at speed 0.8, so after about
    // 1.2 s the arm still points up. A point 0.38 above its centre clears the belt's top, which is
    // only 0.18 up.
    const glm::vec2 tip = Pos(hook2) + glm::vec2(0.0f, 0.38f);
    EXPECT_TRUE(Near(shot->GetPixel(Pixel(tip).x, Pixel(tip).y), lf::Color::FromHex(0xE8C46A), 0.2f))
        << "hook arm above the belt at " << Pos(hook2).x;
}

}  // namespace
}  // namespace gimmicktest
