#pragma once
// One window of the debug menu (template "Prefabs/Debug/DebugList"): a heading, a vertical scroll view
// whose content receives the rows, and a close button. When first activated the close button is wired:
// a tap plays "se_tap" and destroys the window (or, when OnClose is set, runs OnClose instead; the menu's
// main list uses it to close the whole menu).
//
// Rows are added in order with AddItem / AddEditableItem / AddInputItem; each returns the part callers
// keep (the title label to rewrite, the input field). Every tap on a row plays "se_tap" before its action.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
}
namespace lf::ui {
class Button;
class InputField;
class Label;
class ScrollRect;
}  // namespace lf::ui

class DebugList : public lf::Component {
  public:
    using LabelAction = std::function<void(lf::ui::Label& Title)>;
    using TextAction = std::function<void(const std::string& Text)>;

    lf::Handle<lf::ui::ScrollRect> ScrollView;
    lf::Handle<lf::ui::Button> BtnClose;
    lf::Handle<lf::ui::Label> Heading;  // the window's caption (may be empty)
    std::function<void()> OnClose;

    void OnFirstActivate() override;

    void SetHeading(const std::string& Text);
    // A tappable row titled `Title`; a tap plays "se_tap" and runs OnTapList (when set).
    lf::ui::Label* AddItem(const std::string& Title, std::function<void()> OnTapList = {});
    // A row with plus and minus buttons; each tap plays "se_tap" and runs its action with the row's label.
    lf::ui::Label* AddEditableItem(const std::string& Title, LabelAction OnTapPlus, LabelAction OnTapMinus);
    // A row with an editable text, starting as DefaultValue; every change calls OnChangedValue, the end
    // of editing OnEndEdit (either may be empty).
    lf::ui::InputField* AddInputItem(const std::string& DefaultValue, TextAction OnChangedValue,
                                     TextAction OnEndEdit);

    // The row objects in order (what the scroll content holds).
    std::vector<lf::SceneObject*> Rows() const;
    // The first row whose title starts with `Prefix`, or nullptr.
    lf::SceneObject* FindRow(const std::string& Prefix) const;

    // Closes the window as its close button does.
    void Close();

  private:
    lf::SceneObject* NewRow(const std::string& TemplatePath);
};
