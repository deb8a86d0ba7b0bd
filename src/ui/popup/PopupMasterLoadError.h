#pragma once
// The one master-data error popup ("Network is unstable..." with RETRY), above everything (sorting order
// 2000 on its own overlay root). At most one exists: a failure reported while it shows adds nothing.
#include <functional>

#include "platform/scene/Handle.h"

class PopupCommon;

class PopupMasterLoadError {
  public:
    // The popup on screen (empty when none).
    static inline lf::Handle<PopupCommon> Instance;

    // Shows the popup unless one is showing (then the new callback is dropped). With a callback, RETRY
    // calls it at once and is re-armed one second later; without one the button is hidden. The
    // background and the close button do nothing.
    static void ShowIfPossible(std::function<void()> OnTapOkCB);
    // Hides and destroys the popup on screen, if any.
    static void HideIfNeeded();
    static bool IsVisible();
};
