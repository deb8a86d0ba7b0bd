/*
 * Turns a touch drag into a line that becomes a physics body. The start of a touch creates the
 * line object, moving frames add points and a disabled box collider for each new piece, and the
 * end switches the boxes on and adds the rigid body. listPoint and stopHolding carry the stroke
 * from frame to frame. When something lies between the last point and the finger, the line stops
 * growing and a grey guide line is shown until the way is free. The drawing sound runs only while
 * points are being added.
 */
#include "game/DrawLine.h"

#include <algorithm>
#include <cmath>

#include "audio/TQAudioManager.h"
#include "data/stage/GlobalTag.h"
#include "game/GimmickManager.h"
#include "platform/app/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tags.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "util/ResourcesData.h"
#include "util/TQUtil.h"

namespace {
// What drawing reads from the services.
bool CanDrawNow() {
    // The registration is tested first, so that without a stage service the answer is simply no.
    return SVC::Registered().Stage && SVC::Stage().CanDraw;
}
bool IsPlaying() {
    return GimmickManager::Current() && GIMMICK::I().IsPlay();
}
void SetIsDrawn(bool drawn) {
    if (SVC::Registered().Stage) SVC::Stage().IsDrawn = drawn;
}
float LineWidthParam() {
    return SVC::GetParam(DrawLine::LineWidthParamKey);
}
}  // namespace

void DrawLine::OnFirstActivate() {
    // Done before any line exists, since CreateLine and CreateGuideLine set this tag on their
    // objects.
    lf::Tags::Register(GlobalTag::LineGroup);
    SetIsDrawn(false);
    LineWidth = LineWidthParam();
}

void DrawLine::OnFrame() {
    // Touches are ignored while time stands still, while the stage forbids drawing (as it does
    // under the open debug menu) or while the game is not being played.
    if (!(lf::Time::TimeScale() > 0.0f) || !CanDrawNow() || !IsPlaying()) return;
    switch (TQUtil::GetTouch()) {
        case TouchInfo::BEGAN:
            stopHolding = false;
            // No point is stored on this frame; the first one comes with the first moving frame.
            listPoint.clear();
            CreateLine();
            return;
        case TouchInfo::MOVED:
            OnMoved();
            return;
        case TouchInfo::ENDED:
            OnEnded();
            return;
        case TouchInfo::STATIONARY:
        case TouchInfo::CANCELED:
        case TouchInfo::NONE:
            return;
    }
}

void DrawLine::OnMoved() {
    // Moving frames of a touch whose start was not seen here (it began while drawing was not allowed, or
    // after the previous line was finished) have no line to extend.
    if (!currentLine) return;
    lf::Camera* camera = lf::Camera::Main();
    if (camera == nullptr) return;
    const glm::vec3 screen = TQUtil::GetTouchPosition();
    const glm::vec2 p = camera->ScreenToWorldPoint(glm::vec2(screen.x, screen.y));
    // A NaN or infinite point would end up in the renderer and in the box sizes and angles.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;

    if (stopHolding) {
        // Still blocked: the guide line is redrawn to the finger's new place and no point is
        // added.
        if (GetRaycastHit2D(p))
            CreateGuideLine(p);
        else
            stopHolding = false;  // drawing goes on from the last point on the next moving frame
        return;
    }

    DestroyGuideLine();
    const int count = static_cast<int>(listPoint.size());
    // Compares with the count seen on the previous moving frame, before this frame's point is
    // added. Going from 3 to 4 plays the sound, staying at 4 stops it, and a previous count of 0
    // keeps the start of a stroke silent.
    if (PastLinePointCount != 0 && PastLinePointCount < count)
        PlaySe();
    else
        StopSe();
    PastLinePointCount = count;

    // Skips a point the stroke already contains, which also rules out a piece of zero length.
    if (std::find(listPoint.begin(), listPoint.end(), p) != listPoint.end()) return;
    if (GetRaycastHit2D(p)) {
        // The guide line does not appear yet; the next moving frame draws it if the way is still
        // blocked.
        stopHolding = true;
        StopSe();
        return;
    }
    AddPoint(p);
}

void DrawLine::AddPoint(glm::vec2 p) {
    listPoint.push_back(p);
    const int n = static_cast<int>(listPoint.size());
    if (lf::LineRenderer* renderer = currentLineRenderer.Get()) {
        // The count has to grow first, so that index n - 1 exists when the position is set.
        renderer->SetPositionCount(n);
        renderer->SetPosition(n - 1, glm::vec3(p, 0.0f));
    }
    // A piece needs two ends, so n points give n - 1 boxes and the first point gives none.
    if (n < 2) return;
    const glm::vec2 a = listPoint[static_cast<std::size_t>(n - 2)];
    const glm::vec2 d = p - a;
    lf::SceneObject* segment = lf::SceneObject::Create(SegmentName, currentLine.Get());
    segment->SetLayer(GameLayer());
    // The box lies centred between the two points and is turned along them: from (0, 0) to (1, 1)
    // its centre is (0.5, 0.5), its angle 45 degrees and its length about 1.41.
    segment->GetTransform().SetPosition(glm::vec3((a + p) * 0.5f, 0.0f));
    segment->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, glm::degrees(std::atan2(d.y, d.x))));
    auto* box = segment->AddComponent<lf::physics::BoxCollider2D>();
    box->SetSize(glm::vec2(glm::length(d), LineWidth));
    box->SetFriction(SegmentFriction);
    box->SetBounciness(SegmentBounciness);
    // Kept off until the stroke ends, so the unfinished line pushes nothing and the raycast from
    // its last point does not hit its own pieces.
    box->SetEnabled(false);
}

