/*
 * Fills in the offer's texts and badge and puts the video request ahead of the base popup's OK
 * handling. Init has to run once, before the first activation: each call adds another OK listener,
 * and the order of the listeners decides whether the request is made.
 */
#include "ui/popup/PopupAdGift.h"

#include "data/entities/LanguageType.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "services/AdService.h"
#include "services/GemService.h"
#include "services/SVC.h"
#include "util/TQUtil.h"

const char* PopupAdGift::LangAnimationName(int LanguageType) {
    switch (LanguageType) {
        case static_cast<int>(::LanguageType::Ja):
            return "lang1";
        case static_cast<int>(::LanguageType::En):
            return "lang2";
        case static_cast<int>(::LanguageType::ZhHant):
            return "lang4";
        case static_cast<int>(::LanguageType::ZhHans):
            return "lang5";
        case static_cast<int>(::LanguageType::Ko):
            return "lang3";
        default:
            return "lang";
    }
}

void PopupAdGift::Init(std::function<void()> SuccessCB, std::function<void()> CloseCB) {
    const std::int32_t gift = GemService().AdGiftAmount();
    if (lf::ui::Label* t = Title()) t->SetText(SVC::GetWord("ad_gift_popup_title"));
    if (lf::ui::Label* o = OkText())
        o->SetText(GemService::ReplaceGem(SVC::GetWord("ad_gift_popup_btn_text"), gift));
    if (lf::SkeletonAnimation* badge = Badge.Get())
        badge->SetAnimation(0, LangAnimationName(GD::M().PlayerEntity.Value().LanguageType), true);

    // Runs before the base popup's own OK handling (added at first activation), which then starts hiding
    // the popup with the default OK event. A tap that the OK latch would refuse asks for no second video.
    lf::ui::Button* ok = OkButton();
    if (!ok) return;
    lf::Handle<lf::Component> self = GetHandle();
    ok->OnClick.AddListener([self, SuccessCB, CloseCB] {
        auto* p = dynamic_cast<PopupAdGift*>(self.Get());
        // Tap sets IsOk only after this listener has run, so the first tap passes and later ones
        // stop here. If Init came after the activation, Tap would run first and no video would be
        // requested.
        if (!p || p->IsOk) return;
        SVC::Ad().ShowRewardVideoAd(SVC::GetSdkId("video_of_reward_gem"), SuccessCB, [self, CloseCB] {
            TQUtil::SafeCall(CloseCB);
            // The default OK event has usually hidden the popup by now, so it is looked up again.
            // The call matters when a caller has replaced OkEvent and the popup is still open.
            if (auto* q = dynamic_cast<PopupAdGift*>(self.Get())) q->Hide(nullptr);
        });
    });
}
