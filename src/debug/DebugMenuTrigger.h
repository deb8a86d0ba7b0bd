#pragma once
// How a tester opens the debug menu: only in a run started with --debug (lf::app::CurrentOptions().Debug),
// Install() creates an interface root "DebugMenuTrigger" that survives scene loads, above every other
// root, with this component on it. Holding the pointer for LongPressSeconds (real time) in the top-left
// corner of the screen (CornerFraction of the shorter side) opens the menu over whatever scene is
// loaded; Open() does the same from code (a key binding, a test). While the menu is open the corner does
// nothing. The menu's "Debugボタン消す" row destroys this object, so the menu cannot be opened again
// until the next launch.
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class DebugMenuRoot;

class DebugMenuTrigger : public lf::Component {
  public:
    static constexpr float LongPressSeconds = 1.0f;
    static constexpr float CornerFraction = 0.15f;
    // Over everything the game draws, the advertising overlay's banners included (a result's 300 x 250
    // banner must not cover the menu the tester opened).
    static constexpr int SortingOrder = 33000;

    // In a run started with --debug: registers the debug templates and creates the trigger, at once when
    // the engine is running, else right after the first scene load (so main() may call it before the
    // App exists). Returns whether the run has the trigger; without --debug it does nothing.
    static bool Install();
    // Creates the trigger now (once; later calls return the same one), without looking at the options
    // (tests, tools). Needs a running engine.
    static DebugMenuTrigger* InstallAlways();
    static DebugMenuTrigger* Instance();

    // Opens the menu unless it is open; returns it.
    DebugMenuRoot* Open();
    bool IsOpen() const;
    DebugMenuRoot* Menu() const;

    void OnFrame() override;
    void OnDestroy() override;

  private:
    lf::Handle<DebugMenuRoot> menu_;
    bool pressing_ = false;
    bool fired_ = false;
    double pressStart_ = 0;
};
