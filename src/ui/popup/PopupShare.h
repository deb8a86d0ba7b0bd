#pragma once
// The share popup: the captured picture in a frame, a share button (with the reward balloon while a
// reward is due) and a save-to-gallery button.
//
// Init fits the picture into the frame (FitPicture; never taller than 505 units), sets the title and the
// share caption from the word tables, hides the balloon when no reward is due and binds the buttons.
// Share hands "share_text" and the capture file to the share sheet, sends "ShareOther", runs SuccessEvent
// and hides the popup; a later report of a completed share to Twitter or LINE sends "ShareTwitter" or
// "ShareLINE" and does the same step again (the reward is then no longer due). SaveImage saves the picture
// into the gallery and shows the "telop_popup_share" banner in the popup whatever the gallery answers; it
// neither rewards nor closes.
#include <functional>
#include <memory>

#include "platform/scene/Handle.h"
#include "ui/popup/BasePopup.h"

#include <glm/glm.hpp>

namespace lf {
class Sprite;
namespace ui {
class Image;
}
}  // namespace lf

class ShareService;

class PopupShare : public BasePopup {
  public:
    // The tallest the picture is shown, in interface units.
    static constexpr float MAX_HEIGHT = 505.0f;

    lf::Handle<lf::ui::Button> ShareButton;
    lf::Handle<lf::ui::Button> SaveImageButton;
    lf::Handle<lf::ui::Image> ScreenShot;
    lf::Handle<lf::ui::Image> ScreenShotMask;
    lf::Handle<lf::SceneObject> ShareBalloon;
    lf::Handle<lf::ui::Label> ShareButtonText;
    std::function<void()> SuccessEvent;

    void Init(std::shared_ptr<lf::Sprite> Sprite, std::function<void()> SuccessEvent);
    void Share();
    void SaveImage();

    // The picture's size for a frame of size Frame and a picture of native size Picture: the frame covered
    // with the picture's proportion kept, then scaled down to MAX_HEIGHT when taller. A picture without a
    // size gives the frame's size.
    static glm::vec2 FitPicture(glm::vec2 Frame, glm::vec2 Picture);

    // The share service's popup (ShareService::OpenPopup): instantiates the "PopupShare" template with the
    // service's picture; a share from it runs SuccessEvent and moves the reward time on when a reward is
    // due; closing it by its close button or its background hides it, then empties the service's Texture
    // and runs CancelEvent. Null (logged, CancelEvent run) when the template is missing.
    static PopupShare* OpenFor(ShareService& Service, std::function<void()> SuccessEvent,
                               std::function<void()> CancelEvent);

    // The banner of the last SaveImage answer (for tests; empty before or once gone).
    lf::Handle<lf::SceneObject> LastTelop;

  private:
    void RewardAndHide();
    int shareListener_ = 0, saveListener_ = 0;
    bool bound_ = false;
};
