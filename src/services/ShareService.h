#pragma once
// Sharing a picture of the board: the screen capture, the share popup, and the share reward rule. A
// scene component kept across scenes (TQSingleton), reached as SVC::Share(); SVC::Share() adds one on a
// surviving object of its own when no scene brought one.
//
// LoadScreenshot (a routine): IsLoading, then at the end of the frame (the finished picture, the share
// button drawn pressed) the screen is drawn into a picture of the screen's size, written to ImagePath as
// PNG, kept as Texture and made into ImageSprite (whole picture, pivot at its bottom-left corner).
// Share (a routine) plays "se_camera_share", waits frame by frame until no capture is running, then
// ShowPopup. ShowPopup opens the "PopupShare" popup with ImageSprite through OpenPopup (the popup and its
// template belong to the interface: registering the share popup's template sets OpenPopup); a share from
// it runs SuccessEvent and moves the reward time on when a reward is due (CanShareEffect); closing it by
// its close button or its background hides it, then empties Texture and runs CancelEvent. Without an
// opener, or when the popup cannot be made, the failure is logged and CancelEvent runs.
//
// The reward rule: a share is rewarded when GetNow() > ShareEffectAt of the player record; a rewarded
// share sets ShareEffectAt = GetNow() + trunc("interval_of_share"). The record reaches the database with
// the next save of the player data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"
#include "util/TQSingleton.h"

namespace lf {
class Component;
class Sprite;
class Texture;
}  // namespace lf

#ifndef LINEFUSE_ALBUM_NAME
#define LINEFUSE_ALBUM_NAME "Linefuse"
#endif

class ShareService : public TQSingleton<ShareService> {
  public:
    using Callback = std::function<void()>;

    // The gallery album the pictures are saved into (a setting of the build: LINEFUSE_ALBUM_NAME).
    static inline const std::string ALBUM_NAME = LINEFUSE_ALBUM_NAME;
    static inline const std::string IMAGE_FILE = "image.png";
    static inline const std::string GALLERY_FILE = "screenshot.png";

    std::shared_ptr<lf::Sprite> ImageSprite;
    bool IsLoading = false;
    std::shared_ptr<lf::Texture> Texture;
    // Paths::PersistentDataPath() + "/image.png".
    std::string ImagePath() const;

    lf::Routine LoadScreenshot();
    // EndEvent (may be empty) runs once the popup is gone, however it went: closed, hidden after a share
    // (rewarded or not), or never made.
    lf::Routine Share(Callback SuccessEvent, Callback CancelEvent, Callback EndEvent = {});
    void ShowPopup(Callback SuccessEvent, Callback CancelEvent, Callback EndEvent = {});
    bool CanShareEffect() const;
    void SetNextShareTime();
    // Saves Texture into the album as "screenshot.png"; SaveCB gets the gallery's error text (empty on
    // success).
    void SaveScreenShot(std::function<void(const std::string& Error)> SaveCB);

    // Draws the current scene into a new picture of the screen's size (none when the screen has no size).
    static std::shared_ptr<lf::Texture> CaptureScreen();

    // Opens the share popup for Service with its picture; returns the popup's component, or null when it
    // could not be made (CancelEvent has then run).
    using PopupOpener =
        std::function<lf::Component*(ShareService& Service, Callback SuccessEvent, Callback CancelEvent)>;
    static inline PopupOpener OpenPopup;

    // The popup of the last ShowPopup (empty once it is gone).
    lf::Handle<lf::Component> LastPopup;

  private:
    lf::Routine WatchPopupEnd(lf::Handle<lf::Component> Popup, Callback EndEvent);
};
