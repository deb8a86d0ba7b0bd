/*
 * Builds each popup its own canvas and camera, routes taps to replaceable events and runs the show
 * and hide animations as routines. OnCreate assembles everything with the camera off; the first
 * activation turns it on and attaches the listeners. By default a tap event calls Hide, which
 * starts one routine that plays the clip, runs the collected callbacks, notifies observers and
 * destroys the object; OnDestroy then takes down what OnCreate built. The default events and the
 * panel callback hold a handle and look the popup up again when called.
 */
#include "ui/popup/BasePopup.h"

#include "platform/render/Camera.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupCounter.h"
#include "ui/popup/PopupHooks.h"
#include "ui/widgets/TouchEventPanel.h"
#include "util/GlobalParameter.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"
#include "util/TQUtil.h"

struct BasePopupRoutines {
    static lf::Routine Show(BasePopup* self, std::function<void()> cb) {
        PopupHooks::SE(ResourcesData::SePopup);
        lf::ui::ClipPlayer* clips = self->Clips();
        std::string name = self->ShowAnimeName;
        if (clips) clips->Play(name);
        co_await lf::NextFrame{};
        while (clips && clips->IsPlaying(name)) co_await lf::NextFrame{};
        TQUtil::SafeCall(cb);
    }

    static lf::Routine Hide(BasePopup* self) {
        lf::ui::ClipPlayer* clips = self->Clips();
        std::string name = self->HideAnimeName;
        if (clips) clips->Play(name);
        // A frame passes even without a clip player, so the popup is not destroyed in the middle
        // of the tap that asked it to hide.
        co_await lf::NextFrame{};
        while (clips && clips->IsPlaying(name)) co_await lf::NextFrame{};
        // Taken out of the member first: a callback that calls Hide again appends to
        // hideCallbacks_, which could otherwise invalidate the loop below.
        auto callbacks = std::move(self->hideCallbacks_);
        self->hideCallbacks_.clear();
        for (auto& cb : callbacks) TQUtil::SafeCall(cb);
        self->PopupHideSubject.OnNext(lf::rx::Unit{});
        lf::SceneObject::Destroy(&self->Object());
    }
};

lf::ui::Label* BasePopup::Title() const {
    return _Title.Get();
}
void BasePopup::SetTitle(lf::ui::Label* label) {
    _Title = lf::Handle<lf::ui::Label>(label);
}
lf::ui::Label* BasePopup::Description() const {
    return _Description.Get();
}
void BasePopup::SetDescription(lf::ui::Label* label) {
    _Description = lf::Handle<lf::ui::Label>(label);
}
lf::ui::Button* BasePopup::OkButton() const {
    return _OkButton.Get();
}
lf::ui::Button* BasePopup::NoButton() const {
    return _NoButton.Get();
}
lf::ui::Button* BasePopup::CloseButton() const {
    return _CloseButton.Get();
}
lf::ui::Label* BasePopup::OkText() const {
    return _OkText.Get();
}
lf::ui::Label* BasePopup::NoText() const {
    return _NoText.Get();
}

lf::ui::Canvas* BasePopup::PopupCanvas() const {
    lf::SceneObject* o = newCanvas.Get();
    return o ? o->GetComponent<lf::ui::Canvas>() : nullptr;
}
lf::Camera* BasePopup::PopupCamera() const {
    lf::SceneObject* o = newCamera.Get();
    return o ? o->GetComponent<lf::Camera>() : nullptr;
}
lf::ui::ClipPlayer* BasePopup::Clips() const {
    return GetComponent<lf::ui::ClipPlayer>();
}

