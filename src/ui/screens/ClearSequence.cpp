/*
 * Marks the cleared stage in StageService and then decides what the player sees next. Run goes
 * through its conditions from top to bottom and returns from the first that applies, so their
 * order is the priority. Popups come out of Instantiate, and the closures that outlive a call hold
 * handles, not pointers, and look the object up again when they run. ShowReviewPopup shares the
 * banner flag on GameObserver with its own closing step.
 */
#include "ui/screens/ClearSequence.h"

#include <memory>

#include "data/entities/StageState.h"
#include "game/GameObserver.h"
#include "platform/scene/SceneObject.h"
#include "services/AdService.h"
#include "services/CommonService.h"
#include "services/PushService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupHooks.h"
#include "ui/popup/PopupResult.h"
#include "ui/screens/LinkOpener.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"

namespace ClearSequence {

namespace {

// Gives nullptr when the template, its object or the component T is missing, and logs the popup's
// path, so callers must test the result.
template <class T>
T* Instantiate(Popup kind) {
    auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(kind), false);
    lf::SceneObject* o = t ? t->Instantiate() : nullptr;
    T* popup = o ? o->GetComponent<T>() : nullptr;
    if (!popup)
        TQAdvancedDebugLog::LogError("ClearSequence: no popup template " + PopupExt::ObtainPath(kind));
    return popup;
}

// An expired handle yields nullptr, which dynamic_cast passes on, so one null test covers both a
// vanished observer and a component of another type.
GameObserver* Observer(const lf::Handle<lf::Component>& h) {
    return dynamic_cast<GameObserver*>(h.Get());
}

}  // namespace

void Run(GameObserver& Observer) {
    StageService& stage = SVC::Stage();
    // Copied by value: the advertisement's closure may run much later and must still name the
    // stage just cleared.
    const std::int32_t level = stage.CurrentLevel;
    const std::int32_t stageId = stage.CurrentStageId;
    stage.UpdateStageState(level, stageId, StageState::Clear);

    if (SVC::Common().ShouldConfirmNotiEnable()) {
        SVC::Push().SetSubscribeAll(true);
        ShowPopupResult(Observer, level, stageId);
        return;
    }
    if (SVC::Common().ShouldShowReview()) {
        ShowPopupResult(Observer, level, stageId);
        ShowReviewPopup(Observer);
        return;
    }
    if (SVC::Ad().CanShowFullScreenAdInResult()) {
        // The close action is promised once; the flag keeps a second call from opening a second result.
        lf::Handle<lf::Component> self = Observer.GetHandle();
        // Held through a shared_ptr so that copies of the closure test and set the same flag.
        auto shown = std::make_shared<bool>(false);
        SVC::Ad().ShowFullScreenAd(SVC::GetSdkId("fullscreen_of_result"), nullptr,
                                   [self, shown, level, stageId] {
                                       // Qualified because Run's parameter Observer hides the
                                       // helper function of the same name.
                                       GameObserver* o = ClearSequence::Observer(self);
                                       if (!o || *shown) return;
                                       *shown = true;
                                       ShowPopupResult(*o, level, stageId);
                                   });
        return;
    }
    ShowPopupResult(Observer, level, stageId);
}

PopupResult* ShowPopupResult(GameObserver&, std::int32_t Level, std::int32_t StageId) {
    PopupResult* popup = Instantiate<PopupResult>(Popup::Result);
    if (popup) {
        popup->Init(Level, StageId);
        popup->ShowClear();
    }
    // Outside the test above, so the clear sound is played even when no popup could be made.
    PopupHooks::SE(ResourcesData::SeClear);
    return popup;
}

PopupCommon* ShowReviewPopup(GameObserver& Observer) {
    AdService& ad = SVC::Ad();
    if (ad.IsShowRectangleBanner) {
        ad.HideRectangleBanner();
        // Set when the banner was really taken down here; restoreBanner reads it before showing
        // the banner again.
        Observer.CanHideRectangleBanner = true;
    }
    PopupCommon* popup = Instantiate<PopupCommon>(Popup::CommonBtn);
    lf::Handle<lf::Component> observer = Observer.GetHandle();
    auto restoreBanner = [observer] {
        GameObserver* o = ClearSequence::Observer(observer);
        if (o && o->CanHideRectangleBanner) SVC::Ad().ShowRectangleBanner();
    };
    if (!popup) {
        // Without a popup there is no closing that could bring the banner back, so it is restored
        // at once.
        restoreBanner();
        return nullptr;
    }
    popup->InitWithBtn(SVC::GetWord("review_appeal_text"), SVC::GetWord("force_update_btn_text"));
    lf::Handle<lf::Component> self = popup->GetHandle();
    popup->OkEvent = [self, restoreBanner] {
        auto* p = dynamic_cast<PopupCommon*>(self.Get());
        if (!p) return;
        // The OK button is released one second later; the popup may be gone by then, so the handle
        // is resolved a second time.
        p->Invoke(1.0f, [self] {
            if (auto* q = dynamic_cast<PopupCommon*>(self.Get())) q->ReleaseOk();
        });
        // A store page that cannot be opened says so (and names the address) rather than doing nothing.
        LinkOpener::Open(SVC::GetCommonWord("review_url_android"));
        p->Hide(restoreBanner);
    };
    auto close = [self, restoreBanner] {
        if (auto* p = dynamic_cast<PopupCommon*>(self.Get())) p->Hide(restoreBanner);
    };
    popup->CloseEvent = close;
    popup->BgPanelEvent = close;
    popup->Show(nullptr);
    return popup;
}

}  // namespace ClearSequence
