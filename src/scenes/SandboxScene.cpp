/*
 * Runs a small physics puzzle in which drawn strokes fall as solid bodies and pieces of one group
 * vanish when they touch. Build resets the counters, registers the tags and creates one
 * StrokeDrawer, which makes the first board when it is activated and then handles input, lost
 * pieces and new rounds each frame. Tags tie the parts together: Fuser compares them on contact,
 * and StrokeDrawer finds the remaining pieces by them. Both add to the file-level counters and
 * publish them through Report.
 */
#include "scenes/SandboxScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/HeadlessReport.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tags.h"

namespace {

using lf::Color;
using lf::SceneObject;

constexpr float kLineWidth = 0.12f;
constexpr float kMinSegment = 0.12f;  // world units between two recorded points of a stroke
// At the minimum spacing this allows 199 segments, or almost 24 units of line, before a stroke
// stops growing.
constexpr int kMaxPoints = 200;

// The four piece groups and their colours.
const char* const kGroups[] = {"Ball1", "Ball2", "Ball3", "Ball4"};
// Runs parallel to kGroups: one index picks both the tag and the colour, so the two lists must
// keep the same order and length.
const Color kGroupColors[] = {Color::FromHex(0xF27A8A), Color::FromHex(0x5DB8F0), Color::FromHex(0xF5C94E),
                              Color::FromHex(0x7ED6A0)};

// These counters outlive the scene's objects, so Build sets them to zero each time the scene is
// entered.
int gFused = 0;   // pieces fused in this run of the scene
int gLines = 0;   // strokes that became bodies
int gRounds = 0;  // boards cleared

void Report() {
    lf::app::HeadlessReport::Set("sandboxLines", gLines);
    lf::app::HeadlessReport::Set("sandboxFused", gFused);
    lf::app::HeadlessReport::Set("sandboxCleared", gRounds);
}

lf::SpriteRenderer* AddSprite(SceneObject* o, const char* sprite, Color tint, int order = 0) {
    auto* r = o->AddComponent<lf::SpriteRenderer>();
    r->SetSprite(lf::render::SpriteLibrary::Get(sprite));
    r->SetColor(tint);
    r->SortingOrder = order;
    return r;
}

// Two pieces of the same group vanish when they touch.
class Fuser : public lf::Component {
  public:
    void OnContactBegin(const lf::ContactBegin& contact) override {
        SceneObject* other = contact.Other.Get();
        // The other object may already be gone, in which case the handle yields null. The flag
        // also stops a piece that touches two partners from fusing twice.
        if (fused_ || !other || other == &Object() || other->Tag() != Object().Tag()) return;
        Fuser* partner = other->GetComponent<Fuser>();
        if (!partner || partner->fused_) return;
        // Both flags are set before anything is destroyed, because the partner can receive the
        // same contact in its own callback. Without this the pair would be counted as four pieces
        // instead of two.
        fused_ = partner->fused_ = true;
        gFused += 2;
        Report();
        SceneObject::Destroy(other);
        SceneObject::Destroy(&Object());
    }

