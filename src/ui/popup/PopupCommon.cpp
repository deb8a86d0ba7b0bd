/*
 * Fills in the popup's texts and fits the panel to the description. The longer forms set their own
 * texts and pass the rest down, so the panel is fitted in one place.
 */
#include "ui/popup/PopupCommon.h"

#include "platform/render/Font.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "util/GlobalWord.h"

void PopupCommon::InitWithBtn(const std::string& Title, const std::string& BtnText) {
    if (OkButton() && OkText()) OkText()->SetText(BtnText);
    Init(Title, "");
}

void PopupCommon::Init(const std::string& Title, const std::string& Description) {
    // The accessor needs this-> because the parameter of the same name hides it.
    if (lf::ui::Label* t = this->Title()) t->SetText(Title);
    // The second button speaks the language the text is set in.
    if (lf::ui::Label* no = NoText())
        no->SetText(GlobalWord::In(GlobalWord::CancelBtnWord, static_cast<int>(lf::Font::CurrentLanguage())));
    Init(Description);
}

void PopupCommon::Init(const std::string& Description) {
    lf::ui::Label* label = this->Description();
    if (!label) return;
    lf::SceneObject* wrapper = Wrapper.Get();
    lf::ui::RectTransform* wrt = wrapper ? lf::ui::EnsureRect(*wrapper) : nullptr;
    lf::ui::RectTransform* lrt = lf::ui::EnsureRect(label->Object());
    // Both heights are read before the text and the panel change. With H = 400, D = 100 and P =
    // 160 the panel becomes 476 high; its width stays.
    float H = wrt ? wrt->Size().y : 0;
    float D = lrt->Size().y;
    label->SetText(Description);
    if (!wrt) return;
    float P = label->PreferredHeightFor(lrt->Size().x);
    wrt->SetSize({wrt->Size().x, H - D + P + 16});
}
