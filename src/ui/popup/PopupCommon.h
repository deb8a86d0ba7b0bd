#pragma once
// The message popup: a title, a description whose panel (Wrapper) grows or shrinks to fit the text, and
// its buttons.
#include <string>

#include "platform/scene/Handle.h"
#include "ui/popup/BasePopup.h"

class PopupCommon : public BasePopup {
  public:
    lf::Handle<lf::SceneObject> Wrapper;

    // The OK caption (when the popup has an OK button with a caption), then Init(Title, "").
    void InitWithBtn(const std::string& Title, const std::string& BtnText);
    // The title (when there is a title label), then Init(Description).
    void Init(const std::string& Title, const std::string& Description);
    // Sets the description and fits the panel: height = H - D + P + 16, where H is the panel's height, D
    // the label's and P the height the new text needs. Nothing without a description label.
    void Init(const std::string& Description);
};
