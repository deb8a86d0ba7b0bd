/*
 * Builds scene objects from stage records. The three public creators feed one routine, Create,
 * which checks the record, instantiates a template, places it, configures it by list and finally
 * hangs it under the matching container; a failure on the way gives null. Configuration reads the
 * record's Parameter values by position, with a meaning that depends on the kind.
 * SetColorGimmicksColor is a separate pass over the finished pieces, so it has to run after they
 * are created.
 */
#include "game/ObjectGenerator.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "data/stage/ColorType.h"
#include "data/stage/GimmickType.h"
#include "data/stage/GlobalTag.h"
#include "data/stage/HintType.h"
#include "data/stage/HintsFromSolution.h"
#include "data/stage/StageDocument.h"
#include "game/HintTimer.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/ConveyorSurface2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tags.h"
#include "platform/scene/Templates.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"
#include "util/TQUtil.h"

#include "game/gimmicks/GearObject.h"
#include "game/gimmicks/HookObject.h"
#include "game/gimmicks/ThereAndBackObject.h"

using lf::SceneObject;

namespace {

// Unit vector in the XY plane, counter-clockwise from +x: 0 gives (1, 0, 0) and 90 gives (0, 1,
// 0). Adding 180 degrees gives the opposite direction, which is how the two ends of a belt are
// found.
glm::vec3 Dir(float degrees) {
    const float r = glm::radians(degrees);
    return {std::cos(r), std::sin(r), 0.0f};
}

// A parameter beyond the end of the list reads as 0, so a short record does not read out of
// bounds.
float P(const ObjectVO& record, std::size_t i) {
    return i < record.Parameter.size() ? record.Parameter[i] : 0.0f;
}

// Accepts null so that FindChild results can be passed straight in; an object without a sprite is
// left as it is.
void SetSpriteColor(SceneObject* object, const lf::Color& color) {
    if (!object) return;
    if (auto* sprite = object->GetComponent<lf::SpriteRenderer>()) sprite->SetColor(color);
}

void SetSpriteSize(SceneObject& object, glm::vec2 size) {
    if (auto* sprite = object.GetComponent<lf::SpriteRenderer>()) sprite->Size = size;
}

void SetCapsuleSize(SceneObject& object, glm::vec2 size) {
    if (auto* capsule = object.GetComponent<lf::physics::CapsuleCollider2D>()) capsule->SetSize(size);
}

void SetGearSpeed(SceneObject* gear, float speed) {
    if (gear)
        if (auto* g = gear->GetComponent<GearObject>()) g->Speed = speed;
}

void InitHook(SceneObject* hook, float speed, float angle, glm::vec3 start, glm::vec3 ret) {
    if (hook)
        if (auto* h = hook->GetComponent<HookObject>()) h->Init(speed, angle, start, ret);
}

// Takes a world position: callers have already worked the belt's rotation into it, so a local
// position would apply that rotation twice.
void SetWorldPosition(SceneObject* object, glm::vec3 position) {
    if (object) object->GetTransform().SetPosition(position);
}

}  // namespace

// ---- paths ----

// The template of a record is named after its kind, as the stage document names kinds.
std::string ObjectGenerator::GetColorGimmickPath(const ObjectVO& record) {
    return StageDocument::KindName("colors", record.Id);
}

std::string ObjectGenerator::GetGimmickPath(const ObjectVO& record) {
    return StageDocument::KindName("gimmicks", record.Id);
}

std::string ObjectGenerator::GetHintPath(const ObjectVO& record) {
    return StageDocument::KindName("hints", record.Id);
}

// Returns the reason for refusal, or an empty string when the record is accepted. The document's
// own check comes first; the tag check is added here because it depends on the tags registered
// with the scene. An empty tag passes and leaves the template's tag alone.
std::string ObjectGenerator::CheckRecord(const std::string& list, const ObjectVO& record) {
    if (std::string why = StageDocument::CheckRecord(list, record); !why.empty()) return why;
    if (!record.Tag.empty() && !lf::Tags::IsRegistered(record.Tag))
        return "tag '" + record.Tag + "' is not defined";
    return "";
}

// ---- creation ----

SceneObject* ObjectGenerator::Create(const std::string& list, const std::string& prefix,
                                     const std::string& name, const ObjectVO& record, SceneObject* container,
                                     bool rotateAtCreation) {
    if (const std::string why = CheckRecord(list, record); !why.empty()) {
        TQAdvancedDebugLog::LogWarning("stage: " + list + " entry skipped: " + why);
        return nullptr;
    }
    auto tmpl = TQResourceCommon::LoadTemplate(prefix + name);
    if (!tmpl) {
        TQAdvancedDebugLog::LogWarning("stage: " + list + " entry skipped: no template " + prefix + name);
        return nullptr;
    }
    // Made without a parent, so the position, angles and scales below are applied before the
    // container's transform plays any part. The container is attached after configuration for the
    // same reason.
    SceneObject* object = tmpl->Instantiate(nullptr);
    if (!object) return nullptr;
    object->GetTransform().SetPosition(record.Position);
    // When this is skipped, SetGimmickInfo has to apply the rotation itself.
    if (rotateAtCreation) object->GetTransform().SetEulerAngles(record.Rotation);
    if (list == "colors")
        SetColorGimmickInfo(record, *object);
    else if (list == "gimmicks")
        SetGimmickInfo(record, *object);
    else
        SetHintInfo(record, *object);
    if (container) object->SetParent(container, true);
    return object;
}

