/*
 * Watches the input every frame and opens the debug menu on F12 or on a long press in the top-left
 * corner. Install decides whether a run gets the trigger and when; InstallAlways builds it and
 * stores it in one static handle that Instance reads. The open menu is also held by a handle, so
 * once it is closed it counts as absent and can be opened again.
 */
#include "debug/DebugMenuTrigger.h"

#include <algorithm>

#include "debug/DebugList.h"
#include "debug/DebugMenuRoot.h"
#include "debug/DebugTemplates.h"
#include "platform/app/App.h"
#include "platform/app/Options.h"
#include "platform/app/Screen.h"
#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "ui/screens/BackNavigation.h"
#include "ui/widgets/UiKit.h"

static_assert(DebugMenuTrigger::SortingOrder > lf::sdk::AdOverlay::SortingOrder,
              "the tester's menu is drawn over the advertising overlay");

namespace {

// A static inside a function is created on first use, so it does not depend on the order in which
// files initialise their globals.
lf::Handle<DebugMenuTrigger>& Current() {
    static lf::Handle<DebugMenuTrigger> h;
    return h;
}

// Screen pixels, origin at the bottom-left corner.
bool InTopLeftCorner(glm::vec2 p) {
    const float shorter = static_cast<float>(std::min(lf::Screen::Width(), lf::Screen::Height()));
    // On a 1080 x 1920 screen the side is 162 pixels, so the corner is x up to 162 and y from
    // 1758.
    const float side = shorter * DebugMenuTrigger::CornerFraction;
    return p.x <= side && p.y >= static_cast<float>(lf::Screen::Height()) - side;
}

}  // namespace

bool DebugMenuTrigger::Install() {
    if (!lf::app::CurrentOptions().Debug) return false;
    if (lf::app::App::Current()) {
        InstallAlways();
        return true;
    }
    // Before the engine runs: the first scene load creates it (and only that one, so a trigger the tester
    // removed stays removed).
    static bool waiting = false;
    if (waiting) return true;
    waiting = true;
    lf::SceneManager::AddSceneLoadedListener([](const std::string&) {
        // The listener is never removed; this flag makes it act on the first load only.
        if (!waiting) return;
        waiting = false;
        InstallAlways();
    });
    return true;
}

DebugMenuTrigger* DebugMenuTrigger::InstallAlways() {
    if (DebugMenuTrigger* t = Current().Get(); t && !t->Object().IsDestroying()) return t;
    // Needed before the first Open, because DebugMenuRoot::Create loads its list by template path.
    DebugTemplates::Register();
    lf::ui::Canvas* root = UiKit::Root("DebugMenuTrigger", SortingOrder);
    lf::SceneManager::DontDestroyOnLoad(&root->Object());
    auto* trigger = root->Object().AddComponent<DebugMenuTrigger>();
    Current() = lf::Handle<DebugMenuTrigger>(trigger);
    // While the menu is open, the way back closes its top window (a sub-list, else the menu).
    BackNavigation::Intercept = [] {
        // Looks the trigger up on each call and captures nothing, so it may outlive the trigger;
        // it then returns false.
        DebugMenuTrigger* t = Instance();
        DebugMenuRoot* menu = t ? t->Menu() : nullptr;
        if (!menu) return false;
        // Later windows come later among the children, so the last one not being destroyed is the
        // top one.
        DebugList* top = nullptr;
        for (DebugList* l : menu->Object().GetComponentsInChildren<DebugList>(false))
            if (!l->Object().IsDestroying()) top = l;
        // Invoking the button closes the window exactly as a tap would, OnClose included.
        if (top && top->BtnClose) top->BtnClose->OnClick.Invoke();
        return true;
    };
    return trigger;
}

DebugMenuTrigger* DebugMenuTrigger::Instance() {
    DebugMenuTrigger* t = Current().Get();
    return t && !t->Object().IsDestroying() ? t : nullptr;
}

DebugMenuRoot* DebugMenuTrigger::Open() {
    if (DebugMenuRoot* open = Menu()) return open;
    DebugMenuRoot* menu = DebugMenuRoot::Create(&Object());
    // If Create failed this handle is empty, and the next Open tries again.
    menu_ = lf::Handle<DebugMenuRoot>(menu);
    return menu;
}

DebugMenuRoot* DebugMenuTrigger::Menu() const {
    DebugMenuRoot* m = menu_.Get();
    return m && !m->Object().IsDestroying() ? m : nullptr;
}

bool DebugMenuTrigger::IsOpen() const {
    return Menu() != nullptr;
}

void DebugMenuTrigger::OnFrame() {
    for (lf::TypedKey Key : lf::Input::TypedKeys()) {
        if (Key == lf::TypedKey::F12 && !IsOpen()) Open();
    }
    if (lf::Input::GetMouseButtonDown()) {
        pressing_ = InTopLeftCorner(lf::Input::MousePosition());
        fired_ = false;
        pressStart_ = lf::Time::RealTime();
    }
    // Letting go or leaving the corner ends the attempt. Sliding back in does not resume it, since
    // only a new press sets pressing_.
    if (!lf::Input::GetMouseButton() || (pressing_ && !InTopLeftCorner(lf::Input::MousePosition()))) {
        pressing_ = false;
        return;
    }
    if (pressing_ && !fired_ && lf::Time::RealTime() - pressStart_ >= LongPressSeconds) {
        // One hold opens the menu at most once, even if the menu is closed while the pointer is
        // still down.
        fired_ = true;
        if (!IsOpen()) Open();
    }
}

void DebugMenuTrigger::OnDestroy() {
    // A newer trigger may already be stored here, and its handle must stay.
    if (Current().Get() == this) Current() = {};
}
