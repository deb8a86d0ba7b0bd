#include "ui/widgets/BtnShare.h"

#include "audio/TQAudioManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/SVC.h"
#include "services/ShareService.h"
#include "util/ResourcesData.h"
#include "util/TQUtil.h"

void BtnShare::Init(Callback SuccessEvent, Callback CancelEvent) {
    // A fresh record: an earlier Init's popup, if still open, answers to its own record.
    armed_ = std::make_shared<Armed>();
    armed_->Success = std::move(SuccessEvent);
    armed_->Cancel = std::move(CancelEvent);
}

bool BtnShare::IsPopupOpen() const {
    return armed_ && armed_->isShowPopup;
}

void BtnShare::OnFirstActivate() {
    // Prevents a second pair of listeners, which would handle each click twice.
    if (bound_) return;
    lf::ui::Button* button = Object().GetComponent<lf::ui::Button>();
    if (!button) return;
    bound_ = true;
    lf::Handle<BtnShare> self(this);
    button->OnPress.AddListener([self] {
        if (BtnShare* b = self.Get()) b->OnPress();
    });
    button->OnClick.AddListener([self] {
        if (BtnShare* b = self.Get()) b->OnClick();
    });
}

void BtnShare::OnPress() {
    if (!CanTakeScreenshot) return;
    ShareService* service = SVC::Share();
    if (!service) return;
    // Cleared before the routine starts, so further presses do not capture again until a popup
    // callback sets it back.
    CanTakeScreenshot = false;
    service->StartRoutine(service->LoadScreenshot());
}

void BtnShare::OnClick() {
    if (!armed_) return;  // not armed yet
    std::shared_ptr<Armed> armed = armed_;
    if (armed->isShowPopup) return;
    armed->isShowPopup = true;
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->PlaySE(ResourcesData::SeCameraShere);

    lf::Handle<BtnShare> self(this);
    auto wrap = [self, armed](Callback event) -> Callback {
        return [self, armed, event = std::move(event)] {
            armed->isShowPopup = false;
            if (BtnShare* b = self.Get()) b->CanTakeScreenshot = true;
            TQUtil::SafeCall(event);
        };
    };
    Callback success = wrap(armed->Success), cancel = wrap(armed->Cancel);
    // Back to idle whenever the popup has gone, also after a share that earned nothing (the reward was not
    // due): the button must not stay dead until the scene is loaded again.
    Callback ended = wrap(nullptr);

    ShareService* service = SVC::Share();
    if (!service) {
        ended();
        return;
    }
    if (IsShowPopup)
        service->StartRoutine(service->Share(std::move(success), std::move(cancel), std::move(ended)));
    else
        service->ShowPopup(std::move(success), std::move(cancel), std::move(ended));
}