SceneObject* ObjectGenerator::CreateColorGimmick(const ObjectVO& record) {
    return Create("colors", ResourcesData::ColorPath, GetColorGimmickPath(record), record, Colors.Get(),
                  true);
}

SceneObject* ObjectGenerator::CreateGimmick(const ObjectVO& record) {
    // No rotation at creation, because the part that turns depends on the kind: for a seesaw it is
    // the bar alone. Turning the root here as well would rotate that bar twice.
    return Create("gimmicks", ResourcesData::GimmickPath, GetGimmickPath(record), record, Gimmicks.Get(),
                  false);
}

SceneObject* ObjectGenerator::CreateHint(const ObjectVO& record) {
    return Create("hints", ResourcesData::HintPath, GetHintPath(record), record, Hints.Get(), true);
}

// ---- configuration ----

void ObjectGenerator::SetColorGimmickInfo(const ObjectVO& record, SceneObject& object) {
    if (!record.Tag.empty()) object.SetTag(record.Tag);
    // The tag is set before this return, so a piece with another Id can still be found by the
    // palette pass; it keeps its template's colour and scale until then.
    if (record.Id < 1 || record.Id > 3) return;
    // Provisional for pieces tagged Ball1 to Ball4, whose colour SetColorGimmicksColor overwrites
    // later.
    SetSpriteColor(&object, record.Color);
    object.GetTransform().SetLocalScale(record.Scale);
}

void ObjectGenerator::SetHintInfo(const ObjectVO& record, SceneObject& object) {
    if (!record.Tag.empty()) object.SetTag(record.Tag);
    if (static_cast<HintType>(record.Id) != HintType::Line) return;
    object.GetTransform().SetLocalScale(record.Scale);
    // Must be in place before the first frame of a HintTimer, which takes the sprite's size at
    // that point as the base for its pulse.
    SetSpriteSize(object, {P(record, 0), P(record, 1)});
    // A hint on a stage about timing also says when to draw.
    if (const auto moment = HintsFromSolution::MomentOf(record)) {
        auto* timer = object.GetComponent<HintTimer>();
        // Reuses a timer the template may already carry, so the object does not end up with two of
        // them driving the same sprite.
        if (!timer) timer = object.AddComponent<HintTimer>();
        timer->Seconds = moment->Seconds;
        timer->AfterLines = moment->AfterLines;
        timer->Period = moment->Period;
    }
}

