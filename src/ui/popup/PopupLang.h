#pragma once
// The language choice: five buttons, the current language's drawn selected. A tap stores the language in
// the player record, redraws the buttons, runs SelectCB and clicks; the popup stays open (the language
// buttons have no latch) and is closed by its Close button or its background.
#include <functional>
#include <string>

#include "platform/render/Color.h"
#include "platform/scene/Handle.h"
#include "ui/popup/BasePopup.h"

namespace lf::ui {
class Image;
}

class PopupLang : public BasePopup {
  public:
    lf::Handle<lf::ui::Button> BtnJa, BtnEn, BtnKo, BtnZhHant, BtnZhHans;
    lf::Handle<lf::SceneObject> BtnArea;       // the rectangle holding the five buttons
    lf::Handle<lf::SceneObject> NoTitlePoint;  // where the buttons go when there is no title
    std::string NonSelectImgPath = "Images/btn_s_g_1";
    std::string SelectedImgPath = "Images/btn_s_b_1";
    // Caption colours on the two plates (the captions are the buttons' labels).
    lf::Color NonSelectTextColor = lf::Color::Black();
    lf::Color SelectedTextColor = lf::Color::White();

    // Then Show(nullptr).
    void Init(std::function<void()> SelectCB);
    // Every button unselected, then the current language's selected (none for a value outside 0..4).
    void RefreshButtons();

    // The button of a language value (0..4), or nullptr.
    lf::ui::Button* ButtonFor(int LanguageType) const;

  private:
    void Select(int LanguageType);
    std::function<void()> selectCB_;
};