  private:
    bool fused_ = false;
};

void AddPiece(SceneObject* parent, int group, glm::vec2 position, float diameter) {
    SceneObject* piece = SceneObject::Create(std::string("Piece") + kGroups[group], parent);
    piece->SetTag(kGroups[group]);
    piece->GetTransform().SetPosition(position);
    piece->GetTransform().SetLocalScale(glm::vec2(diameter, diameter));
    AddSprite(piece, "circle", kGroupColors[group], 5);
    auto* body = piece->AddComponent<lf::physics::Rigidbody2D>();
    body->SetBullet(true);  // thin falling lines must not pass through pieces
    // The radius is in the piece's local units and is scaled with it: a diameter of 0.5 gives 0.5
    // * 0.5 = 0.25 in the world.
    piece->AddComponent<lf::physics::CircleCollider2D>()->SetRadius(0.5f);
    piece->AddComponent<Fuser>();
}

// A block gets a collider but no Rigidbody2D, so it stays where it is placed. The box takes its
// extent from the object's scale.
void AddBlock(SceneObject* parent, glm::vec2 position, glm::vec2 size, float degrees) {
    SceneObject* block = SceneObject::Create("Block", parent);
    block->GetTransform().SetPosition(position);
    block->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
    block->GetTransform().SetLocalScale(size);
    AddSprite(block, "rounded_rect", Color::FromHex(0x3B4A6B), 1);
    block->AddComponent<lf::physics::BoxCollider2D>();
}

// The board: ledges with a pair of pieces of each of three groups apart from each other, so that the
// player has to draw ramps and bridges to bring them together.
void BuildBoard(SceneObject* board) {
    AddBlock(board, {0.0f, -5.1f}, {6.3f, 0.3f}, 0.0f);     // floor
    AddBlock(board, {-3.12f, -0.6f}, {0.12f, 9.0f}, 0.0f);  // walls
    AddBlock(board, {3.12f, -0.6f}, {0.12f, 9.0f}, 0.0f);
    AddBlock(board, {-1.9f, 2.2f}, {2.2f, 0.22f}, 6.0f);  // upper ledges lean towards the walls
    AddBlock(board, {1.9f, 2.2f}, {2.2f, 0.22f}, -6.0f);
    AddBlock(board, {-2.0f, -1.0f}, {1.8f, 0.22f}, 0.0f);
    AddBlock(board, {2.0f, -1.0f}, {1.8f, 0.22f}, 0.0f);
    AddBlock(board, {0.0f, -3.0f}, {1.2f, 0.22f}, 0.0f);
    // Groups 0 to 2 get exactly two pieces each, since pieces vanish in pairs. An odd one could
    // leave the board only by falling off it.
    AddPiece(board, 0, {-2.5f, 2.7f}, 0.5f);
    AddPiece(board, 0, {2.3f, -0.6f}, 0.5f);
    AddPiece(board, 1, {-2.4f, -0.6f}, 0.45f);
    AddPiece(board, 1, {0.0f, -2.65f}, 0.45f);
    AddPiece(board, 2, {2.5f, 2.7f}, 0.55f);
    AddPiece(board, 2, {-2.2f, -4.65f}, 0.55f);
}

// Draws a glowing stroke while the pointer is held; on release the stroke becomes a solid body of thin
// boxes that falls. Starts a new board when every piece has fused or fallen away.
class StrokeDrawer : public lf::Component {
  public:
    void OnFirstActivate() override {
        // Publishes the zeros at once, so the report has all three entries even if nothing is
        // drawn.
        Report();
        NewBoard();
    }

    void OnFrame() override {
        lf::Camera* camera = lf::Camera::Main();
        if (!camera) return;
        const glm::vec2 p = camera->ScreenToWorldPoint(lf::Input::MousePosition());
        // The three tests are separate and in this order so that a press and release within one
        // frame still begins and ends a stroke. Such a click leaves a single point, which Finish
        // throws away.
        if (lf::Input::GetMouseButtonDown()) Begin(p);
        if (lf::Input::GetMouseButton()) Extend(p);
        if (lf::Input::GetMouseButtonUp()) Finish();
        // Comes before the count, as losing the last pieces also ends the round.
        DropLostPieces();
        if (board_ && PieceCount() == 0) {
            ++gRounds;
            Report();
            SceneObject::Destroy(board_);
            // A null board marks the pause between rounds. Otherwise the empty board would be
            // counted as cleared again on every frame of the 0.6 seconds. Strokes are not children
            // of the board, so they stay for the next one.
            board_ = nullptr;
            Invoke(0.6f, [this] { NewBoard(); });
        }
    }

  private:
    void NewBoard() {
        board_ = SceneObject::Create("Board");
        BuildBoard(board_);
    }

    int PieceCount() const {
        int n = 0;
        for (const char* tag : kGroups) n += static_cast<int>(SceneObject::FindAllWithTag(tag).size());
        return n;
    }

    void DropLostPieces() {
        // Well below the floor at -5.1 and the lower edge of the view at -5.68, so a piece is out
        // of sight before it is removed.
        for (const char* tag : kGroups)
            for (SceneObject* piece : SceneObject::FindAllWithTag(tag))
                if (piece->GetTransform().Position().y < -8.0f) SceneObject::Destroy(piece);
    }

    void Begin(glm::vec2 p) {
        stroke_ = SceneObject::Create("LineGroup");
        stroke_->GetTransform().SetPosition(p);
        line_ = stroke_->AddComponent<lf::LineRenderer>();
        line_->UseWorldSpace = false;
        line_->StartWidth = line_->EndWidth = kLineWidth;
        line_->StartColor = line_->EndColor = Color::FromHex(0xEAF6FF);
        line_->SortingOrder = 8;
        line_->GetMaterial().EnableKeyword("_EMISSION");
        line_->GetMaterial().SetColor("_EmissionColor", Color::FromHex(0x48B8FF));
        origin_ = p;
        // Points are kept relative to the press position, where the stroke object stands, so the
        // first is always zero. The segments made in Finish can then use them directly as local
        // positions.
        points_ = {glm::vec2(0.0f)};
        line_->SetPositions({glm::vec3(0.0f)});
    }

