/*
 * Tries the platform's URL opener first and falls back to a popup made from the common template.
 * Both Open overloads return true as soon as the opener succeeds; otherwise they return
 * ShowMessage's result, which is false on every path. One static handle remembers the latest
 * popup, so that ShowMessage can avoid stacking a second one and OpenMessage can find it.
 */
#include "ui/screens/LinkOpener.h"

#include "platform/app/UrlOpener.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "services/SVC.h"
#include "ui/popup/GlobalSortOrder.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCommon.h"

namespace {

lf::Handle<PopupCommon>& Message() {
    static lf::Handle<PopupCommon> H;
    return H;
}

// Says that Url could not be opened; false.
bool ShowMessage(const std::string& Url, const std::string& Title, const std::string& Description) {
    // A popup that is already hiding does not block a new one, which then takes over the handle.
    if (PopupCommon* Open = Message().Get(); Open && !Open->IsHiding()) return false;  // one at a time
    lf::SceneObject* O = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Common));
    auto* P = O ? O->GetComponent<PopupCommon>() : nullptr;
    if (!P) {
        if (O) lf::SceneObject::Destroy(O);
        return false;
    }
    P->Init(Title, Description + "\n" + Url);
    P->HideNoButton();
    // Over everything, the required-update popup (an overlay root of the same order) included.
    P->MakeCanvasOverlay();
    P->SetSortingOrder(static_cast<int>(GlobalSortOrder::AlertPopup));
    P->Show(nullptr);
    Message() = lf::Handle<PopupCommon>(P);
    return false;
}

}  // namespace

bool LinkOpener::Open(const std::string& Url) {
    return lf::app::UrlOpener::Open(Url) ||
           ShowMessage(Url, SVC::GetWord("link_error_popup_title"), SVC::GetWord("link_error_popup_description"));
}

bool LinkOpener::Open(const std::string& Url, const std::string& Title, const std::string& Description) {
    return lf::app::UrlOpener::Open(Url) || ShowMessage(Url, Title, Description);
}

PopupCommon* LinkOpener::OpenMessage() {
    // A hiding popup still counts as open here, until its destruction begins.
    PopupCommon* P = Message().Get();
    return P && !P->IsDestroying() ? P : nullptr;
}
