#pragma once
// The ad-gift button of the level select: gems for watching a rewarded video. When created it is shown
// only if the gift is on offer (SVC::Ad().CanShowVideoAd(), which also draws); then it plays its label
// animation in the player's language. A tap opens the gift offer (PopupAdGift); a video watched to the end
// grants "gem_of_ad_gift" gems, holds the next offer back for "interval_of_ad_gift" seconds, hides the
// button for the rest of the scene, emits the new balance on OnGemChanged and confirms with a message
// popup. A rectangle banner that the button hid while its popups were open is shown again when they
// close (after a granted gift by the confirmation, otherwise by the offer's close).
//
// Put it on the button's object; its Button (if any) is bound to OnClick when first activated. Anim is
// the button's skeletal animation (set in the scene; when unset, the first one on the object or below).
#include <cstdint>
#include <string>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SkeletonAnimation;
}
class PopupAdGift;
class PopupCommon;

class BtnAdGift : public lf::Component {
  public:
    lf::rx::Subject<std::int32_t> GemSubject;  // the new balance after a gift
    bool CanHideRectangleBanner = false;       // this button hid the rectangle banner
    bool IsSuccessVideoAd = false;             // this button's video granted its reward
    lf::Handle<lf::SkeletonAnimation> Anim;

    lf::rx::Observable<std::int32_t> OnGemChanged() const { return GemSubject.AsObservable(); }

    // Loops "lang" + the language's digit on track 0.
    void PlayAnim();
    void OnClick();

    void OnCreate() override;
    void OnFirstActivate() override;

    // The offer and confirmation popups of the last tap (for tests; empty once gone).
    lf::Handle<PopupAdGift> OfferPopup;
    lf::Handle<PopupCommon> ConfirmPopup;

  private:
    void OnVideoSuccess();
    void OnOfferClosed();
    void RestoreRectangleBanner();
    lf::SkeletonAnimation* Animation();
    bool bound_ = false;
};