    void Extend(glm::vec2 p) {
        // There is no stroke if the button was already held before this component saw the press.
        // At the limit further points are ignored, but the stroke still finishes normally on
        // release.
        if (!stroke_ || points_.size() >= static_cast<std::size_t>(kMaxPoints)) return;
        const glm::vec2 local = p - origin_;
        if (glm::distance(local, points_.back()) < kMinSegment) return;
        points_.push_back(local);
        std::vector<glm::vec3> positions;
        positions.reserve(points_.size());
        for (glm::vec2 q : points_) positions.emplace_back(q, 0.0f);
        line_->SetPositions(std::move(positions));
    }

    void Finish() {
        if (!stroke_) return;
        if (points_.size() < 2) {
            SceneObject::Destroy(stroke_);
        } else {
            for (std::size_t i = 1; i < points_.size(); ++i) {
                const glm::vec2 a = points_[i - 1], b = points_[i];
                const glm::vec2 d = b - a;
                SceneObject* segment = SceneObject::Create("Segment", stroke_);
                segment->GetTransform().SetLocalPosition(glm::vec3((a + b) * 0.5f, 0.0f));
                // Each box lies at the middle of its segment and is turned along it: from (0, 0)
                // to (0.3, 0.3) it is centred on (0.15, 0.15) at 45 degrees. Extend's minimum
                // spacing rules out zero-length segments.
                segment->GetTransform().SetLocalEulerAngles(
                    glm::vec3(0.0f, 0.0f, glm::degrees(std::atan2(d.y, d.x))));
                // Half a line width longer than the segment, 0.03 at each end, so neighbouring
                // boxes overlap and leave no gap at a bend.
                segment->AddComponent<lf::physics::BoxCollider2D>()->SetSize(
                    glm::vec2(glm::length(d) + kLineWidth * 0.5f, kLineWidth));
            }
            // One body on the parent carries all the segment boxes, so the stroke falls as a
            // single rigid shape.
            stroke_->AddComponent<lf::physics::Rigidbody2D>();
            strokes_.push_back(stroke_);
            ++gLines;
            Report();
            // Old strokes fade from the board so it never fills up.
            if (strokes_.size() > 6) {
                // The seventh stroke pushes out the first, as the list is in drawing order, and
                // six remain.
                SceneObject::Destroy(strokes_.front().Get());
                strokes_.erase(strokes_.begin());
            }
        }
        // Done for kept and discarded strokes alike. With no current stroke, Extend and Finish do
        // nothing until the next press.
        stroke_ = nullptr;
        line_ = nullptr;
        points_.clear();
    }

    SceneObject* board_ = nullptr;
    SceneObject* stroke_ = nullptr;
    lf::LineRenderer* line_ = nullptr;
    glm::vec2 origin_{0.0f};
    std::vector<glm::vec2> points_;
    std::vector<lf::Handle<SceneObject>> strokes_;
};

void Build(lf::Scene&) {
    gFused = gLines = gRounds = 0;
    // The tags have to be known before the StrokeDrawer created below builds a board and assigns
    // them to pieces.
    for (const char* tag : kGroups) lf::Tags::Register(tag);
    lf::Tags::Register("LineGroup");

    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->OrthographicSize = 5.68f;
    camera->IsMainCamera = true;
    camera->BackgroundColor = Color::FromHex(0x1B2335);

    SceneObject* title = SceneObject::Create("Title");
    title->GetTransform().SetPosition(glm::vec2(0.0f, 5.05f));
    auto* text = title->AddComponent<lf::TextRenderer>();
    text->Text = "Draw lines: bring each colour together";
    text->FontSize = 0.26f;
    text->TextColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
    text->Alignment = lf::render::TextAlign::MiddleCenter;
    text->Pivot = {0.5f, 0.5f};
    text->SortingOrder = 20;

    SceneObject::Create("Stroke Drawer")->AddComponent<StrokeDrawer>();
}

}  // namespace

void SandboxScene::Register() {
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
}
