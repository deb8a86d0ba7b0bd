/*
 * Builds one cell of the stage list and starts its stage on a tap. Init fetches the player's
 * record, lets ApplyLook switch the template's parts and then fills in picture and number. The
 * record in PsEntity later decides whether a tap is accepted, and a missing one counts as locked
 * in both places. Show and ShowAtOnce reach the entry clip's end pose, one by playing it and one
 * by sampling it.
 */
#include "ui/screens/CellStage.h"

#include <cstdio>

#include "data/cache/EntityService.h"
#include "data/entities/PlayerStageEntity.h"
#include "data/entities/StageEntity.h"
#include "game/GimmickManager.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/PopupHooks.h"
#include "ui/screens/LevelPictureFace.h"
#include "util/GlobalSceneName.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"

namespace {

// The overloads let ApplyLook pass objects, object handles and component handles alike; empty ones
// are ignored.
void SetActive(lf::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
// For a component handle the whole object carrying the component is switched, not just the
// component.
template <class T>
void SetActive(const lf::Handle<T>& h, bool on) {
    if (T* c = h.Get()) c->Object().SetActive(on);
}
// Needed beside the template, which would call Object() on a SceneObject. At an equal match the
// plain function is preferred.
void SetActive(const lf::Handle<lf::SceneObject>& h, bool on) {
    SetActive(h.Get(), on);
}

void SetAlpha(lf::ui::Graphic* g, float a) {
    if (!g) return;
    g->Tint.a = a;
}

}  // namespace

std::string CellStage::FormatStageNumber(std::int32_t Id) {
    // Wide enough for any 32-bit value: the longest, "-2147483648", takes 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(Id));
    return text;
}

void CellStage::Init(std::int32_t Level, std::int32_t Id, std::shared_ptr<lf::Texture> StageBgTexture) {
    StageId = Id;
    // Must come before ApplyLook, which reads the state from this record.
    PsEntity = SVC::Entity().GetPlayerStage(Level, Id);
    ApplyLook();

    // Without a picture the template's own sprite stays.
    if (StageBgTexture) {
        if (lf::SceneObject* bg = StageBg.Get())
            if (auto* image = bg->GetComponent<lf::ui::Image>())
                image->SetSprite(lf::Sprite::FromTexture(StageBgTexture, 0.0f, 0.0f));
    }
    const std::string number = FormatStageNumber(Id);
    face_ = LevelPictureFace::For(StageBgTexture);
    if (lf::ui::Label* l = StageLabel.Get()) {
        l->SetText(number);
        // With no face texture the label keeps the material it was authored with.
        if (face_) {
            // A new material for this label, so the face texture set on it does not reach other
            // texts.
            auto material = lf::Material::Create("UI/Text");
            material->SetTexture("_FaceTex", face_);
            l->SetMaterial(std::move(material));
        }
    }
    // Both labels get the number whatever the state; ApplyLook has already chosen which one shows.
    if (lf::ui::Label* l = StageLockLabel.Get()) l->SetText(number);
    if (lf::ui::Label* l = StarClearIconText.Get()) l->SetText(ResourcesData::GetStarIconText(Level));
}

void CellStage::ApplyLook() {
    const StageState state = PsEntity ? PsEntity->State : StageState::Lock;
    // Nothing is switched back on for a cleared stage, so a cell has to be in the template's state
    // when Init runs.
    if (state == StageState::Clear) return;  // the template's look

    // These five switches are common to locked and to open but uncleared stages; the branches
    // below add the star, the lock and the fading.
    SetActive(StageBgUnclear, true);
    SetActive(StageBg, false);
    SetActive(StageLockLabel, true);
    SetActive(StageLabel, false);
    SetActive(StageLabelBack, false);
    if (state == StageState::Lock) {
        SetActive(StarClearIconText, false);
        SetActive(StarUnclearIconText, false);
        SetActive(LockIcon, true);
        if (lf::SceneObject* bg = StageBgUnclear.Get()) {
            if (auto* shadow = bg->GetComponent<lf::ui::Shadow>()) shadow->SetEnabled(false);
            SetAlpha(bg->GetComponent<lf::ui::Image>(), UnLockRate);
        }
        if (lf::SceneObject* lock = LockIcon.Get()) SetAlpha(lock->GetComponent<lf::ui::Image>(), UnLockRate);
        // The number and whatever is drawn with it (its caption).
        if (lf::ui::Label* label = StageLockLabel.Get())
            for (lf::ui::Graphic* g : label->Object().GetComponentsInChildren<lf::ui::Graphic>(true))
                SetAlpha(g, UnLockRate);
    } else {
        // Reached by every state other than Clear and Lock.
        SetActive(StarClearIconText, false);
        SetActive(StarUnclearIconText, true);
    }
}

void CellStage::Show() {
    auto* player = Object().GetComponent<lf::ui::ClipPlayer>();
    // Without a player or the clip the cell stays in its current pose, and no routine is started.
    if (!player || !player->GetClip(AnimeName)) return;
    player->Play(AnimeName);
    StartRoutine(ShowRoutine(lf::Handle<lf::ui::ClipPlayer>(player)));
}

// Checks once a frame and also ends when the player is destroyed, which is why it takes a handle
// and not a pointer.
lf::Routine CellStage::ShowRoutine(lf::Handle<lf::ui::ClipPlayer> Player) {
    while (Player && Player->IsPlaying()) co_await lf::NextFrame{};
}

void CellStage::ShowAtOnce() {
    auto* player = Object().GetComponent<lf::ui::ClipPlayer>();
    if (!player) return;
    // Sampling at the clip's full length gives its last pose: a clip of length 0.5 is sampled at
    // 0.5.
    if (const lf::ui::AnimationClip* clip = player->GetClip(AnimeName))
        player->Sample(AnimeName, clip->Length());
}

bool CellStage::IsShowing() const {
    auto* player = Object().GetComponent<lf::ui::ClipPlayer>();
    // Asks for the entry clip by name, so a locked cell's shake does not count as showing.
    return player && player->IsPlaying(AnimeName);
}

void CellStage::OnPointerClick(lf::ui::PointerEventData&) {
    PopupHooks::SE(ResourcesData::SeTap);
    if (!PsEntity || PsEntity->State == StageState::Lock) {
        // The player sees that the tap arrived: the locked cell shakes its head.
        auto* player = Object().GetComponent<lf::ui::ClipPlayer>();
        // The shake is skipped while the entry clip runs, so the two do not compete for the cell's
        // pose. It is played from time 0, so another tap starts it over.
        if (player && player->GetClip(LockedAnimeName) && !player->IsPlaying(AnimeName))
            player->Play(LockedAnimeName, 0.0f, 1.0f);
        return;
    }
    StageService& stage = SVC::Stage();
    stage.CurrentStageId = StageId;
    // The cell remembers only its stage number; the level comes from the service, so CurrentLevel
    // must be the level whose list is shown.
    const StageEntity* entity = SVC::Entity().GetStageEntity(stage.CurrentLevel, StageId);
    if (!entity) {
        // A record that vanished from the master data (its window closed while the list was open).
        TQAdvancedDebugLog::LogWarning("CellStage: no stage record for level " +
                                       std::to_string(stage.CurrentLevel) + ", stage " +
                                       std::to_string(StageId));
        return;
    }
    // The record is handed over before the load is requested, so it is in place when InGame
    // starts.
    GimmickManager::I().LoadStageEntity(*entity);
    lf::SceneManager::LoadScene(GlobalSceneName::InGame);
}
