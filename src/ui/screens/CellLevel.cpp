/*
 * Fills one level card and turns a tap into a lock message or a move to the stage select. Init
 * takes the stage range and counts from StageService and the lock state from the player's record.
 * Open and Close share the PlayClip routine, which reports its end through a callback. CanTouch is
 * the latch between them: a tap or Close clears it, and the end of a backwards run sets it again.
 */
#include "ui/screens/CellLevel.h"

#include <cmath>
#include <cstdio>

#include "audio/TQAudioManager.h"
#include "data/cache/EntityService.h"
#include "data/entities/LevelState.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "services/CommonService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "util/GlobalSceneName.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"
#include "util/TQUtil.h"
#include "ui/screens/LevelPictureFace.h"

namespace {

// Pads to at least width digits and never cuts: with width 3, 7 gives "007" and 1234 stays "1234".
// The sign is not counted in the width, so -7 gives "-007". Widening before the negation matters
// for the smallest 32-bit value, whose positive counterpart does not fit in 32 bits.
std::string Digits(std::int32_t value, int width) {
    char buf[32];
    if (value < 0)
        std::snprintf(buf, sizeof buf, "-%0*lld", width, -static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// Changes the alpha alone, so the graphic keeps its colour; null is ignored.
void SetAlpha(lf::ui::Graphic* g, float alpha) {
    if (g) g->Tint.a = alpha;
}

// The search resumes behind the inserted value, so a value that contains the key is not replaced
// again without end. The key must not be empty.
std::string ReplaceAll(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Plays a clip from its start (speed 1) or from its end backwards (speed -1), waits a frame and then
// until it stops.
lf::Routine PlayClip(lf::Handle<CellLevel> self, lf::Handle<lf::ui::ClipPlayer> clips, std::string name,
                     bool backwards, std::function<void()> cb) {
    // The card and its player are held by handles because either can be destroyed between two
    // frames; each is looked up again after a wait.
    if (lf::ui::ClipPlayer* c = clips.Get()) {
        const lf::ui::AnimationClip* clip = c->GetClip(name);
        if (clip) {
            if (backwards)
                c->Play(name, clip->Length(), -1.0f);
            else
                c->Play(name, 0.0f, 1.0f);
        }
    }
    // Because of this wait the callback does not run inside the call to Open or Close, even when
    // there is no player.
    co_await lf::NextFrame{};
    while (clips.Get() && clips.Get()->IsPlaying(name)) co_await lf::NextFrame{};
    // Only a backwards run reopens the card for taps; after an opening run the latch stays as it
    // was. It is set before the callback, so the callback may still change it.
    if (backwards) {
        if (CellLevel* cell = self.Get()) cell->CanTouch = true;
    }
    TQUtil::SafeCall(cb);
}

}  // namespace

lf::ui::ClipPlayer* CellLevel::Clips() const {
    return Object().GetComponent<lf::ui::ClipPlayer>();
}

bool CellLevel::IsLocked() const {
    // Without the entity service, as with a missing record below, the level counts as locked.
    if (!SVC::Registered().Entity) return true;
    auto entity = SVC::Entity().GetPlayerLevelEntity(Level);
    return !entity || entity->State == LevelState::Lock;
}

void CellLevel::Init(std::int32_t NewLevel) {
    // Stored ahead of the early returns, so taps and IsLocked use the right level even if the card
    // is left as authored.
    Level = NewLevel;
    if (!SVC::Registered().Stage) return;
    StageService& stage = SVC::Stage();
    auto info = stage.CellLevelInfoDict.find(Level);
    if (info == stage.CellLevelInfoDict.end()) return;  // the card stays as authored

    std::shared_ptr<lf::Texture> picture =
        TQResourceCommon::LoadTexture(ResourcesData::GetLevelBgPath(Level));
    if (lf::ui::Image* bg = LevelBgImage.Get()) {
        // A picture that failed to load clears the sprite instead of leaving another level's
        // picture.
        bg->SetSprite(picture ? lf::Sprite::FromTexture(picture, 0.0f, 0.0f) : nullptr);
    }
    if (lf::SceneObject* label = LevelLabel.Get()) {
        if (auto* img = label->GetComponent<lf::ui::Image>()) {
            auto plate = TQResourceCommon::LoadTexture(ResourcesData::GetLevelLabelBgPath(Level));
            img->SetSprite(plate ? lf::Sprite::FromTexture(plate) : nullptr);
        }
    }
    if (auto* icon = StarIconText.Get()) icon->SetText(ResourcesData::GetStarIconText(Level));
    if (auto* l = LevelLabelText.Get()) l->SetText(Digits(Level, 2));
    // Stage numbers are padded to three digits, the level and the star counts to two: stage 7
    // reads "007", level 7 reads "07".
    if (auto* l = StageStartText.Get()) l->SetText(Digits(info->second.FirstStageNum, 3));
    if (auto* l = StageLastText.Get()) l->SetText(Digits(info->second.LastStageNum, 3));
    if (auto* l = StarText.Get()) l->SetText(Digits(stage.GetClearStageCount(Level), 2));
    if (auto* l = StarMaxText.Get()) l->SetText(Digits(info->second.StageCount, 2));

    // The stage numbers are drawn filled with the level picture's near layers (LevelPictureFace): the font
    // material carries them as its face texture and the labels draw with it (times the label colour, white).
    if (!StageFontMaterial) StageFontMaterial = lf::Material::Create("UI/Text");
    StageFontMaterial->SetTexture("_FaceTex", LevelPictureFace::For(picture));
    for (lf::ui::Label* l : {StageStartText.Get(), StageLastText.Get(), StageBarText.Get()}) {
        if (!l) continue;
        l->SetMaterial(StageFontMaterial);
        // White lets the face texture through unchanged, as the label colour multiplies it. The
        // alpha is kept, and without a picture the authored colour stays.
        if (picture) l->Tint = lf::Color(1, 1, 1, l->Tint.a);
    }

    // Only the locked look is applied here and nothing restores the open one, so Init expects a
    // card still in its authored state.
    if (IsLocked()) {
        if (lf::SceneObject* s = StarNum.Get()) s->SetActive(false);
        if (lf::SceneObject* lock = LockIcon.Get()) {
            lock->SetActive(true);
            SetAlpha(lock->GetComponent<lf::ui::Image>(), UnLockRate);
        }
        SetAlpha(LevelBgImage.Get(), UnLockRate);
        SetAlpha(StageStartText.Get(), UnLockRate);
        SetAlpha(StageLastText.Get(), UnLockRate);
        SetAlpha(StageBarText.Get(), UnLockRate);
        if (lf::SceneObject* label = LevelLabel.Get())
            SetAlpha(label->GetComponent<lf::ui::Image>(), UnLockRate);
    }
}

void CellLevel::OnPointerClick(lf::ui::PointerEventData&) {
    if (!CanTouch) return;
    // Cleared before any callback or animation starts, so a second tap meanwhile is dropped.
    CanTouch = false;
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->PlaySE(ResourcesData::SeTap);
    // Runs ahead of the lock check, so the listener hears of taps on locked levels too.
    if (SelectedCB) SelectedCB(Level);

    if (IsLocked()) {
        ShowPopupLock();
        return;
    }
    SVC::Stage().CurrentLevel = Level;
    Object().SetSiblingIndex(10);
    // The flags and the load wait for the clip's end. The callback captures nothing, so it does
    // not depend on the card still being there.
    Open([] {
        SVC::Stage().IsOpenedLevel = true;
        SVC::Common().CanShowStageSelectAnim = true;
        lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
    });
}

void CellLevel::Open(std::function<void()> CB) {
    StartRoutine(PlayClip(lf::Handle<CellLevel>(this), lf::Handle<lf::ui::ClipPlayer>(Clips()), AnimeName,
                          false, std::move(CB)));
}

void CellLevel::Close(std::function<void()> CB) {
    // Taps stay blocked until the routine's end sets the latch again.
    CanTouch = false;
    StartRoutine(PlayClip(lf::Handle<CellLevel>(this), lf::Handle<lf::ui::ClipPlayer>(Clips()), AnimeName,
                          true, std::move(CB)));
}

// With Level 4 and a count of 30, "{level}: {stage}" becomes "3: 30", naming the level before the
// locked one. A count of 2.5 stays "2.5".
std::string CellLevel::LockDescription(std::string Text, std::int32_t Level, float UnlockCount) {
    std::string count;
    // Infinity equals its own truncation, so the finiteness test is what keeps it from the integer
    // cast; it is printed with "%g" instead, as is NaN.
    if (std::isfinite(UnlockCount) && UnlockCount == std::trunc(UnlockCount)) {
        count = std::to_string(static_cast<long long>(UnlockCount));
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(UnlockCount));
        count = buf;
    }
    Text = ReplaceAll(std::move(Text), "{level}", std::to_string(Level - 1));
    return ReplaceAll(std::move(Text), "{stage}", count);
}

void CellLevel::ShowPopupLock() {
    if (!SVC::Registered().Entity) return;
    auto tmpl = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Common), false);
    lf::SceneObject* o = tmpl ? tmpl->Instantiate() : nullptr;
    auto* popup = o ? o->GetComponent<PopupCommon>() : nullptr;
    if (!popup) {
        // A template without a PopupCommon leaves an instance nobody would close, so it is
        // removed.
        if (o) lf::SceneObject::Destroy(o);
        return;
    }
    popup->Init(SVC::GetWord("unlock_level_popup_title"),
                LockDescription(SVC::GetWord("unlock_level_popup_description"), Level,
                                SVC::GetParam("count_of_unlock_level")));
    LockPopup = lf::Handle<PopupCommon>(popup);
    popup->Show(nullptr);
}
