/*
 * Fills the result screen after a clear and leads the player to the next scene. Init must come
 * first: it stores Level, the scroll position and next_, which the button events and ShowClear
 * rely on. ShowClear then plays the celebration and, at its end or at once when it cannot play,
 * calls ShowUnlockTelop. The stage service carries the shared state: Init resets its hint and
 * retry values, the unlock flag is consumed here, and the page and level are written back before
 * leaving.
 */
#include "ui/popup/PopupResult.h"

#include <cstdio>
#include <memory>
#include <string>

#include "audio/TQAudioManager.h"
#include "game/GimmickManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/CommonService.h"
#include "services/MakerData.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupTelop.h"
#include "util/GlobalSceneName.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

namespace {

// The search resumes behind the inserted value, so a value that contains the marker is not
// expanded again. The marker must not be empty, since an empty one would match without end.
std::string ReplaceAll(std::string text, const std::string& marker, const std::string& value) {
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

}  // namespace

void PopupResult::Init(std::int32_t Level, std::int32_t StageId) {
    StageService& stage = SVC::Stage();
    CommonService& common = SVC::Common();
    // 1. A new stage starts without hint mode, hint flashing or retries.
    if (MakerData* maker = SVC::Maker()) maker->IsHintMode = false;
    stage.CanShowHintAnim = false;
    stage.CurrentRetryCount = 0;
    // 2.
    this->Level = Level;
    // Kept now so that GoStageSelect can put the list back where it was, whatever changes the
    // shared value in between.
    StageSelectScrollPosY = common.StageSelectScrollPosY;
    common.BgmId += 1;
    // 3.-4.
    if (lf::ui::Label* ok = OkText()) ok->SetText(SVC::GetWord("result_popup_next_btn_text"));
    if (lf::ui::Label* title = ClearTitleText.Get()) title->SetText(SVC::GetWord("result_popup_clear_title"));
    if (lf::ui::Label* number = StageNumText.Get()) {
        char digits[16];
        // Pads to three digits without cutting longer numbers: 7 becomes "007" and 1234 stays
        // "1234". Sixteen bytes hold any 32-bit value with its sign and terminator.
        std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(StageId));
        number->SetText(ResourcesData::GetStarIconText(Level) + " " +
                        ReplaceAll(SVC::GetWord("result_popup_stage_text"), "{stage}", digits));
    }
    SVC::Analytics().SendStageClearLogEvent(StageId);
    // 5. The level's picture, the whole texture with its pivot at the bottom-left corner.
    if (lf::ui::Image* bg = PopupBgGra.Get()) {
        if (auto texture = TQResourceCommon::LoadTexture(ResourcesData::GetLevelBgPath(Level))) {
            bg->SetSprite(lf::Sprite::Create(
                texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
                0.0f, 0.0f));
        }
    }
    // 6. Asking opens the next stage (and level) and moves the current stage on.
    next_ = stage.GetNextStageEntity(Level, StageId);
    // 7. The events lead away from the scene; none of them hides the popup.
    lf::Handle<lf::Component> self = GetHandle();
    // Wraps a member step in a closure that holds a handle instead of this, so an event fired
    // after the popup is gone does nothing.
    auto with = [self](void (PopupResult::*step)()) {
        return [self, step] {
            if (auto* p = dynamic_cast<PopupResult*>(self.Get())) (p->*step)();
        };
    };
    // next_ is read at the tap, not when the event is wired. The stage is loaded into GIMMICK
    // before the scene change, so the choice is already made when the InGame scene starts; a null
    // next_ falls back to the level select.
    OkEvent = [self] {
        auto* p = dynamic_cast<PopupResult*>(self.Get());
        if (!p) return;
        if (const StageEntity* next = p->next_) {
            GIMMICK::I().LoadStageEntity(*next);
            lf::SceneManager::LoadScene(GlobalSceneName::InGame);
        } else {
            p->GoLevelSelect();
        }
    };
    NoEvent = with(&PopupResult::GoLevelSelect);
    CloseEvent = with(&PopupResult::GoStageSelect);
    BgPanelEvent = [] {};
    // 8.
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->StopAllSE();
    SVC::Ad().ShowRectangleBanner();
}

// Pages count from 0 and levels from 1, so level 3 opens page 2. Both values are set before
// LoadScene so that the new scene can find them.
void PopupResult::GoLevelSelect() {
    SVC::Stage().CurrentPageIndex = Level - 1;
    SVC::Stage().CurrentLevel = Level;
    lf::SceneManager::LoadScene(GlobalSceneName::Title);
}

// Like GoLevelSelect, but also gives back the scroll position saved by Init, which must happen
// before the scene is loaded.
void PopupResult::GoStageSelect() {
    SVC::Stage().CurrentPageIndex = Level - 1;
    SVC::Stage().CurrentLevel = Level;
    SVC::Common().StageSelectScrollPosY = StageSelectScrollPosY;
    lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
}

void PopupResult::ShowClear() {
    lf::SkeletonAnimation* effect = ClearEffect.Get();
    // The name uses the looped level, not Level itself: a looped value of 2 selects "Level2". An
    // absent effect or a missing track entry takes the fallback below.
    const std::string name = "Level" + std::to_string(ResourcesData::GetLoopLevel(Level));
    std::shared_ptr<lf::RigTrackEntry> entry = effect ? effect->SetAnimation(0, name, false) : nullptr;
    if (!entry) {
        // Without the celebration the announcement is not held back.
        ShowUnlockTelop();
        return;
    }
    lf::Handle<lf::Component> self = GetHandle();
    // Runs when the celebration has played through, by which time the player may have left the
    // scene; the handle then reads empty and no telop is made.
    entry->Complete = [self](lf::RigTrackEntry&) {
        if (auto* p = dynamic_cast<PopupResult*>(self.Get())) p->ShowUnlockTelop();
    };
}

void PopupResult::ShowUnlockTelop() {
    StageService& stage = SVC::Stage();
    if (!stage.IsUnlockedLevel) return;
    // Cleared before the canvas and the template are checked, so one unlock is announced at most
    // once, even when the banner cannot be built.
    stage.IsUnlockedLevel = false;
    lf::SceneObject* canvas = newCanvas.Get();
    auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Telop), false);
    if (!canvas || !t) return;
    lf::SceneObject* banner = t->Instantiate();
    if (!banner) return;
    banner->SetParent(canvas, false);
    if (auto* telop = banner->GetComponent<PopupTelop>()) {
        // The opened level is the one after the cleared level: clearing level 2 announces 3.
        telop->Init(ReplaceAll(SVC::GetWord("telop_popup_title"), "{level}", std::to_string(Level + 1)));
        telop->Show();
    }
}
