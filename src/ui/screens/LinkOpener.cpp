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

}  // namespace

bool LinkOpener::Open(const std::string& Url) {
    if (lf::app::UrlOpener::Open(Url)) return true;
    if (PopupCommon* Open = Message().Get(); Open && !Open->IsHiding()) return false;  // one at a time
    lf::SceneObject* O = lf::Templates::Instantiate(PopupExt::ObtainPath(Popup::Common));
    auto* P = O ? O->GetComponent<PopupCommon>() : nullptr;
    if (!P) {
        if (O) lf::SceneObject::Destroy(O);
        return false;
    }
    P->Init(SVC::GetWord("link_error_popup_title"),
            SVC::GetWord("link_error_popup_description") + "\n" + Url);
    P->HideNoButton();
    P->SetSortingOrder(static_cast<int>(GlobalSortOrder::AlertPopup));
    P->Show(nullptr);
    Message() = lf::Handle<PopupCommon>(P);
    return false;
}

PopupCommon* LinkOpener::OpenMessage() {
    PopupCommon* P = Message().Get();
    return P && !P->IsDestroying() ? P : nullptr;
}
