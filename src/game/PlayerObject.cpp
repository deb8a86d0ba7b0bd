/*
 * Runs the fusion of a coloured piece as a small state machine driven by contacts and frames. A
 * qualifying contact records the time, positions and scale that the frame step then interpolates
 * from, so the frame step does nothing until a contact has set IsDestroy. When the slide time is
 * over, the piece hands over to a separate splash object, whose completion schedules the removal
 * of the hidden piece.
 */
#include "game/PlayerObject.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/TQAudioManager.h"
#include "audio/TQVibrateManager.h"
#include "data/stage/GlobalTag.h"
#include "platform/app/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/scene/SceneObject.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"

// Built on the first call, so SpinePath is read then and not during static initialisation, whose
// order between source files is not fixed.
const std::string& PlayerObject::SplashDataPath() {
    static const std::string path = ResourcesData::SpinePath + "Ingame/BallAction_SkeletonData";
    return path;
}

void PlayerObject::OnContactBegin(const lf::ContactBegin& contact) {
    lf::SceneObject* other = contact.Other.Get();
    if (other == nullptr) return;
    // Both objects must carry the same one of these four tags; two pieces sharing some other tag,
    // or none, do not fuse.
    const std::array<const std::string*, 4> groups = {&GlobalTag::Ball1, &GlobalTag::Ball2, &GlobalTag::Ball3,
                                                      &GlobalTag::Ball4};
    const bool qualifies = std::any_of(groups.begin(), groups.end(), [&](const std::string* tag) {
        return other->CompareTag(*tag) && Object().CompareTag(*tag);
    });
    if (!qualifies) return;

    if (TQVibrateManager* vibrate = TQVibrateManager::Instance()) vibrate->Vibrate(VibrateType::Heavy);
    // Without its body the piece stays where it is as part of the static world: others still hit it.
    if (auto* body = GetComponent<lf::physics::Rigidbody2D>(); body && !body->IsDestroying())
        lf::Component::Destroy(body);
    IsDestroy = true;
    StartTime = static_cast<float>(lf::Time::SceneTime());
    const glm::vec3 position = GetTransform().Position();
    StartPosition = glm::vec2(position.x, position.y);
    // A sensor contact has no points: the piece then bursts where it stands.
    EndPosition = contact.PointCount > 0 ? contact.Points[static_cast<std::size_t>(contact.PointCount - 1)]
                                         : StartPosition;
    // With the start position, this is the base for the interpolation; taking the current scale
    // keeps a restarted fusion from jumping back to full size.
    Scale = GetTransform().LocalScale();
}

void PlayerObject::OnFrame() {
    if (!IsDestroy) return;
    // The flag is never set again here, so a fusion restarted by another contact stays silent.
    if (CanPlaySound) {
        CanPlaySound = false;
        if (TQAudioManager* audio = TQAudioManager::Instance()) audio->PlaySE(ResourcesData::SeFusion);
    }
    const float t = static_cast<float>(lf::Time::SceneTime()) - StartTime;
    // A long frame may land here directly: at t = 0.5 the rest of the slide is skipped and the
    // splash appears at once.
    if (t > SplashTime && !IsSplash) {
        IsSplash = true;
        GetTransform().SetPosition(glm::vec3(EndPosition, 0.0f));
        SpawnSplash();
        Object().SetActive(false);
        return;
    }
    const float slide = std::clamp(t / SplashTime, 0.0f, 1.0f);
    // Shrinking uses the longer time: at t = 0.1 the slide is two thirds done while the scale is
    // at half.
    const float shrink = std::clamp(t / DestroyTime, 0.0f, 1.0f);
    GetTransform().SetPosition(glm::vec3(glm::mix(StartPosition, EndPosition, slide), 0.0f));
    GetTransform().SetLocalScale(glm::mix(Scale, glm::vec3(0.0f), shrink));
}

void PlayerObject::SpawnSplash() {
    lf::SkeletonAnimation* splash =
        lf::SkeletonAnimation::Create(TQResourceCommon::LoadSkeletonData(SplashDataPath()));
    splash->GetTransform().SetPosition(glm::vec3(EndPosition, 0.0f));
    if (auto* sprite = GetComponent<lf::SpriteRenderer>()) splash->SetColor(sprite->GetColor());
    splash->SortingOrder = SplashSortingOrder;
    // The callbacks outlive this call, so they hold a handle and look the piece up again each time
    // instead of keeping a raw pointer.
    lf::Handle<PlayerObject> self(this);
    // A delayed call on the piece: it runs although the piece is inactive by then.
    auto scheduleDestroy = [self] {
        if (PlayerObject* piece = self.Get())
            piece->Invoke(DestroyDelayAfterSplash, [self] {
                if (PlayerObject* p = self.Get()) p->Destroy();
            });
    };
    std::shared_ptr<lf::RigTrackEntry> entry = splash->SetAnimation(0, SplashAnimationName, false);
    if (!entry) {
        // Without the splash animation no "complete" would ever come and the stage could never clear.
        TQAdvancedDebugLog::LogWarning("PlayerObject: no splash animation at " + SplashDataPath());
        scheduleDestroy();
        return;
    }
    // The track does not loop, so its completion marks the end of the burst and starts the delay.
    entry->Complete = [scheduleDestroy](lf::RigTrackEntry&) { scheduleDestroy(); };
}

void PlayerObject::Destroy() {
    lf::SceneObject::Destroy(&Object());
}