void DrawLine::OnEnded() {
    lf::SceneObject* lineObject = currentLine.Get();
    if (lineObject != nullptr) {
        std::vector<lf::physics::BoxCollider2D*> boxes;
        for (lf::SceneObject* child : lineObject->Children())
            if (!child->IsDestroying())
                if (auto* box = child->GetComponent<lf::physics::BoxCollider2D>()) boxes.push_back(box);
        // Fewer than two points leave nothing to collide with, so a mere tap is discarded and
        // IsDrawn stays as it was.
        if (boxes.empty()) {
            lf::SceneObject::Destroy(lineObject);
        } else {
            // The boxes are children of the line object, so the one body added to it moves the
            // whole stroke as a single piece.
            for (auto* box : boxes) box->SetEnabled(true);
            auto* body = lineObject->AddComponent<lf::physics::Rigidbody2D>();
            body->SetBullet(LineIsBullet);
            SetIsDrawn(true);
        }
    }
    StopSe();
    // Makes the next stroke begin silently again, see the count test in OnMoved.
    PastLinePointCount = 0;
    IsPlaySe = true;
    DestroyGuideLine();
    // The finished (or discarded) line is no longer the one being drawn: a later moving frame of another
    // touch must not extend it.
    currentLine.Reset();
    currentLineRenderer.Reset();
    listPoint.clear();
}

// Casts from the last stored point towards the given one. An empty result means nothing is in the
// way, or that there is no direction to cast in.
std::optional<lf::physics::RaycastHit2D> DrawLine::GetRaycastHit2D(glm::vec2 point) const {
    if (listPoint.empty()) return std::nullopt;
    const glm::vec2 last = listPoint.back();
    const glm::vec2 d = point - last;
    const float squared = glm::dot(d, d);
    // Equal points have no direction; going on would divide by zero. The negated test also catches
    // NaN.
    if (!(squared > 0.0f)) return std::nullopt;
    return lf::physics::Physics2D::Raycast(last, d / std::sqrt(squared), squared + 0.2f);
}

void DrawLine::CreateLine() {
    lf::SceneObject* lineObject = lf::SceneObject::Create(LineGroupName, board.Get());
    lineObject->SetTag(GlobalTag::LineGroup);
    // At the origin and without rotation, the touched world points can be used as the renderer's
    // local positions.
    lineObject->GetTransform().SetPosition(glm::vec3(0.0f));
    lineObject->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* renderer = lineObject->AddComponent<lf::LineRenderer>();
    // Set before the GetMaterial calls below, which change the colour of the material the renderer
    // has at that time.
    if (line) renderer->SetSharedMaterial(line);
    renderer->GetMaterial().EnableKeyword("_EMISSION");
    renderer->GetMaterial().SetColor("_EmissionColor", lineColor);
    renderer->SetPositionCount(0);
    renderer->StartWidth = renderer->EndWidth = LineWidth;
    renderer->StartColor = renderer->EndColor = lineColor;
    renderer->SortingOrder = LineOrder;
    // Points are relative to the object, so the drawn line follows when the body moves it after
    // the stroke has ended.
    renderer->UseWorldSpace = false;
    currentLine = lineObject;
    currentLineRenderer = renderer;
}

void DrawLine::CreateGuideLine(glm::vec2 point) {
    // A stroke of a single point has no visible line yet, so it gets no guide line either.
    if (listPoint.size() < 2) return;
    // Removes the one from the previous frame, so that at most one guide line exists.
    DestroyGuideLine();
    lf::SceneObject* guide = lf::SceneObject::Create(GuideLineGroupName, board.Get());
    guide->SetTag(GlobalTag::LineGroup);
    guide->GetTransform().SetPosition(glm::vec3(0.0f));
    guide->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* renderer = guide->AddComponent<lf::LineRenderer>();
    if (line) renderer->SetSharedMaterial(line);
    const lf::Color grey(0.4f, 0.4f, 0.4f, GuideLineAlpha);
    renderer->GetMaterial().EnableKeyword("_EMISSION");
    renderer->GetMaterial().SetColor("_EmissionColor", grey);
    renderer->StartColor = renderer->EndColor = grey;
    renderer->StartWidth = renderer->EndWidth = LineWidth;
    // One above the line, so the guide stays visible where the two overlap.
    renderer->SortingOrder = LineOrder + 1;
    renderer->UseWorldSpace = false;
    renderer->SetPositions({glm::vec3(listPoint.back(), 0.0f), glm::vec3(point, 0.0f)});
    guideLine = guide;
    guideLineRenderer = renderer;
}

void DrawLine::DestroyGuideLine() {
    if (lf::SceneObject* guide = guideLine.Get()) lf::SceneObject::Destroy(guide);
    guideLine.Reset();
    guideLineRenderer.Reset();
}

void DrawLine::PlaySe() {
    // IsPlaySe means that the sound may be started. It goes false on the start and true again in
    // StopSe, so calls on consecutive moving frames do not start it over and over.
    if (!IsPlaySe) return;
    IsPlaySe = false;
    TQAudioManager* audio = TQAudioManager::Instance();
    DrawLineSe = audio != nullptr ? audio->PlaySE(ResourcesData::SeDraw, true) : nullptr;
}

void DrawLine::StopSe() {
    IsPlaySe = true;
    // The source may already be gone, which is why it is reached through a handle. Calling this
    // with no sound running is harmless.
    if (lf::AudioSource* source = DrawLineSe.Get()) source->Stop();
    DrawLineSe.Reset();
}

int DrawLine::GameLayer() {
    int layer = lf::Layers::NameToLayer(GameLayerName);
    // A negative index means the name is not known yet; it is then registered here, so later calls
    // find it by name.
    if (layer < 0) {
        lf::Layers::Register(GameLayerIndex, GameLayerName);
        layer = GameLayerIndex;
    }
    return layer;
}
