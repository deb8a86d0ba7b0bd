#include "scenes/game/GimmickTemplates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/gimmicks/BeltConveyorObject.h"
#include "game/gimmicks/GearObject.h"
#include "game/gimmicks/HookObject.h"
#include "game/gimmicks/SeesawObject.h"
#include "game/gimmicks/ThereAndBackObject.h"
#include "game/markers/GimmickPresenter.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/ConveyorSurface2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Color.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"

namespace GimmickTemplates {
namespace {

using lf::Color;
using lf::SceneObject;
namespace physics = lf::physics;

// Palette of the scenery that stage building does not colour.
constexpr Color BeltColor = Color::FromHex(0x3E4A5C);
constexpr Color HookBeltColor = Color::FromHex(0x4A4560);
constexpr Color BeltTreadColor = Color::FromHex(0x56647A);
constexpr Color HookTreadColor = Color::FromHex(0x625B7C);
constexpr Color GearColor = Color::FromHex(0xA9B6C8);
constexpr Color HookGearColor = Color::FromHex(0xC2B4D6);
constexpr Color ArrowColor = Color::FromHex(0xFFFFFF, 0.55f);
constexpr Color HookColor = Color::FromHex(0xE8C46A);
constexpr Color PivotColor = Color::FromHex(0x2F3A4A);
constexpr Color PivotCapColor = Color::FromHex(0xD9DEE6);

// Belt size before stage building sets it (p0, p1).
constexpr glm::vec2 DefaultBeltSize{3.0f, 0.36f};
// Inset of the gears from the belt's ends (the gear positions stage building computes use it too).
constexpr float GearInset = 0.24f;
// How far a hook reaches out from the belt's centre line, and the thickness of its arm.
constexpr float HookReach = 0.46f;
constexpr float HookArm = 0.07f;
// How far the seesaw may tip either way (degrees).
constexpr float SeesawLimit = 30.0f;

lf::SpriteRenderer* AddSprite(SceneObject& o, const char* sprite, Color tint, int order,
                              lf::render::SpriteDrawMode mode = lf::render::SpriteDrawMode::Simple) {
    auto* r = o.AddComponent<lf::SpriteRenderer>();
    r->SetSprite(lf::render::SpriteLibrary::Get(sprite));
    r->DrawMode = mode;
    r->SetColor(tint);
    r->SortingOrder = order;
    return r;
}

SceneObject* Child(SceneObject& parent, const char* name, glm::vec2 localPosition = {0.0f, 0.0f}) {
    SceneObject* c = SceneObject::Create(name, &parent);
    c->GetTransform().SetLocalPosition(glm::vec3(localPosition, 0.0f));
    return c;
}

void Mark(SceneObject& root, GimmickType type) {
    root.AddComponent<GimmickPresenter>()->GimmickType = type;
}

// Dresses a conveyor for the belt size that stage building gave it (when first activated, after building
// has configured the instance): the belt is drawn as a rounded band with a lighter tread whose ends are
// true half circles at any thickness (the root's own sliced sprite keeps the drawing size building set,
// but is not drawn), the gears are fitted to the belt's thickness and the arrow strip repeats its chevrons
// over the stretch between the gears. Positions and rotations that building set are left alone.
class ConveyorDressing : public lf::Component {
  public:
    Color Tread = Color::White();

