#pragma once
// The one start-up error popup, above everything (sorting order 2000 on its own overlay root): "Network
// is unstable..." with RETRY for a failed download or server time, or the texts the caller gives (a file
// that downloaded but cannot be read, a database that cannot be used). At most one exists: a failure
// reported while it shows adds nothing.
#include <functional>
#include <string>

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
    // The same with another title (wrapped to the panel's width when long) and button caption, and a
    // line of description under the title.
    static void ShowIfPossible(std::function<void()> OnTapOkCB, const std::string& Title,
                               const std::string& Button, const std::string& Description = "");
    // Hides and destroys the popup on screen, if any.
    static void HideIfNeeded();
    static bool IsVisible();
    // Forgets the popup (Instance empty).
    static void ResetForTests() { Instance.Reset(); }
};
