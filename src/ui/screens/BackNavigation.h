#pragma once
// The way back, by keyboard (Escape) or a phone's back key (delivered as Escape). Each press does one
// thing, the first that applies:
//   1. something registered to take it first (the tester's menu closes its top window) takes it;
//   2. a full-screen advertisement that may be closed now closes (one that may not yet stays);
//   3. the popup on top closes as its close button would (a popup without one, such as the master-data
//      error or the required update, stays: it blocks on purpose);
//   4. otherwise the screen goes back one step: play -> the level's stage list -> the level select (as its
//      back button), a document (licences, privacy) -> the settings and the settings -> the level select; on
//      the level select it asks whether to quit the game ("quit_popup_title", OK "quit_popup_btn_text"),
//      whose OK ends the program.
// Nothing happens while a scene load is pending or before the master data is loaded. One lives on the
// application manager's object for the whole run.
#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class PopupCommon;

class BackNavigation : public lf::Component {
  public:
    // Asked first on every press; returns whether it took the press. Set by a layer above (the debug menu).
    static inline std::function<bool()> Intercept;

    void OnFrame() override;
    // What a press does (also for tests and other keys).
    void GoBack();

    // The quit question, while it is open.
    PopupCommon* QuitPopup() const { return quit_.Get(); }

  private:
    bool CloseTopPopup();
    void AskToQuit();
    lf::Handle<PopupCommon> quit_;
};
