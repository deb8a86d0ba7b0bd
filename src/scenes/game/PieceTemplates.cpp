/*
 * Defines the builders for the coloured pieces, the still block, the cup and the hint line, and
 * registers each one under its resource path. A builder receives a root object and fills it with
 * components. The three pieces share one body setup and differ only in kind, sprite and collision
 * shape. Block and cup walls share a box builder that adds no rigid body.
 */
#include "scenes/game/PieceTemplates.h"

#include "data/stage/GlobalTag.h"
#include "game/PlayerObject.h"
#include "game/gimmicks/GravityObject.h"
#include "game/markers/ColorPresenter.h"
#include "game/markers/GimmickPresenter.h"
#include "game/markers/HintPresenter.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tags.h"
#include "platform/scene/Templates.h"

using lf::SceneObject;

namespace {

lf::SpriteRenderer* AddSprite(SceneObject& o, const char* sprite, int order) {
    auto* r = o.AddComponent<lf::SpriteRenderer>();
    r->SetSprite(lf::render::SpriteLibrary::Get(sprite));
    r->SortingOrder = order;
    return r;
}

// Returns the pointer it was given with its concrete type kept, so a caller can chain the setter
// that only its shape has, such as SetRadius or SetPoints.
template <class Shape>
Shape* TunePiece(Shape* shape) {
    shape->SetFriction(PieceTemplates::PieceFriction);
    shape->SetBounciness(PieceTemplates::PieceBounciness);
    return shape;
}

// A coloured piece: everything but the shape.
void PieceBody(SceneObject& root, ColorType kind, const char* sprite) {
    AddSprite(root, sprite, PieceTemplates::PieceOrder);
    auto* body = root.AddComponent<lf::physics::Rigidbody2D>();
    // Drawn lines are 0.1 thin: continuous collision against them (they are dynamic bodies too).
    body->SetBullet(true);
    body->SetAngularDamping(0.1f);
    root.AddComponent<PlayerObject>();
    root.AddComponent<GravityObject>();
    root.AddComponent<ColorPresenter>()->ColorType = kind;
}

void Ball(SceneObject& root) {
    PieceBody(root, ColorType::Ball, "circle");
    TunePiece(root.AddComponent<lf::physics::CircleCollider2D>())->SetRadius(0.5f);
}

// With 128 px to the unit and y measured up from the sprite's middle at 64 px, the apex is at (64
// - 10) / 128 = 0.421875 and the base at (64 - 108) / 128 = -0.34375. A change to the sprite's
// outline needs the same change here.
void Triangle(SceneObject& root) {
    PieceBody(root, ColorType::Triangle, "triangle");
    // The outline of the "triangle" sprite (128 px: apex at 10 px from the top, base at 108 px).
    TunePiece(root.AddComponent<lf::physics::PolygonCollider2D>())
        ->SetPoints({{0.0f, 0.421875f}, {0.4375f, -0.34375f}, {-0.4375f, -0.34375f}});
}

void Square(SceneObject& root) {
    PieceBody(root, ColorType::Square, "square");
    TunePiece(root.AddComponent<lf::physics::BoxCollider2D>())->SetSize({1.0f, 1.0f});
}

// Sprite and shape both take up one unit, so the object's scale alone sets the size of the two
// together.
void StillBox(SceneObject& o) {
    AddSprite(o, "square", PieceTemplates::GimmickOrder);
    o.AddComponent<lf::physics::BoxCollider2D>()->SetSize({1.0f, 1.0f});
}

void Block(SceneObject& root) {
    StillBox(root);
    root.AddComponent<GimmickPresenter>()->GimmickType = GimmickType::Block;
}

// The root carries only the marker; drawing and collision sit on the three wall children. The side
// walls' outer faces are at 0.72 + 0.16 / 2 = 0.8 either way, which gives the width of 1.6.
// WallTop lies at negative y, its outer face at -0.52 - 0.08 = -0.6, level with the side walls'
// lower ends.
void Cup(SceneObject& root) {
    root.AddComponent<GimmickPresenter>()->GimmickType = GimmickType::Cup;
    // Template layout of a 1.6 wide, 1.2 high cup around its root; the stage places each wall.
    struct Wall {
        const char* Name;
        glm::vec2 Position, Scale;
    } walls[] = {{"WallTop", {0.0f, -0.52f}, {1.6f, 0.16f}},
                 {"WallLeft", {-0.72f, 0.0f}, {0.16f, 1.2f}},
                 {"WallRight", {0.72f, 0.0f}, {0.16f, 1.2f}}};
    for (const Wall& w : walls) {
        SceneObject* wall = SceneObject::Create(w.Name, &root);
        wall->GetTransform().SetLocalPosition(w.Position);
        wall->GetTransform().SetLocalScale(w.Scale);
        StillBox(*wall);
    }
}

// Has no collision shape, so pieces pass through it.
void HintLine(SceneObject& root) {
    auto* sprite = AddSprite(root, "hint_dash", PieceTemplates::HintOrder);
    sprite->DrawMode = lf::render::SpriteDrawMode::Tiled;
    sprite->SetColor(lf::Color(1.0f, 1.0f, 1.0f, 0.55f));
    root.AddComponent<HintPresenter>()->HintType = HintType::Line;
}

}  // namespace

void PieceTemplates::Register() {
    // The list holds pointers because a list of std::string would copy every tag.
    for (const std::string* tag : {&GlobalTag::Ball1, &GlobalTag::Ball2, &GlobalTag::Ball3, &GlobalTag::Ball4,
                                   &GlobalTag::Wall, &GlobalTag::LineGroup})
        lf::Tags::Register(*tag);
    lf::Templates::Register(BallPath, Ball);
    lf::Templates::Register(TrianglePath, Triangle);
    lf::Templates::Register(SquarePath, Square);
    lf::Templates::Register(BlockPath, Block);
    lf::Templates::Register(CupPath, Cup);
    lf::Templates::Register(HintLinePath, HintLine);
}