void ObjectGenerator::SetGimmickInfo(const ObjectVO& record, SceneObject& object) {
    if (!record.Tag.empty()) object.SetTag(record.Tag);
    const glm::vec3 pos = record.Position;
    const glm::vec3 rot = record.Rotation;
    const glm::vec3 scale = record.Scale;
    const float rz = rot.z;
    lf::Transform& t = object.GetTransform();
    switch (static_cast<GimmickType>(record.Id)) {
        case GimmickType::Block:
            SetSpriteColor(&object, record.Color);
            t.SetLocalEulerAngles(rot);
            t.SetLocalScale(scale);
            break;
        case GimmickType::MoveBlock:
            SetSpriteColor(&object, record.Color);
            t.SetLocalEulerAngles(rot);
            t.SetLocalScale(scale);
            if (auto* move = object.GetComponent<ThereAndBackObject>()) {
                move->Speed = P(record, 0);
                move->DegreeOfVibrationX = P(record, 1);
                move->DegreeOfVibrationY = P(record, 2);
                move->InitPhase = P(record, 3);
            }
            break;
        case GimmickType::Seesaw:
            // Colour, rotation and scale go to the bar; the root keeps its template rotation and
            // scale, so other children are not tilted or stretched along with it.
            if (SceneObject* bar = object.FindChild("Bar")) {
                SetSpriteColor(bar, record.Color);
                bar->GetTransform().SetLocalEulerAngles(rot);
                bar->GetTransform().SetLocalScale(scale);
            }
            break;
        case GimmickType::BeltConveyor: {
            t.SetLocalEulerAngles(rot);
            t.SetLocalScale(scale);
            const glm::vec2 size{P(record, 0), P(record, 1)};
            SetSpriteSize(object, size);
            SetCapsuleSize(object, size);
            // Starts as the record's speed and is replaced by what the surface reports once its
            // settings are made; the arrow below goes by this value.
            float speed = P(record, 2);
            if (auto* surface = object.GetComponent<lf::physics::ConveyorSurface2D>()) {
                surface->SetSpeed(P(record, 2));
                surface->SetSpeedVariation(P(record, 3));
                surface->SetForceScale(P(record, 4));
                speed = surface->Speed();
            }
            // Distance from the belt's centre to a gear, in world units: half the length less
            // 0.24. A length of 4 gives 1.76, so with rz = 0 the gears sit at pos.x − 1.76 and
            // pos.x + 1.76.
            const float d = P(record, 0) * 0.5f - 0.24f;
            SceneObject* left = object.FindChild("GearLeft");
            SceneObject* right = object.FindChild("GearRight");
            SetWorldPosition(left, pos + Dir(rz + 180.0f) * d);
            // Both gears get the same negated belt speed and so agree with each other;
            // BeltConveyorHook passes its speed without the sign change.
            SetGearSpeed(left, -P(record, 2));
            SetWorldPosition(right, pos + Dir(rz) * d);
            SetGearSpeed(right, -P(record, 2));
            // The half turn is added to the arrow's own template angle, in the belt's local frame,
            // so it holds for a tilted belt too. A speed of exactly 0 also turns the arrow.
            if (speed <= 0.0f)
                if (SceneObject* arrow = object.FindChild("Arrow"))
                    arrow->GetTransform().SetLocalEulerAngles(arrow->GetTransform().LocalEulerAngles() +
                                                              glm::vec3(0.0f, 0.0f, 180.0f));
            break;
        }
        case GimmickType::Cup: {
            t.SetLocalEulerAngles(rot);
            t.SetLocalScale(scale);
            const char* const walls[] = {"WallTop", "WallLeft", "WallRight"};
            // The first 18 values are three walls of six: position, then scale. Any value after
            // them means that wall angles follow, three per wall; with exactly 18 the walls keep
            // their template angles, and with 19 the angles not given read as 0.
            const bool rotated = record.Parameter.size() >= 19;
            for (std::size_t w = 0; w < 3; ++w) {
                SceneObject* wall = object.FindChild(walls[w]);
                // Offsets come from the wall's index, so a missing wall does not shift the values
                // of the next. WallRight (w = 2) reads 12 to 17, and its angles from 24 to 26.
                if (!wall) continue;
                const std::size_t b = w * 6;
                SetSpriteColor(wall, record.Color);
                // A world position, whereas the scale and angles below are local to the cup. It
                // has to follow the cup's own rotation and scale, since changing those afterwards
                // would carry the wall away from this place.
                wall->GetTransform().SetPosition(glm::vec3(P(record, b), P(record, b + 1), P(record, b + 2)));
                wall->GetTransform().SetLocalScale(
                    glm::vec3(P(record, b + 3), P(record, b + 4), P(record, b + 5)));
                if (rotated) {
                    const std::size_t r = 18 + w * 3;
                    wall->GetTransform().SetLocalEulerAngles(
                        glm::vec3(P(record, r), P(record, r + 1), P(record, r + 2)));
                }
            }
            break;
        }
        case GimmickType::BeltConveyorHook: {
            t.SetLocalEulerAngles(rot);
            t.SetLocalScale(scale);
            const glm::vec2 size{P(record, 0), P(record, 1)};
            SetSpriteSize(object, size);
            SetCapsuleSize(object, size);
            const float speed = P(record, 2);
            const float d = P(record, 0) * 0.5f - 0.24f;
            // The hooks' end points lie 0.04 further out than the gear centres: a length of 4
            // gives 1.8 against 1.76.
            const float h = P(record, 0) * 0.5f - 0.2f;
            SceneObject* left = object.FindChild("GearLeft");
            SceneObject* right = object.FindChild("GearRight");
            SetWorldPosition(left, pos + Dir(rz + 180.0f) * d);
            SetGearSpeed(left, speed);
            SetWorldPosition(right, pos + Dir(rz) * d);
            SetGearSpeed(right, speed);
            const glm::vec3 a = pos + Dir(rz + 180.0f) * h;
            const glm::vec3 b = pos + Dir(rz) * h;
            // The two hooks get the same pair of ends in opposite order and angles half a turn
            // apart. With pos at the origin, rz = 0 and length 4, Hook1 gets angle 0, start x =
            // −1.8 and ret x = 1.8; Hook2 gets 180, 1.8 and −1.8.
            InitHook(object.FindChild("Hook1"), speed, rz, a, b);
            InitHook(object.FindChild("Hook2"), speed, rz + 180.0f, b, a);
            break;
        }
    }
}

// ---- palette ----

void ObjectGenerator::SetColorGimmicksColor() {
    StageService& stage = SVC::Stage();
    // Zero-based, so stage 1 gives 0. It is set even when there is no pieces container, as the
    // return for that comes later.
    stage.StageColorId = stage.CurrentStageId - 1;
    lf::Color palette[4];
    for (auto& c : palette) c = TQUtil::GetColorFromCode(stage.GetStagePlayerColor(stage.CurrentLevel));
    SceneObject* colors = Colors.Get();
    if (!colors) return;
    const std::string* groups[] = {&GlobalTag::Ball1, &GlobalTag::Ball2, &GlobalTag::Ball3,
                                   &GlobalTag::Ball4};
    // Visits direct children of the container and matches by tag: Ball1 takes palette[0], Ball4
    // takes palette[3]. A piece with another tag keeps the colour it was created with.
    for (SceneObject* piece : colors->Children())
        for (int k = 0; k < 4; ++k)
            if (piece->Tag() == *groups[k]) SetSpriteColor(piece, palette[k]);
}
