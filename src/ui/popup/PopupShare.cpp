/*
 * Shows the captured picture, hands it to the share sheet or the gallery, and passes the reward
 * on. OpenFor builds the popup, calls Init with a success step that checks whether a reward is
 * due, and wires closing. Share runs that step through RewardAndHide at once and again if the
 * sheet later reports a completed share; moving the share time after the first reward is what
 * keeps the second from paying again. Callbacks hold handles, because sheet, gallery and hide
 * animation can answer after the popup or the service is gone.
 */
#include "ui/popup/PopupShare.h"

#include <cmath>

#include "platform/render/Sprite.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsService.h"
#include "services/SVC.h"
#include "services/ShareService.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupTelop.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"
#include "util/TQUtil.h"

namespace {

// The activity number the game passes for the share sheet itself (an unnamed activity).
constexpr int ShareSheetActivity = 5;

}  // namespace

// Takes the larger of the frame's side and the side that the picture's proportion asks for. With a
// 400 x 300 frame, a 1000 x 500 picture gives 600 x 300. A 500 x 1000 picture first gives 400 x
// 800, then is scaled by 505 / 800 to 252.5 x 505.
glm::vec2 PopupShare::FitPicture(glm::vec2 Frame, glm::vec2 Picture) {
    const float mw = Frame.x, mh = Frame.y, iw = Picture.x, ih = Picture.y;
    // Written as !(iw > 0) so that NaN is caught together with zero and negative sizes; the
    // divisions below need both sides positive and finite.
    if (!(iw > 0) || !(ih > 0) || !std::isfinite(iw) || !std::isfinite(ih)) return Frame;
    float w = std::max(mw, mh * iw / ih);
    float h = std::max(mh, mw * ih / iw);
    if (h > MAX_HEIGHT) {
        w *= MAX_HEIGHT / h;
        h = MAX_HEIGHT;
    }
    return {w, h};
}

void PopupShare::Init(std::shared_ptr<lf::Sprite> Sprite, std::function<void()> SuccessEvent_) {
    SuccessEvent = std::move(SuccessEvent_);
    lf::ui::Image* shot = ScreenShot.Get();
    if (shot) {
        shot->SetSprite(Sprite);
        // Without a picture the well stays a quiet grey rather than a blank white card.
        shot->Tint = Sprite ? lf::Color::White() : lf::Color::FromHex(0xDDE3EC);
        if (Sprite) shot->SetNativeSize();
    }

    if (lf::ui::Label* t = Title()) t->SetText(SVC::GetWord("share_popup_title"));
    if (lf::ui::Label* b = ShareButtonText.Get()) b->SetText(SVC::GetWord("share_popup_btn_text"));

    lf::ui::Image* mask = ScreenShotMask.Get();
    if (shot && mask) {
        // The frame is the mask's size at this moment, so it has to be read before the mask is
        // resized at the end of this block.
        glm::vec2 frame = lf::ui::EnsureRect(mask->Object())->Size();
        glm::vec2 native = Sprite ? shot->NativeSize() : glm::vec2(0);
        glm::vec2 size = FitPicture(frame, native);
        // Without a picture FitPicture returns the frame as it is, uncapped, so the height limit
        // is applied here: a 400 x 1010 frame becomes 200 x 505.
        if (!Sprite && size.y > MAX_HEIGHT) size *= MAX_HEIGHT / size.y;
        lf::ui::EnsureRect(shot->Object())->SetSize(size);
        // The mask ends up 3 units larger than the picture in each direction, measured over the
        // whole width and height.
        lf::ui::EnsureRect(mask->Object())->SetSize(size + glm::vec2(3, 3));
    }

    ShareService* service = SVC::Share();
    if (lf::SceneObject* balloon = ShareBalloon.Get())
        balloon->SetActive(service && service->CanShareEffect());

    // Init may run again with another picture; the flag keeps the buttons at one listener each, so
    // a tap does not share or save twice.
    if (!bound_) {
        bound_ = true;
        lf::Handle<PopupShare> self(this);
        if (lf::ui::Button* b = ShareButton.Get())
            shareListener_ = b->OnClick.AddListener([self] {
                if (PopupShare* p = self.Get()) p->Share();
            });
        if (lf::ui::Button* b = SaveImageButton.Get())
            saveListener_ = b->OnClick.AddListener([self] {
                if (PopupShare* p = self.Get()) p->SaveImage();
            });
    }
}

