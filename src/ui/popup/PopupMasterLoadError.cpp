/*
 * Creates, wires and removes the single start-up error popup, built from the common button
 * template. Instance is the only state: ShowIfPossible fills it, IsVisible reads it to refuse a
 * second popup, and HideIfNeeded empties it.
 */
#include "ui/popup/PopupMasterLoadError.h"

#include <utility>

#include "platform/app/HeadlessReport.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Graphic.h"
#include "ui/popup/GlobalSortOrder.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"
#include "util/GlobalWord.h"
#include "util/TQAdvancedDebugLog.h"

void PopupMasterLoadError::ShowIfPossible(std::function<void()> OnTapOkCB) {
    ShowIfPossible(std::move(OnTapOkCB), GlobalWord::FailDownloadMasterdataWord,
                   GlobalWord::FailDownloadMasterdataBtnWord);
}

void PopupMasterLoadError::ShowIfPossible(std::function<void()> OnTapOkCB, const std::string& Title,
                                          const std::string& Button, const std::string& Description) {
    // Also true for a popup whose OK was just tapped, since the tap does not close it; the caller
    // has to use HideIfNeeded before other texts can appear.
    if (IsVisible()) return;
    lf::SceneObject* Object = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::CommonBtn));
    PopupCommon* Popup = Object ? Object->GetComponent<PopupCommon>() : nullptr;
    if (!Popup) {
        TQAdvancedDebugLog::LogError("master data: the error popup template is missing");
        // The template may exist without the PopupCommon component; the object made from it is
        // then destroyed so that it does not stay in the scene.
        if (Object) lf::SceneObject::Destroy(Object);
        return;
    }
    Instance = lf::Handle<PopupCommon>(Popup);
    Popup->InitWithBtn(Title, Button);
    if (!Description.empty()) Popup->Init(Title, Description);
    // The built-in texts about the data are longer than "Network is unstable...": they may take two lines.
    if (lf::ui::Label* Heading = Popup->Title()) Heading->Wrap = true;
    Popup->MakeCanvasOverlay();
    Popup->SetSortingOrder(ToInt(GlobalSortOrder::AlertPopup));
    if (OnTapOkCB) {
        lf::Handle<PopupCommon> Self(Popup);
        Popup->OkEvent = [Self, Callback = std::move(OnTapOkCB)] {
            // The re-arm is scheduled before the callback runs, because the callback may itself
            // remove the popup. The inner handle is checked again when the second has passed.
            if (PopupCommon* P = Self.Get())
                P->Invoke(1.0f, [Self] {
                    if (PopupCommon* Again = Self.Get()) Again->ReleaseOk();
                });
            Callback();
        };
    } else {
        Popup->HideOkButton();
    }
    // Empty functions, not unset events: a tap on the background or a close request is taken and
    // leads nowhere.
    Popup->BgPanelEvent = [] {};
    Popup->CloseEvent = [] {};
    Popup->HideCloseButton();  // it would do nothing, so it is not offered
    Popup->Show(nullptr);
    lf::app::HeadlessReport::Set("popup", Title);
    lf::app::HeadlessReport::Set("popupButton", Button);
}

void PopupMasterLoadError::HideIfNeeded() {
    PopupCommon* Popup = Instance.Get();
    // Emptied before hiding, so IsVisible is already false for whatever runs during Hide.
    Instance.Reset();
    if (!Popup) return;
    if (!Popup->IsHiding()) Popup->Hide(nullptr);  // gives line drawing back at once
    lf::SceneObject::Destroy(&Popup->Object());
}

// A popup marked for destruction counts as gone even while its handle still resolves, so a new one
// can be shown straight away.
bool PopupMasterLoadError::IsVisible() {
    PopupCommon* Popup = Instance.Get();
    return Popup && !Popup->IsDestroying() && !Popup->Object().IsDestroying();
}
