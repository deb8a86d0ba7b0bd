#pragma once
// The popup bookkeeping of the application manager: the number of open popups and the stack of the popup
// objects that were opened. The application manager owns one and registers it with SetCurrent for its
// lifetime; popups count themselves through Current() (none registered: the manager does not exist).
#include <vector>

#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
}

class PopupCounter {
  public:
    PopupCounter() = default;
    PopupCounter(const PopupCounter&) = delete;
    PopupCounter& operator=(const PopupCounter&) = delete;
    ~PopupCounter();

    // PopupCount + 1 and the object pushed on DisplayedPopupList.
    void IncreasePopupCount(lf::SceneObject* Popup);
    // PopupCount - 1, never below 0; the stack is left as it is.
    void DecreasePopupCount();
    // PopupCount = 0; every object popped from the stack and destroyed (objects already gone are skipped).
    void RemovePopupAll();
    int PopupCount() const { return popupCount_; }
    // Most recent last; entries of destroyed objects read empty.
    const std::vector<lf::Handle<lf::SceneObject>>& DisplayedPopupList() const { return displayed_; }

    static PopupCounter* Current();
    // Registers the counter popups use (nullptr: none). A counter unregisters itself when destroyed.
    static void SetCurrent(PopupCounter* counter);

  private:
    int popupCount_ = 0;
    std::vector<lf::Handle<lf::SceneObject>> displayed_;
};