// SuccessEvent comes first, while the popup is still fully shown; an empty one is allowed.
void PopupShare::RewardAndHide() {
    TQUtil::SafeCall(SuccessEvent);
    Hide(nullptr);
}

void PopupShare::Share() {
    // A second tap while the popup goes away would hand the picture over (and report it) twice.
    if (IsHiding() || IsDestroying()) return;
    lf::Handle<PopupShare> self(this);
    // Set before the sheet opens so that even an immediate answer finds the handler. Cancelled
    // shares and activities other than the two named ones are dropped.
    lf::sdk::ShareSheet::SetCompletionHandler([self](bool Completed, lf::sdk::ShareActivityType Activity) {
        if (!Completed) return;
        if (Activity != lf::sdk::ShareActivityType::Twitter && Activity != lf::sdk::ShareActivityType::Line)
            return;
        // The report can come at any later time, so the registry is asked whether analytics still
        // exists before it is used.
        if (SVC::Registered().Analytics) SVC::Analytics().SendShareLogEvent(static_cast<int>(Activity));
        // A popup that is already hiding is accepted here, unlike at the top of Share, because
        // Share itself has started the hide by the time a later report comes in.
        if (PopupShare* p = self.Get(); p && !p->IsDestroying()) p->RewardAndHide();
    });
    ShareService* service = SVC::Share();
    // Without a share service the sheet still opens, with the text and an empty path.
    lf::sdk::ShareSheet::Share(SVC::GetWord("share_text"), "", service ? service->ImagePath() : "");
    SVC::Analytics().SendShareLogEvent(ShareSheetActivity);
    RewardAndHide();
}

void PopupShare::SaveImage() {
    if (IsHiding() || IsDestroying()) return;
    ShareService* service = SVC::Share();
    if (!service) return;
    lf::Handle<PopupShare> self(this);
    // Canvas and template are looked up when the gallery answers, not at the tap, since the popup
    // may have gone in the meantime.
    service->SaveScreenShot([self](const std::string&) {
        // The banner appears whatever the gallery answered.
        PopupShare* p = self.Get();
        if (!p || p->IsDestroying()) return;
        lf::SceneObject* canvas = p->newCanvas.Get();
        auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Telop), false);
        if (!canvas || !t) return;
        lf::SceneObject* banner = t->Instantiate();
        if (!banner) return;
        banner->SetParent(canvas, false);
        p->LastTelop = lf::Handle<lf::SceneObject>(banner);
        if (auto* telop = banner->GetComponent<PopupTelop>()) {
            telop->Init(SVC::GetWord("telop_popup_share"));
            telop->Show();
        }
    });
}

// Service.ImageSprite must already hold the picture, as it is passed on only once here. On failure
// nothing stays in the scene and CancelEvent runs before null is returned.
PopupShare* PopupShare::OpenFor(ShareService& Service, std::function<void()> SuccessEvent,
                                std::function<void()> CancelEvent) {
    auto tmpl = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Share), false);
    lf::SceneObject* object = tmpl ? tmpl->Instantiate() : nullptr;
    PopupShare* popup = object ? object->GetComponent<PopupShare>() : nullptr;
    if (!popup) {
        TQAdvancedDebugLog::LogError("share: no share popup template");
        if (object) lf::SceneObject::Destroy(object);
        TQUtil::SafeCall(CancelEvent);
        return nullptr;
    }
    lf::Handle<ShareService> self(&Service);
    // The due check is made at the time of the share, not when the popup opens. SuccessEvent runs
    // before the share time moves on, so it still sees the reward as due.
    popup->Init(Service.ImageSprite, [self, SuccessEvent] {
        ShareService* s = self.Get();
        if (!s || !s->CanShareEffect()) return;
        TQUtil::SafeCall(SuccessEvent);
        s->SetNextShareTime();
    });
    lf::Handle<PopupShare> handle(popup);
    // Shared by the close button and the background. The texture is dropped and CancelEvent called
    // in Hide's callback, not before it, so the picture is not taken away while the popup is still
    // leaving. If the popup is already gone, neither happens.
    auto close = [self, handle, CancelEvent] {
        PopupShare* p = handle.Get();
        if (!p) return;
        p->Hide([self, CancelEvent] {
            if (ShareService* s = self.Get()) s->Texture.reset();
            TQUtil::SafeCall(CancelEvent);
        });
    };
    popup->CloseEvent = close;
    popup->BgPanelEvent = close;
    return popup;
}
