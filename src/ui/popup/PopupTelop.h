#pragma once
// An animated banner text shown inside a popup: instantiate the "Telop" template, put it under the
// popup's "PopupCanvas" (world position not kept), then Init and Show. Show plays the clip AnimeName and,
// when it has finished, removes this component; the banner stays, holding the clip's last frame, until
// the popup's canvas goes.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf::ui {
class Label;
}

class PopupTelop : public lf::Component {
  public:
    lf::Handle<lf::ui::Label> TelopText;
    std::string AnimeName = "Telop";

    // Sets the text and deactivates the banner.
    void Init(const std::string& Title);
    // Activates it and starts the clip.
    void Show();
};