    void OnFirstActivate() override {
        auto* rootSprite = GetComponent<lf::SpriteRenderer>();
        if (rootSprite == nullptr) return;
        const glm::vec2 size = rootSprite->Size;
        const float thickness = std::max(size.y, 0.05f);
        const float length = std::max(size.x, thickness);
        rootSprite->SetEnabled(false);
        AddBand("BeltArt", length, thickness, rootSprite->GetColor(), BeltOrder);
        const float inset = std::min(0.05f, thickness * 0.2f);
        AddBand("TreadArt", length - 2.0f * inset, thickness - 2.0f * inset, Tread, BeltOrder);

        const float gearScale = std::min(thickness * 0.82f, 2.0f * GearInset);
        for (const char* name : {"GearLeft", "GearRight"})
            if (SceneObject* gear = Object().FindChild(name))
                gear->GetTransform().SetLocalScale(glm::vec3(gearScale, gearScale, 1.0f));
        if (SceneObject* arrow = Object().FindChild("Arrow")) {
            // The chevron tile is 1 x 0.5 units: at the belt's thickness it is half as high as the belt.
            const float tileScale = thickness;
            const float stretch = length - 2.0f * GearInset - gearScale;
            arrow->GetTransform().SetLocalScale(glm::vec3(tileScale, tileScale, 1.0f));
            if (auto* r = arrow->GetComponent<lf::SpriteRenderer>()) {
                // Whole tiles only, so the strip ends on a chevron.
                const float tiles = std::floor(std::max(stretch, 0.0f) / tileScale);
                r->Size = glm::vec2(tiles, 0.5f);
                r->SetEnabled(tiles >= 1.0f);
            }
        }
    }

  private:
    // A capsule drawing of `length` x `thickness` in the root's space: the capsule sprite (1 x 0.5 units,
    // half-circle ends) drawn at the scale that makes its ends exactly as high as the band.
    void AddBand(const char* name, float length, float thickness, Color tint, int order) {
        if (thickness <= 0.0f || length <= 0.0f) return;
        SceneObject* band = Child(Object(), name);
        const float k = thickness / 0.5f;
        band->GetTransform().SetLocalScale(glm::vec3(k, k, 1.0f));
        auto* r = AddSprite(*band, "capsule", tint, order, lf::render::SpriteDrawMode::Sliced);
        r->Size = glm::vec2(std::max(length / k, 0.5f), 0.5f);
    }
};

// Draws the path of a moving block as a faint rail under it (when first activated, once stage building
// has set the block's motion): the block swings A = 2 x DegreeOfVibration / (pi x Speed) either side of
// the centre start - A x sin(InitPhase). A block with Speed 0 (it never turns back) or a path shorter than
// the block's thickness gets no rail.
class MoveBlockRail : public lf::Component {
  public:
    static constexpr float Width = 0.07f;
    static constexpr Color Tint = Color::FromHex(0xFFFFFF, 0.13f);

    void OnFirstActivate() override {
        const auto* move = GetComponent<ThereAndBackObject>();
        if (move == nullptr || !(std::fabs(move->Speed) > 1e-4f)) return;
        const glm::vec2 a = glm::vec2(move->DegreeOfVibrationX, move->DegreeOfVibrationY) * 2.0f /
                            (std::numbers::pi_v<float> * move->Speed);
        if (!(glm::length(a) > 0.05f) || !(glm::length(a) < 50.0f)) return;
        const glm::vec3 start = GetTransform().Position();
        const glm::vec2 centre = glm::vec2(start) - a * std::sin(move->InitPhase);
        SceneObject* rail = Child(Object(), "Rail");
        auto* line = rail->AddComponent<lf::LineRenderer>();
        line->UseWorldSpace = true;
        line->StartWidth = line->EndWidth = Width;
        line->StartColor = line->EndColor = Tint;
        line->SortingOrder = BlockOrder - 1;
        line->SetPositions({glm::vec3(centre - a, start.z), glm::vec3(centre + a, start.z)});
    }
};

// Shapes a seesaw bar once stage building has scaled it (when first activated): the bar is two convex
// halves meeting at the pivot, each with its bottom corner next to the pivot bevelled away, BevelWidth
// along the bar and BevelDepth of its thickness up (in world units, at most a quarter of the bar's length
// and two thirds of its thickness). Everywhere else the shape is the drawn 1 x 1 unit bar.
class SeesawShape : public lf::Component {
  public:
    static constexpr float BevelWidth = 0.3f;
    static constexpr float BevelDepth = 0.12f;

