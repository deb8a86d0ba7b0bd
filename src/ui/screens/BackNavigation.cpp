/*
 * Polls Escape once a frame and runs GoBack, a chain of early returns in which the first step that
 * claims the press ends it. Where a screen or popup has its own button for the job, that button's
 * OnClick is invoked, so its listeners do the work. The handle quit_ carries the open quit
 * question from one press to the next.
 */
#include "ui/screens/BackNavigation.h"

#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/MediationAds.h"
#include "platform/ui/Button.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/BasePopup.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupCounter.h"
#include "ui/screens/DocumentPresenter.h"
#include "ui/screens/SettingPresenter.h"
#include "ui/screens/StageSelectPresenter.h"
#include "util/GlobalSceneName.h"

namespace {

// The services exist (the application manager made them).
bool ServicesReady() {
    // Tests the registered pointers themselves, so it can be asked before the services exist.
    return SVC::Registered().Stage && SVC::Registered().Entity;
}

}  // namespace

void BackNavigation::OnFrame() {
    if (lf::Input::GetKeyDown(lf::Key::Escape)) GoBack();
}

void BackNavigation::GoBack() {
    // A press now would act on a scene that is about to be replaced, or request a second load.
    if (lf::SceneManager::IsLoadPending()) return;
    // Intercept may be unset, and calling an empty std::function throws, hence the test first.
    if (Intercept && Intercept()) return;

    auto& ads = lf::sdk::MediationAds::Instance();
    if (ads.IsShowingInterstitial() || ads.IsShowingRewardedVideo()) {
        lf::sdk::AdOverlay* overlay = lf::sdk::AdOverlay::Current();
        lf::ui::Button* close = overlay ? overlay->CloseButton.Get() : nullptr;
        if (close && close->Interactable && close->Object().ActiveInHierarchy()) close->OnClick.Invoke();
        // The press ends here even if nothing could be closed, so popups and screens behind the
        // advertisement stay untouched.
        return;
    }
    if (CloseTopPopup()) return;

    const std::string scene = lf::SceneManager::ActiveScene().Name();
    if (scene == GlobalSceneName::InGame) {
        if (!ServicesReady()) return;
        StageService& stage = SVC::Stage();
        // Pages count from 0 and levels from 1: leaving level 3 selects page 2.
        stage.CurrentPageIndex = stage.CurrentLevel - 1;
        lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
    } else if (scene == GlobalSceneName::StageSelect) {
        if (lf::SceneObject* o = lf::SceneObject::Find("Presenter"))
            if (auto* p = o->GetComponent<StageSelectPresenter>(); p && p->BtnBack)
                p->BtnBack->OnClick.Invoke();
    } else if (scene == "Setting") {
        if (lf::SceneObject* o = lf::SceneObject::Find("Presenter"))
            if (auto* p = o->GetComponent<SettingPresenter>(); p && p->BtnBack) p->BtnBack->OnClick.Invoke();
    } else if (scene == "Document") {
        if (lf::SceneObject* o = lf::SceneObject::Find("Presenter"))
            if (auto* p = o->GetComponent<DocumentPresenter>()) p->Back();
    } else if (scene == GlobalSceneName::Title) {
        AskToQuit();
    }
}

// Returns whether a popup took the press, not whether one closed. The list is walked from its end,
// which counts as the top.
bool BackNavigation::CloseTopPopup() {
    PopupCounter* counter = PopupCounter::Current();
    if (!counter) return false;
    const auto& list = counter->DisplayedPopupList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        lf::SceneObject* o = it->Get();
        // Entries can be gone, on their way out or hidden; skipping them keeps a stale one from
        // swallowing the press.
        if (!o || o->IsDestroying() || !o->ActiveInHierarchy()) continue;
        auto* popup = o->GetComponent<BasePopup>();
        if (!popup) continue;
        // A popup already on its way out does not count; the one under it is the next press's.
        if (popup->IsHiding()) return true;
        lf::ui::Button* close = popup->CloseButton();
        if (close && close->Object().ActiveInHierarchy()) close->OnClick.Invoke();
        return true;  // the top popup takes the press even when it cannot be closed
    }
    return false;
}

void BackNavigation::AskToQuit() {
    // Further presses do not stack a second question while the first is there.
    if (quit_) return;
    if (!ServicesReady()) return;
    lf::SceneObject* o = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::CommonBtn));
    auto* popup = o ? o->GetComponent<PopupCommon>() : nullptr;
    // An instance without the expected component is destroyed, or it would stay in the scene with
    // nothing to drive it.
    if (!popup) {
        if (o) lf::SceneObject::Destroy(o);
        return;
    }
    quit_ = lf::Handle<PopupCommon>(popup);
    popup->InitWithBtn(SVC::GetWord("quit_popup_title"), SVC::GetWord("quit_popup_btn_text"));
    popup->OkEvent = [] {
        if (lf::app::App* app = lf::app::App::Current()) app->Quit();
    };
    popup->Show(nullptr);
}