void BasePopup::OnCreate() {
    // 1. Count this popup; its stacking order is the count after it.
    int n = 1;
    if (PopupCounter* counter = PopupCounter::Current()) {
        counter->IncreasePopupCount(&Object());
        n = counter->PopupCount();
    }
    // 2.-5. Its own interface root and camera.
    lf::SceneObject* canvasObj = lf::SceneObject::Create("PopupCanvas");
    auto* canvas = canvasObj->AddComponent<lf::ui::Canvas>();
    auto* scaler = canvasObj->AddComponent<lf::ui::CanvasScaler>();
    canvasObj->AddComponent<lf::ui::GraphicRaycaster>();
    lf::SceneObject* cameraObj = lf::SceneObject::Create("PopupCamera");
    auto* camera = cameraObj->AddComponent<lf::Camera>();
    canvas->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(camera);
    canvas->SortingOrder = n;
    scaler->UiScaleMode = lf::ui::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = GlobalParameter::ScreenSize;
    scaler->MatchMode = lf::ui::ScreenMatchMode::Expand;
    camera->ClearFlags = lf::CameraClearFlags::Nothing;
    camera->FarClip = 102;
    camera->DrawsOnlyTargeted = true;
    // The third popup gets z = -600. The step of 200 is larger than the far clip of 102, so
    // cameras with different counts have view ranges that do not overlap.
    cameraObj->GetTransform().SetPosition(glm::vec3(0, 0, -200.0f * static_cast<float>(n)));
    newCanvas = canvasObj->GetHandle();
    newCamera = cameraObj->GetHandle();
    // 6. The shadow first, then the popup itself, so the shadow is drawn behind the dialog.
    if (auto shadow = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Shadow), false)) {
        if (lf::SceneObject* s = shadow->Instantiate()) s->SetParent(canvasObj, false);
    }
    Object().SetParent(canvasObj, false);
    lf::ui::EnsureRect(Object());
    // 7.-9.
    camera->SetEnabled(false);
    PopupHooks::CanDraw(false);
    // The default events may be copied and called after the popup is gone, so they hold a handle
    // and not this; a lookup that fails makes them do nothing.
    lf::Handle<lf::Component> self = GetHandle();
    auto hide = [self] {
        if (auto* p = dynamic_cast<BasePopup*>(self.Get())) p->Hide(nullptr);
    };
    OkEvent = hide;
    NoEvent = hide;
    CloseEvent = hide;
    BgPanelEvent = hide;
}

void BasePopup::OnFirstActivate() {
    FirstActivate();
}

// An override has to call this version, or the camera stays disabled and no button reacts.
void BasePopup::FirstActivate() {
    if (lf::Camera* cam = PopupCamera()) cam->SetEnabled(true);
    auto wire = [this](lf::ui::Button* b, bool BasePopup::*latch, std::function<void()> BasePopup::*event) {
        if (!b) return;
        // This listener captures this directly, so its id is recorded for Destruction to remove
        // it.
        int id = b->OnClick.AddListener([this, latch, event] { Tap(latch, event); });
        listeners_.push_back({lf::Handle<lf::ui::Button>(b), id});
    };
    wire(OkButton(), &BasePopup::IsOk, &BasePopup::OkEvent);
    wire(NoButton(), &BasePopup::IsNo, &BasePopup::NoEvent);
    wire(CloseButton(), &BasePopup::IsClose, &BasePopup::CloseEvent);
    if (TouchEventPanel* panel = BgPanel.Get()) {
        // The panel callback is not in listeners_ and is not removed on destruction; the handle
        // covers a late call.
        lf::Handle<lf::Component> self = GetHandle();
        panel->EndEvent = [self](const lf::ui::PointerEventData&) {
            if (auto* p = dynamic_cast<BasePopup*>(self.Get()))
                p->Tap(&BasePopup::IsBgPanel, &BasePopup::BgPanelEvent);
        };
    }
}

// The latch closes before the sound and the handler, so a second tap, even one raised inside the
// handler, ends at the first line. A handler that leaves the popup open must release its latch
// before that button works again.
void BasePopup::Tap(bool BasePopup::*latch, std::function<void()> BasePopup::*event) {
    if (this->*latch) return;
    this->*latch = true;
    PopupHooks::SE(ResourcesData::SeTap);
    std::function<void()> fn = this->*event;  // the handler may replace the event
    TQUtil::SafeCall(fn);
}

