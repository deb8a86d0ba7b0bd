/*
 * Carries a tap through two popups in turn: the offer, whose success callback grants the gems, and
 * then the confirmation. Two flags link the steps: one remembers that a tap hid the rectangle
 * banner, the other makes the offer's close leave that banner to the confirmation. Callbacks given
 * to the popups and the button hold a handle and look the component up when they run, because
 * either side may be gone by then.
 */
#include "ui/widgets/BtnAdGift.h"

#include "audio/TQAudioManager.h"
#include "data/entities/PlayerEntity.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/rig/SkeletonAnimation.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "services/AdService.h"
#include "services/GemService.h"
#include "services/SVC.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupAdGift.h"
#include "ui/popup/PopupCommon.h"
#include "util/TQResourceCommon.h"

namespace {

// Null when the template does not load. Callers must still check for the component they expect and
// destroy the object if it is missing.
lf::SceneObject* InstantiatePopup(Popup Kind) {
    auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Kind), false);
    return t ? t->Instantiate() : nullptr;
}

void PlayTap() {
    if (auto* audio = TQAudioManager::Instance()) audio->PlaySE("se_tap");
}

}  // namespace

// Searches again for as long as the handle is empty, so an animation that appears after creation
// is still found.
lf::SkeletonAnimation* BtnAdGift::Animation() {
    if (!Anim) Anim = Object().GetComponentInChildren<lf::SkeletonAnimation>(true);
    return Anim.Get();
}

// A missing ad service counts as no offer. CanShowVideoAd also makes the draw, so it is asked once
// and the answer is kept as the object's active state.
void BtnAdGift::OnCreate() {
    if (AdService* ad = SVC::Registered().Ad; ad && ad->CanShowVideoAd()) {
        PlayAnim();
    } else {
        Object().SetActive(false);
    }
}

void BtnAdGift::OnFirstActivate() {
    // The animation may have been set in the scene after creation.
    if (auto* a = Animation(); a && !a->AnimationState().GetCurrent(0)) PlayAnim();
    // A second listener would make one tap open two offers. The flag is set only once a Button was
    // found.
    if (bound_) return;
    if (auto* button = Object().GetComponent<lf::ui::Button>()) {
        bound_ = true;
        lf::Handle<BtnAdGift> self(this);
        button->OnClick.AddListener([self] {
            if (auto* b = self.Get()) b->OnClick();
        });
    }
}

void BtnAdGift::PlayAnim() {
    auto* a = Animation();
    if (!a) return;
    // Stays -1 when there is no player data, and is passed to LangAnimationName like that.
    int language = -1;
    if (auto* dm = TQDataManager::Instance(); dm && dm->TQDataManagerModel)
        language = dm->TQDataManagerModel->PlayerEntity.Peek().LanguageType;
    a->SetAnimation(0, PopupAdGift::LangAnimationName(language), true);
}

void BtnAdGift::OnClick() {
    PlayTap();
    AdService& ads = SVC::Ad();
    if (ads.IsShowRectangleBanner) {
        ads.HideRectangleBanner();
        CanHideRectangleBanner = true;
    }
    lf::SceneObject* o = InstantiatePopup(Popup::Ad);
    auto* popup = o ? o->GetComponent<PopupAdGift>() : nullptr;
    if (!popup) {
        // No offer template: nothing can be offered; give the banner back.
        if (o) lf::SceneObject::Destroy(o);
        OnOfferClosed();
        return;
    }
    OfferPopup = popup;
    lf::Handle<BtnAdGift> self(this);
    popup->Init(
        [self] {
            if (auto* b = self.Get()) b->OnVideoSuccess();
        },
        [self] {
            if (auto* b = self.Get()) b->OnOfferClosed();
        });
    lf::Handle<PopupAdGift> weak(popup);
    // Shared by the background and the close button. Normally the banner waits for Hide to report
    // back; if the popup has already gone, the offer counts as closed at once.
    auto closeOffer = [self, weak] {
        if (auto* p = weak.Get()) {
            p->Hide([self] {
                if (auto* b = self.Get()) b->OnOfferClosed();
            });
        } else if (auto* b = self.Get()) {
            b->OnOfferClosed();
        }
    };
    popup->BgPanelEvent = closeOffer;
    popup->CloseEvent = closeOffer;
    popup->Show(nullptr);
}

void BtnAdGift::OnVideoSuccess() {
    // Set first, so that an offer closing from here on does not bring the banner back under the
    // confirmation.
    IsSuccessVideoAd = true;
    GemService gems;
    const std::int32_t balance = gems.GrantAdGift();
    const std::int32_t gift = gems.AdGiftAmount();
    Object().SetActive(false);
    // Emitted before the confirmation is built, so listeners get the new balance even if that
    // popup cannot be made.
    GemSubject.OnNext(balance);

    lf::SceneObject* o = InstantiatePopup(Popup::Common);
    auto* confirm = o ? o->GetComponent<PopupCommon>() : nullptr;
    if (!confirm) {
        if (o) lf::SceneObject::Destroy(o);
        // Without a confirmation no later close would return the banner.
        RestoreRectangleBanner();
        return;
    }
    ConfirmPopup = confirm;
    confirm->Init(SVC::GetWord("success_to_show_reward_video_ad"),
                  GemService::ReplaceGem(SVC::GetWord("success_to_show_reward_video_ad_desc"), gift));
    lf::Handle<BtnAdGift> self(this);
    lf::Handle<PopupCommon> weak(confirm);
    auto close = [self, weak] {
        auto restore = [self] {
            if (auto* b = self.Get()) b->RestoreRectangleBanner();
        };
        if (auto* p = weak.Get())
            p->Hide(restore);
        else
            restore();
    };
    confirm->OkEvent = close;
    confirm->CloseEvent = close;
    confirm->BgPanelEvent = close;
    // Shown as it is, without the show clip.
}

void BtnAdGift::OnOfferClosed() {
    if (CanHideRectangleBanner && !IsSuccessVideoAd) RestoreRectangleBanner();
}

void BtnAdGift::RestoreRectangleBanner() {
    if (!CanHideRectangleBanner) return;
    SVC::Ad().ShowRectangleBanner();
}
