/*
 * Sets the hint offer's captions and wires its two ways to pay, gems through OkEvent and a
 * rewarded video through NoEvent, with both ending in the same HintCB.
 */
#include "ui/popup/PopupHint.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "services/AdService.h"
#include "services/GemService.h"
#include "services/SVC.h"
#include "util/TQUtil.h"

namespace {

void SetAlpha(lf::ui::Graphic* g, float alpha) {
    if (g) g->Tint.a = alpha;
}

}  // namespace

void PopupHint::Init(std::function<void()> HintCB) {
    // The price is compared as the stored float and shown and spent as its integer part (GemService).
    GemService gems;
    if (lf::ui::Label* t = Title()) t->SetText(SVC::GetWord("hint_popup_title"));
    if (lf::ui::Label* m = MovieText.Get()) m->SetText(SVC::GetWord("hint_popup_movie_btn_text"));
    if (lf::ui::Label* g = GemText.Get())
        g->SetText(GemService::ReplaceGem(SVC::GetWord("hint_popup_gem_btn_text"), gems.HintPrice()));

    // Read once here: the button's look does not follow later changes in gems, while BuyHint's own
    // result at the tap still decides whether HintCB runs.
    canPay_ = gems.CanBuyHint();
    if (canPay_) {
        OkEvent = [HintCB] {
            if (GemService().BuyHint()) TQUtil::SafeCall(HintCB);
        };
    } else {
        if (lf::ui::Button* ok = OkButton()) ok->Interactable = false;
        SetAlpha(GemImage.Get(), HideOpacity);
        SetAlpha(BtnImage.Get(), HideOpacity);
        if (lf::ui::Shadow* s = BtnShadow.Get()) s->EffectColor.a = 0.0f;
    }

    // The video can end after the popup is gone, so its last callback holds a handle and looks the
    // popup up again before hiding it.
    lf::Handle<lf::Component> self = GetHandle();
    NoEvent = [self, HintCB] {
        SVC::Ad().ShowRewardVideoAd(SVC::GetSdkId("video_of_hint"), HintCB, [self] {
            if (auto* p = dynamic_cast<PopupHint*>(self.Get())) p->Hide(nullptr);
        });
    };
}