void BasePopup::Show(std::function<void()> ShowCB) {
    if (IsDestroying() || Object().IsDestroying()) return;
    StartRoutine(BasePopupRoutines::Show(this, std::move(ShowCB)));
}

void BasePopup::Hide(std::function<void()> HideCB) {
    // Drawing resumes ahead of the guard, so it comes back even if the popup is already being
    // destroyed, in which case HideCB is not run.
    PopupHooks::CanDraw(true);
    if (IsDestroying() || Object().IsDestroying()) return;
    hideCallbacks_.push_back(std::move(HideCB));
    // A second Hide while hiding adds its callback to the running hide instead of hiding twice.
    if (hiding_) return;
    hiding_ = true;
    StartRoutine(BasePopupRoutines::Hide(this));
}

void BasePopup::HideNoButton() {
    lf::ui::Button* no = NoButton();
    if (!no) return;
    no->Object().SetActive(false);
    if (lf::ui::Button* ok = OkButton()) {
        // Only x changes: an OK button at (120, -80) moves to (0, -80), the place between the two
        // buttons.
        auto* rt = lf::ui::EnsureRect(ok->Object());
        rt->SetAnchoredPosition({0, rt->AnchoredPosition().y});
    }
}

void BasePopup::HideCloseButton() {
    if (lf::ui::Button* c = CloseButton()) c->Object().SetActive(false);
}

void BasePopup::HideOkButton() {
    if (lf::ui::Button* ok = OkButton()) ok->Object().SetActive(false);
    if (lf::ui::Button* no = NoButton()) {
        auto* rt = lf::ui::EnsureRect(no->Object());
        glm::vec3 p = rt->LocalPosition();
        rt->SetLocalPosition({0, p.y, p.z});
    }
}

void BasePopup::HideOkAndNoButton() {
    if (lf::ui::Button* ok = OkButton()) ok->Object().SetActive(false);
    if (lf::ui::Button* no = NoButton()) no->Object().SetActive(false);
}

void BasePopup::SetAsGlobal() {
    // The canvas is the parent of both the popup and the shadow, so marking it keeps all three.
    if (lf::SceneObject* c = newCanvas.Get()) lf::SceneManager::DontDestroyOnLoad(c);
}

void BasePopup::MakeCanvasOverlay() {
    if (lf::ui::Canvas* c = PopupCanvas()) c->Mode = lf::ui::RenderMode::ScreenSpaceOverlay;
}

// Overrides the count taken in OnCreate, for instance with the 2000 of
// GlobalSortOrder::AlertPopup, which puts the popup above those ordered by a small count.
void BasePopup::SetSortingOrder(int Order) {
    if (lf::ui::Canvas* c = PopupCanvas()) c->SortingOrder = Order;
}

void BasePopup::OnDestroy() {
    Destruction();
}

// Runs after a finished Hide but also when the popup is destroyed in another way, so the camera or
// canvas may already be on its way out; the checks avoid destroying either twice. Without a
// finished Hide, PopupHideSubject completes without having emitted.
void BasePopup::Destruction() {
    if (PopupCounter* counter = PopupCounter::Current()) counter->DecreasePopupCount();
    for (auto& l : listeners_)
        if (lf::ui::Button* b = l.ButtonRef.Get()) b->OnClick.RemoveListener(l.Id);
    listeners_.clear();
    if (lf::SceneObject* cam = newCamera.Get(); cam && !cam->IsDestroying()) lf::SceneObject::Destroy(cam);
    if (lf::SceneObject* c = newCanvas.Get(); c && !c->IsDestroying()) lf::SceneObject::Destroy(c);
    PopupHideSubject.OnCompleted();
}