    void OnFirstActivate() override {
        const auto halves = GetComponents<physics::PolygonCollider2D>();
        if (halves.size() < 2) return;
        const glm::vec3 scale = glm::abs(Object().GetTransform().LossyScale());
        if (!(scale.x > 0.0f) || !(scale.y > 0.0f)) return;
        const float cx = std::min(BevelWidth / scale.x, 0.25f);
        const float cy = std::min(BevelDepth / scale.y, 2.0f / 3.0f);
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? -1.0f : 1.0f;
            halves[side]->SetPoints(
                {{s * 0.5f, -0.5f}, {s * cx, -0.5f}, {0.0f, -0.5f + cy}, {0.0f, 0.5f}, {s * 0.5f, 0.5f}});
        }
    }
};

// The belt body shared by both conveyors: sliced capsule sprite and a horizontal capsule shape of the same
// size, two gears. Stage building sizes both and places the gears.
void BuildBelt(SceneObject& root, Color belt, Color tread, Color gear, float gearSpeedSign) {
    auto* sprite = AddSprite(root, "capsule", belt, BeltOrder, lf::render::SpriteDrawMode::Sliced);
    sprite->Size = DefaultBeltSize;
    auto* capsule = root.AddComponent<physics::CapsuleCollider2D>();
    capsule->SetDirection(physics::CapsuleDirection::Horizontal);
    capsule->SetSize(DefaultBeltSize);
    capsule->SetFriction(0.8f);
    const float d = DefaultBeltSize.x * 0.5f - GearInset;
    for (auto [name, x] : {std::pair{"GearLeft", -d}, std::pair{"GearRight", d}}) {
        SceneObject* g = Child(root, name, {x, 0.0f});
        g->GetTransform().SetLocalScale(glm::vec3(0.29f, 0.29f, 1.0f));
        AddSprite(*g, "gear", gear, GearOrder);
        g->AddComponent<GearObject>()->Speed = gearSpeedSign;
    }
    root.AddComponent<ConveyorDressing>()->Tread = tread;
}

void BuildMoveBlock(SceneObject& root) {
    AddSprite(root, "square", Color::FromHex(0x7A8FA6), BlockOrder);
    auto* body = root.AddComponent<physics::Rigidbody2D>();
    body->SetBodyType(physics::BodyType::Kinematic);
    body->SetFreezeRotation(true);
    auto* box = root.AddComponent<physics::BoxCollider2D>();
    box->SetSize({1.0f, 1.0f});
    box->SetFriction(0.6f);
    root.AddComponent<ThereAndBackObject>();
    root.AddComponent<MoveBlockRail>();
    Mark(root, GimmickType::MoveBlock);
}

void BuildSeesaw(SceneObject& root) {
    SceneObject* bar = Child(root, "Bar");
    bar->GetTransform().SetLocalScale(glm::vec3(3.0f, 0.2f, 1.0f));
    AddSprite(*bar, "square", Color::FromHex(0xA67C52), BlockOrder);
    auto* body = bar->AddComponent<physics::Rigidbody2D>();
    body->SetBodyType(physics::BodyType::Dynamic);
    body->SetFreezeRotation(true);  // until SeesawObject starts
    body->SetAngularDamping(0.3f);
    // Two halves whose inner bottom corners are bevelled (SeesawShape), so that a stand placed right under
    // the pivot, touching the bar, does not jam it: the bar tips until a bevel meets the stand's edge.
    for (int half = 0; half < 2; ++half) bar->AddComponent<physics::PolygonCollider2D>()->SetFriction(0.6f);
    bar->AddComponent<SeesawShape>();
    auto* hinge = bar->AddComponent<physics::HingeJoint2D>();
    hinge->SetAnchor({0.0f, 0.0f});
    hinge->SetLimits(-SeesawLimit, SeesawLimit);
    hinge->SetUseLimits(true);
    bar->AddComponent<SeesawObject>();

    // The axle: drawn over the bar, does not turn.
    SceneObject* pivot = Child(root, "Pivot");
    pivot->GetTransform().SetLocalScale(glm::vec3(0.16f, 0.16f, 1.0f));
    AddSprite(*pivot, "circle", PivotColor, GearOrder);
    SceneObject* cap = Child(*pivot, "Cap");
    cap->GetTransform().SetLocalScale(glm::vec3(0.45f, 0.45f, 1.0f));
    AddSprite(*cap, "circle", PivotCapColor, GearOrder + 1);
    Mark(root, GimmickType::Seesaw);
}

void BuildBeltConveyor(SceneObject& root) {
    BuildBelt(root, BeltColor, BeltTreadColor, GearColor, -1.0f);
    auto* conveyor = root.AddComponent<physics::ConveyorSurface2D>();
    conveyor->SetSpeed(1.0f);
    conveyor->SetForceScale(1.0f);
    root.AddComponent<BeltConveyorObject>();
    SceneObject* arrow = Child(root, "Arrow");
    AddSprite(*arrow, "arrows", ArrowColor, GearOrder, lf::render::SpriteDrawMode::Tiled);
    Mark(root, GimmickType::BeltConveyor);
}

// One hook: its origin runs along the belt's centre line; the arm sticks out along local +x with a short
// barb at its tip bent towards local +y, the side it carries pieces on.
void BuildHook(SceneObject& root, const char* name, float startDegrees) {
    SceneObject* hook = Child(root, name);
    hook->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, startDegrees));
    auto* body = hook->AddComponent<physics::Rigidbody2D>();
    body->SetBodyType(physics::BodyType::Kinematic);
    auto* arm = hook->AddComponent<physics::BoxCollider2D>();
    arm->SetSize({HookReach, HookArm});
    arm->SetOffset({HookReach * 0.5f, 0.0f});
    arm->SetFriction(0.7f);
    SceneObject* barbObject = Child(*hook, "Barb", {HookReach - HookArm * 0.5f, HookArm * 1.2f});
    auto* barb = barbObject->AddComponent<physics::BoxCollider2D>();
    barb->SetSize({HookArm, HookArm * 2.6f});
    barb->SetFriction(0.7f);
    hook->AddComponent<HookObject>();

    // Drawing: the arm and the barb as bars, a round foot on the belt.
    SceneObject* armArt = Child(*hook, "ArmArt", {HookReach * 0.5f, 0.0f});
    armArt->GetTransform().SetLocalScale(glm::vec3(HookReach, HookArm, 1.0f));
    AddSprite(*armArt, "square", HookColor, HookOrder);
    SceneObject* barbArt = Child(*hook, "BarbArt", {HookReach - HookArm * 0.5f, HookArm * 1.2f});
    barbArt->GetTransform().SetLocalScale(glm::vec3(HookArm, HookArm * 2.6f, 1.0f));
    AddSprite(*barbArt, "square", HookColor, HookOrder);
    SceneObject* foot = Child(*hook, "Foot");
    foot->GetTransform().SetLocalScale(glm::vec3(0.15f, 0.15f, 1.0f));
    AddSprite(*foot, "circle", HookColor, HookOrder + 1);
}

void BuildBeltConveyorHook(SceneObject& root) {
    BuildBelt(root, HookBeltColor, HookTreadColor, HookGearColor, 1.0f);
    BuildHook(root, "Hook1", -90.0f);
    BuildHook(root, "Hook2", 90.0f);
    Mark(root, GimmickType::BeltConveyorHook);
}

}  // namespace

void Register() {
    lf::Templates::Register(MoveBlockPath, BuildMoveBlock);
    lf::Templates::Register(SeesawPath, BuildSeesaw);
    lf::Templates::Register(BeltConveyorPath, BuildBeltConveyor);
    lf::Templates::Register(BeltConveyorHookPath, BuildBeltConveyorHook);
}

}  // namespace GimmickTemplates
