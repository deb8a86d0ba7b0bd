#pragma once
// The base of every modal dialog. A popup is an authored template whose root carries the popup component
// (added last by the template, after the labels, buttons and panel it refers to).
//
// Creation (when the component is created, inside the template's instantiation): counts itself with the
// application manager (PopupCounter) and reads n = PopupCount; creates "PopupCanvas" (an interface root in
// screen-space-camera mode with sorting order n, a scaler from 640 x 1136 with match mode "expand", a
// raycaster) and "PopupCamera" (orthographic, clearing nothing, far clip 102, at z = -200 n, drawing only
// its root); puts the shadow template and then itself under the canvas; disables the camera; suspends
// line drawing; and sets the four events to hide the popup.
// First activation: enables the camera and makes the OK, No and Close buttons and the background panel
// live. A tap is taken once: its latch (IsOk, IsNo, IsClose, IsBgPanel) blocks further taps until released;
// the event is read at tap time, so callers may replace it at any moment.
// Show plays "se_popup" and the show clip, then ShowCB. Hide re-enables line drawing at once, plays the
// hide clip, then runs HideCB, emits once on the hide observable and destroys the popup. Destruction
// (however it happens) decreases the count and destroys "PopupCamera" and "PopupCanvas" with the shadow.
#include <functional>
#include <string>
#include <vector>

#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
class Camera;
namespace ui {
class Label;
class Button;
class Canvas;
class ClipPlayer;
}  // namespace ui
}  // namespace lf

class TouchEventPanel;

class BasePopup : public lf::Component {
  public:
    lf::Handle<lf::ui::Label> _Title, _Description;
    lf::Handle<lf::ui::Button> _OkButton, _NoButton, _CloseButton;
    lf::Handle<lf::ui::Label> _OkText, _NoText;
    std::function<void()> OkEvent, NoEvent, CloseEvent, BgPanelEvent;
    lf::Handle<lf::SceneObject> newCanvas;
    lf::Handle<lf::SceneObject> newCamera;
    bool IsOk = false, IsNo = false, IsClose = false, IsBgPanel = false;
    lf::Handle<TouchEventPanel> BgPanel;
    lf::rx::Subject<lf::rx::Unit> PopupHideSubject;
    std::string ShowAnimeName = "CommonPopupShow";
    std::string HideAnimeName = "CommonPopupHide";

    lf::ui::Label* Title() const;
    void SetTitle(lf::ui::Label* label);
    lf::ui::Label* Description() const;
    void SetDescription(lf::ui::Label* label);
    lf::ui::Button* OkButton() const;
    lf::ui::Button* NoButton() const;
    lf::ui::Button* CloseButton() const;
    lf::ui::Label* OkText() const;
    lf::ui::Label* NoText() const;
    lf::rx::Observable<lf::rx::Unit> PopupHideObservable() const { return PopupHideSubject.AsObservable(); }

    void Show(std::function<void()> ShowCB);
    void Hide(std::function<void()> HideCB);
    void HideNoButton();
    void HideCloseButton();
    void HideOkButton();
    void HideOkAndNoButton();
    void ReleaseOk() { IsOk = false; }
    void ReleaseNo() { IsNo = false; }
    void ReleaseThird() { IsClose = false; }
    void SetAsGlobal();
    void MakeCanvasOverlay();
    void SetSortingOrder(int Order);

    lf::ui::Canvas* PopupCanvas() const;
    lf::Camera* PopupCamera() const;
    lf::ui::ClipPlayer* Clips() const;
    bool IsHiding() const { return hiding_; }

    void OnCreate() override;
    void OnFirstActivate() override;
    void OnDestroy() override;

  protected:
    virtual void FirstActivate();
    virtual void Destruction();

  private:
    void Tap(bool BasePopup::*latch, std::function<void()> BasePopup::*event);
    struct Listener {
        lf::Handle<lf::ui::Button> ButtonRef;
        int Id = 0;
    };
    std::vector<Listener> listeners_;
    bool hiding_ = false;
    std::vector<std::function<void()>> hideCallbacks_;
    friend struct BasePopupRoutines;
};
